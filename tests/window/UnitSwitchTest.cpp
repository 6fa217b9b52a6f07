// Switching units, and the other roads that write the main window's edits again, through real key and
// mouse events: a text that is no number is never replaced by a value the user did not type, and a unit
// switch changes no input, so the result shown and the open reports stay, in the new unit.
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "common/NumberFormat.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/Pinax.h"
#include "forms/Plot.h"

#include <cmath>
#include <complex>

using namespace mainwin;

namespace {

// Inside the next modal loop (the conductor selection): a click on a unit radio, then Cancel.
void SwitchUnitsInNextSelection(int radio)
{
    pt::Later(40, [radio] {
        platform::ProcessEvents(30);
        auto* sel = dynamic_cast<CxDialog*>(pt::ModalForm());
        ASSERT_NE(sel, nullptr);
        pt::ClickAt(sel->m_vButtons[radio], 8, 10);
        pt::Click(sel->m_vButtons[14]);  // Cancel
    });
}
constexpr int kSelectionEnglish = 9;

}  // namespace

// A text that is no number was typed in the unit shown beside it, and the other unit has no number to show
// for it: the switch is refused, on the window's radios and in the conductor selection alike, with the field
// named, until every edit holds a number. A run refuses the text by name.
TEST_F(WindowTest, AUnitSwitchIsRefusedWhileAnEditHoldsNoNumber)
{
    WriteConfig("UNIT_SYSTEM 0\r\nEND\r\n");
    platform::SetScreenSizeOverride(1366, 768);
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 0);
        auto expectMetric = [&] {
            EXPECT_EQ(g_iUnitSystem, 0);
            EXPECT_EQ(f.m_vButtons[kButtonMetric]->m_iCheck, 1);
            EXPECT_EQ(f.m_vButtons[kButtonEnglish]->m_iCheck, 0);
            EXPECT_EQ(Text(f, 7), "mm");
        };
        struct Case {
            int edit;
            const char* typed;
        };
        const Case cases[] = {{kEditPhaseThickness, "1,5"}, {kEditMultiplier, "2,5"}, {kEditPhaseX, "0,2"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            const CString before = Edit(f, c.edit);
            const CString refusal = FormatString("%s: \"%s\" is not a number", EditFieldName(c.edit), c.typed);
            Type(f, c.edit, c.typed);
            pt::KeyPress(f.m_vEditBoxes[c.edit], VK_TAB);
            pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
            expectMetric();
            EXPECT_EQ(Edit(f, c.edit), c.typed);
            EXPECT_EQ(f.m_vEditBoxes[c.edit]->m_bHighlight, 1);
            EXPECT_EQ(Text(f, kTextStatus), "Units not switched: " + refusal);
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), refusal);
            EXPECT_EQ(s.m_iShownMode, -1);
            Type(f, c.edit, before);
            EXPECT_EQ(Text(f, kTextStatus), "");
        }

        Type(f, kEditPhaseThickness, "1,5");
        SwitchUnitsInNextSelection(kSelectionEnglish);
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        expectMetric();
        EXPECT_EQ(Edit(f, kEditPhaseThickness), "1,5");
        EXPECT_EQ(Text(f, kTextStatus), "Units not switched: Phase conductor insulation: \"1,5\" is not a number");
        Shot(f, "unit_switch_refused");

        // With a number typed, both switch, the value taken in the unit it was typed in.
        Type(f, kEditPhaseThickness, "1.5");
        EXPECT_EQ(Text(f, kTextStatus), "");
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        EXPECT_EQ(g_iUnitSystem, 1);
        EXPECT_EQ(Edit(f, kEditPhaseThickness), "0.059");
        EXPECT_EQ(s.PhaseConductor()->m_dThickness, 0.0015);
        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        SwitchUnitsInNextSelection(kSelectionEnglish);
        pt::Click(f.m_vButtons[kButtonPhaseType]);
        EXPECT_EQ(g_iUnitSystem, 1);
        EXPECT_EQ(f.m_vButtons[kButtonEnglish]->m_iCheck, 1);
        EXPECT_EQ(Edit(f, kEditPhaseThickness), "0.059");
    });
}

