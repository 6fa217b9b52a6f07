// The engine's development windows from the main window of a development-layout tree: the algorithm
// control's edit takes effect at the next run, and the viewer shows the new system matrix.
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "fea/ConduitFEA.h"
#include "fea/MatrixViewer.h"
#include "forms/DrawBox.h"

#include <cstdlib>
#include <filesystem>

using namespace mainwin;

namespace {

class DevelopmentTree : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(tree.path()) / "KALDORA/ORVA");
        fs::rename(fs::path(tree.path()) / "APPS", fs::path(tree.path()) / "KALDORA/APPS");
    }
    void RunDevelopment(std::function<void(CSingleCircuitStudy&, CxDialog&)> actions)
    {
        RunAt(CString(tree.programPath() + "KALDORA/ORVA/orva"), actions);
    }
};

TEST_F(DevelopmentTree, MoreConductorLayersGrowTheViewersMatrix)
{
    RunDevelopment([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_bDevelopmentLayout, 1);
        CConduitFEA& fea = *s.m_pFea;
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        ASSERT_TRUE(fea.m_pMatrixViewer && fea.m_pMatrixViewer->m_pForm);
        CxDialog& viewer = *fea.m_pMatrixViewer->m_pForm;
        const int before = std::atoi(Text(viewer, CMatrixViewer::kDimensionText).GetString());
        EXPECT_EQ(before, fea.m_cMatrixJ.nDimension);

        pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
        ASSERT_NE(fea.m_pAlgControlForm, nullptr);
        CxDialog& control = *fea.m_pAlgControlForm;
        platform::ProcessEvents(50);
        // The form says what the run meshed, and again after the next one.
        const CString meshed = Text(control, 0);
        EXPECT_EQ(meshed, fea.m_sMeshSummary);
        EXPECT_EQ(meshed.str().rfind("Meshed: ", 0), 0u) << meshed.str();
        EXPECT_EQ(Edit(control, 2), "4");
        Type(control, 2, "6");
        Shot(control, "algorithm_control");
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(fea.m_nConductorLayers, 6);
        EXPECT_EQ(Text(control, 0), fea.m_sMeshSummary);
        EXPECT_NE(Text(control, 0), meshed);
        const int after = std::atoi(Text(viewer, CMatrixViewer::kDimensionText).GetString());
        EXPECT_GT(after, before);
        EXPECT_EQ(after, fea.m_cMatrixJ.nDimension);

        // A mouse over the picture reads the entry under it.
        CxDrawBox* box = viewer.m_vDrawBoxes[0];
        platform::ProcessEvents(50);
        pt::MouseMove(&viewer, box->m_rcInner.left, box->m_rcInner.top);
        EXPECT_EQ(Text(viewer, CMatrixViewer::kRowNumberText), "0");
        Shot(viewer, "matrix_viewer");

        // Printed, the picture is made at the printer's depth.
        const char* shots = std::getenv("ORVA_SCREENSHOT_DIR");
        const std::string pdf = (shots ? std::string(shots) : tree.path()) + "/matrix_viewer.pdf";
        CPrintDialog::SetTestHook([&] {
            CPrintDialog::TestAnswer a;
            a.pdfPath = CString(pdf);
            return a;
        });
        pt::MenuCommand(&viewer, ID_FORM_PRINT);
        CPrintDialog::SetTestHook(nullptr);
        EXPECT_FALSE(boxes.Contains("Present Printer Configuration not Supported"));
        EXPECT_GT(std::filesystem::file_size(pdf), 10000u);

        pt::Click(f.m_vButtons[kButtonMatrixViewer]);
        EXPECT_EQ(fea.m_pMatrixViewer, nullptr);
        pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
        platform::ProcessEvents(50);
        EXPECT_EQ(fea.m_pAlgControlForm, nullptr);
    });
}

