// The report windows filled from canned study results (no analysis), driven as a user would, and the
// line plot opened from the engine.
#include "AppFixture.h"
#include "PdfPages.h"
#include "app/SingleCircuitStudy.h"

#include "GuiTestEnvironment.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/FormTypes.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/TestDriver.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pt = platform::test;
namespace fs = std::filesystem;

namespace {
CString Text(CxDialog* form, int id) { return form->m_vTextBoxes[id]->m_sText; }
// The cells lie in one flat array, row after row, with the column headers kept in a separate
// array, so row 0 is the first data row. In a five-column table, row 2, column 0 is index 10.
CString Cell(CxDialog* form, int row, int column)
{
    const CxPinax* t = form->m_vPinaxes[0];
    return t->m_vCell[column + row * t->m_nColumns];
}
}  // namespace

// The report tests put numbers straight into the study's result arrays, call a show hook and then
// inspect the form that the study holds in the matching pointer. The forms are the shipped ones,
// copied into the test's own tree. A closed window is gone only after events have been processed,
// so the tests call ProcessEvents before they expect a null pointer.
class ReportWindows : public InstallTreeTest {
protected:
    void SetUp() override
    {
        InstallTreeTest::SetUp();
        // A fixed screen size keeps window placement independent of the machine; the line plot
        // test compares exact window coordinates.
        platform::SetScreenSizeOverride(1600, 1000);
        for (const char* name : {"ORVA_SCA_REP01.qfm", "ORVA_SCA_REP02.qfm", "ORVA_SCA_REP03.qfm", "ORVA_SCA_REP04.qfm",
                                 "ORVA_LINE_PLOT.qfm"})
            fs::copy_file(fs::path(ORVA_DIST_DIR) / "APPS" / "ORVA" / name,
                          fs::path(tree.path()) / "APPS" / "ORVA" / name);
        study = std::make_unique<CSingleCircuitStudy>();
        // Closing a report writes the configuration, so the path must lead into the test's tree.
        study->m_sConfigPath = CString(tree.programPath().c_str()) + "APPS\\ORVA\\SingleCircuitConfig.ORVA";
        study->ConnectReportHooks();
        // This global outlives both the report window and the test that changed it, so it goes
        // back to 0, flux density, before each test.
        g_iFieldReportQuantity = 0;
        // These names and temperatures reappear in the text boxes of the reports, so a change here
        // also changes the expected strings below.
        CComponentSection* phase = study->PhaseConductor();
        phase->m_sTypeName = "CU-THHN";
        phase->m_sSizeName = "4/0";
        phase->m_dTemperature = 75;
        CComponentSection* conduit = study->Conduit();
        conduit->m_sTypeName = "EMT";
        conduit->m_sSizeName = "2INCH";
        conduit->m_dTemperature = 40;
    }
    void TearDown() override
    {
        // The study goes first, while the tree that its configuration path points into still
        // exists. The events are then processed so that whatever its destruction queued is handled
        // before the base class tears down.
        study.reset();
        platform::ProcessEvents();
        InstallTreeTest::TearDown();
    }
    // Mode 1 results: four currents, 20 arc voltages.
    void CannedLengths(double scale)
    {
        // With a rating of 100 the currents 300, 400, 500 and 600 A read directly as 300% to 600%
        // of the rating.
        study->m_dDeviceRating = 100;
        study->m_vdArcVoltages.clear();
        for (int j = 0; j < 20; j++) study->m_vdArcVoltages.push_back(10.0 + 5 * j);
        for (int i = 0; i < 4; i++) {
            study->m_dLengthCurrents[i] = 300 + 100 * i;
            study->m_vdLengths[i].assign(20, 0.0);
            // Lengths are in metres and drop by 5 per voltage step and by 20 per current. At scale
            // 1 they run from 200 down to 200 - 95 - 60 = 45, so they stay positive. A different
            // scale tells a second run from the first.
            for (int j = 0; j < 20; j++) study->m_vdLengths[i][j] = scale * (200 - 5 * j - 20 * i);
        }
    }
    // Mode 2 results: n currents with impedances in ohms per metre.
    void CannedImpedances(int n, std::complex<double> z)
    {
        // Both arrays are emptied first, so a repeated call replaces the earlier results instead
        // of adding to them.
        study->m_vdCurrents.clear();
        study->m_vzImpedances.clear();
        for (int i = 0; i < n; i++) {
            study->m_vdCurrents.push_back(100.0 + 50 * i);
            // The same impedance at each current means that one set of expected cells fits
            // whichever row is read.
            study->m_vzImpedances.push_back(z);
        }
    }
    void CannedProfile()
    {
        // The first index of the profile is the quantity and the second is the curve. The middle
        // curve has 30 points and its neighbours 20, which exposes a report that takes one curve's
        // count for another. H and B are constant along a curve but differ between curves, so a
        // value read from the wrong curve shows up.
        for (int g = 0; g < 3; g++) {
            const int n = g == 1 ? 30 : 20;
            for (int q = 0; q < 4; q++) study->m_vdProfile[q][g].assign(n, 0.0);
            for (int k = 0; k < n; k++) {
                study->m_vdProfile[0][g][k] = 0.001 * (10 * g + k);  // distance, m
                study->m_vdProfile[1][g][k] = 1000.0 * (g + 1);      // H, A/m
                study->m_vdProfile[2][g][k] = 0.5 * (g + 1);         // B, T
                study->m_vdProfile[3][g][k] = g == 2 ? 800 : 1;      // mu_r
            }
        }
    }
    std::unique_ptr<CSingleCircuitStudy> study;
    // Records the message boxes a test raises and supplies the replies queued in its answers.
    CRecordingMessageBox boxes;
};

