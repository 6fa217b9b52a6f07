// Windows behaviours of the drawing layer the forms rely on: XOR drawing, 3-D edges, rectangles that leave
// out their right and bottom edge, drawing at once on a window outside any paint, private messages and F1.
#include "FormsTestSupport.h"
#include "forms/TextBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

namespace pt = platform::test;

TEST(PlatformDrawing, NotXorPenTwiceRestoresThePicture)
{
    CDC dc;
    dc.CreateRecording(40, 40);
    dc.FillSolidRect(CRect(0, 0, 20, 40), 0x336699);
    CPen black(PS_SOLID, 1, 0);
    dc.SelectObject(&black);
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(0, 10);
    dc.LineTo(40, 10);
    EXPECT_EQ(dc.GetImage()->GetPixel(30, 10), 0x000000u);  // black on white shows black
    EXPECT_NE(dc.GetImage()->GetPixel(5, 10), 0x336699u);
    dc.MoveTo(0, 10);
    dc.LineTo(40, 10);
    EXPECT_EQ(dc.GetImage()->GetPixel(5, 10), 0x336699u);
    EXPECT_EQ(dc.GetImage()->GetPixel(30, 10), 0xFFFFFFu);
}

TEST(PlatformDrawing, EdgesAndRectangleConventions)
{
    struct Case {
        UINT edge;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft;
    };
    const Case cases[] = {
        {EDGE_RAISED, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
        {EDGE_SUNKEN, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW)},
        {EDGE_ETCHED, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT)},
        {EDGE_BUMP, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW)},
    };
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateRecording(20, 20);
        RECT r{2, 2, 12, 12};
        dc.DrawEdge(&r, c.edge, BF_RECT);
        const CImage* img = dc.GetImage();
        EXPECT_EQ(img->GetPixel(5, 2), c.outerTopLeft) << c.edge;
        EXPECT_EQ(img->GetPixel(11, 6), c.outerBottomRight) << c.edge;
        EXPECT_EQ(img->GetPixel(3, 6), c.innerTopLeft) << c.edge;
        EXPECT_EQ(img->GetPixel(12, 6), 0xFFFFFFu);
    }
    CDC dc;
    dc.CreateRecording(20, 20);
    dc.FillSolidRect(CRect(0, 0, 5, 5), 0xFF);
    CBrush green(0xFF00);
    dc.SelectObject(&green);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(10, 10, 15, 15);
    const CImage* img = dc.GetImage();
    EXPECT_EQ(img->GetPixel(4, 4), 0xFFu);
    EXPECT_EQ(img->GetPixel(5, 4), 0xFFFFFFu);
    EXPECT_EQ(img->GetPixel(13, 13), 0xFF00u);
    EXPECT_EQ(img->GetPixel(14, 14), 0xFFFFFFu);  // without a pen one pixel less
}

namespace {
int g_messages = 0;
WPARAM g_w = 0;
void OnMessage(CxDialog*, void*, WPARAM w, LPARAM)
{
    ++g_messages;
    g_w = w;
}
int g_help = 0;
CString g_topic;
void OnHelp(int id, const char* topic)
{
    g_help = id;
    g_topic = topic;
}
}  // namespace

// The state a context reports: text colour and stretch mode as last set (each setter answering the old
// value) and as a saved state gives them back; the ascent of the selected font where its text stands.
TEST(PlatformDrawing, StateQueriesAndTheAscentOfTheSelectedFont)
{
    CDC dc;
    dc.CreateRecording(120, 60);
    EXPECT_EQ(dc.SetTextColor(0x0000FF), 0u);
    EXPECT_EQ(dc.GetTextColor(), 0x0000FFu);
    const int mode = dc.GetStretchBltMode();
    EXPECT_EQ(dc.SetStretchBltMode(HALFTONE), mode);
    EXPECT_EQ(dc.GetStretchBltMode(), HALFTONE);
    const int saved = dc.SaveDC();
    dc.SetTextColor(0x00FF00);
    dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), 0x0000FFu);
    EXPECT_EQ(dc.GetStretchBltMode(), HALFTONE);

    CFont small, large;
    small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    large.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&small);
    const int smallAscent = dc.GetTextAscent();
    dc.SelectObject(&large);
    const int ascent = dc.GetTextAscent();
    EXPECT_GT(smallAscent, 0);
    EXPECT_GT(ascent, smallAscent);
    EXPECT_LT(ascent, dc.GetTextHeight());
    // A capital without descender ends on the baseline, the ascent below the text's top.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.TextOut(10, 5, "H");
    int lowest = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if ((dc.GetImage()->GetPixel(x, y) & 0xFF) < 0x80) lowest = y;  // dark, smoothing or not
    EXPECT_NEAR(lowest, 5 + ascent - 1, 1);
}

// BitBlt copies a rectangle of a memory context's pixels one to one; the rest of the target stays.
TEST(PlatformDrawing, BitBltCopiesARectangleOfAMemoryContext)
{
    CDC target;
    target.CreateRecording(30, 30);
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(&target));
    CImage image;
    ASSERT_TRUE(image.Create(20, 20, 0xFFFFFF));
    ASSERT_TRUE(source.CreateMemory(image));
    source.FillSolidRect(CRect(4, 6, 8, 9), 0x336699);
    ASSERT_TRUE(target.BitBlt(10, 12, 4, 3, &source, 4, 6));
    const CImage* out = target.GetImage();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 12 && y < 15;
            EXPECT_EQ(out->GetPixel(x, y), inside ? 0x336699u : 0xFFFFFFu) << x << "," << y;
        }
    EXPECT_FALSE(target.BitBlt(0, 0, 4, 4, nullptr, 0, 0));
}

