// The windows beside the main window as the user meets them: reports that a later run refills come to the
// front, every window's title says what it is, the line plot and the matrix viewer open where the drawing
// stays in sight, the drawing follows a resize of the main window, and on a laptop's 1366 x 768 screen
// every window fits with its texts and check marks whole and large enough to read. With ORVA_SCREENSHOT_DIR
// set (under Xvfb), the screen is saved there as pictures.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/DrawBox.h"
#include "forms/Pinax.h"
#include "forms/TextBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace mainwin;

namespace {

// A display that shows the windows (not the offscreen platform): stacking can be seen there. The tests that
// look at stacking also run under Xvfb in CI, where these checks take part.
bool RealDisplay()
{
    CImage image;
    return pt::GrabScreen(image);
}

// With ORVA_SCREENSHOT_DIR set and a real display, the whole screen as name.png.
void ScreenShot(const char* name)
{
    const char* dir = std::getenv("ORVA_SCREENSHOT_DIR");
    if (!dir) return;
    platform::ProcessEvents(200);
    CImage image;
    if (pt::GrabScreen(image)) image.Save(CString(dir) + "/" + name + ".png");
}

RECT Frame(CxDialog& f)
{
    RECT r;
    f.GetWindowRect(&r);
    return r;
}

// The cross-section drawing on the screen.
RECT DrawingOnScreen(CxDialog& main) { return ItemOnScreen(main, *main.m_vDrawBoxes[0]); }

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

struct ReportCase {
    const char* name;
    const char* shot;
    int mode;
    int button;
    CxDialog* CSingleCircuitStudy::*report;
};
const ReportCase kReports[] = {
    {"length versus arc voltage", "laptop_screen_report1", 1, kButtonRun, &CSingleCircuitStudy::m_pLengthReport},
    {"impedance table", "laptop_screen_report2", 2, kButtonImpedanceTable, &CSingleCircuitStudy::m_pImpedanceTable},
    {"impedance plot", "laptop_screen_report3", 2, kButtonImpedancePlot, &CSingleCircuitStudy::m_pImpedancePlot},
    {"field profile", "laptop_screen_report4", 3, kButtonRun, &CSingleCircuitStudy::m_pFieldReport},
};

// Runs the report's mode; the report it opens or refills.
CxDialog* OpenReport(CSingleCircuitStudy& s, CxDialog& f, const ReportCase& c)
{
    pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
    pt::Click(f.m_vButtons[c.button]);
    platform::ProcessEvents(100);
    return s.*c.report;
}

}  // namespace

