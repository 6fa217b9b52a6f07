// The report windows and the line plot driven from the main window: runs of modes 1 and 2, the table's
// copy and print, the integration path dragged in the drawing, and everything closing with the window.
// With ORVA_SCREENSHOT_DIR set (under Xvfb), the windows are saved there as pictures.
#include "PdfPages.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/DrawBox.h"
#include "forms/FormTypes.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace mainwin;

namespace {
int g_destroyed = 0;
void CountDestroyed(CxDialog*, void*) { ++g_destroyed; }

}  // namespace

TEST_F(WindowTest, ModeOneReportClearOfTheDrawingKeptAcrossRunsAndClosedWithIt)
{
    g_destroyed = 0;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + 1]);
        pt::Click(f.m_vButtons[kButtonRun]);
        CxDialog* report = s.m_pLengthReport;
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(report->IsWindow());
        RECT placed;
        report->GetWindowRect(&placed);
        EXPECT_FALSE(RectsOverlap(placed, ItemOnScreen(f, *f.m_vDrawBoxes[0])));
        const CxPlot* plot = report->m_vPlots[0];
        ASSERT_EQ(plot->m_nCurves, 4);
        for (int i = 0; i < 4; i++) EXPECT_EQ(plot->m_nPoints[i], 20);
        EXPECT_EQ(report->m_vTextBoxes[5]->m_sText,
                  FormatString("%.1f%%", 100 * s.m_dLengthCurrents[0] / s.m_dDeviceRating));
        Shot(*report, "report1");
        report->m_pOnDestroy = CountDestroyed;
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(s.m_pLengthReport, report);

        pt::Click(f.m_vButtons[kButtonFirstMode + 3]);
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_NE(s.m_pFieldReport, nullptr);
        s.m_pFieldReport->m_pOnDestroy = CountDestroyed;
        EXPECT_EQ(s.m_pFieldReport->m_vTextBoxes[3]->m_sText,
                  FormatString("%.2f Amperes RMS - the instantaneous field at its peak, %.2f A", s.m_dFaultCurrent,
                               std::sqrt(2.0) * s.m_dFaultCurrent));
        pt::Click(s.m_pFieldReport->m_vButtons[2]);
        Shot(*s.m_pFieldReport, "report4");
    });
    EXPECT_EQ(g_destroyed, 2) << "closing the main window closes its reports";
}

// The field profile's B curve climbs in the conduit wall at the plot's right edge, where a corner legend
// stood: for every quantity, no curve of the report runs through a name of its legend.
TEST_F(WindowTest, TheFieldProfileLegendStaysClearOfEveryCurve)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + 3]);
        pt::Click(f.m_vButtons[kButtonRun]);
        CxDialog* report = s.m_pFieldReport;
        ASSERT_NE(report, nullptr);
        CxPlot* plot = report->m_vPlots[0];
        for (int button : {1, 2, 3}) {  // B, H, relative permeability
            SCOPED_TRACE(button);
            pt::Click(report->m_vButtons[button]);
            platform::ProcessEvents(50);
            CRect client;
            report->GetClientRect(&client);
            CDC dc;
            dc.CreateRecording(client.Width(), client.Height());
            const int buffered = plot->m_bDoubleBuffer;
            plot->m_bDoubleBuffer = 0;  // straight onto the recording
            ASSERT_TRUE(plot->Draw(&dc, report->ScreenTransform()));
            plot->m_bDoubleBuffer = buffered;
            std::vector<CRect> names;
            std::vector<POINT> points;  // every pixel of the curves' lines
            for (const DCRecord& r : dc.GetRecords()) {
                if (r.op == "TextOut")
                    for (int k = 0; k < plot->m_nCurves; ++k)
                        if (r.text == plot->m_sCurveName[k]) {
                            CFont font;
                            font.CreateFont(r.fontHeight, 0, 0, 0, r.fontWeight, 0, 0, 0, 0, 0, 0, 0, 0,
                                            r.face.GetString());
                            dc.SelectObject(&font);
                            const int x = r.args[0], y = r.args[1];
                            names.emplace_back(x, y, x + dc.GetTextExtent(r.text).cx, y + r.fontHeight);
                        }
                if (r.op != "Polyline") continue;
                for (size_t i = 2; i + 1 < r.args.size(); i += 2) {
                    const int x0 = r.args[i - 2], y0 = r.args[i - 1], x1 = r.args[i], y1 = r.args[i + 1];
                    const int n = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
                    for (int j = 0; j <= n; ++j) points.push_back({x0 + (x1 - x0) * j / n, y0 + (y1 - y0) * j / n});
                }
            }
            ASSERT_EQ(names.size(), 3u) << "every curve is named";
            ASSERT_FALSE(points.empty());
            for (const CRect& name : names)
                for (const POINT& p : points)
                    ASSERT_FALSE(name.PtInRect(p)) << "a curve runs through the legend at " << p.x << ", " << p.y;
        }
        Shot(*report, "report4_legend");
    });
}