// A value the algorithm-control form refuses stops the run before anything is computed: its message stays
// on the status line and its edit is marked until corrected, and the engine keeps its setting.
TEST_F(DevelopmentTree, ARefusedAlgorithmControlValueStopsTheRunAndStaysShown)
{
    struct Case {
        int edit;
        const char* typed;
        const char* refusal;
    };
    const Case cases[] = {
        {0, "abc", "Algorithm Control - Growth Ratio: \"abc\" is not a number"},
        {0, "0.5", "Algorithm Control - Growth Ratio: \"0.5\" is out of range (1 to 10)"},
        {1, "0,1", "Algorithm Control - Vertex Tolerance: \"0,1\" is not a number"},
        {1, "5", "Algorithm Control - Vertex Tolerance: \"5\" is out of range (0.001 to 1)"},
        {2, "6.5", "Algorithm Control - Conductor Layers: \"6.5\" is not a whole number"},
        {4, "13",
         "Algorithm Control - Conductor Layers and Insulation Layers: \"4\" + \"13\" are more than 16 "
         "radial widths"},
    };
    RunDevelopment([&](CSingleCircuitStudy& s, CxDialog& f) {
        CConduitFEA& fea = *s.m_pFea;
        pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
        ASSERT_NE(fea.m_pAlgControlForm, nullptr);
        CxDialog& control = *fea.m_pAlgControlForm;
        platform::ProcessEvents(50);
        const double ratio = fea.m_dGrowthRatio, tolerance = fea.m_dVertexTolerance;
        const int layers = fea.m_nConductorLayers, insulation = fea.m_nInsulationLayers;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            const CString before = Edit(control, c.edit);
            Type(control, c.edit, c.typed);
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), c.refusal);
            EXPECT_EQ(s.m_iShownMode, -1);
            CxEditBox* e = control.m_vEditBoxes[c.edit];
            EXPECT_EQ(e->m_bHighlight, 1);
            EXPECT_EQ(pt::Background(e), CxEditBox::kHighlightBackground);
            EXPECT_EQ(Edit(control, c.edit), c.typed);
            EXPECT_EQ(fea.m_dGrowthRatio, ratio);
            EXPECT_EQ(fea.m_dVertexTolerance, tolerance);
            EXPECT_EQ(fea.m_nConductorLayers, layers);
            EXPECT_EQ(fea.m_nInsulationLayers, insulation);
            if (c.edit == 4) Shot(control, "algorithm_control_refused");
            Type(control, c.edit, before);
            EXPECT_EQ(e->m_bHighlight, 0);
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        }
        pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
        platform::ProcessEvents(50);
    });
}

// The engine's three windows opened together after a run on a screen of the given size: each window's
// frame and title, the main window's frame and the drawing's rectangle on the screen.
struct EngineWindows {
    RECT main{}, drawing{};
    std::vector<std::pair<std::string, RECT>> kept;  // what the main window keeps in sight
    std::vector<std::pair<CString, RECT>> windows;   // title, frame
    std::vector<SIZE> natural;                       // each window's own size on this screen
    std::vector<std::string> faults;                 // what keeps their texts from being read, by title
};

