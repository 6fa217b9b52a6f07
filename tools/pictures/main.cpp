// Build-time tool: runs the program on a copy of the staged installation, drives its windows as a user
// would (the default study in a few modes) and saves a picture of each window the manual shows, so that
// the manual's pictures are always those of the program as built.
// Usage: orva_manual_pictures <staged installation folder> <picture folder>
#include "app/MainWindow.h"
#include "app/ORVAApp.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace pt = platform::test;
using namespace mainwin;

namespace {

// The screen the windows are sized for (a common desktop's): large enough for their texts to stay legible
// in print.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kRoomBeside = 1200;  // for a window beside the main window
// A run that hangs (a modal box nobody answers, a window that never opens) must fail the build, not stall it.
// A run takes seconds, a minute in a sanitizer build on a loaded machine.
constexpr int kTimeLimitSeconds = 600;

std::string g_outFolder;
std::vector<std::string> g_failures;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "orva_manual_pictures: %s\n", what.c_str());
    g_failures.push_back(what);
}

void Save(CDialog* form, const char* name)
{
    if (!form) {
        Fail(std::string("no window for ") + name);
        return;
    }
    platform::ProcessEvents(60);
    CImage image;
    const std::string path = g_outFolder + "/" + name + ".png";
    if (!pt::GrabWindow(form, image) || !image.Save(CString(path))) Fail("cannot save " + path);
}

// Runs fn inside the next modal loop (a selection form or the impedance plot) on the form that runs it.
void InNextModalForm(const char* what, std::function<void(CxDialog&)> fn)
{
    pt::Later(40, [what, fn] {
        platform::ProcessEvents(30);
        auto* form = dynamic_cast<CxDialog*>(pt::ModalForm());
        if (!form) {
            Fail(std::string("the ") + what + " did not open");
            return;
        }
        fn(*form);
        if (form->IsModal()) form->EndDialog(IDCANCEL);
    });
}

// A radio button or check box takes a click on its mark.
void Tick(CxDialog& form, int id)
{
    if (id < form.m_nButtons) pt::ClickAt(form.m_vButtons[id], 8, 10);
}

// Holds the left button in a plot at a fraction of its data width, so that its cursor and readouts show.
void SaveWithCursor(CxDialog* form, const char* name, double at)
{
    if (!form || form->m_nPlots < 1) {
        Save(form, name);
        return;
    }
    platform::ProcessEvents(60);  // the plot has been drawn: its data rectangle is known
    const CRect r = form->m_vPlots[0]->m_rcData;
    const int x = r.left + static_cast<int>(at * (r.right - r.left)), y = (r.top + r.bottom) / 2;
    pt::MousePress(form, 1, x, y);
    Save(form, name);
    pt::MouseRelease(form, 1, x, y);
}