TEST_F(ReportWindows, ImpedanceFactorsFollowTheUnitSystem)
{
    struct Case {
        int units;
        std::complex<double> z;
        const char* title;
        const char* cells[4];  // |Z|, angle, R, X
    };
    // The factor is the circuit length in metres times 1000 for milliohms. For 100 feet, 30.48 m,
    // an impedance of 0.003 + 0.004i ohms per metre has the magnitude 0.005, giving 152.4 mOhm at
    // atan(4/3) = 53.13 degrees, with R = 91.44 and X = 121.92. For 30 m the same impedance gives
    // 150, 90 and 120.
    const Case cases[] = {
        {1, {0.001, 0}, "100 foot Circuit Impedance", {"30.480", "0.000", "30.480", "0.000"}},
        {0, {0.001, 0}, "30 meter Circuit Impedance", {"30.000", "0.000", "30.000", "0.000"}},
        {1, {0.003, 0.004}, "100 foot Circuit Impedance", {"152.400", "53.130", "91.440", "121.920"}},
        {0, {0.003, 0.004}, "30 meter Circuit Impedance", {"150.000", "53.130", "90.000", "120.000"}},
    };
    for (const Case& c : cases) {
        g_iUnitSystem = c.units;
        CannedImpedances(3, c.z);
        // From the second case on, the reports from the case before have not been closed, so this
        // also checks that showing them again refreshes the title and numbers for the new unit
        // system.
        study->m_cHooks.showImpedanceTableReport();
        study->m_cHooks.showImpedancePlotReport();
        CxDialog* table = study->m_pImpedanceTable;
        CxDialog* plot = study->m_pImpedancePlot;
        ASSERT_NE(table, nullptr);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(Text(table, 2), c.title);
        EXPECT_EQ(Text(plot, 0), c.title);
        EXPECT_EQ(Cell(table, 2, 0), "200.0");
        // Column 0 holds the current, so the four expected values start at column 1.
        for (int k = 0; k < 4; k++) EXPECT_EQ(Cell(table, 1, k + 1), c.cells[k]) << c.units << " column " << k + 1;
        const CxPlot* p = plot->m_vPlots[0];
        ASSERT_EQ(p->m_nCurves, 2);
        EXPECT_EQ(p->m_sCurveName[1], "Reactance");
        // Curve 0 is the resistance and must agree with the R cell of the table, parsed back from
        // its text. The expected values are exact at three decimals, which allows the tight
        // tolerance.
        EXPECT_NEAR(p->m_pY[0][1], atof(c.cells[2]), 1e-9);
        EXPECT_DOUBLE_EQ(p->m_pX[1][2], 200.0);
    }
    const CxPinax* t = study->m_pImpedanceTable->m_vPinaxes[0];
    EXPECT_EQ(CxPinax::PlainHeader(t->m_vColumnHeader[0]), "Current (A)");
    EXPECT_EQ(CxPinax::PlainHeader(t->m_vColumnHeader[1]), "|Z| (mOhm)");
    EXPECT_EQ(Text(study->m_pImpedanceTable, 1), "CU-THHN 4/0 ");
    // The size comes before the type here, while the length report writes the type first. The
    // conductor text just above ends in a space that belongs to the expected string.
    EXPECT_EQ(Text(study->m_pImpedanceTable, 0), "2INCH EMT");
    EXPECT_EQ(Text(study->m_pImpedanceTable, 4), "75.00");
    EXPECT_EQ(Text(study->m_pImpedancePlot, 2), "CU-THHN 4/0 ");
}