// An edit the mode hides cannot be mended where it stands: its text that is no number does not refuse the
// switch, it stays as typed and a run of a mode that shows it refuses it. A number its field cannot take
// switches with the rest, converted, and stays marked.
TEST_F(WindowTest, AUnitSwitchPassesOverHiddenEditsAndConvertsRefusedNumbers)
{
    WriteConfig("UNIT_SYSTEM 0\r\nEND\r\n");
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        using Study = CSingleCircuitStudy;
        CxEditBox* arc = f.m_vEditBoxes[kEditArcVoltage];
        pt::Click(f.m_vButtons[kButtonFirstMode + int{Study::kModeAllowableLength}]);
        ASSERT_TRUE(arc->m_bVisible);
        Type(f, kEditArcVoltage, "4o");
        pt::Click(f.m_vButtons[kButtonFirstMode + int{Study::kModeImpedanceVsCurrent}]);
        ASSERT_FALSE(arc->m_bVisible);
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        EXPECT_EQ(g_iUnitSystem, 1);
        EXPECT_EQ(Edit(f, kEditArcVoltage), "4o");
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        EXPECT_EQ(s.m_dArcVoltage, 40);
        pt::Click(f.m_vButtons[kButtonFirstMode + int{Study::kModeAllowableLength}]);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Arc voltage: \"4o\" is not a number");
        EXPECT_EQ(s.m_iShownMode, -1);
        Type(f, kEditArcVoltage, "40");

        // -3 ft of conduit is -0.9144 m: shown so, marked, refused by a run.
        pt::Click(f.m_vButtons[kButtonFirstMode + int{Study::kModeSourceFaultCurrent}]);
        Type(f, kEditConduitLength, "-3");
        pt::KeyPress(f.m_vEditBoxes[kEditConduitLength], VK_TAB);
        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        EXPECT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(Edit(f, kEditConduitLength), "-0.91");
        EXPECT_EQ(f.m_vEditBoxes[kEditConduitLength]->m_bHighlight, 1);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus),
                  FormatString("Conduit length: \"-0.91\" (%.15g) must be greater than zero", -3 / LengthFactor(1)));
        EXPECT_EQ(s.m_dConduitLength, 100);
    });
}

// Defaults sets the device and the conductors' places, the ground conductor's reset its place: an edit
// neither sets keeps a text that is no number, marked, and a run then refuses it.
TEST_F(WindowTest, DefaultsAndTheGroundResetKeepATextThatIsNoNumber)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        const CString refusal = "Arc voltage: \"4o\" is not a number";
        Type(f, kEditArcVoltage, "4o");
        Type(f, kEditMultiplier, "x");
        pt::Click(f.m_vButtons[kButtonDefaults]);
        EXPECT_EQ(Edit(f, kEditArcVoltage), "4o");
        EXPECT_EQ(f.m_vEditBoxes[kEditArcVoltage]->m_bHighlight, 1);
        EXPECT_EQ(Edit(f, kEditMultiplier), "5.000");
        EXPECT_EQ(f.m_vEditBoxes[kEditMultiplier]->m_bHighlight, 0);
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "1000.00");
        EXPECT_EQ(Text(f, kTextStatus), refusal);

        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeSupplementaryGround}]);
        Type(f, kEditFaultCurrent, "9OO");
        // The edits the reset sets show the place it gives, and stay with it.
        Type(f, kEditGroundX, "3.000");
        pt::KeyPress(f.m_vEditBoxes[kEditGroundX], VK_TAB);
        const double typedX = s.GroundConductor()->m_dCenterX;
        Type(f, kEditGroundX, "x");
        pt::Click(f.m_vButtons[kButtonResetGround]);
        EXPECT_EQ(Edit(f, kEditArcVoltage), "4o");
        EXPECT_EQ(Edit(f, kEditFaultCurrent), "9OO");
        const double x = s.GroundConductor()->m_dCenterX, y = s.GroundConductor()->m_dCenterY;
        EXPECT_NE(x, typedX);
        EXPECT_EQ(Edit(f, kEditGroundX), FormatString("%.3f", x * SmallLengthFactor(g_iUnitSystem)));
        EXPECT_EQ(f.m_vEditBoxes[kEditGroundX]->m_bHighlight, 0);
        Type(f, kEditGroundY, Edit(f, kEditGroundY));
        EXPECT_EQ(s.GroundConductor()->m_dCenterX, x);
        EXPECT_EQ(s.GroundConductor()->m_dCenterY, y);
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus), "Fault current: \"9OO\" is not a number; " + refusal);
        EXPECT_EQ(s.m_iShownMode, -1);
        EXPECT_EQ(s.m_dArcVoltage, 40);
    });
}

