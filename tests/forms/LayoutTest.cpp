// Window placement, the form-to-pixel mapping, the layout extent and the title strip.
#include "FormsTestSupport.h"
#include "forms/Button.h"
#include "forms/DrawingHelpers.h"
#include "platform/qt/TestDriver.h"

namespace pt = platform::test;

// Checks form geometry from the window rectangle to the painted title strip. Two tests open the
// form through WhileOpen(), because placement and extent are worked out on opening. The other two
// write the extent and client rectangle into the form themselves and call ComputeTransform(), so
// they need no window. Each test loads a form anew for every case.
class LayoutTest : public FormFixture {
protected:
    // Opens the loaded form modally, runs check inside, closes it.
    void WhileOpen(std::function<void()> check)
    {
        // Queued first, since DoModal() does not return until the dialog is ended.
        pt::Later(10, [this, check] {
            check();
            m_form->EndDialog(IDCANCEL);
        });
        m_form->DoModal();
    }
};

TEST_F(LayoutTest, WindowSizeAndPositionOnA1920By1080Screen)
{
    struct Case {
        const char* box;
        int left, top;
        RECT expected;
    };
    // The numbers rest on a usable area of 1916 by 1066. In the first case 300 / 200 gives 1.5
    // pixels a unit, so the height is 100 * 1.5 + 50 = 200, left is (1916 - 300) / 2 = 808 and top
    // (1066 - 200) / 2 = 433. Left and top both 0 mean centred; the second case keeps top 0
    // because left is set. In the tall case (1066 - 50) * 0.5 = 508 for 400 units gives 1.27,
    // hence 127 wide and 558 high.
    const Case cases[] = {
        {"0,0,200,100", 0, 0, {808, 433, 1108, 633}},    // 300 wide, 150 + 50 high, centred
        {"0,0,200,100", 5000, 0, {1616, 0, 1916, 200}},  // at the right edge of the usable width
        {"0,0,200,100", 100, 5000, {100, 866, 400, 1066}},
        {"0,0,100,400", 0, 0, {894, 254, 1021, 812}},  // tall: the height fraction rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(Load(FormSource(std::string("rectangle box=") + c.box, "form title=0 size=500 maxextent=300")));
        m_form->m_iLeft = c.left;
        m_form->m_iTop = c.top;
        RECT r{};
        WhileOpen([&] { m_form->GetWindowRect(&r); });
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(LayoutTest, ScaleModeOneStretchesEachAxisOthersKeepProportions)
{
    struct Case {
        int mode;
        int cw, ch;
        double sx, sy, ox, oy;
    };
    // A margin of 8 pixels is kept on each side: (816 - 16) / 200 = 4. In the third case the axes
    // would allow 8 and 4; the smaller rules both, and half of the 800 pixels left over moves the
    // x offset to 8 + 400 = 408.
    const Case cases[] = {
        {1, 816, 416, 4, 4, 8, 8},
        {1, 1616, 416, 8, 4, 8, 8},
        {0, 1616, 416, 4, 4, 408, 8},
        {2, 816, 1016, 4, 4, 8, 308},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(FormSource("rectangle box=0,0,200,100", FormatString("form title=0 scale=%d", c.mode).str())));
        m_form->m_rcExtent = CRect(0, 0, 200, 100);
        m_form->m_rcClient = CRect(0, 0, c.cw, c.ch);
        ASSERT_TRUE(m_form->ComputeTransform());
        const CxTransform& t = m_form->m_cTransform;
        EXPECT_DOUBLE_EQ(t.m_dScaleX, c.sx);
        EXPECT_DOUBLE_EQ(t.m_dScaleY, c.sy);
        EXPECT_DOUBLE_EQ(t.m_dOffsetX, c.ox);
        EXPECT_DOUBLE_EQ(t.m_dOffsetY, c.oy);
        EXPECT_EQ(t.X(200), static_cast<int>(200 * c.sx + c.ox + 0.5));
    }
    // A client of 16 pixels or less leaves the previous mapping, never a zero or mirrored one.
    const CxTransform before = m_form->m_cTransform;
    // The two margins use up all 16 pixels of width, so the width alone causes the refusal
    // although the height is ample.
    m_form->m_rcClient = CRect(0, 0, 16, 400);
    EXPECT_FALSE(m_form->ComputeTransform());
    EXPECT_DOUBLE_EQ(m_form->m_cTransform.m_dScaleX, before.m_dScaleX);
    EXPECT_GT(m_form->m_cTransform.m_dScaleY, 0);
}

TEST_F(LayoutTest, ExtentCoversReversedBoxesIgnoresInvalidItemsAndReservesTheStrip)
{
    struct Case {
        int title;
        CRect extent;
        int stripTop;
    };
    // The title style adds 40 units below the items: the strip starts 10 under the lowest edge, at
    // 510, and takes 30.
    const Case cases[] = {{1, CRect(0, 0, 1000, 540), 510}, {0, CRect(0, 0, 1000, 500), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The button's version makes it invalid; if it counted, its box would stretch the extent
        // to -900 and 5000.
        ASSERT_TRUE(
            Load(FormSource("rectangle box=1000,500,0,0 filled=1\n"
                            "button id=0 version=3 box=-900,-900,5000,5000\n"
                            "static id=0 box=100,100,200,200 text=\"s\"",
                            FormatString("form title=%d", c.title).str())));
        WhileOpen([] {});
        EXPECT_EQ(m_form->m_rcExtent, c.extent);
        EXPECT_EQ(m_form->m_iStripTop, c.stripTop);
    }
}

TEST_F(LayoutTest, TitleStripTextsOnADarkBand)
{
    struct Case {
        int style;
        std::vector<CString> texts;
    };
    const Case cases[] = {
        {1, {"Program VTR - Form TEST_FORM"}},
        {2, {CString("VTR - Form: TEST_FORM - ") + CxDialog::kNoticeText}},
        {3, {CxDialog::kCompanyText, CString("Form TEST_FORM - ") + CxDialog::kNoticeText}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(Load(FormSource("", FormatString("form title=%d", c.style).str())));
        // The client exceeds this extent by just the margins, so the scale is 1 and the strip is
        // the extent's 510 to 540 moved by 8.
        m_form->m_rcExtent = CRect(0, 0, 1000, 540);
        m_form->m_iStripTop = 510;
        m_form->m_rcClient = CRect(0, 0, 1016, 556);
        ASSERT_TRUE(m_form->ComputeTransform());
        EXPECT_EQ(m_form->m_rcTitleStrip, CRect(8, 518, 1008, 548));
        CDC dc;
        dc.CreateRecording(1016, 556);
        ASSERT_TRUE(m_form->PaintForm(&dc));
        std::vector<CString> texts;
        bool band = false;
        for (const DCRecord& r : dc.GetRecords()) {
            if (r.op == "TextOut") {
                texts.push_back(r.text);
                EXPECT_EQ(r.textColour, 0xFFFFFFu);
            }
            if (r.op == "FillRect" && r.brush == CxDialog::kTitleStripColour) band = true;
        }
        EXPECT_EQ(texts, c.texts);
        // Style 0 has the same strip rectangle as the others, so only the style keeps the band
        // from being painted.
        EXPECT_EQ(band, c.style != 0);
        if (c.style == 1) { EXPECT_EQ(dc.GetImage()->GetPixel(12, 520), CxDialog::kTitleStripColour); }
    }
}