TEST_F(ReportWindows, OneLengthReportAcrossTwoRuns)
{
    g_iUnitSystem = 1;
    CannedLengths(1);
    study->m_cHooks.showLengthVsArcVoltageReport();
    CxDialog* first = study->m_pLengthReport;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsWindow());
    // Doubling the lengths while the window is still open makes leftover values from the first run
    // visible.
    CannedLengths(2);
    study->m_cHooks.showLengthVsArcVoltageReport();
    EXPECT_EQ(study->m_pLengthReport, first);
    const CxPlot* p = first->m_vPlots[0];
    ASSERT_EQ(p->m_nCurves, 4);
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(p->m_nPoints[i], 20);
        // The study keeps metres and the plot shows feet. For curve 0 the second run gives 2 * 200
        // = 400 m, or about 1312.3 feet; for curve 3 it gives 280 m, about 918.6 feet.
        EXPECT_DOUBLE_EQ(p->m_pY[i][0], 3.28083989501312 * 2 * (200 - 20 * i)) << "second run, in feet";
    }
    EXPECT_EQ(p->m_sCurveName[0], "300.00 A");
    EXPECT_EQ(p->m_sYTitle, "Maximum Allowable Length (feet)");
    // Boxes 5 and 11 show the first and last current as a share of the device rating: 300 / 100
    // and 600 / 100.
    EXPECT_EQ(Text(first, 5), "300.0%");
    EXPECT_EQ(Text(first, 11), "600.0%");
    // The octal escape is the single-byte degree sign. It ends after three digits, whereas a
    // hexadecimal escape would take the following C as another digit.
    EXPECT_EQ(Text(first, 1), "CU-THHN 4/0 at 75.00 \260C");
    EXPECT_EQ(Text(first, 0), "EMT 2INCH at 40.00 \260C");
    EXPECT_EQ(p->m_bAutoRangeX, 0);
}