// The reports lie over the input panels, never over the drawing, the result or the controls a user needs
// with a report open (the menu bar, the status line, the unit radios, the ground conductor's Reset, the
// display boxes); a report opened after others keeps its headings and rows whole, over the others rather
// than made too small to read; a failure with all four open is read whole, on the status line or in a
// message as well.
TEST_F(WindowTest, OnALaptopScreenEachReportLeavesTheDrawingTheResultAndTheControlsInSight)
{
    platform::SetScreenSizeOverride(1366, 768);
    ExpectBox("ERROR: Conductors/Conduits ");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        const std::vector<std::pair<std::string, RECT>> inSight = MustStayInSight(f);
        auto expectInSight = [&](CxDialog& report) {
            const RECT r = Frame(report);
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, 1366);
            EXPECT_LE(r.bottom, 768);
            for (const auto& [name, part] : inSight) {
                EXPECT_FALSE(RectsOverlap(r, part)) << "over " << name;
                // On a real display: what shows in the middle of each is the main window; of the title and
                // menu bar, on the menu's first item (the caption above is the window manager's).
                POINT p = Middle(part);
                if (name == "the title and menu bar") p = POINT{part.left + 30, part.bottom - 5};
                if (RealDisplay()) EXPECT_EQ(pt::WindowAt(p.x, p.y), &f) << name;
            }
        };
        auto expectReadable = [&](CxDialog& report) {
            for (const std::string& fault : LegibilityFaults(report)) ADD_FAILURE() << fault;
            // The impedance table's rows all show, without scrolling.
            for (CxPinax* t : report.m_vPinaxes) {
                EXPECT_GE(t->VisibleDataRows(), t->UsedRows());
                EXPECT_TRUE(t->AllColumnsShow());
            }
        };
        // Each report on its own, where it can be read, ...
        for (const ReportCase& c : kReports) {
            SCOPED_TRACE(c.name);
            CxDialog* report = OpenReport(s, f, c);
            ASSERT_NE(report, nullptr);
            expectInSight(*report);
            expectReadable(*report);
            ScreenShot(c.shot);
            pt::CloseBox(report);
            ASSERT_EQ(s.*c.report, nullptr);
        }
        // ... and all four at once: over each other where they must, never over the drawing, the result or
        // the kept controls.
        for (const ReportCase& c : kReports) {
            SCOPED_TRACE(c.name);
            CxDialog* report = OpenReport(s, f, c);
            ASSERT_NE(report, nullptr);
            expectReadable(*report);
        }
        ScreenShot("laptop_reports_together");
        for (const ReportCase& c : kReports) {
            SCOPED_TRACE(c.name);
            expectInSight(*(s.*c.report));
        }
        // The ground conductor against the bore: the failure, longer than the status line, is read whole.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeSupplementaryGround}]);
        const double touching =
            -(s.Conduit()->m_dRadius - s.GroundConductor()->GetOuterRadius()) * SmallLengthFactor(g_iUnitSystem);
        Type(f, kEditGroundX, "0");
        Type(f, kEditGroundY, FormatString("%.3f", touching));
        pt::Click(f.m_vButtons[kButtonRun]);
        const CString failure = Text(f, kTextStatus);
        ASSERT_EQ(failure.Find("ERROR: Conductors/Conduits "), 0) << failure.GetString();
        CxTextBox* status = f.m_vTextBoxes[kTextStatus];
        platform::ProcessEvents(50);
        CDC* dc = f.GetDC();
        const bool fits = status->TextFits(dc);
        f.ReleaseDC(dc);
        bool covered = false;
        const RECT statusLine = ItemOnScreen(f, *status);
        for (const ReportCase& c : kReports) covered = covered || RectsOverlap(Frame(*(s.*c.report)), statusLine);
        EXPECT_TRUE((fits && !covered) || boxes.Contains(failure)) << failure.GetString();
        ScreenShot("laptop_reports_and_failure");
    });
}

TEST_F(WindowTest, TheWindowsBesideTheMainWindowStayAboveItWhileTheDrawingIsUsed)
{
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        CxDialog* plot = s.m_pFea->m_pLinePlotForm;
        CxDialog* viewer = s.m_pFea->m_pMatrixViewer ? s.m_pFea->m_pMatrixViewer->m_pForm : nullptr;
        ASSERT_TRUE(plot && viewer);
        std::vector<std::pair<const char*, CxDialog*>> windows{{"line plot", plot}, {"matrix viewer", viewer}};
        // On a real display: in the middle of each window shows that window, or another of them lying over
        // it, never the main window.
        auto expectAbove = [&] {
            platform::ProcessEvents(200);
            if (!RealDisplay()) return;
            for (const auto& [name, w] : windows) {
                const POINT p = Middle(Frame(*w));
                EXPECT_NE(pt::WindowAt(p.x, p.y), &f) << name << " went under the main window";
            }
        };

        // The user drags the integration path's end across the drawing. The press raises the main window,
        // as a click in it does; the line plot stays in front and follows the path.
        const CFeaPath& path = s.m_pFea->m_cPath;
        const double x2 = path.m_dX2;
        const POINT end{s.m_cView.ToPixelX(path.m_dX2), s.m_cView.ToPixelY(path.m_dY2)};
        pt::ActivateWindow(&f);
        pt::MousePress(&f, 1, end.x, end.y);
        ASSERT_EQ(path.m_iDragMode, 2);
        for (int i = 1; i <= 8; ++i) {
            pt::MouseMove(&f, end.x - 10 * i, end.y - 6 * i, MK_LBUTTON);
            if (i == 4) ScreenShot("laptop_screen_lineplot_dragging");
        }
        pt::MouseRelease(&f, 1, end.x - 80, end.y - 48);
        EXPECT_LT(path.m_dX2, x2);
        expectAbove();

        // A report too, when the drawing is clicked again.
        windows.push_back({"length report", OpenReport(s, f, kReports[0])});
        ASSERT_NE(windows.back().second, nullptr);
        pt::ActivateWindow(&f);
        pt::MousePress(&f, 1, end.x, end.y);
        pt::MouseRelease(&f, 1, end.x, end.y);
        expectAbove();
        // Each belongs to the main window, which the window system keeps below them.
        for (const auto& [name, w] : windows) EXPECT_EQ(pt::OwnerOf(w), &f) << name;
    });
}

