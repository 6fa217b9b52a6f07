// Painted items on a recording context: frames, margins, shapes, images, draw boxes and indicators, and the
// pictures window items draw of themselves for copy and print.
#include "FormsTestSupport.h"
#include "forms/Bitmap.h"
#include "forms/Button.h"
#include "forms/DrawBox.h"
#include "forms/DrawingHelpers.h"
#include "forms/EditBox.h"
#include "forms/ListBox.h"
#include "forms/MemoDC.h"
#include "forms/Shapes.h"
#include "forms/TextBox.h"
#include "platform/qt/TestDriver.h"

namespace {
// A form loaded from items only (never shown), a recording context and the identity mapping.
class ItemsTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        dc.CreateRecording(400, 300);
    }
    // Returns copies in drawing order, so a result stays usable after ClearRecords.
    std::vector<DCRecord> Ops(const char* op) const
    {
        std::vector<DCRecord> v;
        for (const DCRecord& r : dc.GetRecords())
            if (r.op == op) v.push_back(r);
        return v;
    }
    CDC dc;
    CxTransform t;
};
}  // namespace

TEST_F(ItemsTest, TextFramesFillAndEdge)
{
    struct Case {
        const char* kind;
        int frame;
        bool fill, edge;
    };
    // The same frame number means different things for the two kinds: 7 fills a text box but
    // leaves a static text bare. Frame 4 draws neither fill nor edge for both, while 3 on a text
    // box and 1 on a static text draw both.
    const Case cases[] = {{"textbox", 4, false, false}, {"textbox", 7, true, false}, {"textbox", 3, true, true},
                          {"static", 7, false, false},  {"static", 4, false, false}, {"static", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatString("%s %d", c.kind, c.frame).str());
        std::string text = std::string(c.kind) == "static" ? " text=\"t\"" : "";
        ASSERT_TRUE(Load(FormSource(
            FormatString("%s id=0 box=10,10,210,50 frame=%d background=0x00FF00", c.kind, c.frame).str() + text)));
        dc.ClearRecords();
        m_form->m_vItems[0]->Draw(&dc, &t);
        EXPECT_EQ(!Ops("FillRect").empty(), c.fill);
        EXPECT_EQ(!Ops("DrawEdge").empty(), c.edge);
    }
}

TEST_F(ItemsTest, TextMarginsAreTwoDForTextBoxesAndDForStaticTexts)
{
    // Box height 40: font 32, margin d = 4.
    ASSERT_TRUE(
        Load(FormSource("textbox id=0 box=0,0,200,40 align=2\nstatic id=0 box=0,0,200,40 align=2 text=\"Wq\"\n"
                        "textbox id=1 box=0,0,200,40 align=0")));
    m_form->m_vTextBoxes[0]->m_sText = "Wq";
    m_form->m_vTextBoxes[1]->m_sText = "Wq";
    // The same font as the items should choose, 32 being eight tenths of the box height, so that w
    // is the width they work with when aligning right.
    CFont f;
    CreateFontByIndex(f, 32, 0, 0, 0);
    dc.SelectObject(&f);
    int w = dc.GetTextExtent("Wq").cx;
    // Records follow the order of the source: text box 0, the static text, text box 1. The first
    // two are aligned right and start at 200 less margin and text width, with a margin of 8 and 4.
    // The last is aligned left and starts at its margin, 8.
    for (CxObject* o : m_form->m_vItems) o->Draw(&dc, &t);
    auto texts = Ops("TextOut");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].args[0], 200 - 8 - w);
    EXPECT_EQ(texts[1].args[0], 200 - 4 - w);
    EXPECT_EQ(texts[2].args[0], 8);
    // The 32 pixel font is centred in the 40 pixel box, which leaves 4 above it.
    EXPECT_EQ(texts[0].args[1], 4);
    EXPECT_EQ(texts[0].fontHeight, 32);
}

