// The study the program opens with, run in every mode through the window: each mode computes, and its
// result boxes show what its driver gave, in the mode's unit. The ground conductor fits where the study
// and its reset button place it; components that meet are named and marked.
#include "WindowFixture.h"

#include "app/MainWindow.h"
#include "fea/ComponentSection.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace mainwin;

namespace {

// A current box's text ("750.0 A", "1.234 kA") in amperes.
double Amperes(const CString& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.GetString(), &end);
    const std::string unit = end ? std::string(end) : std::string();
    if (unit == " A") return v;
    if (unit == " kA") return v * 1e3;
    if (unit == " MA") return v * 1e6;
    ADD_FAILURE() << "no current: '" << text.GetString() << "'";
    return NAN;
}

}  // namespace

TEST_F(WindowTest, TheDefaultStudyRunsEveryModeAndShowsWhatTheDriversGive)
{
    using Study = CSingleCircuitStudy;
    Run([&](Study& s, CxDialog& f) {
        const double feet = 3.28083989501312;
        for (int mode = 0; mode < 7; ++mode) {
            SCOPED_TRACE(mode);
            pt::Click(f.m_vButtons[kButtonFirstMode + mode]);
            pt::Click(f.m_vButtons[mode == Study::kModeImpedanceVsCurrent ? kButtonImpedanceTable : kButtonRun]);
            ASSERT_EQ(Text(f, kTextStatus), "Analysis Completed");
            ASSERT_EQ(s.m_iShownMode, mode);
            const double shown = std::atof(Text(f, kTextResult).GetString());
            switch (mode) {
            case Study::kModeAllowableLength:
            case Study::kModeWithoutConduit:
                EXPECT_EQ(Text(f, kTextResultUnit), "feet");
                EXPECT_NEAR(shown, s.m_dResult * feet, 0.006);
                break;
            case Study::kModeSupplementaryGround: {
                EXPECT_EQ(Text(f, kTextResultUnit), "feet");
                EXPECT_NEAR(shown, s.m_dResult * feet, 0.006);
                // The phase conductor carries the fault current; the two returns share it, each in its box.
                const double phase = Amperes(Text(f, kTextPhaseCurrent));
                const double conduit = Amperes(Text(f, kTextConduitCurrent));
                const double ground = Amperes(Text(f, kTextGroundCurrent));
                EXPECT_NEAR(phase, 750, 0.05);
                EXPECT_NEAR(phase, s.m_dConductorCurrents[0], 0.05);
                EXPECT_NEAR(ground / s.m_dConductorCurrents[1], 1, 1e-3);
                EXPECT_NEAR(conduit / s.m_dConductorCurrents[2], 1, 1e-3);
                // Apart enough that swapped boxes show.
                EXPECT_GT(std::fabs(conduit - ground), 0.01 * phase);
                EXPECT_GE(conduit + ground, phase * (1 - 1e-3));
                Shot(f, "mode4_default_study");
                break;
            }
            case Study::kModeSourceFaultCurrent:
                EXPECT_EQ(Text(f, kTextResultUnit), "Amperes");
                EXPECT_NEAR(shown, s.m_dResult, 0.006);
                break;
            default: break;  // the sweeps and the profile show in their reports
            }
        }
    });
}

TEST_F(WindowTest, ResetPlacesTheGroundConductorWhereItFitsAndMeetingComponentsAreNamed)
{
    using Study = CSingleCircuitStudy;
    ExpectBox("ERROR: Conductors/Conduits overlapping at 2 location(s)");
    Run([&](Study& s, CxDialog& f) {
        pt::Click(f.m_vButtons[kButtonFirstMode + int{Study::kModeSupplementaryGround}]);
        CComponentSection* ground = s.GroundConductor();
        CComponentSection* phase = s.PhaseConductor();
        CComponentSection* conduit = s.Conduit();
        auto bore = [&](const CComponentSection* c) {
            return std::hypot(c->m_dCenterX - conduit->m_dCenterX, c->m_dCenterY - conduit->m_dCenterY) +
                   c->GetOuterRadius();
        };
        auto apart = [&] {
            return std::hypot(ground->m_dCenterX - phase->m_dCenterX, ground->m_dCenterY - phase->m_dCenterY) -
                   phase->GetOuterRadius() - ground->GetOuterRadius();
        };
        // Where the phase conductor stands: at the centre (the ground conductor goes straight below it),
        // then down at the wall (the ground conductor goes aside, still below the centre).
        struct Case {
            const char* phaseY;
            bool straightBelow;
        };
        const Case cases[] = {{"0", true}, {"-0.6", false}, {"0", true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.phaseY);
            Type(f, kEditPhaseY, c.phaseY);
            pt::Click(f.m_vButtons[kButtonResetGround]);
            EXPECT_LT(bore(ground), conduit->m_dRadius);
            EXPECT_GT(apart(), 0);
            EXPECT_LT(ground->m_dCenterY, conduit->m_dCenterY);
            EXPECT_EQ(std::fabs(ground->m_dCenterX) < 1e-12, c.straightBelow);
            pt::Click(f.m_vButtons[kButtonRun]);
            EXPECT_EQ(Text(f, kTextStatus), "Analysis Completed");
        }

        // Against the bore: the touching text, with which two meet; both are marked until the section
        // changes.
        const double touching = -(conduit->m_dRadius - ground->GetOuterRadius()) * 39.37007874015747;
        Type(f, kEditGroundX, "0");
        Type(f, kEditGroundY, FormatString("%.3f", touching));
        pt::Click(f.m_vButtons[kButtonRun]);
        EXPECT_EQ(Text(f, kTextStatus),
                  "ERROR: Conductors/Conduits touching at 1 location(s): conduit EMT 2INCH(53) "
                  "and conductor COPPER 2/0 (Ground)");
        EXPECT_TRUE(conduit->m_bSelected && ground->m_bSelected);
        EXPECT_FALSE(phase->m_bSelected);
        Shot(f, "mode4_touching");
        // Insulation filling the bore several times over (a fill far above 100 %): overlapping.
        pt::Click(f.m_vButtons[kButtonResetGround]);
        EXPECT_FALSE(conduit->m_bSelected || ground->m_bSelected);
        Type(f, kEditPhaseThickness, "2.03");
        EXPECT_GT(std::atof(Text(f, kTextFill).GetString()), 400);
        pt::Click(f.m_vButtons[kButtonRun]);
        const CString overlapping =
            "ERROR: Conductors/Conduits overlapping at 2 location(s): conductor COPPER 2/0 (Phase) and conduit "
            "EMT 2INCH(53); conductor COPPER 2/0 (Phase) and conductor COPPER 2/0 (Ground)";
        EXPECT_EQ(Text(f, kTextStatus), overlapping);
        // Longer than the status line: a message shows it whole as well.
        EXPECT_TRUE(boxes.Contains(overlapping));
        EXPECT_TRUE(phase->m_bSelected && conduit->m_bSelected);

        // A ground conductor too large for the bore fits nowhere: said so, and nothing moves.
        Type(f, kEditPhaseThickness, "0.118");
        Type(f, kEditGroundThickness, "0.9");
        const double y = ground->m_dCenterY;
        pt::Click(f.m_vButtons[kButtonResetGround]);
        EXPECT_EQ(Text(f, kTextStatus), "The ground conductor fits nowhere beside the phase conductor");
        EXPECT_EQ(ground->m_dCenterY, y);
    });
}
