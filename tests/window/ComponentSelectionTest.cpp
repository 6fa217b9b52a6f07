// The main window's component buttons and double click open the library's selection forms; a choice
// shows on the buttons and changes the analysis, and a unit switch inside the form reaches the window.
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"

using namespace mainwin;

namespace {

// Inside the next modal loop: the user clicks the type's row, then double-clicks the size's row.
void ChooseInNextForm(const char* type, const char* size)
{
    pt::Later(40, [=] {
        platform::ProcessEvents(30);
        auto* f = dynamic_cast<CxDialog*>(pt::ModalForm());
        ASSERT_NE(f, nullptr);
        auto rowOf = [](CxPinax* t, const char* text) {
            for (int r = 0; r < t->m_nRows; ++r)
                if (t->m_vCell[static_cast<size_t>(r * t->m_nColumns)] == text) return r;
            return -1;
        };
        auto press = [f](CxPinax* t, int row, bool twice) {
            CRect r;
            ASSERT_TRUE(t->CellRect(row, 0, r)) << row;
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            pt::MousePress(f, 1, x, y);
            pt::MouseRelease(f, 1, x, y);
            if (twice) pt::MouseDoubleClick(f, 1, x, y);
            platform::ProcessEvents(20);
        };
        press(f->m_vPinaxes[0], rowOf(f->m_vPinaxes[0], type), false);
        press(f->m_vPinaxes[1], rowOf(f->m_vPinaxes[1], size), true);
        if (f->IsModal()) f->EndDialog(IDCANCEL);
    });
}

}  // namespace

TEST_F(WindowTest, PhaseConductorChosenByADoubleClickChangesTheAllowableLength)
{
    double copper = 0, aluminum = 0;
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ChooseInNextForm("COPPER", "4/0");
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
        ASSERT_EQ(s.PhaseConductor()->m_sSizeName, "4/0");
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        copper = s.m_dResult;

        ChooseInNextForm("ALUMINUM", "4/0");
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        EXPECT_EQ(f.m_vButtons[kButtonPhaseType]->m_sCaption, "ALUMINUM");
        EXPECT_EQ(f.m_vButtons[kButtonPhaseSize]->m_sCaption, "4/0");
        EXPECT_EQ(s.PhaseConductor()->m_sTypeName, "ALUMINUM");
        EXPECT_EQ(s.m_iShownMode, -1);  // the copper result is gone
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        aluminum = s.m_dResult;

        // A double click on the conduit opens the conduit selection.
        ChooseInNextForm("GRC", "1INCH(27)");
        RECT r;
        s.Conduit()->GetScreenRect(&s.m_cView, &r);
        const int x = r.right - 2, y = (r.top + r.bottom) / 2;  // on the wall
        pt::MouseDoubleClick(&f, 1, x, y);
        EXPECT_EQ(f.m_vButtons[kButtonConduitType]->m_sCaption, "GRC");
        EXPECT_EQ(s.Conduit()->m_sSizeName, "1INCH(27)");
    });
    EXPECT_GT(copper, 1.0);
    // Aluminium of the same size conducts less: the fault current falls sooner, the conduit is shorter.
    EXPECT_GT(aluminum, 0.3 * copper);
    EXPECT_LT(aluminum, 0.95 * copper);
}

// The conductor form opens with the focus on OK: Enter right after opening closes it as OK does. OK on
// the size the conductor has changes nothing: the result shown stays.
TEST_F(WindowTest, OkOnTheSizeTheConductorHasKeepsTheResult)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        const CString result = Text(f, kTextResult), size = s.PhaseConductor()->m_sSizeName;
        for (bool enter : {true, false}) {
            SCOPED_TRACE(enter ? "Enter on opening" : "the size's row, then OK");
            bool closed = false;  // by OK
            pt::Later(40, [&] {
                platform::ProcessEvents(30);
                auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_NE(sel, nullptr);
                if (enter) {
                    EXPECT_EQ(pt::FocusedControl(), sel->m_vButtons[13]) << "the focus is not on OK";
                    pt::PressKey(VK_RETURN);
                } else {
                    CxPinax* sizes = sel->m_vPinaxes[1];
                    int row = 0;
                    while (row < sizes->m_nRows && sizes->m_vCell[static_cast<size_t>(row * sizes->m_nColumns)] != size)
                        ++row;
                    CRect r;
                    ASSERT_TRUE(sizes->CellRect(row, 0, r));
                    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
                    pt::MousePress(sel, 1, x, y);
                    pt::MouseRelease(sel, 1, x, y);
                    pt::Click(sel->m_vButtons[13]);
                }
                platform::ProcessEvents(30);
                closed = !sel->IsModal() && sel->m_iModalResult == IDOK;
                if (sel->IsModal()) sel->EndDialog(IDCANCEL);
            });
            pt::Click(f.m_vButtons[kButtonPhaseSize]);
            EXPECT_TRUE(closed);
            EXPECT_EQ(s.PhaseConductor()->m_sSizeName, size);
            EXPECT_EQ(s.m_iShownMode, 0);
            EXPECT_EQ(Text(f, kTextResult), result);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        }
    });
}

