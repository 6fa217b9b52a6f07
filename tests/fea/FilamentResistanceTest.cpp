// The wall resistance of the filament model: the loss of the filament currents, in phase and in quadrature,
// over the square of the wall's current, whatever the instant of the solve that left the current densities.
#include "SolveSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace solvetest;

namespace {

// A non-magnetic wall of copper conductivity (skin depth 8.5 mm at 60 Hz against a 1.45 mm wall) with the
// phase conductor off centre, so that the filaments carry eddy and proximity currents in quadrature.
struct FilamentWall : Section {
    FilamentWall()
    {
        steel.m_dConductivity = 5.8e7;
        conduit.m_dConductivity = 5.8e7;
        fea.m_iCurrentDensity = kFilamentCurrents;
        fea.m_nConduitSlices = 40;  // a coarse wall keeps the filament inversion small
        phase.m_dCenterX = -8 * kMm;
        ground.m_dCenterX = 8 * kMm;
    }
    double WallResistance()
    {
        double r = -1;
        EXPECT_EQ(conduit.GetComponentResistance(r), 1) << AllMessages().GetString();
        return r;
    }
    double DirectCurrentResistance()
    {
        fea.m_iCurrentDensity = kUniformCurrent;
        const double r = WallResistance();
        fea.m_iCurrentDensity = kFilamentCurrents;
        return r;
    }
    // The wall's resistance by hand from the filament phasors of the present component phasors, found from
    // two solves a quarter period apart: sum |F|^2 R_k / |sum F|^2.
    double PhasorLossResistance()
    {
        const double sigma = 1 / (DirectCurrentResistance() * conduit.GetConductiveArea());
        std::vector<double> j0;
        EXPECT_EQ(fea.SolveAtPhaseAngle(0), 1) << AllMessages().GetString();
        for (const CFeaTriangle* t : conduit.m_vTriangles) j0.push_back(t->m_dJ);
        EXPECT_EQ(fea.SolveAtPhaseAngle(-kPi / 2), 1) << AllMessages().GetString();
        double loss = 0;
        std::complex<double> sum = 0;
        for (size_t k = 0; k < j0.size(); k++) {
            const CFeaTriangle* t = conduit.m_vTriangles[k];
            const std::complex<double> f = std::complex<double>(j0[k], t->m_dJ) * t->m_dArea / std::sqrt(2.0);
            loss += std::norm(f) / (t->m_dArea * sigma);
            sum += f;
        }
        return loss / std::norm(sum);
    }
};

}  // namespace

// The resistance does not depend on the instant the solve was taken at, and equals the hand figure. The
// in-phase parts alone understate it by 3 % for the go and return pair, miss it by up to a factor 2.6 with
// currents out of phase, and find no current when the wall carries none at the instant.
TEST(FilamentWallResistance, LossOfThePhasorsAtAnyInstant)
{
    struct Case {
        const char* name;
        std::complex<double> phase, ground, conduit;
        bool three;
    };
    const Case cases[] = {
        {"go and return", {100, 0}, {0, 0}, {-100, 0}, false},
        {"currents out of phase", {100, 0}, {-30, 40}, {-70, -40}, true},
        {"wall current in quadrature", {0, 100}, {0, 0}, {0, -100}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FilamentWall s;
        if (k.three) s.Use({&s.phase, &s.ground, &s.conduit});
        ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
        s.phase.m_cPhasorCurrent = k.phase;
        s.ground.m_cPhasorCurrent = k.ground;
        s.conduit.m_cPhasorCurrent = k.conduit;
        const double expected = s.PhasorLossResistance();
        const double dc = s.DirectCurrentResistance();
        EXPECT_GT(expected, 1.01 * dc);
        for (double angle : {0.0, -kPi / 2, 1.0}) {
            SCOPED_TRACE(angle);
            ASSERT_EQ(s.fea.SolveAtPhaseAngle(angle), 1) << s.AllMessages().GetString();
            EXPECT_NEAR(s.WallResistance(), expected, 1e-9 * expected);
        }
    }
}

// A solve of instantaneous currents (the last solve of an inductance run excites the wall alone) divides
// them as in-phase phasors: the same resistance as the phasor solve of that current.
TEST(FilamentWallResistance, SolveOfInstantaneousCurrents)
{
    FilamentWall s;
    ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
    const double afterInductance = s.WallResistance();
    s.phase.m_cPhasorCurrent = 0;
    s.conduit.m_cPhasorCurrent = 100 / std::sqrt(2.0);
    EXPECT_NEAR(afterInductance, s.PhasorLossResistance(), 1e-9 * afterInductance);
}

// At zero frequency the filaments carry no quadrature currents and divide the current by conductance: the
// direct-current resistance of the meshed wall.
TEST(FilamentWallResistance, ZeroFrequencyIsTheInPhaseRatio)
{
    FilamentWall s;
    s.fea.m_dFrequency = 0;
    ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
    ASSERT_EQ(s.fea.ComputeResistanceMatrix(100), 1) << s.AllMessages().GetString();
    double area = 0;
    for (const CFeaTriangle* t : s.conduit.m_vTriangles) area += t->m_dArea;
    const double dc = s.DirectCurrentResistance(), sigma = 1 / (dc * s.conduit.GetConductiveArea());
    EXPECT_NEAR(s.fea.m_cMatrixR[1][1], 1 / (sigma * area), 1e-9 * dc);
}
