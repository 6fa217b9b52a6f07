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
        EXPECT_EQ(Edit(control, 2), "4");
        Type(control, 2, "6");
        Shot(control, "algorithm_control");
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(fea.m_nConductorLayers, 6);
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

}  // namespace