TEST_F(WindowTest, UnitsSwitchedInTheConductorSelectionReachTheMainWindow)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 1);
        Type(f, kEditPhaseX, "0.250");  // inches
        pt::Later(40, [] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            pt::ClickAt(sel->m_vButtons[8], 8, 10);  // metric
            pt::Click(sel->m_vButtons[14]);          // Cancel
        });
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        EXPECT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(f.m_vButtons[kButtonMetric]->m_iCheck, 1);
        EXPECT_EQ(Text(f, 7), "mm");
        EXPECT_EQ(Text(f, kTextLengthUnit), "meters");
        EXPECT_NEAR(s.PhaseConductor()->m_dCenterX, 0.25 * 0.0254, 1e-9);
        EXPECT_EQ(Edit(f, kEditPhaseX), "6.350");
        // A position typed now is read in millimetres.
        Type(f, kEditPhaseX, "5.000");
        EXPECT_NEAR(s.PhaseConductor()->m_dCenterX, 0.005, 1e-9);
    });
}

TEST_F(WindowTest, UnitSwitchesCancelledOrUndoneLeaveEveryValueAsItWas)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 1);
        // Values whose display in inches and feet is rounded: 3 mm shows as 0.118 inches.
        auto values = [&s] {
            CComponentSection* p = s.PhaseConductor();
            CComponentSection* g = s.GroundConductor();
            return std::vector<double>{p->m_dThickness,    p->m_dCenterX,         p->m_dCenterY,
                                       g->m_dThickness,    g->m_dCenterX,         g->m_dCenterY,
                                       s.m_dConduitLength, s.m_dDeviceRating,     s.m_dDeviceMultiplier,
                                       s.m_dArcVoltage,    s.m_dOperatingVoltage, s.Conduit()->m_dTemperature,
                                       p->m_dTemperature};
        };
        const std::vector<double> before = values();
        ASSERT_EQ(before[0], 0.003);
        ASSERT_EQ(Edit(f, kEditPhaseThickness), "0.118");

        // Metric in the conductor selection, then Cancel.
        pt::Later(40, [] {
            platform::ProcessEvents(30);
            auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(sel, nullptr);
            pt::ClickAt(sel->m_vButtons[8], 8, 10);
            pt::Click(sel->m_vButtons[14]);
        });
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(Edit(f, kEditPhaseThickness), "3.000");

        // The main window's unit radios, there and back.
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 1);
        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(values(), before);
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        EXPECT_EQ(values(), before);

        // A position typed moves that conductor only; the edits not typed into keep their values.
        Type(f, kEditPhaseX, "0.100");
        std::vector<double> after = values();
        EXPECT_NEAR(after[1], 0.1 * 0.0254, 1e-12);
        after[1] = before[1];
        EXPECT_EQ(after, before);
    });
}

// Impedance vs Frequency from the conductor selection, with an end typed at or below the start: no curves,
// and the plot says why; an end above the start draws them again.
TEST_F(WindowTest, TheImpedancePlotSaysWhyAnEndNotAboveTheStartDrawsNothing)
{
    platform::SetScreenSizeOverride(1366, 768);
    bool seen = false;
    Run([&](CSingleCircuitStudy&, CxDialog& f) {
        pt::Later(50, [&] {
            platform::ProcessEvents(50);
            auto* selection = dynamic_cast<CxDialog*>(pt::ModalForm());
            ASSERT_NE(selection, nullptr);
            pt::Later(50, [&] {
                platform::ProcessEvents(50);
                auto* plot = dynamic_cast<CxDialog*>(pt::ModalForm());
                ASSERT_TRUE(plot && plot != selection && !plot->m_vPlots.empty());
                auto typeOver = [](CxEditBox* e, const char* text) {
                    pt::Click(e);
                    pt::PressKey('A', MK_CONTROL);
                    pt::TypeText(e, text);
                };
                CxEditBox* end = plot->m_vEditBoxes[1];
                typeOver(plot->m_vEditBoxes[0], "10");
                for (const char* typed : {"10", "5"}) {
                    SCOPED_TRACE(typed);
                    typeOver(end, typed);
                    platform::ProcessEvents(50);
                    EXPECT_EQ(plot->m_vPlots[0]->m_nCurves, 0);
                    EXPECT_EQ(plot->m_vPlots[0]->m_sMessage,
                              "Nothing to plot: the end frequency must be above the start, 10 Hz");
                }
                Shot(*plot, "impedance_plot_nothing_to_plot");
                typeOver(end, "5000");
                platform::ProcessEvents(50);
                EXPECT_GT(plot->m_vPlots[0]->m_nCurves, 0);
                EXPECT_EQ(plot->m_vPlots[0]->m_sMessage, "");
                seen = true;
                pt::CloseBox(plot);
            });
            pt::Click(selection->m_vButtons[10]);  // "Impedance vs Frequency..."
            selection->EndDialog(IDCANCEL);
        });
        pt::Click(f.m_vButtons[kButtonPhaseSize]);
    });
    EXPECT_TRUE(seen);
}