TEST_F(WindowTest, AReportThatALaterRunRefillsComesToTheFront)
{
    struct Case {
        const char* name;
        int mode;
        int button;
        CxDialog* CSingleCircuitStudy::*report;
    };
    const Case cases[] = {
        {"length versus arc voltage", 1, kButtonRun, &CSingleCircuitStudy::m_pLengthReport},
        {"impedance table", 2, kButtonImpedanceTable, &CSingleCircuitStudy::m_pImpedanceTable},
        {"field profile", 3, kButtonRun, &CSingleCircuitStudy::m_pFieldReport},
    };
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pt::Click(f.m_vButtons[kButtonFirstMode + c.mode]);
            pt::Click(f.m_vButtons[c.button]);
            CxDialog* report = s.*c.report;
            ASSERT_NE(report, nullptr);
            platform::ProcessEvents(100);
            // The user goes back to the main window, which comes in front of the report, and runs again.
            pt::ActivateWindow(&f);
            platform::ProcessEvents(100);
            ASSERT_TRUE(pt::IsActiveWindow(&f));
            pt::Click(f.m_vButtons[c.button]);
            ASSERT_EQ(s.*c.report, report) << "refilled, not opened again";
            platform::ProcessEvents(200);
            EXPECT_TRUE(pt::IsActiveWindow(report));
            EXPECT_FALSE(pt::IsActiveWindow(&f));
            // Which window shows where the two overlap: OnARealDisplay.ARefilledReportComesInFrontOfTheMainWindow.
            if (c.mode == 1) ScreenShot("report_refreshed_in_front");
        }
    });
}

TEST_F(WindowTest, EveryWindowIsTitledWithWhatItIs)
{
    std::vector<std::pair<CString, CString>> seen;  // expected name, caption
    auto note = [&](const char* name, CxDialog* form) {
        ASSERT_NE(form, nullptr) << name;
        seen.push_back({name, form->GetWindowText()});
    };
    // A modal form the next click opens: its caption, then it is closed.
    auto noteModal = [&](const char* name) {
        pt::Later(50, [&, name] {
            platform::ProcessEvents(30);
            auto* form = dynamic_cast<CxDialog*>(pt::ModalForm());
            note(name, form);
            if (form) form->EndDialog(IDCANCEL);
        });
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        EXPECT_EQ(f.GetWindowText(), GetWindowTitle());
        pt::Click(f.m_vButtons[kButtonRun]);
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        note("Line Plot", s.m_pFea->m_pLinePlotForm);
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        note("Matrix Topology Viewer", s.m_pFea->m_pMatrixViewer ? s.m_pFea->m_pMatrixViewer->m_pForm : nullptr);
        pt::Click(f.m_vButtons[kButtonFirstMode + 1]);
        pt::Click(f.m_vButtons[kButtonRun]);
        note("Maximum Length versus Arc Voltage", s.m_pLengthReport);
        pt::Click(f.m_vButtons[kButtonFirstMode + 2]);
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        note("Impedance Table", s.m_pImpedanceTable);
        pt::Click(f.m_vButtons[kButtonImpedancePlot]);
        note("Impedance Plot", s.m_pImpedancePlot);
        pt::Click(f.m_vButtons[kButtonFirstMode + 3]);
        pt::Click(f.m_vButtons[kButtonRun]);
        note("Field and Permeability Profile", s.m_pFieldReport);
        noteModal("About");
        pt::ClickMenu(&f, ID_FORM_ABOUT);
        noteModal("Options");
        pt::ClickMenu(&f, ID_FORM_OPTIONS);
        noteModal("Conductor Selection");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        noteModal("Conduit Selection");
        pt::Click(f.m_vButtons[kButtonConduitSize]);
    });
    ASSERT_EQ(seen.size(), 10u);
    for (const auto& [name, caption] : seen) EXPECT_EQ(caption, name + " - " + GetWindowTitle());
}

