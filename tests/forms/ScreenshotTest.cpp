// Saves a picture of the test form as it shows on the screen, for a person to look at. Runs only when
// ORVA_SCREENSHOT names the PNG file to write (for example under Xvfb).
#include "FormsTestSupport.h"
#include "forms/Button.h"
#include "forms/EditBox.h"
#include "forms/EditTable.h"
#include "forms/ListBox.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"
#include "platform/qt/TestDriver.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// Shows the form, lets it paint, runs the user's action and saves what the screen shows.
bool ShowAndSave(CxDialog& f, const char* out, const std::function<void()>& action)
{
    bool saved = false;
    platform::test::Later(300, [&] {
        platform::ProcessEvents(100);
        if (action) {
            action();
            platform::ProcessEvents(100);
        }
        CImage img;
        saved = platform::test::GrabWindow(&f, img) && img.Save(out);
        f.EndDialog(IDOK);
    });
    f.DoModal();
    return saved;
}
}  // namespace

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
    EXPECT_TRUE(ShowAndSave(f, out, nullptr));
}

// The plot fixture with three curves and the cursor of F6, for a person to look at: ORVA_PLOT_SCREENSHOT
// names the PNG file.
TEST(Screenshot, PlotForm)
{
    const char* out = std::getenv("ORVA_PLOT_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ORVA_PLOT_SCREENSHOT to a PNG path";
    TempDir dir;
    CxDialog f;
    f.m_sFormPath = WriteForm(dir, "PLOT.qfm", FixtureSource("Plot.qff"));
    f.m_sCaption = "Loop impedance";
    ASSERT_TRUE(f.LoadForm());
    CxPlot* p = f.m_vPlots[0];
    p->m_nCurves = 3;
    for (int k = 0; k < 3; ++k) p->m_nPoints[k] = 200;
    p->AllocateCurves();
    for (int i = 0; i < 200; ++i) {
        double hz = 5.0 * i;
        double r = 0.12 * (1 + 0.35 * std::sqrt(hz / 60)), x = 2 * kPi * hz * 4.2e-4;
        for (int k = 0; k < 3; ++k) p->m_pX[k][i] = hz;
        p->m_pY[0][i] = r;
        p->m_pY[1][i] = x;
        p->m_pY[2][i] = std::hypot(r, x);
    }
    p->m_sCurveName[0] = "R";
    p->m_sCurveName[1] = "X";
    p->m_sCurveName[2] = "|Z|";
    EXPECT_TRUE(ShowAndSave(f, out, [&] { platform::test::KeyPress(&f, VK_F6); }));
}

// One form with a plot, a table, a grid and an OpenGL view, each filled as a program would:
// ORVA_FOUR_KINDS_SCREENSHOT names the PNG file.
TEST(Screenshot, FourKindsForm)
{
    const char* out = std::getenv("ORVA_FOUR_KINDS_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ORVA_FOUR_KINDS_SCREENSHOT to a PNG path";
    TempDir dir;
    CxDialog f;
    f.m_sFormPath = WriteForm(dir, "FOUR_KINDS.qfm", FixtureSource("FourKinds.qff"));
    f.m_sCaption = "Plot, table, grid and view";
    ASSERT_TRUE(f.LoadForm());
    const int n = 40;
    std::vector<double> hz(n), r(n), x(n);
    for (int i = 0; i < n; ++i) {
        hz[i] = 10.0 + 25.0 * i;
        r[i] = 0.52 * (1 + 0.35 * std::sqrt(hz[i] / 60));
        x[i] = 2 * kPi * hz[i] * 4.2e-4;
    }
    CxPlot* p = f.m_vPlots[0];
    p->m_nCurves = 3;
    for (int k = 0; k < 3; ++k) p->m_nPoints[k] = n;
    p->AllocateCurves();
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) p->m_pX[k][i] = hz[i];
        p->m_pY[0][i] = r[i];
        p->m_pY[1][i] = x[i];
        p->m_pY[2][i] = std::hypot(r[i], x[i]);
    }
    p->m_sCurveName[0] = "R";
    p->m_sCurveName[1] = "X";
    p->m_sCurveName[2] = "|Z|";
    CxPinax* t = f.m_vPinaxes[0];
    t->SetSize(n, 4);
    t->m_vColumnHeader = {"Frequency\n(Hz)", "R\n(ohm/km)", "X\n(ohm/km)", "|Z|\n(ohm/km)"};
    for (int i = 0; i < n; ++i) {
        t->m_vCell[0 + i * 4].Format("%.0f", hz[i]);
        t->m_vCell[1 + i * 4].Format("%.4f", r[i]);
        t->m_vCell[2 + i * 4].Format("%.4f", x[i]);
        t->m_vCell[3 + i * 4].Format("%.4f", std::hypot(r[i], x[i]));
    }
    CxEditTable* g = f.m_vEditTables[0];
    g->SetSize(3);
    const double rm[3][3] = {{0.5213, 0.0592, 0.0592}, {0.0592, 0.6120, 0.0592}, {0.0592, 0.0592, 0.4871}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) g->m_vCell[col + row * g->m_nColumns].Format("%.4f", rm[row][col]);
    g->UpdateScrollInfo();
    EXPECT_TRUE(ShowAndSave(f, out, nullptr));
}