TEST_F(WindowTest, ImpedanceTableCopiesWithTitlesAndPrints)
{
    const std::string pdf = tree.path() + "/table.pdf";
    CPrintDialog::SetTestHook([&] {
        CPrintDialog::TestAnswer a;
        a.pdfPath = CString(pdf);
        return a;
    });
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + 2]);
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        CxDialog* report = s.m_pImpedanceTable;
        ASSERT_NE(report, nullptr);
        platform::ProcessEvents(50);
        ExpectBox("Table Copied to Clipboard");
        const CxPinax* t = report->m_vPinaxes[0];
        const int n = static_cast<int>(s.m_vdCurrents.size());
        ASSERT_EQ(t->m_nRows, n);
        const CPoint in((t->m_rcPixel.left + t->m_rcPixel.right) / 2, (t->m_rcPixel.top + t->m_rcPixel.bottom) / 2);
        pt::MousePress(report, 2, in.x, in.y);
        pt::MouseRelease(report, 2, in.x, in.y);
        EXPECT_TRUE(boxes.Contains("Table Copied to Clipboard"));
        const CString copied = platform::GetClipboardText();
        int lines = 0;
        for (int i = 0; i < copied.GetLength(); i++) lines += copied[i] == '\n';
        EXPECT_EQ(lines, n + 1);
        EXPECT_EQ(copied.Left(copied.Find("\n")), "Current (A)\t|Z| (mOhm)\tAngle (deg)\tR (mOhm)\tX (mOhm)");
        Shot(*report, "report2");

        // Every row shows in the window: the page holds the whole table and no listing is offered.
        boxes.Clear();
        boxes.answers = {IDYES};
        pt::MenuCommand(report, ID_FORM_PRINT);
        EXPECT_FALSE(boxes.Contains("Would you like a printout of the entire table"));
        EXPECT_EQ(CountPdfPages(pdf), 1);

        pt::Click(f.m_vButtons[kButtonImpedancePlot]);
        ASSERT_NE(s.m_pImpedancePlot, nullptr);
        EXPECT_EQ(s.m_pImpedancePlot->m_vPlots[0]->m_nPoints[1], 60);
        Shot(*s.m_pImpedancePlot, "report3");
    });
    CPrintDialog::SetTestHook(nullptr);
}