void Run(CSingleCircuitStudy& s, CxDialog& f)
{
    CxButton** b = f.m_vButtons.data();
    const auto status = [&f] { return std::string(f.m_vTextBoxes[kTextStatus]->m_sText.GetString()); };
    const auto expectCompleted = [&](const char* what) {
        if (status() != "Analysis Completed") Fail(std::string(what) + ": " + status());
    };

    // The conductor selection on the phase conductor, and from it the impedance plot of the chosen size
    // with all three models and the cursor at the base frequency.
    InNextModalForm("conductor selection", [](CxDialog& sel) {
        Save(&sel, "conductor_selection");
        InNextModalForm("impedance plot", [](CxDialog& plot) {
            Tick(plot, 7);  // compact
            Tick(plot, 5);  // adjusted
            pt::KeyPress(&plot, VK_F6);
            Save(&plot, "impedance_plot");
        });
        if (sel.m_nButtons > 10) pt::Click(sel.m_vButtons[10]);
    });
    pt::Click(b[kButtonPhaseSize]);

    InNextModalForm("conduit selection", [](CxDialog& sel) { Save(&sel, "conduit_selection"); });
    pt::Click(b[kButtonConduitSize]);

    // Mode 0 with the field map and the flux lines.
    pt::Click(b[kButtonFieldMap]);
    pt::Click(b[kButtonContours]);
    pt::Click(b[kButtonRun]);
    expectCompleted("Conduit Length");
    Save(&f, "main_window");

    // The windows beside the main window, each at the size it opens with where the screen has room for it
    // there (not made smaller over the main window's panels): a screen wider by that room, of the same
    // height, on which their own size is the same, since it follows the screen's height.
    platform::SetScreenSizeOverride(kScreenWidth + kRoomBeside, kScreenHeight);

    // The line plot on a circle around the phase conductor, its point on the circle dragged outwards.
    CConduitFEA& fea = *s.m_pFea;
    pt::Click(b[kButtonLinePlot]);
    CxDialog* line = fea.m_pLinePlotForm;
    if (line && line->m_nButtons > 7) {
        pt::Click(line->m_vButtons[7]);
        const double bore = s.Conduit()->m_dRadius;
        fea.m_cPath.m_dX1 = s.PhaseConductor()->m_dCenterX;
        fea.m_cPath.m_dY1 = s.PhaseConductor()->m_dCenterY;
        fea.m_cPath.m_dX2 = fea.m_cPath.m_dX1 + 0.6 * bore;
        fea.m_cPath.m_dY2 = fea.m_cPath.m_dY1;
        s.RepaintDrawing();
        platform::ProcessEvents(30);
        const POINT p{s.m_cView.ToPixelX(fea.m_cPath.m_dX2), s.m_cView.ToPixelY(fea.m_cPath.m_dY2)};
        pt::MousePress(&f, 1, p.x, p.y);
        pt::MouseMove(&f, p.x + 8, p.y, MK_LBUTTON);
        pt::MouseRelease(&f, 1, p.x + 8, p.y);
        if (status().rfind("Enclosed Current", 0) != 0) Fail("line plot: " + status());
        SaveWithCursor(line, "line_plot", 0.25);
        Save(&f, "line_plot_path");
        pt::Click(b[kButtonLinePlot]);
    } else {
        Fail("the line plot did not open");
    }

    pt::Click(b[kButtonMatrixViewer]);
    Save(fea.m_pMatrixViewer ? fea.m_pMatrixViewer->m_pForm : nullptr, "matrix_viewer");
    pt::Click(b[kButtonMatrixViewer]);

    pt::Click(b[kButtonFirstMode + 1]);
    pt::Click(b[kButtonRun]);
    expectCompleted("Length vs Arc Voltage");
    SaveWithCursor(s.m_pLengthReport, "report_length", 0.5);
    // Each report is pictured on its own, at the size it opens with beside the main window alone.
    if (s.m_pLengthReport) pt::CloseBox(s.m_pLengthReport);

    pt::Click(b[kButtonFirstMode + 2]);
    pt::Click(b[kButtonImpedanceTable]);
    expectCompleted("Impedance Table");
    Save(s.m_pImpedanceTable, "report_impedance_table");
    if (s.m_pImpedanceTable) pt::CloseBox(s.m_pImpedanceTable);
    pt::Click(b[kButtonImpedancePlot]);
    expectCompleted("Impedance Plot");
    SaveWithCursor(s.m_pImpedancePlot, "report_impedance_plot", 0.5);
    if (s.m_pImpedancePlot) pt::CloseBox(s.m_pImpedancePlot);

    pt::Click(b[kButtonFirstMode + 3]);
    pt::Click(b[kButtonRun]);
    expectCompleted("Field and Permeability");
    SaveWithCursor(s.m_pFieldReport, "report_field_profile", 0.5);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s staged-installation-folder picture-folder\n", argv[0]);
        return 2;
    }
    const fs::path dist = argv[1];
    g_outFolder = argv[2];
    // The installation's forms and library on a tree of its own: the program writes its configuration
    // there, and a configuration left in the staged tree by an earlier run does not change the study. A
    // folder made afresh, so that nothing else of that name is copied into or removed.
    std::string name = (fs::temp_directory_path() / "orva-manual-pictures-XXXXXX").string();
    if (!::mkdtemp(name.data())) {
        std::fprintf(stderr, "%s: cannot make a folder %s\n", argv[0], name.c_str());
        return 1;
    }
    const fs::path tree = name;
    std::thread([tree] {
        std::this_thread::sleep_for(std::chrono::seconds(kTimeLimitSeconds));
        std::fprintf(stderr, "orva_manual_pictures: no end after %d s\n", kTimeLimitSeconds);
        std::error_code ec;
        fs::remove_all(tree, ec);
        std::_Exit(1);
    }).detach();

    platform::InitGui(&argc, argv);
    platform::SetScreenSizeOverride(kScreenWidth, kScreenHeight);
    // A picture of keys that missed their window, or of a form that stayed open, is a wrong picture.
    pt::SetFailureHandler([](const CString& what) { Fail(what.str()); });
    pt::WatchForUndrivenForms(15000);
    // A message box would wait for a person: it is reported and answered.
    SetMessageBoxHandler([](const CString& text, unsigned) {
        Fail("message box: " + std::string(text.GetString()));
        return IDOK;
    });

    std::error_code ec;
    fs::create_directories(tree / "APPS");
    fs::copy(dist / "APPS", tree / "APPS", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot copy %s: %s\n", argv[0], (dist / "APPS").c_str(), ec.message().c_str());
        fs::remove_all(tree, ec);
        return 1;
    }
    fs::create_directories(g_outFolder, ec);
    {
        // The default study, silent.
        std::ofstream config(tree / "APPS/ORVA/SingleCircuitConfig.ORVA", std::ios::binary | std::ios::trunc);
        config << "SPEECH_SYNTH 0 1\r\nEND\r\n";
    }

    bool opened = false;
    RunProgram(CString((tree / "orva").string()), [&](CSingleCircuitStudy& study) {
        pt::Later(30, [&] {
            platform::ProcessEvents(50);
            CxDialog* form = study.m_pMainWindow;
            if (!form) return;
            opened = true;
            Run(study, *form);
            if (study.m_pMainWindow && study.m_pMainWindow->m_hWnd) pt::CloseBox(study.m_pMainWindow);
        });
    });
    fs::remove_all(tree, ec);
    if (!opened) Fail("the main window did not open");
    return g_failures.empty() ? 0 : 1;
}