TEST_F(FormFixture, RedrawShowsAtOnceAndMessagesAndHelpArrive)
{
    ASSERT_TRUE(Load(AllItemsSource()));
    int user = 0;
    m_form->m_pUserData = &user;
    m_form->m_pOnMessage = OnMessage;
    m_form->m_pOnHelp = OnHelp;
    m_form->m_iHelpId = 7;
    m_form->m_sHelpTopic = "Forms";
    bool drawnAtOnce = false;
    pt::Later(20, [&] {
        platform::ProcessEvents();
        CxTextBox* status = m_form->m_vTextBoxes[0];
        CRect box = status->m_rcPixel;
        status->m_crText = 0x0000FF;
        status->m_sText = "WWWWWWWW";
        status->Redraw(0);  // no event processing after this
        CImage img;
        m_form->GrabClient(img);
        int red = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (img.GetPixel(x, y) == 0x0000FFu) ++red;
        drawnAtOnce = red > 20;
        m_form->PostMessage(kMsgUser110, 42, 0);
        EXPECT_EQ(g_messages, 0);  // queued
        platform::ProcessEvents();
        pt::KeyPress(m_form, VK_F1);
        m_form->EndDialog(IDOK);
    });
    m_form->DoModal();
    EXPECT_TRUE(drawnAtOnce);
    EXPECT_EQ(g_messages, 1);
    EXPECT_EQ(g_w, 42u);
    EXPECT_EQ(g_help, 7);
    EXPECT_EQ(g_topic, "Forms");
}

namespace {
std::vector<int> g_routed;
BOOL Route(CDialog*, int id)
{
    g_routed.push_back(id);
    return TRUE;
}
}  // namespace

TEST_F(FormFixture, MenuOfEveryFormRoutesHelpOptionsAndAboutToTheApplication)
{
    ASSERT_TRUE(Load(AllItemsSource()));
    const std::vector<std::pair<int, CString>> expected = {
        {32775, "Copy"}, {32776, "Print"}, {32777, "Help"}, {32778, "Options"}, {32774, "About"}};
    EXPECT_EQ(pt::MenuItems(m_form), expected);
    CDialog::CommandRouter old = CDialog::GetCommandRouter();
    CDialog::SetCommandRouter(Route);
    g_routed.clear();
    CPrintDialog::SetTestHook([] { return CPrintDialog::TestAnswer{}; });  // the print dialog is cancelled
    pt::Later(20, [&] {
        platform::ProcessEvents();
        for (const auto& item : expected) pt::MenuCommand(m_form, item.first);
        m_form->EndDialog(IDOK);
    });
    m_form->DoModal();
    CPrintDialog::SetTestHook(nullptr);
    CDialog::SetCommandRouter(old);
    // Copy and Print are the form's own; the other three reach the application object in menu order.
    EXPECT_EQ(g_routed, (std::vector<int>{32777, 32778, 32774}));
}

namespace {
// An owner that records the codes and moves by one line or page, as the tables and grids do.
class RecordingBar : public CScrollBar {
public:
    std::vector<std::pair<UINT, int>> calls;
    void OnScroll(UINT code, int pos) override
    {
        calls.push_back({code, pos});
        int p = GetScrollPos();
        switch (code) {
        case SB_LINEDOWN:
        case SB_PAGEDOWN: p += 1; break;
        case SB_LINEUP:
        case SB_PAGEUP: p -= 1; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: p = pos; break;
        case SB_TOP: p = 0; break;
        case SB_BOTTOM: p = 1000; break;
        default: break;
        }
        SetScrollPos(p);
    }
};
}  // namespace

TEST(PlatformControls, ScrollBarsReportCodesAndLetTheOwnerMoveTheThumb)
{
    CDialog form;
    RecordingBar bar;
    ASSERT_TRUE(bar.Create(CScrollBar::SBS_VERT | WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 200), &form, 1024));
    bar.SetScrollInfo(0, 20, 5);  // positions 0 to 16
    struct Case {
        UINT code;
        int pos;
        int expected;
    };
    const Case cases[] = {{SB_PAGEDOWN, 0, 1}, {SB_LINEDOWN, 0, 2}, {SB_LINEUP, 0, 1}, {SB_THUMBTRACK, 9, 9},
                          {SB_BOTTOM, 0, 16},  {SB_PAGEUP, 0, 15},  {SB_TOP, 0, 0},    {SB_LINEUP, 0, 0}};
    for (const Case& c : cases) {
        bar.calls.clear();
        platform::test::Scroll(&bar, c.code, c.pos);
        ASSERT_EQ(bar.calls.size(), 1u) << c.code;
        EXPECT_EQ(bar.calls[0].first, c.code);
        if (c.code == SB_THUMBTRACK) { EXPECT_EQ(bar.calls[0].second, c.pos); }
        EXPECT_EQ(bar.GetScrollPos(), c.expected) << c.code;  // a page moves one step: the owner said so
    }
}