TEST_F(WindowTest, LinePlotPathDraggedInTheDrawingReportsItsIntegral)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_TRUE(s.m_pFea->m_bResultsValid);
        CConduitFEA& fea = *s.m_pFea;
        EXPECT_GT(fea.m_cPath.Length(), 1e-3) << "placed across the section at the first fit";
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        CxDialog* plot = fea.m_pLinePlotForm;
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->m_vPlots[0]->m_crCurve[0], RGB(200, 0, 0));

        // The circle through the conduit's bore: the enclosed current is the phase current.
        pt::Click(plot->m_vButtons[7]);
        EXPECT_EQ(fea.m_iPathType, 1);
        const double bore = s.Conduit()->m_dRadius;
        fea.m_cPath.m_dX1 = s.PhaseConductor()->m_dCenterX;
        fea.m_cPath.m_dY1 = s.PhaseConductor()->m_dCenterY;
        fea.m_cPath.m_dX2 = fea.m_cPath.m_dX1 + 0.5 * bore;
        fea.m_cPath.m_dY2 = fea.m_cPath.m_dY1;
        s.RepaintDrawing();
        // Drag the point on the circle outwards with the mouse.
        const POINT p{s.m_cView.ToPixelX(fea.m_cPath.m_dX2), s.m_cView.ToPixelY(fea.m_cPath.m_dY2)};
        pt::MousePress(&f, 1, p.x, p.y);
        EXPECT_EQ(fea.m_cPath.m_iDragMode, 2);
        pt::MouseMove(&f, p.x + 15, p.y, MK_LBUTTON);
        pt::MouseRelease(&f, 1, p.x + 15, p.y);
        EXPECT_NEAR(fea.m_cPath.m_dX2 - fea.m_cPath.m_dX1, 0.5 * bore + 15 / s.m_cView.m_dScale,
                    1.5 / s.m_cView.m_dScale);
        const CString status = Text(f, kTextStatus);
        const CString name = "Enclosed Current at the peak of the RMS current: ";
        ASSERT_EQ(status.Left(name.GetLength()), name) << status.GetString();
        const double phase = std::fabs(s.PhaseConductor()->m_dSourceCurrent);
        const double shown = atof(status.Mid(name.GetLength()).GetString()) * (status.Right(2) == "kA" ? 1000 : 1);
        EXPECT_NEAR(shown, phase, 0.02 * phase) << status.GetString();
        if (std::getenv("ORVA_SCREENSHOT_DIR")) {
            pt::Click(f.m_vButtons[kButtonFieldMap]);
            Shot(f, "lineplot_main");
            Shot(*plot, "lineplot");
            // The desktop as the user sees it: the line plot and a report beside the main window.
            pt::Click(f.m_vButtons[kButtonFirstMode + 1]);
            pt::Click(f.m_vButtons[kButtonRun]);
            platform::ProcessEvents(300);
            CImage desktop;
            if (pt::GrabScreen(desktop)) {
                EXPECT_TRUE(desktop.Save(CString(std::getenv("ORVA_SCREENSHOT_DIR")) + "/desktop.png"));
            }
        }

        pt::Click(f.m_vButtons[kButtonLinePlot]);
        EXPECT_EQ(fea.m_pLinePlotForm, nullptr);
        EXPECT_EQ(Text(f, kTextStatus), "Plot Window Closed");
    });
}