TEST_F(WindowTest, TheDrawingFollowsAResizeOfTheMainWindow)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        platform::ProcessEvents(50);
        const CViewport& v = s.m_cView;
        CComponentSection* conduit = s.Conduit();
        // Where the conduit's centre sits in the drawing, as fractions of the drawing's size.
        auto place = [&] {
            const RECT& r = v.m_rcScreen;
            return std::pair<double, double>{(v.PixelX(conduit->m_dCenterX) - r.left) / (r.right - r.left),
                                             (v.PixelY(conduit->m_dCenterY) - r.top) / (r.bottom - r.top)};
        };
        const RECT before = v.m_rcScreen;
        const double scale = v.m_dScale, originX = v.m_dOriginX, originY = v.m_dOriginY;
        const auto where = place();
        const RECT frame = Frame(f);
        for (double factor : {0.7, 1.0}) {
            SCOPED_TRACE(factor);
            pt::ResizeWindow(&f, static_cast<int>(factor * (frame.right - frame.left)),
                             static_cast<int>(factor * (frame.bottom - frame.top)));
            platform::ProcessEvents(200);
            const RECT& now = v.m_rcScreen;
            ASSERT_NEAR(now.right - now.left, factor * (before.right - before.left),
                        0.05 * (before.right - before.left));
            const double k = static_cast<double>(now.right - now.left) / (before.right - before.left);
            EXPECT_NEAR(v.m_dScale, k * scale, 0.02 * k * scale);
            EXPECT_NEAR(place().first, where.first, 0.01);
            EXPECT_NEAR(place().second, where.second, 0.01);
        }
        auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        // Back at its own size the window shows the view it started with.
        ASSERT_TRUE(same(v.m_rcScreen, before));
        EXPECT_NEAR(v.m_dScale, scale, 1e-9 * scale);
        EXPECT_NEAR(v.m_dOriginX, originX, 1e-6);
        EXPECT_NEAR(v.m_dOriginY, originY, 1e-6);

        // The user zooms about a point off the centre; then the drawing is painted into boxes of these
        // sizes in turn, the last its own. In every box with room the zoom is the same factor of the fit,
        // the limits are tied to the fit, the world point at the box centre stays, and back in its own box
        // the view is the one it left.
        const POINT mouse{(before.left + before.right) / 2 + 60, (before.top + before.bottom) / 2 - 40};
        for (int i = 0; i < 3; ++i) pt::Wheel(&f, mouse.x, mouse.y, 120);
        const double outer = conduit->m_dRadius + conduit->m_dThickness;
        auto fit = [&](const RECT& r) {
            const int w = r.right - r.left, h = r.bottom - r.top, m = w / 10;
            return std::min((w - m) / (2 * outer), (h - m) / (2 * outer));
        };
        auto middle = [&] {
            const RECT& r = v.m_rcScreen;
            return std::pair<double, double>{v.ToWorldX((r.left + r.right) / 2), v.ToWorldY((r.top + r.bottom) / 2)};
        };
        const double zoom = v.m_dScale / fit(before);
        ASSERT_GT(zoom, 1.3);
        const int w0 = before.right - before.left, h0 = before.bottom - before.top;
        std::vector<std::pair<int, int>> drag;
        for (int i = 1; i <= 40; ++i) drag.push_back({w0 + 7 * i, h0 + 3 * i});
        for (int i = 39; i >= 0; --i) drag.push_back({w0 + 7 * i, h0 + 3 * i});
        struct Case {
            const char* name;
            std::vector<std::pair<int, int>> sizes;
        };
        const Case cases[] = {
            {"wider and back", {{3 * w0 / 2, h0}, {w0, h0}}},
            {"taller and back", {{w0, 3 * h0 / 2}, {w0, h0}}},
            {"smaller and back", {{w0 / 2, h0 / 3}, {w0, h0}}},
            {"a border dragged out and back", drag},
            {"minimised and back", {{0, 0}, {w0, h0}}},
            {"minimised, restored wider and back", {{0, 0}, {3 * w0 / 2, h0}, {w0, h0}}},
            {"a strip too low for the margin and back", {{w0, w0 / 20}, {w0, h0}}},
        };
        CDC dc;
        ASSERT_TRUE(dc.CreateRecording(2 * w0, 2 * h0));
        auto paint = [&](int w, int h) {
            s.DrawCrossSection(&dc, before.left, before.top, before.left + w, before.top + h);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const double scale0 = v.m_dScale, ox = v.m_dOriginX, oy = v.m_dOriginY;
            const auto mid = middle();
            for (const auto& [w, h] : c.sizes) {
                SCOPED_TRACE(testing::Message() << w << " x " << h);
                paint(w, h);
                ASSERT_TRUE(v.IsUsable());
                const double k = fit(v.m_rcScreen);
                if (!(k > 0)) continue;
                EXPECT_NEAR(v.m_dScale / k, zoom, 1e-9 * zoom);
                EXPECT_NEAR(v.m_dMinScale, 0.1 * k, 1e-9 * k);
                EXPECT_NEAR(v.m_dMaxScale, 100 * k, 1e-9 * k);
                EXPECT_NEAR(middle().first, mid.first, 1e-9);
                EXPECT_NEAR(middle().second, mid.second, 1e-9);
            }
            EXPECT_NEAR(v.m_dScale, scale0, 1e-9 * scale0);
            EXPECT_NEAR(v.m_dOriginX, ox, 1e-6);
            EXPECT_NEAR(v.m_dOriginY, oy, 1e-6);
        }

        // Fit View while the box has no room waits for a box that has.
        paint(0, 0);
        s.FitView();
        EXPECT_TRUE(v.IsUsable());
        paint(w0, h0);
        EXPECT_NEAR(v.m_dScale, fit(before), 1e-9 * fit(before));
        EXPECT_NEAR(v.m_dMinScale, 0.1 * fit(before), 1e-9 * fit(before));
    });
}