// In a small window a tenth of the box is a pixel or two: the text still starts clear of a two-pixel
// edge, at either end, and the fit check counts the same margins.
TEST_F(ItemsTest, AFramedTextStaysClearOfItsEdgeInASmallWindow)
{
    struct Case {
        const char* kind;
        int frame, height, align;
    };
    // At height 12 a tenth is little more than one pixel, so a margin taken from the height alone
    // could fall under the edge. The 40 pixel case has a wide margin anyway and shows that the
    // rule holds there too.
    const Case cases[] = {{"textbox", 3, 8, 0}, {"textbox", 3, 12, 0}, {"textbox", 3, 12, 2}, {"textbox", 2, 14, 0},
                          {"static", 1, 24, 0}, {"static", 3, 12, 2},  {"textbox", 3, 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatString("%s frame %d, %d pixels high, align %d", c.kind, c.frame, c.height, c.align).str());
        const bool isStatic = std::string(c.kind) == "static";
        ASSERT_TRUE(Load(FormSource(FormatString("%s id=0 box=0,0,100,%d frame=%d align=%d%s", c.kind, c.height,
                                                 c.frame, c.align, isStatic ? " text=\"Wq\"" : "")
                                        .str())));
        CxObject* item = m_form->m_vItems[0];
        // A reference to the text member of whichever class the item is. The cast has to match the
        // kind in the source, and the reference lets the later assignment reach the item that
        // fits() asks.
        CString& text = isStatic ? static_cast<CxStatBox*>(item)->m_sText : static_cast<CxTextBox*>(item)->m_sText;
        auto fits = [&] {
            return isStatic ? static_cast<CxStatBox*>(item)->TextFits(&dc)
                            : static_cast<CxTextBox*>(item)->TextFits(&dc);
        };
        text = "Wq";
        dc.ClearRecords();
        m_form->m_vItems[0]->Draw(&dc, &t);
        auto texts = Ops("TextOut");
        ASSERT_EQ(texts.size(), 1u);
        CFont f;
        CreateFontByIndex(f, texts[0].fontHeight, 0, 0, 0);
        dc.SelectObject(&f);
        const int w = dc.GetTextExtent("Wq").cx;
        // Two pixels of edge and one clear pixel at either end: the text may cover 3 to 97 of the
        // 100 pixel box.
        EXPECT_GE(texts[0].args[0], 3);
        EXPECT_LE(texts[0].args[0] + w, 100 - 3);
        EXPECT_TRUE(fits());
        text = "Wq Wq Wq Wq Wq Wq Wq Wq Wq Wq Wq";
        EXPECT_FALSE(fits());
    }
}

TEST_F(ItemsTest, TextBoxWithoutTransformReusesItsLastBox)
{
    ASSERT_TRUE(Load(FormSource("textbox id=0 box=0,0,200,40")));
    CxTextBox* tb = m_form->m_vTextBoxes[0];
    tb->m_sText = "x";
    // Without a transform Draw falls back on the pixel box of an earlier draw. A new item has
    // none, so the call fails; after one draw with a transform the same call succeeds and the box
    // is unchanged.
    EXPECT_FALSE(tb->Draw(&dc, nullptr));
    EXPECT_TRUE(tb->Draw(&dc, &t));
    EXPECT_TRUE(tb->Draw(&dc, nullptr));
    EXPECT_EQ(tb->m_rcPixel, CRect(0, 0, 200, 40));
}

TEST_F(ItemsTest, ReversedRectangleDrawsLikeTheOrderedOne)
{
    ASSERT_TRUE(
        Load(FormSource("rectangle box=10,20,110,80 fill=0xFF edge=4 line=0xFF00 filled=1\n"
                        "rectangle box=110,80,10,20 fill=0xFF edge=4 line=0xFF00 filled=1")));
    m_form->m_vItems[0]->Draw(&dc, &t);
    std::vector<DCRecord> a = dc.GetRecords();
    dc.ClearRecords();
    m_form->m_vItems[1]->Draw(&dc, &t);
    std::vector<DCRecord> b = dc.GetRecords();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].args, b[i].args);
    // The corners are put in order and the box then grows by 2 on each side for the line:
    // 10,20,110,80 becomes 8,18,112,82.
    EXPECT_EQ(m_form->m_vItems[1]->m_rcPixel, CRect(8, 18, 112, 82));
}