TEST_F(WindowTest, LinePlotAndDrawingNeverShowAStaleResultAsCurrent)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        CConduitFEA& fea = *s.m_pFea;
        pt::Click(f.m_vButtons[kButtonFieldMap]);
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_TRUE(fea.m_bResultsValid);
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        CxDialog* lp = fea.m_pLinePlotForm;
        ASSERT_NE(lp, nullptr);
        CxPlot* plot = lp->m_vPlots[0];
        platform::ProcessEvents(50);
        ASSERT_EQ(fea.m_iPathType, 0);

        // A segment encloses no current: the status line says what the integral needs.
        pt::Click(lp->m_vButtons[2]);  // field intensity H
        EXPECT_EQ(Text(f, kTextStatus), "Enclosed Current needs a closed path: choose Circle");
        pt::Click(lp->m_vButtons[0]);  // vector potential A
        EXPECT_EQ(Text(f, kTextStatus).Left(15), "Magnetic Flux: ");

        // The cursor's readouts belong to the curve they were read on.
        platform::ProcessEvents(50);
        const CRect d = plot->m_rcData;
        pt::MousePress(lp, 1, (d.left + d.right) / 2, (d.top + d.bottom) / 2);
        pt::MouseRelease(lp, 1, (d.left + d.right) / 2, (d.top + d.bottom) / 2);
        ASSERT_FALSE(lp->m_vTextBoxes[0]->m_sText.IsEmpty());
        ASSERT_FALSE(lp->m_vTextBoxes[2]->m_sText.IsEmpty());
        pt::Click(lp->m_vButtons[1]);  // flux density B
        EXPECT_EQ(lp->m_vTextBoxes[0]->m_sText, "");
        EXPECT_EQ(lp->m_vTextBoxes[2]->m_sText, "");

        // The path dragged shorter, then reset: the curve and the integral follow the reset path.
        const POINT end{s.m_cView.ToPixelX(fea.m_cPath.m_dX2), s.m_cView.ToPixelY(fea.m_cPath.m_dY2)};
        pt::MousePress(&f, 1, end.x, end.y);
        ASSERT_EQ(fea.m_cPath.m_iDragMode, 2);
        pt::MouseMove(&f, end.x - 60, end.y + 20, MK_LBUTTON);
        pt::MouseRelease(&f, 1, end.x - 60, end.y + 20);
        const double dragged = fea.m_cPath.Length();
        pt::Click(lp->m_vButtons[8]);  // Reset Path
        const double reset = fea.m_cPath.Length();
        ASSERT_GT(std::fabs(reset - dragged), 1e-3);
        EXPECT_NEAR(plot->m_pX[0][999], 1000 * reset, 1e-9);
        const CString flux = Text(f, kTextStatus);
        EXPECT_EQ(flux.Left(15), "Magnetic Flux: ");
        double value = 0;
        CString name, unit;
        const double p1[2] = {fea.m_cPath.m_dX1, fea.m_cPath.m_dY1}, p2[2] = {fea.m_cPath.m_dX2, fea.m_cPath.m_dY2};
        ASSERT_EQ(fea.ComputeLineIntegral(p1, p2, value, name, unit), 1);
        EXPECT_EQ(flux, name + ": " + FormatSIPrefixed(value) + unit);

        // An input changed: the result is gone from the curve, the drawing and the status line.
        ASSERT_EQ(plot->m_crCurve[0], RGB(200, 0, 0));
        ASSERT_TRUE(fea.m_bFieldMapDrawn);
        Type(f, kEditPhaseTemperature, "80.00");
        EXPECT_EQ(s.m_iShownMode, -1);
        EXPECT_EQ(plot->m_crCurve[0], RGB(192, 192, 192));
        EXPECT_FALSE(fea.m_bFieldMapDrawn);
        EXPECT_EQ(Text(f, kTextStatus), "");

        // A failed run's error leaves the status line once the geometry is put right.
        Type(f, kEditPhaseX, "10.000");  // inches: far outside the conduit
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(s.m_iShownMode, -1);
        ASSERT_NE(Text(f, kTextStatus), "");
        ASSERT_NE(Text(f, kTextStatus), "Analysis Completed");
        Type(f, kEditPhaseX, "0.000");
        EXPECT_EQ(Text(f, kTextStatus), "");

        // The plot's integral does not outlive the plot: closed by its close box, it is taken off the
        // status line; a message that came after it stays.
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_TRUE(fea.m_bResultsValid);
        pt::Click(lp->m_vButtons[2]);
        ASSERT_EQ(Text(f, kTextStatus), "Enclosed Current needs a closed path: choose Circle");
        pt::CloseBox(lp);
        ASSERT_EQ(fea.m_pLinePlotForm, nullptr);
        EXPECT_EQ(Text(f, kTextStatus), "");
        pt::Click(f.m_vButtons[kButtonLinePlot]);
        lp = fea.m_pLinePlotForm;
        ASSERT_NE(lp, nullptr);
        pt::Click(lp->m_vButtons[0]);
        ASSERT_EQ(Text(f, kTextStatus).Left(15), "Magnetic Flux: ");
        Type(f, kEditPhaseX, "10.000");
        pt::Click(f.m_vButtons[kButtonRun]);
        const CString failure = Text(f, kTextStatus);
        ASSERT_NE(failure.Left(15), "Magnetic Flux: ");
        ASSERT_NE(failure, "");
        pt::CloseBox(lp);
        EXPECT_EQ(Text(f, kTextStatus), failure);
    });
}