TEST_F(WindowTest, OnALaptopScreenEveryWindowFitsAndTheLinePlotLeavesTheDrawingInSight)
{
    platform::SetScreenSizeOverride(1366, 768);
    const RECT screen{0, 0, 1366, 768};
    std::vector<std::pair<const char*, RECT>> frames;
    auto note = [&](const char* name, CxDialog* form, const char* shot) {
        ASSERT_NE(form, nullptr) << name;
        frames.push_back({name, Frame(*form)});
        platform::ProcessEvents(50);
        Shot(*form, shot);
        for (const std::string& fault : LegibilityFaults(*form)) ADD_FAILURE() << name << ": " << fault;
    };
    auto noteModal = [&](const char* name, const char* shot) {
        pt::Later(50, [&, name, shot] {
            platform::ProcessEvents(50);
            auto* form = dynamic_cast<CxDialog*>(pt::ModalForm());
            note(name, form, shot);
            if (form) form->EndDialog(IDCANCEL);
        });
    };
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        note("main window", &f, "laptop_main");
        ScreenShot("laptop_main_screen");
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        const RECT drawing = DrawingOnScreen(f);
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        CxDialog* plot = s.m_pFea->m_pLinePlotForm;
        note("line plot", plot, "laptop_lineplot");
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        CxDialog* viewer = s.m_pFea->m_pMatrixViewer ? s.m_pFea->m_pMatrixViewer->m_pForm : nullptr;
        note("matrix viewer", viewer, "laptop_viewer");
        ScreenShot("lineplot_beside_drawing");
        ASSERT_TRUE(plot && viewer);
        EXPECT_FALSE(RectsOverlap(Frame(*plot), drawing)) << "the line plot covers the drawing";
        EXPECT_FALSE(RectsOverlap(Frame(*viewer), drawing)) << "the matrix viewer covers the drawing";
        // They may cover each other there, never what the main window keeps in sight.
        for (const auto& [name, part] : MustStayInSight(f)) {
            EXPECT_FALSE(RectsOverlap(Frame(*plot), part)) << "the line plot covers " << name;
            EXPECT_FALSE(RectsOverlap(Frame(*viewer), part)) << "the matrix viewer covers " << name;
        }
        // The viewer's readouts fit their boxes too, filled as a right press on the first entry fills them.
        const POINT entry{viewer->m_vDrawBoxes[0]->m_rcInner.left, viewer->m_vDrawBoxes[0]->m_rcInner.top};
        pt::MousePress(viewer, 2, entry.x, entry.y);
        for (const std::string& fault : LegibilityFaults(*viewer)) ADD_FAILURE() << "matrix viewer: " << fault;
        Shot(*viewer, "laptop_viewer_readouts");
        pt::MouseRelease(viewer, 2, entry.x, entry.y);
        // The path can still be taken in the drawing: a press on its end grabs it.
        const CFeaPath& path = s.m_pFea->m_cPath;
        pt::MousePress(&f, 1, s.m_cView.ToPixelX(path.m_dX2), s.m_cView.ToPixelY(path.m_dY2));
        EXPECT_EQ(path.m_iDragMode, 2);
        pt::MouseRelease(&f, 1, s.m_cView.ToPixelX(path.m_dX2), s.m_cView.ToPixelY(path.m_dY2));

        pt::Click(f.m_vButtons[kButtonFirstMode + 1]);
        pt::Click(f.m_vButtons[kButtonRun]);
        note("length report", s.m_pLengthReport, "laptop_report1");
        pt::Click(f.m_vButtons[kButtonFirstMode + 2]);
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        note("impedance table", s.m_pImpedanceTable, "laptop_report2");
        pt::Click(f.m_vButtons[kButtonImpedancePlot]);
        note("impedance plot", s.m_pImpedancePlot, "laptop_report3");
        pt::Click(f.m_vButtons[kButtonFirstMode + 3]);
        pt::Click(f.m_vButtons[kButtonRun]);
        note("field report", s.m_pFieldReport, "laptop_report4");
        ScreenShot("laptop_all_windows");
        noteModal("about", "laptop_about");
        pt::ClickMenu(&f, ID_FORM_ABOUT);
        noteModal("options", "laptop_options");
        pt::ClickMenu(&f, ID_FORM_OPTIONS);
        noteModal("conductor selection", "laptop_conductor_selection");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        // The impedance plot opens over the conductor selection, from its button.
        pt::Later(50, [&] {
            platform::ProcessEvents(50);
            auto* selection = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(selection, nullptr);
            noteModal("impedance versus frequency", "laptop_impedance_vs_frequency");
            pt::Click(selection->m_vButtons[10]);  // "Impedance vs Frequency..."
            selection->EndDialog(IDCANCEL);
        });
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        noteModal("conduit selection", "laptop_conduit_selection");
        pt::Click(f.m_vButtons[kButtonConduitSize]);
    });
    ASSERT_EQ(frames.size(), 12u);
    for (const auto& [name, r] : frames) {
        SCOPED_TRACE(name);
        EXPECT_GE(r.left, screen.left);
        EXPECT_GE(r.top, screen.top);
        EXPECT_LE(r.right, screen.right);
        EXPECT_LE(r.bottom, screen.bottom);
    }
}