TEST_F(ItemsTest, PolygonsEngravedAndPlain)
{
    ASSERT_TRUE(
        Load(FormSource("polygon points=0,0,50,0,50,50 fill=0xFF line=0xFF00 width=3 closed=1 engraved=1\n"
                        "polygon points=0,0,50,0,50,50 fill=0xFF line=0xFF00 width=3 closed=0")));
    m_form->m_vItems[0]->Draw(&dc, &t);
    auto polys = Ops("Polygon");
    // Engraving draws the outline twice, grey first and then white one pixel further right and
    // down. It overrides the item's own settings: no fill despite fill and closed, and a pen one
    // pixel wide despite width=3.
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].pen, 0x808080u);
    EXPECT_EQ(polys[1].pen, 0xFFFFFFu);
    EXPECT_EQ(polys[1].args[0], 1);  // moved one pixel right and down
    EXPECT_TRUE(polys[0].nullBrush);
    EXPECT_EQ(polys[0].penWidth, 1);
    dc.ClearRecords();
    m_form->m_vItems[1]->Draw(&dc, &t);
    ASSERT_EQ(Ops("Polyline").size(), 1u);
    EXPECT_EQ(Ops("Polyline")[0].penWidth, 3);
    // The points span 0 to 50, and the pixel box is 2 larger on each side to make room for the
    // line.
    EXPECT_EQ(m_form->m_vItems[1]->m_rcPixel, CRect(-2, -2, 52, 52));
}

TEST_F(ItemsTest, ChordAndArcRunFromTheStartRayToTheEndRay)
{
    // The centre is (50,25), so the start ray points right and the end ray left. The same angles
    // are drawn twice, once filled as a chord and once unfilled as a plain arc.
    ASSERT_TRUE(Load(
        FormSource("ellipse box=0,0,100,50 startx=100 starty=25 endx=0 endy=25 filled=1 partial=1 fill=0xFF line=0\n"
                   "ellipse box=0,0,100,50 startx=100 starty=25 endx=0 endy=25 filled=0 partial=1 line=0")));
    m_form->m_vItems[0]->Draw(&dc, &t);
    // Counter-clockwise from the right to the left: the upper half is filled, the lower is not.
    EXPECT_EQ(dc.GetImage()->GetPixel(50, 12), 0x0000FFu);
    EXPECT_EQ(dc.GetImage()->GetPixel(50, 40), 0xFFFFFFu);
    m_form->m_vItems[1]->Draw(&dc, &t);
    EXPECT_EQ(Ops("Arc").size(), 1u);
}

TEST_F(ItemsTest, ImagesFitIntoTheirBoxWithoutReadingOutsideTheImage)
{
    // A 4 x 2 image: red left half, blue right half; the box is 12 x 12 pixels, 8 x 8 inside the inset.
    CImage img;
    img.Create(4, 2, 0x0000FF);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) img.SetPixel(x, y, 0xFF0000);
    ASSERT_TRUE(img.Save(CString(m_dir.programPath()) + "pic.png"));
    struct Case {
        int fit;
        // Pixels that must show the red half, the blue half and the white behind the image. A
        // background of -1 marks the fits that leave no pixel of the inner box uncovered.
        POINT red, blue, background;
    };
    // The inner box covers pixels 2 to 9 both ways. Centred, the image starts at 2 + (8 - 4) / 2 =
    // 4 across and 2 + (8 - 2) / 2 = 5 down. Filling the width doubles it to 8 x 4, on rows 4 to
    // 7. Filling the height makes it 16 x 8, of which the middle 8 columns show: red in 2 to 5,
    // blue in 6 to 9.
    const Case cases[] = {
        {0, {2, 2}, {5, 3}, {2, 6}},    // top-left part unscaled: only 4 x 2 pixels are the image
        {1, {4, 5}, {7, 6}, {4, 3}},    // centred
        {2, {2, 9}, {9, 2}, {-1, -1}},  // scaled over the whole box
        {3, {2, 6}, {9, 6}, {5, 2}},    // the width filled, proportions kept: a band in the middle
        {4, {2, 2}, {9, 9}, {-1, -1}},  // the height filled: the centre part of the image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        // The name carries a folder that does not exist, yet the image is found: only the file
        // name counts, and it is looked up beside the form file.
        ASSERT_TRUE(Load(
            FormSource(FormatString("image id=0 box=0,0,12,12 fit=%d edge=9 name=\"sub\\pic.png\"", c.fit).str())));
        // Set by hand because the form is never shown. The image needs the dialog for the path of
        // the form file.
        m_form->m_vBitmaps[0]->m_pDialog = m_form;
        CDC d;
        d.CreateRecording(20, 20);
        ASSERT_TRUE(m_form->m_vBitmaps[0]->Draw(&d, &t));
        const CImage* out = d.GetImage();
        EXPECT_EQ(out->GetPixel(c.red.x, c.red.y), 0x0000FFu);
        EXPECT_EQ(out->GetPixel(c.blue.x, c.blue.y), 0xFF0000u);
        if (c.background.x >= 0) { EXPECT_EQ(out->GetPixel(c.background.x, c.background.y), 0xFFFFFFu); }
    }
}