class EngineWindowPlaces : public DevelopmentTree {
protected:
    EngineWindows Open(int width, int height)
    {
        platform::SetScreenSizeOverride(width, height);
        EngineWindows seen;
        RunDevelopment([&](CSingleCircuitStudy& s, CxDialog& f) {
            CConduitFEA& fea = *s.m_pFea;
            pt::Click(f.m_vButtons[kButtonRun]);
            ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
            f.GetWindowRect(&seen.main);
            seen.drawing = ItemOnScreen(f, *f.m_vDrawBoxes[0]);
            seen.kept = MustStayInSight(f);
            pt::Click(f.m_vButtons[kButtonLinePlot]);
            pt::Click(f.m_vButtons[kButtonMatrixViewer]);
            pt::Click(f.m_vButtons[kButtonAlgorithmControl]);
            platform::ProcessEvents(100);
            for (CxDialog* w : {fea.m_pLinePlotForm, fea.m_pMatrixViewer ? fea.m_pMatrixViewer->m_pForm : nullptr,
                                fea.m_pAlgControlForm}) {
                ASSERT_NE(w, nullptr);
                RECT r;
                w->GetWindowRect(&r);
                seen.windows.push_back({w->GetWindowText(), r});
                for (const std::string& fault : LegibilityFaults(*w))
                    seen.faults.push_back(w->GetWindowText().str() + ": " + fault);
                // The same form on its own, placed by its own rule, for its size.
                CxDialog alone;
                alone.m_sFormPath = w->m_sFormPath;
                ASSERT_TRUE(alone.LoadForm());
                alone.m_bStartHidden = 1;
                alone.Create(102, nullptr);
                RECT own;
                alone.GetWindowRect(&own);
                seen.natural.push_back(SIZE{own.right - own.left, own.bottom - own.top});
                alone.DestroyWindow();
            }
            if (width == 1366) {
                const char* dir = std::getenv("ORVA_SCREENSHOT_DIR");
                CImage screen;
                platform::ProcessEvents(200);
                if (dir && pt::GrabScreen(screen)) screen.Save(CString(dir) + "/engine_windows_1366.png");
            }
        });
        return seen;
    }
    // Every window on the screen, off the drawing and off the controls the main window keeps in sight,
    // each titled with what it is; the first apart of them off each other.
    static void ExpectClearOfTheDrawing(const EngineWindows& seen, int width, int height, size_t apart)
    {
        ASSERT_EQ(seen.windows.size(), 3u);
        const char* names[3] = {"Line Plot", "Matrix Topology Viewer", "Algorithm Control"};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const RECT& r = seen.windows[i].second;
            EXPECT_EQ(seen.windows[i].first, CString(names[i]) + " - " + GetWindowTitle());
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, width);
            EXPECT_LE(r.bottom, height);
            EXPECT_FALSE(RectsOverlap(r, seen.drawing)) << "over the drawing";
            for (const auto& [name, kept] : seen.kept) EXPECT_FALSE(RectsOverlap(r, kept)) << "over " << name;
            for (size_t j = 0; j < i && i < apart; ++j)
                EXPECT_FALSE(RectsOverlap(r, seen.windows[j].second)) << "over " << names[j];
        }
    }
};

}  // namespace

TEST_F(EngineWindowPlaces, OnAWideScreenBesideOrBelowTheMainWindowAtTheirOwnSize)
{
    const EngineWindows seen = Open(3840, 2160);
    ExpectClearOfTheDrawing(seen, 3840, 2160, 3);
    ASSERT_EQ(seen.natural.size(), 3u);
    for (size_t i = 0; i < seen.windows.size(); ++i) {
        const RECT& r = seen.windows[i].second;
        EXPECT_FALSE(RectsOverlap(r, seen.main)) << i;
        EXPECT_EQ(r.right - r.left, seen.natural[i].cx) << i;
        EXPECT_EQ(r.bottom - r.top, seen.natural[i].cy) << i;
    }
}

TEST_F(EngineWindowPlaces, OnALaptopScreenOverTheLeftPanelsMadeSmaller)
{
    // Above the status line, units, Reset and display boxes the left panels hold one window at a time: the
    // later ones cover the earlier, never the drawing or those controls. All three can be read there.
    const EngineWindows seen = Open(1366, 768);
    ExpectClearOfTheDrawing(seen, 1366, 768, 1);
    for (const std::string& fault : seen.faults) ADD_FAILURE() << fault;
    for (size_t i = 0; i < 2; ++i) {
        const RECT& r = seen.windows[i].second;
        EXPECT_LE(r.right, seen.drawing.left) << i;
        EXPECT_GE(r.right - r.left, seen.natural[i].cx / 2) << "made no smaller than half its size";
    }
}
