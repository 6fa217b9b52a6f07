// Saves a picture of the test form as it shows on the screen, for a person to look at. Runs only when
// ORVA_SCREENSHOT names the PNG file to write (for example under Xvfb).
#include "Button.h"
#include "EditBox.h"
#include "FormsTestSupport.h"
#include "ListBox.h"
#include "TextBox.h"
#include "platform/qt/TestDriver.h"

#include <cstdlib>

TEST(Screenshot, TestForm)
{
    const char* out = std::getenv("ORVA_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ORVA_SCREENSHOT to a PNG path";
    TempDir dir;
    CImage logo;
    logo.Create(64, 40, 0xF0E0D0);
    for (int x = 0; x < 64; ++x)
        for (int y = 14; y < 26; ++y) logo.SetPixel(x, y, 0x905020);
    logo.Save(CString(dir.programPath()) + "logo.png");
    CxDialog f;
    f.m_sFormPath = WriteForm(dir, "ALL_ITEMS.qfm", AllItemsSource());
    f.m_sCaption = "Every item kind";
    ASSERT_TRUE(f.LoadForm());
    f.m_vEditBoxes[0]->m_sText = "12.5";
    f.m_vEditBoxes[1]->m_sText = "Three lines\r\nof notes";
    f.m_vEditBoxes[2]->m_sText = "AWG";
    f.m_vListBoxes[0]->m_vEntries = {"EMT conduit", "IMC conduit", "Rigid steel"};
    f.m_vListBoxes[0]->m_iSelection = 0;
    f.m_vButtons[1]->m_iCheck = 1;
    f.m_vButtons[2]->m_iCheck = 1;
    f.m_vButtons[4]->m_iCheck = 1;
    f.m_vTextBoxes[0]->m_sText = "Status: ready - R~ac~ = 0.12 m^2";
    f.m_vTextBoxes[1]->m_sText = "Z = 0.35 ohm";
    bool saved = false;
    platform::test::Later(300, [&] {
        platform::ProcessEvents(100);
        CImage img;
        saved = platform::test::GrabWindow(&f, img) && img.Save(out);
        f.EndDialog(IDOK);
    });
    f.DoModal();
    EXPECT_TRUE(saved);
}