// No input changes when the units switch: the result shown stays, in the new unit, and so does what the
// open reports show, converted (they keep their run's data though inputs changed since).
TEST_F(WindowTest, AUnitSwitchKeepsTheResultAndConvertsTheOpenReports)
{
    Run([&](CSingleCircuitStudy& s, CxDialog& f) {
        ASSERT_EQ(g_iUnitSystem, 1);
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
        const double result = s.m_dResult;
        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(s.m_iShownMode, 0);
        EXPECT_TRUE(s.m_pFea->m_bResultsValid);
        EXPECT_EQ(Text(f, kTextResult), FormatNumberFixed(result));
        EXPECT_EQ(Text(f, kTextResultUnit), "meters");
        EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        pt::ClickAt(f.m_vButtons[kButtonEnglish], 8, 10);
        EXPECT_EQ(Text(f, kTextResult), FormatNumberFixed(result * 3.28083989501312));
        EXPECT_EQ(Text(f, kTextResultUnit), "feet");

        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeLengthVsArcVoltage}]);
        pt::Click(f.m_vButtons[kButtonRun]);
        ASSERT_NE(s.m_pLengthReport, nullptr);
        CxPlot* lengths = s.m_pLengthReport->m_vPlots[0];
        ASSERT_EQ(lengths->m_nPoints[0], 20);
        const double feet = lengths->m_pY[0][10];
        EXPECT_EQ(s.m_pLengthReport->m_vTextBoxes[3]->m_sText, "(feet)");

        pt::Click(f.m_vButtons[kButtonFirstMode + int{CSingleCircuitStudy::kModeImpedanceVsCurrent}]);
        pt::Click(f.m_vButtons[kButtonImpedanceTable]);
        ASSERT_NE(s.m_pImpedanceTable, nullptr);
        CxDialog* table = s.m_pImpedanceTable;
        const std::complex<double> z = s.m_vzImpedances[3];
        EXPECT_EQ(table->m_vTextBoxes[2]->m_sText, "100 foot Circuit Impedance");
        // An input changed since the run: the reports are not filled from it.
        Type(f, kEditPhaseTemperature, "90");
        const CString temperature = table->m_vTextBoxes[4]->m_sText;

        pt::ClickAt(f.m_vButtons[kButtonMetric], 8, 10);
        ASSERT_EQ(g_iUnitSystem, 0);
        EXPECT_EQ(s.m_pLengthReport->m_vTextBoxes[3]->m_sText, "(meters)");
        EXPECT_EQ(lengths->m_sYTitle, "Maximum Allowable Length (meters)");
        EXPECT_NEAR(lengths->m_pY[0][10], feet / 3.28083989501312, 1e-12 * feet);
        EXPECT_EQ(table->m_vTextBoxes[2]->m_sText, "30 meter Circuit Impedance");
        EXPECT_EQ(table->m_vPinaxes[0]->m_vCell[3 * 5 + 1], FormatString("%.3f", 30000 * std::abs(z)));
        EXPECT_EQ(table->m_vPinaxes[0]->m_vCell[3 * 5 + 3], FormatString("%.3f", 30000 * z.real()));
        EXPECT_EQ(table->m_vTextBoxes[4]->m_sText, temperature);
        Shot(*table, "impedance_table_metric");
    });
}
