// Copy of a form to the clipboard and print of a form to a PDF file.
#include "FormsTestSupport.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/ListBox.h"
#include "platform/FileSystem.h"
#include "platform/qt/TestDriver.h"

#include <fstream>
#include <sstream>

namespace pt = platform::test;

namespace {
// Carries what PaintDuringPrint sees back to the print test, which fills in screen before it sends
// the print command. screenMappingKept starts true and a single mismatch clears it for good. As it
// would also stay true if nothing were painted, the test checks calls too.
struct PrintSeen {
    int calls = 0;
    bool printingContext = false;
    bool screenMappingKept = true;
    CxTransform screen;
};
// Points to a local of the print test, which must set it back to null before that local goes. The
// callback does nothing while it is null.
PrintSeen* g_seen = nullptr;
void PaintDuringPrint(CDC* dc, CxDialog* f, void*, int, int, int, int)
{
    // Paints to a device context that is not printing are left out, so calls holds print paints
    // alone.
    if (!g_seen || !dc->IsPrinting()) return;
    g_seen->calls++;
    g_seen->printingContext = true;
    // A repaint of the screen now must still find the screen's own mapping.
    const CxTransform& t = f->m_cTransform;
    if (t.m_bPrinting || t.m_dScaleX != g_seen->screen.m_dScaleX || t.m_dOffsetY != g_seen->screen.m_dOffsetY)
        g_seen->screenMappingKept = false;
}

// Searches the raw bytes of the file. "/Type /Page" also matches the start of "/Type /Pages", the
// node of the page tree, so the 12-character comparison leaves that out. A file that cannot be
// opened counts as 0 pages.
int CountPages(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string pdf = s.str();
    int n = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        if (pdf.compare(p, 12, "/Type /Pages") != 0) ++n;
    return n;
}
}  // namespace

class CopyPrintTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(Load(AllItemsSource()));
        m_form->m_vEditBoxes[0]->m_sText = "12.5";
        m_form->m_vListBoxes[0]->FillDemo();
        m_form->m_pUserData = this;
    }
    void TearDown() override
    {
        // The hook is shared by all print dialogs and the tests' lambdas refer to their own
        // locals, so it must not outlast the test.
        CPrintDialog::SetTestHook(nullptr);
        FormFixture::TearDown();
    }
};

TEST_F(CopyPrintTest, CopyPutsTheWholeClientWithBorderAndControlPicturesOnTheClipboard)
{
    CImage img;
    CRect client, combo, edit;
    WhileOpen([&] {
        pt::MenuCommand(m_form, ID_FORM_COPY);
        client = m_form->m_rcClient;
        combo = m_form->m_vListBoxes[0]->m_rcPixel;
        edit = m_form->m_vEditBoxes[0]->m_rcPixel;
        EXPECT_EQ(m_form->m_cTransform.m_bPrinting, 0);
    });
    ASSERT_TRUE(platform::GetClipboardImage(img));
    ASSERT_EQ(img.GetWidth(), client.Width());
    ASSERT_EQ(img.GetHeight(), client.Height());
    EXPECT_EQ(img.GetPixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(img.GetPixel(1, 1), 0xC0C0C0u);
    EXPECT_EQ(img.GetPixel(img.GetWidth() - 1, img.GetHeight() - 1), 0xC0C0C0u);
    EXPECT_EQ(img.GetPixel(5, img.GetHeight() / 2), GetSysColor(COLOR_BTNFACE));  // no unpainted band
    // The drop-down's picture: its arrow button; the edit's picture: its text.
    int side = combo.Height();
    // The button is taken to be as wide as the box is high, which puts this point 3 pixels inside
    // its left edge.
    EXPECT_EQ(img.GetPixel(combo.right - side + 3, (combo.top + combo.bottom) / 2), 0xC0C0C0u);
    int dark = 0;
    // The inset of 2 pixels keeps the edit's frame out of the count, so the dark pixels come from
    // the text "12.5" set in SetUp.
    for (int y = edit.top + 2; y < edit.bottom - 2; ++y)
        for (int x = edit.left + 2; x < edit.left + 60; ++x)
            if (img.GetPixel(x, y) < 0x404040) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(CopyPrintTest, PrintOnePageWithEqualMarginsAndTheScreenMappingLeftAlone)
{
    std::string pdf = m_dir.path() + "/out.pdf";
    // The dialog is answered with the program's form of the path, while pdf above names the same
    // file for reading it back.
    CPrintDialog::SetTestHook([&] { return CPrintDialog::TestAnswer{CString(m_dir.programPath()) + "out.pdf", ""}; });
    PrintSeen seen;
    g_seen = &seen;
    m_form->m_vDrawBoxes[0]->m_pOnPaint = PaintDuringPrint;
    CxTransform after;
    WhileOpen([&] {
        seen.screen = m_form->m_cTransform;
        pt::MenuCommand(m_form, ID_FORM_PRINT);
        after = m_form->m_cTransform;
    });
    g_seen = nullptr;
    EXPECT_TRUE(m_boxes->messages.empty());
    EXPECT_EQ(CountPages(pdf), 1);
    const CRect& page = m_form->m_rcPage;
    // With equal margins left + right is the page's width: for 5000, a left of 500 and a right of
    // 4500 add up to 5000 again.
    int width = page.left + page.right;
    EXPECT_EQ(page.left, width / 10);
    EXPECT_EQ(page.top, page.left);
    EXPECT_GT(width, 4000);  // printer resolution, not the screen's
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.screenMappingKept);
    EXPECT_EQ(after.m_dScaleX, seen.screen.m_dScaleX);
    EXPECT_EQ(after.m_bPrinting, 0);
    EXPECT_GT(m_form->m_cPrintTransform.m_dPrintRatio, 1.0);
}

TEST_F(CopyPrintTest, FailedPrintIsReportedAndCancelDoesNothing)
{
    struct Case {
        const char* failAt;
        bool cancel;
        bool message;
    };
    const Case cases[] = {
        {"StartDoc", false, true}, {"StartPage", false, true}, {"EndPage", false, true}, {"", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        // A message left from the case before would make the cancelled print, which expects none,
        // fail.
        m_boxes->Clear();
        CPrintDialog::SetTestHook([&] {
            return CPrintDialog::TestAnswer{c.cancel ? CString() : CString(m_dir.programPath()) + "f.pdf", c.failAt};
        });
        WhileOpen([&] { pt::MenuCommand(m_form, ID_FORM_PRINT); });
        EXPECT_EQ(m_boxes->Contains("Print Error..."), c.message);
        EXPECT_EQ(m_form->m_cTransform.m_bPrinting, 0);
    }
}