TEST_F(ItemsTest, MissingImageDrawsOnlyItsEdgeAndTriesAgain)
{
    ASSERT_TRUE(Load(FormSource("image id=0 box=0,0,50,50 edge=3 fit=2 name=\"none.png\"")));
    CxBitmap* b = m_form->m_vBitmaps[0];
    b->m_pDialog = m_form;
    // A missing file makes Draw return false, but the edge is still drawn and no message box
    // appears.
    EXPECT_FALSE(b->Draw(&dc, &t));
    EXPECT_EQ(Ops("DrawEdge").size(), 1u);
    EXPECT_TRUE(Ops("Blt").empty());
    EXPECT_TRUE(m_boxes->messages.empty());
    CImage img;
    img.Create(2, 2, 0);
    img.Save(CString(m_dir.programPath()) + "none.png");
    // The earlier failure is not remembered: as soon as the file exists, the next Draw loads and
    // paints it.
    EXPECT_TRUE(b->Draw(&dc, &t));
    EXPECT_EQ(Ops("Blt").size(), 1u);
}

TEST_F(ItemsTest, ImageNamesNeverLeaveTheFormFolder)
{
    // The form in FORMS\, beside x.png; outside.png lies one folder up.
    CImage img;
    img.Create(2, 2, 0);
    std::filesystem::create_directories(m_dir.path() + "/FORMS");
    ASSERT_TRUE(img.Save(CString(m_dir.programPath()) + "FORMS\\x.png"));
    ASSERT_TRUE(img.Save(CString(m_dir.programPath()) + "outside.png"));
    CxDialog form;
    form.m_sFormPath = CString(m_dir.programPath()) + "FORMS\\F.qfm";
    struct Case {
        const char* name;
        bool loaded;
    };
    const Case cases[] = {
        {"x.png", true},
        {"../outside.png", false},
        {"..\\outside.png", false},
        {"sub/../../outside.png", false},
        {"elsewhere/x.png", true},  // the file name alone, in the form's folder
        {"..", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CxBitmap b;
        b.m_pDialog = &form;
        b.m_sImageName = c.name;
        EXPECT_EQ(b.LoadImage(), c.loaded) << c.name;
    }
}

TEST(ImageFolders, DataFolderKeepsTheSpellingOfThePath)
{
    struct Case {
        const char* module;
        const char* folder;
    };
    // A module in vtr\bin gets its data folder two levels up, while the others get it beside the
    // module. The folder names match in any case, and the result keeps the case and the kind of
    // separator of the path given.
    const Case cases[] = {
        {"c:\\suite\\kaldora\\vtr\\bin\\x.exe", "c:\\suite\\kaldora\\DATAF\\"},
        {"c:\\kaldora\\pdk\\x.exe", "c:\\kaldora\\pdk\\DATAF\\"},
        {"d:\\apps\\x.exe", "d:\\apps\\DATAF\\"},
        {"/opt/Suite/Kaldora/VTR/bin/orva", "/opt/Suite/Kaldora/DATAF/"},
        {"\\OPT\\KALDORA\\PDK\\orva", "\\OPT\\KALDORA\\PDK\\DATAF\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(CxBitmap::GetDataFolderOf(c.module), c.folder) << c.module;
    EXPECT_EQ(CxBitmap::GetFolder("a\\b\\c.qfm"), "a\\b\\");
    // A separator at the very start gives an empty folder, just like a name without one.
    EXPECT_EQ(CxBitmap::GetFolder("\\c.qfm"), "");
    EXPECT_EQ(CxBitmap::GetFolder("c.qfm"), "");
}

namespace {
int g_paints = 0;
// The four numbers are the inner box. The second square starts inside its lower right corner and
// runs ten pixels past it, so it would reach the box's edge if nothing clipped it.
void Paint(CDC* dc, CxDialog*, void*, int l, int t, int r, int b)
{
    ++g_paints;
    dc->FillSolidRect(CRect(l, t, l + 2, t + 2), 0x00FF00);
    dc->FillSolidRect(CRect(r - 2, b - 2, r + 10, b + 10), 0x00FF00);  // beyond the inner box: clipped
}
}  // namespace

TEST_F(ItemsTest, DrawBoxFillEdgesAndPaintCallback)
{
    ASSERT_TRUE(
        Load(FormSource("drawbox id=0 box=10,10,60,60 fill=0x0000FF edge=4 filled=1\n"
                        "drawbox id=1 box=100,10,150,60 fill=0xFF0000 edge=3 filled=0")));
    CxDrawBox* red = m_form->m_vDrawBoxes[0];
    CxDrawBox* blue = m_form->m_vDrawBoxes[1];
    g_paints = 0;
    red->m_pOnPaint = Paint;
    ASSERT_TRUE(red->Draw(&dc, &t));
    EXPECT_EQ(g_paints, 0);                                                  // no user data: no paint callback
    EXPECT_EQ(dc.GetImage()->GetPixel(30, 30), GetSysColor(COLOR_BTNFACE));  // edge style 4: button face
    ASSERT_TRUE(blue->Draw(&dc, &t));
    EXPECT_EQ(dc.GetImage()->GetPixel(125, 35), 0xFF0000u);  // double-buffered: filled although "not filled"
    EXPECT_EQ(blue->m_rcInner, CRect(103, 13, 147, 57));
    int data = 1;
    // Its value does not matter, only that the pointer is not null: the callback needs user data
    // as well as the function.
    red->m_pUserData = &data;
    ASSERT_TRUE(red->Draw(&dc, &t));
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(dc.GetImage()->GetPixel(13, 13), 0x00FF00u);
    // The inner box of red ends at 57, three pixels inside 60. The callback's square covers 55 to
    // 66, so pixel 58 would be green without the clip.
    EXPECT_NE(dc.GetImage()->GetPixel(58, 58), 0x00FF00u);
}

TEST_F(ItemsTest, DialPointsUpWithOverflowAndDown)
{
    ASSERT_TRUE(Load(FormSource("drawbox id=0 box=0,0,220,200 fill=0xFFFFFF edge=9 filled=1")));
    CxDrawBox* b = m_form->m_vDrawBoxes[0];
    b->m_bIndicator = 1;
    b->m_iIndicatorType = 3;
    struct Case {
        double v;
        int dy;
        const char* label;
    };
    // The needle points straight up at 1, level at 0 and straight down at -1. Values beyond that
    // keep the end position and add a label, so 2 looks like 1 with "Overflow".
    const Case cases[] = {
        {2, -1, "Overflow"}, {1, -1, nullptr}, {-1, 1, nullptr}, {-3, 1, "Underflow"}, {0, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        dc.ClearRecords();
        // This first draw still uses the value of the case before, so the draw that is checked
        // follows a change on a dial already painted.
        ASSERT_TRUE(b->Draw(&dc, &t));
        b->m_dIndicatorValue = c.v;
        dc.ClearRecords();
        ASSERT_TRUE(b->Draw(&dc, &t));
        auto lines = Ops("LineTo");
        ASSERT_EQ(lines.size(), 2u);
        const DCRecord& needle = lines[1];
        EXPECT_EQ(needle.penWidth, 3);
        EXPECT_EQ(needle.pen, RGB(200, 0, 0));
        // The record holds the start and end point of the line. The y axis runs down, so a needle
        // pointing up has a negative dy.
        int dy = needle.args[3] - needle.args[1], dx = needle.args[2] - needle.args[0];
        EXPECT_EQ(dy > 0 ? 1 : dy < 0 ? -1 : 0, c.dy);
        if (c.dy != 0) { EXPECT_LE(std::abs(dx), 1); }
        auto texts = Ops("TextOut");
        if (c.label) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.label);
            EXPECT_EQ(texts[0].args[1]<100, c.v> 1);  // above the centre for "Overflow"
        } else {
            EXPECT_TRUE(texts.empty());
        }
        EXPECT_DOUBLE_EQ(b->m_dIndicatorLast, c.v);
    }
}

TEST_F(ItemsTest, MemoryContextOnAPrintingTargetLeavesItUsable)
{
    CDC target;
    target.CreateRecording(100, 100);
    target.m_bPrinting = TRUE;
    {
        CRect area(10, 10, 50, 50);
        CMemoDC memo(&target, &area, 0x00FF00);
        // A printing target is painted directly rather than through a buffer. The flag must
        // therefore be set on the target before the memory context is made.
        EXPECT_FALSE(memo.m_bBuffering);
        memo.FillSolidRect(CRect(0, 0, 100, 100), 0x0000FF);  // clipped to its area
    }
    // This square lies outside the area 10 to 50. It shows only if the clip set on the target went
    // away with the memory context, at the end of the block above.
    target.FillSolidRect(CRect(60, 60, 70, 70), 0xFF0000);
    const CImage* img = target.GetImage();
    EXPECT_EQ(img->GetPixel(20, 20), 0x0000FFu);
    EXPECT_EQ(img->GetPixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(img->GetPixel(65, 65), 0xFF0000u);
}

TEST_F(ItemsTest, ButtonCaptionsSplitAtTheirFirstMark)
{
    struct Case {
        const char* caption;
        std::vector<const char*> pieces;
        int scriptDy;
    };
    // The part behind "~" is drawn lower, the part behind "^" higher. When both occur, "~" decides
    // even if "^" comes first: "A^2~b" splits into "A^2" and "b". A caption in one piece has no
    // offset to check, hence the 0.
    const Case cases[] = {
        {"X~L", {"X", "L"}, 1},     {"~L", {"~L"}, 0},  // a mark at the start is no mark
        {"A^2~b", {"A^2", "b"}, 1}, {"m^2", {"m", "2"}, -1}, {"Plain", {"Plain"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(
            Load(FormSource(FormatString("button id=0 box=0,0,200,64 edge=2 caption=\"%s\"", c.caption).str())));
        CxButton* b = m_form->m_vButtons[0];
        // DrawFace is called directly here, so the test supplies both fonts itself. The different
        // heights, 44 and 33, tell which font drew the second piece.
        CreateFontByIndex(b->m_font, 44, 0, 0, 0);
        CreateFontByIndex(b->m_fontScript, 33, 0, 0, 0);
        dc.ClearRecords();
        b->DrawFace(&dc, CRect(0, 0, 200, 64), false);
        auto texts = Ops("TextOut");
        ASSERT_EQ(texts.size(), c.pieces.size());
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].text, c.pieces[i]);
        if (texts.size() == 2) {
            int dy = texts[1].args[1] - texts[0].args[1];
            EXPECT_EQ(dy > 0 ? 1 : -1, c.scriptDy);
            EXPECT_EQ(texts[1].fontHeight, 33);
        }
        dc.ClearRecords();
        b->DrawFace(&dc, CRect(0, 0, 200, 64), true);
        auto pressed = Ops("TextOut");
        // Pressing moves the caption down by two pixels and turns the edge from raised to sunken;
        // the edge type follows the four box numbers in the record.
        EXPECT_EQ(pressed[0].args[1], texts[0].args[1] + 2);
        EXPECT_EQ(Ops("DrawEdge")[0].args[4], static_cast<int>(EDGE_SUNKEN));
    }
}

TEST_F(ItemsTest, WindowItemFontsAndColours)
{
    ASSERT_TRUE(
        Load(FormSource("button id=0 box=0,0,100,100 edge=3\nbutton id=1 box=0,0,100,100 edge=1\n"
                        "button id=2 box=0,0,100,100 style=1 background=0xFF\n"
                        "edit id=0 box=0,0,100,2 lines=1\nedit id=1 box=0,0,100,100 background=0xFFFFFF")));
    t.m_bPrinting = 1;
    for (CxButton* b : m_form->m_vButtons) {
        // The form is never shown, so the test links each item to it; this has to happen before
        // Create.
        b->m_pParent = m_form;
        b->m_pDialog = m_form;
        ASSERT_TRUE(b->Create());
        b->Draw(&dc, &t);
    }
    // For the same box height of 100, edge 3 gives a font of 80 and edge 1 one of 70.
    EXPECT_EQ(m_form->m_vButtons[0]->m_iFontHeight, 80);
    EXPECT_EQ(m_form->m_vButtons[1]->m_iFontHeight, 70);
    // A disabled button with its own background is grey on the button face throughout.
    CxButton* check = m_form->m_vButtons[2];
    COLORREF text, back;
    bool plain;
    check->m_bEnabled = 0;
    check->CtlColor(text, back, plain);
    // The item's own background, 0xFF, gives way to the button face while it is disabled.
    EXPECT_EQ(back, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(text, 0x808080u);
    CxEditBox* tiny = m_form->m_vEditBoxes[0];
    tiny->m_pParent = m_form;
    ASSERT_TRUE(tiny->Create());
    tiny->Draw(&dc, &t);
    EXPECT_EQ(tiny->m_iFontHeight, 2);
    // A height of 2 scaled by 0.1 is 0.2, which would be cut to 0; the lower limit of 1 applies
    // instead.
    t.m_dScaleY = 0.1;
    tiny->Draw(&dc, &t);
    EXPECT_EQ(tiny->m_iFontHeight, 1);  // never 0, which would mean the default size
    CxEditBox* e = m_form->m_vEditBoxes[1];
    e->m_bHighlight = 1;
    // The highlight colour wins whether or not the edit is enabled.
    for (int enabled : {1, 0}) {
        e->m_bEditEnabled = enabled;
        e->CtlColor(text, back);
        EXPECT_EQ(back, CxEditBox::kHighlightBackground);
    }
}

TEST_F(ItemsTest, PrintedButtonsShowTheirStateAsTheScreenDoes)
{
    ASSERT_TRUE(
        Load(FormSource("button id=0 box=0,0,200,40 style=1 caption=\"Check\"\n"
                        "button id=1 box=0,50,200,90 style=2 caption=\"Radio\"\n"
                        "button id=2 box=0,100,200,140 edge=2 caption=\"Push\"")));
    t.m_bPrinting = 1;
    t.m_dPrintRatio = 2;
    struct Case {
        int id, check, enabled;
        COLORREF ink;           // caption text and mark
        bool filledMark, tick;  // a filled inner mark, a tick drawn as lines
    };
    // A checked check box shows a tick and a checked radio button a filled mark; the push button
    // has neither. Disabled, both caption and mark turn grey instead of black.
    const Case cases[] = {
        {0, 1, 1, 0, false, true},         {0, 1, 0, 0x808080, false, true}, {0, 0, 1, 0, false, false},
        {1, 1, 1, 0, true, false},         {1, 1, 0, 0x808080, true, false}, {2, 0, 1, 0, false, false},
        {2, 0, 0, 0x808080, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatString("button %d check %d enabled %d", c.id, c.check, c.enabled).str());
        CxButton* b = m_form->m_vButtons[static_cast<size_t>(c.id)];
        // Several cases share a button, so its window is created only the first time.
        if (!b->m_hWnd) {
            b->m_pParent = m_form;
            b->m_pDialog = m_form;
            ASSERT_TRUE(b->Create());
        }
        // The field and the window's own check state are set together, so the picture cannot
        // depend on which of the two Draw reads.
        b->m_iCheck = c.check;
        b->SetCheck(c.check);
        b->m_bEnabled = c.enabled;
        dc.ClearRecords();
        ASSERT_TRUE(b->Draw(&dc, &t));
        std::vector<DCRecord> texts = Ops("TextOut");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().textColour, c.ink);
        int filled = 0, tickLines = 0;
        for (const DCRecord& r : dc.GetRecords()) {
            // The width limit of 30 keeps larger filled shapes from counting as the inner mark,
            // and a shape with a null brush is only an outline.
            if ((r.op == "Rectangle" || r.op == "Ellipse") && !r.nullBrush && r.brush == c.ink &&
                r.args[2] - r.args[0] < 30)
                ++filled;
            if (r.op == "LineTo" && r.pen == c.ink) ++tickLines;
        }
        EXPECT_EQ(filled > 0, c.filledMark);
        EXPECT_EQ(tickLines >= 2, c.tick);
    }
}

TEST_F(ItemsTest, HiddenButtonShrinksAndComesBack)
{
    ASSERT_TRUE(Load(FormSource("button id=0 box=10,10,110,50")));
    CxButton* b = m_form->m_vButtons[0];
    b->m_pParent = m_form;
    b->m_pDialog = m_form;
    ASSERT_TRUE(b->Create());
    ASSERT_TRUE(b->Draw(&dc, &t));
    RECT r;
    b->GetWindowRect(&r);
    EXPECT_EQ(CRect(r), CRect(10, 10, 110, 50));
    // Hiding works through Draw: the window shrinks to an empty rectangle and is disabled, and
    // Draw still reports success. The next Draw with the flag set puts back both the place and the
    // enabled state.
    b->m_bVisible = 0;
    ASSERT_TRUE(b->Draw(&dc, &t));
    b->GetWindowRect(&r);
    EXPECT_EQ(CRect(r), CRect(0, 0, 0, 0));
    EXPECT_FALSE(b->IsWindowEnabled());
    b->m_bVisible = 1;
    ASSERT_TRUE(b->Draw(&dc, &t));
    b->GetWindowRect(&r);
    EXPECT_EQ(CRect(r), CRect(10, 10, 110, 50));
    EXPECT_TRUE(b->IsWindowEnabled());
}

TEST_F(ItemsTest, DropDownMovesOnceButAlwaysDrawsItsPicture)
{
    ASSERT_TRUE(Load(FormSource("dropdown id=0 box=10,10,110,40 background=0xFFFFFF")));
    CxListBox* l = m_form->m_vListBoxes[0];
    l->m_pParent = m_form;
    l->FillDemo();
    ASSERT_TRUE(l->Create());
    ASSERT_TRUE(l->Draw(&dc, &t));
    EXPECT_EQ(l->m_rcPlaced, CRect(10, 10, 110, 40));
    // Moves the window without the item knowing. Draw compares the new place with m_rcPlaced, not
    // with the real window, so it sees no change and leaves the window where it is.
    l->MoveWindow(0, 0, 5, 5);
    ASSERT_TRUE(l->Draw(&dc, &t));  // same place: the window is not moved again
    RECT r;
    l->GetWindowRect(&r);
    EXPECT_EQ(CRect(r), CRect(0, 0, 5, 5));
    // Disabled where it stands: the colour query answers with the button face all the same.
    EXPECT_EQ(platform::test::Background(l), 0xFFFFFFu);
    l->m_bListEnabled = 0;
    ASSERT_TRUE(l->Draw(&dc, &t));
    EXPECT_EQ(platform::test::Background(l), GetSysColor(COLOR_BTNFACE));
    l->m_bListEnabled = 1;
    // When printing, the item paints its own picture even though its place has not changed.
    t.m_bPrinting = 1;
    dc.ClearRecords();
    ASSERT_TRUE(l->Draw(&dc, &t));
    auto texts = Ops("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, " Entry 1");
}

TEST_F(ItemsTest, BarSliderAndPointerIndicators)
{
    // Inner box 103..203 wide: margin m = 6, travel 88.
    ASSERT_TRUE(Load(FormSource("drawbox id=0 box=100,0,206,66 fill=0xFFFFFF edge=9 filled=1")));
    CxDrawBox* b = m_form->m_vDrawBoxes[0];
    b->m_bIndicator = 1;
    b->m_dIndicatorValue = 0.5;
    b->m_iIndicatorType = 0;
    ASSERT_TRUE(b->Draw(&dc, &t));
    auto fills = Ops("FillRect");
    ASSERT_FALSE(fills.empty());
    // The box 100 to 206 loses three pixels a side, which leaves 103 to 203. Taking off the margin
    // of 6 twice leaves a travel of 88, and a value of 0.5 covers 44 of it. The bar thus runs from
    // 103 to 103 + 6 + 44 = 153.
    EXPECT_EQ(fills.back().args, (std::vector<int>{103, 3, 103 + 6 + 44, 63}));
    EXPECT_EQ(fills.back().brush, RGB(200, 0, 0));
    dc.ClearRecords();
    b->m_iIndicatorType = 1;
    ASSERT_TRUE(b->Draw(&dc, &t));
    fills = Ops("FillRect");
    ASSERT_GE(fills.size(), 2u);
    const double x = 103 + 6 + 44;
    // The slider is two bars six pixels wide. The first is centred on 153 and covers 150 to 156;
    // the second lies over it, 2 further left and 3 higher, from 148 to 154.
    EXPECT_EQ(fills[fills.size() - 2].args,
              (std::vector<int>{static_cast<int>(x - 3), 3 + 12, static_cast<int>(x + 3), 63}));
    EXPECT_EQ(fills.back().args,
              (std::vector<int>{static_cast<int>(x - 3) - 2, 3 + 12 - 3, static_cast<int>(x + 3) - 2, 63}));
    dc.ClearRecords();
    b->m_iIndicatorType = 2;
    ASSERT_TRUE(b->Draw(&dc, &t));
    auto tri = Ops("Polygon");
    ASSERT_EQ(tri.size(), 2u);
    // The shadow is drawn first so that the red pointer covers it. Both start from the value's
    // position, 151 for the shadow and 153 for the pointer, and 33 is halfway down the inner box
    // from 3 to 63.
    EXPECT_EQ(tri[0].args[0], static_cast<int>(x - 2));  // the grey shadow 2 pixels to the left
    EXPECT_EQ(tri[1].args[0], static_cast<int>(x));
    EXPECT_EQ(tri[1].args[1], 33);
    EXPECT_EQ(tri[1].brush, RGB(200, 0, 0));
}