TEST_F(ReportWindows, FieldQuantitySwitchesWithoutAnAnalysis)
{
    g_iUnitSystem = 0;
    CannedProfile();
    study->m_dDeviceRating = 150;
    study->m_dDeviceMultiplier = 0.5;
    study->m_dProfileCurrent = 150;  // a multiplier below 1 runs at the rating itself
    study->m_cHooks.showFieldProfileReport();
    CxDialog* form = study->m_pFieldReport;
    ASSERT_NE(form, nullptr);
    // The peak is the RMS current times the square root of 2: 150 * 1.41421 = 212.13. The current
    // comes from the profile's own 150 A, not from rating times multiplier, which would be 75.
    EXPECT_EQ(Text(form, 3), "150.00 Amperes RMS - the instantaneous field at its peak, 212.13 A");
    EXPECT_EQ(Text(form, 0), "Magnetic Flux Density (Tesla)");
    const CxPlot* p = form->m_vPlots[0];
    ASSERT_EQ(p->m_nCurves, 3);
    EXPECT_EQ(p->m_nPoints[1], 30);
    EXPECT_DOUBLE_EQ(p->m_pY[1][0], 1.0);
    // Curve 2, point 3 lies at 0.001 * (20 + 3) = 0.023 m, shown as 23 mm.
    EXPECT_DOUBLE_EQ(p->m_pX[2][3], 23.0);  // mm

    struct Case {
        int button;
        const char* title;
        const char* line2;
        double y;
    };
    // Button 1 comes last because its quantity is the one shown at the start, so that click has to
    // switch back. The values belong to curve 1: H is 2000 A/m, shown as 2 kA/m, the permeability
    // is 1 and B is 0.5 * 2 = 1 T.
    const Case cases[] = {{2, "Magnetic Field Intensity (kA/m)", "(kA/m)", 2.0},
                          {3, "Relative Magnetic Permeability", "Permeability", 1.0},
                          {1, "Magnetic Flux Density (Tesla)", "(Tesla)", 1.0}};
    for (const Case& c : cases) {
        pt::Click(form->m_vButtons[c.button]);
        EXPECT_EQ(g_iFieldReportQuantity, c.button - 1);
        EXPECT_EQ(Text(form, 0), c.title);
        EXPECT_EQ(Text(form, 6), c.line2);
        // The plot pointer was taken before the clicks, so this also requires the switch to refill
        // the same plot object.
        EXPECT_EQ(p->m_sYTitle, c.title);
        EXPECT_DOUBLE_EQ(p->m_pY[1][5], c.y) << c.title;
    }
    // The choice stays for the next report of the run.
    pt::Click(form->m_vButtons[2]);
    pt::CloseBox(form);
    platform::ProcessEvents();
    EXPECT_EQ(study->m_pFieldReport, nullptr);
    study->m_cHooks.showFieldProfileReport();
    ASSERT_NE(study->m_pFieldReport, nullptr);
    EXPECT_EQ(study->m_pFieldReport->m_vButtons[2]->m_iCheck, 1);
    EXPECT_EQ(Text(study->m_pFieldReport, 5), "H Field");
}

TEST_F(ReportWindows, ClosingAReportWritesTheConfiguration)
{
    CannedImpedances(2, {0.001, 0.001});
    study->m_cHooks.showImpedanceTableReport();
    ASSERT_NE(study->m_pImpedanceTable, nullptr);
    // No configuration exists yet, so whatever is read after the close was written by it.
    EXPECT_TRUE(ReadConfig().empty());
    pt::CloseBox(study->m_pImpedanceTable);
    platform::ProcessEvents();
    EXPECT_EQ(study->m_pImpedanceTable, nullptr);
    EXPECT_NE(ReadConfig().find("FEA_PLOT_OPTIONS"), std::string::npos);

    // Closing every report at once (the main window's close) writes once per report.
    CannedLengths(1);
    study->m_cHooks.showLengthVsArcVoltageReport();
    study->m_cHooks.showImpedancePlotReport();
    // The first close already wrote the file. Removing it makes the last check prove a new write.
    fs::remove(fs::path(tree.path()) / kConfig);
    study->CloseReports();
    platform::ProcessEvents();
    EXPECT_EQ(study->m_pLengthReport, nullptr);
    EXPECT_EQ(study->m_pImpedancePlot, nullptr);
    EXPECT_FALSE(ReadConfig().empty());
}

TEST_F(ReportWindows, TableCopiesAndPrintsWithItsTitles)
{
    const int n = 60;
    CannedImpedances(n, {0.003, 0.004});
    study->m_cHooks.showImpedanceTableReport();
    CxDialog* form = study->m_pImpedanceTable;
    ASSERT_NE(form, nullptr);
    platform::ProcessEvents();
    const CxPinax* t = form->m_vPinaxes[0];
    // The click goes to the middle of the table, taken from its pixel rectangle once the pending
    // events have been processed.
    const CPoint inside((t->m_rcPixel.left + t->m_rcPixel.right) / 2, (t->m_rcPixel.top + t->m_rcPixel.bottom) / 2);
    pt::MousePress(form, 2, inside.x, inside.y);
    pt::MouseRelease(form, 2, inside.x, inside.y);
    const CString copied = platform::GetClipboardText();
    int lines = 0;
    for (int i = 0; i < copied.GetLength(); i++) lines += copied[i] == '\n';
    // One line of headers and 60 rows, each ended by a newline, the last row included.
    EXPECT_EQ(lines, n + 1);
    EXPECT_EQ(copied.Left(copied.Find("\n")), "Current (A)\t|Z| (mOhm)\tAngle (deg)\tR (mOhm)\tX (mOhm)");
    // These are the 100 foot values, so the expected row depends on unit system 1 being in force.
    EXPECT_NE(copied.Find("100.0\t152.400\t53.130\t91.440\t121.920\n"), -1);

    const std::string pdf = tree.path() + "/report.pdf";
    // The hook answers the print dialog with a file name in the program's own path form; the same
    // file is then opened through the host path above.
    CPrintDialog::SetTestHook([&] {
        return CPrintDialog::TestAnswer{CString(tree.programPath().c_str()) + "report.pdf", ""};
    });
    boxes.answers = {IDYES};
    pt::MenuCommand(form, ID_FORM_PRINT);
    // The hook is static and its lambda refers to locals of this test, so it is removed before
    // they go out of scope.
    CPrintDialog::SetTestHook(nullptr);
    EXPECT_TRUE(boxes.Contains("Would you like a printout of the entire table"));
    EXPECT_GE(CountPdfPages(pdf), 2);
    EXPECT_FALSE(boxes.Contains("Print Error"));
}