// A window beside the main one that the user moved over the status line hides what the line says: a
// refusal then comes in a message as well; moved off the line again, the line alone says it.
TEST_F(WindowTest, AStatusLineCoveredByAWindowBesideItAlsoSaysItInAMessage)
{
    platform::SetScreenSizeOverride(1366, 768);
    const CString refusal = "Fault current: \"abc\" is not a number";
    ExpectBox(refusal);
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        CxDialog* report = OpenReport(s, f, kReports[3]);
        ASSERT_NE(report, nullptr);
        const RECT line = ItemOnScreen(f, *f.m_vTextBoxes[kTextStatus]), placed = Frame(*report);
        const int width = placed.right - placed.left, height = placed.bottom - placed.top;
        ASSERT_FALSE(RectsOverlap(placed, line)) << "placed over the status line";
        Type(f, kEditFaultCurrent, "abc");
        for (bool covered : {true, false}) {
            SCOPED_TRACE(covered ? "covered" : "in sight");
            // Its lower edge a third of the way down the line, as a user dragging it there leaves it.
            const int top = covered ? line.top + (line.bottom - line.top) / 3 - height : placed.top;
            report->MoveWindow(placed.left, top, width, height);
            platform::ProcessEvents(50);
            ASSERT_EQ(RectsOverlap(Frame(*report), line), covered);
            boxes.Clear();
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), refusal);
            ASSERT_EQ(boxes.messages.size(), covered ? 1u : 0u);
            if (covered) { EXPECT_EQ(boxes.messages[0].text, refusal); }
        }
        ASSERT_EQ(s.m_pFieldReport, report) << "the report stays open";
    });
}