TEST_F(ReportWindows, LinePlotOpensBesideTheOpenerAndFollowsTheForm)
{
    CConduitFEA& fea = *study->m_pFea;
    std::vector<CString> said;
    fea.m_pOwner = &said;
    fea.m_pfnMessage = [](void* owner, const char* text) {
        static_cast<std::vector<CString>*>(owner)->push_back(text);
    };
    // The owner is now a vector of strings, so the callback that was installed for a study as
    // owner must not be called with it.
    fea.m_pfnResultsChanged = nullptr;
    fea.m_iDisplayQuantity = kQuantityFieldIntensity;
    fea.m_iPathType = 0;
    fea.m_cPath.m_dX1 = -0.01;
    fea.m_cPath.m_dX2 = 0.02;
    const RECT opener{100, 50, 700, 650};
    fea.ToggleLinePlot(opener);
    CxDialog* form = fea.m_pLinePlotForm;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsWindow());
    RECT placed;
    form->GetWindowRect(&placed);
    // The form's left edge meets the opener's right edge at 700, and the two tops line up at 50.
    EXPECT_EQ(placed.left, 700);
    EXPECT_EQ(placed.top, 50);
    EXPECT_EQ(form->m_vButtons[2]->m_iCheck, 1) << "H is the quantity shown";
    const CxPlot* plot = form->m_vPlots[0];
    ASSERT_EQ(plot->m_nPoints[0], 1000);
    // The path runs from -0.01 to 0.02 m, so the last of the 1000 points lies 0.03 m along it,
    // shown as 30 mm.
    EXPECT_DOUBLE_EQ(plot->m_pX[0][999], 30.0);
    EXPECT_EQ(plot->m_sXTitle, "Distance from Segment End-Point (mm)");
    EXPECT_EQ(plot->m_crCurve[0], RGB(192, 192, 192)) << "no valid results yet";

    struct Case {
        int button;
        int quantity, pathType, component, keepRange, mark;
    };
    // The clicks build on one another: each row changes one setting and expects the earlier ones
    // to hold. Button 7 changes the path type to 1, for instance, and it is still 1 after button 4
    // has set the quantity to 7.
    const Case cases[] = {{1, 1, 0, 0, 0, 0},  {7, 1, 1, 0, 0, 0},  {11, 1, 1, 2, 0, 0},
                          {13, 1, 1, 2, 1, 0}, {15, 1, 1, 2, 1, 1}, {4, 7, 1, 2, 1, 1}};
    for (const Case& c : cases) {
        pt::Click(form->m_vButtons[c.button]);
        EXPECT_EQ(fea.m_iDisplayQuantity, c.quantity) << c.button;
        EXPECT_EQ(fea.m_iPathType, c.pathType) << c.button;
        EXPECT_EQ(fea.m_iLinePlotComponent, c.component) << c.button;
        EXPECT_EQ(fea.m_bKeepPlotRange, c.keepRange) << c.button;
        EXPECT_EQ(fea.m_bMarkPathTriangles, c.mark) << c.button;
    }
    EXPECT_EQ(plot->m_sXTitle, "Position on Circle Circumference (Degrees)");
    EXPECT_NEAR(plot->m_pX[0][999], 360.0, 1e-9);

    // A reset before any run has no components to span: the path stays where it was.
    pt::Click(form->m_vButtons[8]);
    EXPECT_DOUBLE_EQ(fea.m_cPath.m_dX2, 0.02);

    // The same call that opened the form closes it when it is already open.
    fea.ToggleLinePlot(opener);
    platform::ProcessEvents();
    EXPECT_EQ(fea.m_pLinePlotForm, nullptr);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Plot Window Closed");
    // The message vector ends with this test body, but the study lives on until TearDown, so the
    // callback is detached first.
    fea.m_pfnMessage = nullptr;
}

// The ids that the code of each shipped form relies on: kinds, counts, radio groups, and plot readouts
// that never name a text box the program writes.
TEST_F(ReportWindows, ShippedFormsHoldTheIdsTheCodeUses)
{
    struct Case {
        const char* file;
        int textBoxes, plots, tables;
        std::vector<int> written;  // text boxes the program sets
        std::vector<int> styles;   // button styles by id (empty: no buttons needed)
    };
    // Style 3 continues the radio group of the button before it and style 2 starts a new one, so
    // 2, 3, 3 is a group of three. A -1 accepts any style except 3, because such a button would
    // otherwise extend the preceding group.
    const Case cases[] = {
        {"ORVA_SCA_REP01.qfm", 12, 1, 0, {0, 1, 2, 3, 5, 7, 9, 11}, {}},
        {"ORVA_SCA_REP02.qfm", 5, 0, 1, {0, 1, 2, 3, 4}, {}},
        {"ORVA_SCA_REP03.qfm", 3, 1, 0, {0, 1, 2}, {}},
        {"ORVA_SCA_REP04.qfm", 7, 1, 0, {0, 1, 2, 3, 5, 6}, {-1, 2, 3, 3}},
        {"ORVA_LINE_PLOT.qfm", 2, 1, 0, {1}, {2, 3, 3, 3, 3, -1, 2, 3, 0, 2, 3, 3, 2, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CxDialog form;
        form.m_sFormPath = g_sInstallRoot + "APPS\\ORVA\\" + c.file;
        ASSERT_TRUE(form.LoadForm());
        // Extra text boxes do no harm, as the code addresses them by id, but the counts of plots
        // and tables must match exactly.
        EXPECT_GE(form.m_nTextBoxes, c.textBoxes);
        EXPECT_EQ(form.m_nPlots, c.plots);
        EXPECT_EQ(form.m_nPinaxes, c.tables);
        ASSERT_GE(form.m_nButtons, static_cast<int>(c.styles.size()));
        for (size_t id = 0; id < c.styles.size(); id++) {
            const int style = form.m_vButtons[id]->m_iStyle;
            if (c.styles[id] >= 0)
                EXPECT_EQ(style, c.styles[id]) << "button " << id;
            else
                EXPECT_NE(style, 3) << "button " << id << " must not join the radio group before it";
        }
        if (c.plots) {
            const CxPlot* p = form.m_vPlots[0];
            // The plot writes its cursor position and curve values into text boxes named in the
            // form file. An id shared with a box the program fills would make the two overwrite
            // each other.
            std::vector<int> readouts = {p->m_iCursorTextBox};
            for (int k = 0; k < 5; k++) readouts.push_back(p->m_iCurveTextBox[k]);
            for (int id : readouts)
                for (int w : c.written) EXPECT_NE(id, w) << "a plot readout would overwrite text box " << w;
        }
        if (c.tables) { EXPECT_EQ(form.m_vPinaxes[0]->m_bColumnHeaders, 1); }
    }
    CxDialog plot3;
    plot3.m_sFormPath = g_sInstallRoot + "APPS\\ORVA\\ORVA_SCA_REP03.qfm";
    ASSERT_TRUE(plot3.LoadForm());
    EXPECT_FALSE(plot3.m_vPlots[0]->m_sY2Title.IsEmpty()) << "the program sets no axis titles in report 3";
    EXPECT_EQ(plot3.m_vPlots[0]->m_iY2Axis, 1);
}
