// The resistance matrix: the components' own resistances and Carson's earth return.
#include "SolveSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvetest;

TEST(EarthReturn, CarsonSeries)
{
    // rho = 100 ohm m, 60 Hz. At zero height the series keeps its leading term pi/8: the classical
    // 0.0953 ohm/mile with the rounded constants.
    struct Case {
        double s, theta, expected;
    };
    const Case cases[] = {
        {2.00, 0, 5.90506e-5}, {2.02, 0, 5.90491e-5}, {2.04, 0, 5.90476e-5}, {2.00, std::asin(0.25), 5.90554e-5},
        {0.00, 0, 5.92041e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const double r = CConduitFEA::EarthReturnResistance(c.s, c.theta, 60, 100);
        EXPECT_NEAR(r, c.expected, 1e-10);
    }
}

TEST(ResistanceMatrix, OwnResistancesAndEarthTerms)
{
    Section s;
    s.Use({&s.phase, &s.ground});
    s.phase.m_dCenterY = 1.0;
    s.ground.m_dCenterY = 1.02;
    double r0, r1;
    ASSERT_EQ(s.phase.GetComponentResistance(r0), 1);
    ASSERT_EQ(s.ground.GetComponentResistance(r1), 1);

    s.fea.m_bEarthPath = 0;
    ASSERT_EQ(s.fea.BuildResistanceMatrix(), 1);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixR[0][0], r0);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixR[1][1], r1);
    EXPECT_EQ(s.fea.m_cMatrixR[0][1], 0);
    EXPECT_EQ(s.fea.m_cMatrixR[1][0], 0);

    // Self terms at 2 m and 2.04 m, the mutual to the image at 2.02 m; a close pair's loop hardly sees
    // the earth.
    s.fea.m_bEarthPath = 1;
    ASSERT_EQ(s.fea.BuildResistanceMatrix(), 1);
    const CMatrix& R = s.fea.m_cMatrixR;
    EXPECT_NEAR(R[0][0] - r0, 5.90506e-5, 1e-10);
    EXPECT_NEAR(R[1][1] - r1, 5.90476e-5, 1e-10);
    EXPECT_NEAR(R[0][1], 5.90491e-5, 1e-10);
    EXPECT_EQ(R[0][1], R[1][0]);
    EXPECT_NEAR((R[0][0] - r0) + (R[1][1] - r1) - 2 * R[0][1], 0, 1e-12);

    // A component on the surface uses the limit: finite.
    s.ground.m_dCenterY = 0;
    ASSERT_EQ(s.fea.BuildResistanceMatrix(), 1);
    EXPECT_NEAR(R[1][1] - r1, 5.92041e-5, 1e-10);
}

TEST(ResistanceMatrix, CountCheckAndFailedSolves)
{
    Section s;
    s.Use({&s.phase, &s.ground, &s.conduit});
    s.box.Clear();
    EXPECT_EQ(s.fea.ComputeResistanceMatrix(100), 0);
    ASSERT_EQ(s.box.messages.size(), 1u);
    EXPECT_EQ(s.box.messages[0].text, "Internal Error in ComputeResistanceMatrix(): nCond = 3");

    // The filament model without its matrices: the solve fails, and so does the resistance build; the
    // inductance matrix and the model are left alone.
    s.Use({&s.phase, &s.conduit});
    s.fea.m_iCurrentDensity = kFilamentCurrents;
    s.fea.m_cMatrixL.Resize(1);
    s.fea.m_cMatrixL[0][0] = 42;
    EXPECT_EQ(s.fea.ComputeResistanceMatrix(100), 0);
    EXPECT_EQ(s.fea.m_cMatrixL[0][0], 42);
    EXPECT_TRUE(s.fea.m_vTriangles.empty());
    EXPECT_EQ(s.fea.m_cMatrixR.nRows, 0);
}

TEST(ResistanceMatrix, AfterTheInductanceAnalysis)
{
    // The road of an analysis: inductances on the model, then one solve at phase angle 0 for the
    // resistances, which leaves the inductance matrix as it was.
    for (int model : {0, 1, 2}) {
        SCOPED_TRACE(model);
        Section s(300);
        s.fea.m_iCurrentDensity = model;
        s.fea.m_nConduitSlices = 40;  // a coarse wall keeps the filament inversion small
        ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
        const CMatrix L = s.fea.m_cMatrixL;
        ASSERT_EQ(s.fea.ComputeResistanceMatrix(100), 1) << s.AllMessages().GetString();
        EXPECT_EQ(s.fea.m_cMatrixL[0][1], L[0][1]);
        EXPECT_EQ(s.fea.m_bResultsValid, 1);
        // The solve used peak values of the phasors.
        EXPECT_DOUBLE_EQ(s.phase.m_dSourceCurrent, 100 * std::sqrt(2.0));
        EXPECT_DOUBLE_EQ(s.conduit.m_dSourceCurrent, -100 * std::sqrt(2.0));
        double r;
        ASSERT_EQ(s.phase.GetComponentResistance(r), 1);
        EXPECT_EQ(s.fea.m_cMatrixR[0][0], r);  // no earth path in this fixture
        EXPECT_GT(s.fea.m_cMatrixR[1][1], 0);
    }
}

// At 0 A there is no current to split, and the wall of the loop is still the return of the conductor inside
// it: under the skin model and under the filament model (whose filaments then divide nothing) its resistance
// is that of the small currents where the steel is linear, with the conductor centred or off centre.
TEST(ResistanceMatrix, ZeroCurrentHasTheWallResistanceOfTheLinearRange)
{
    struct Case {
        const char* name;
        int model;
        bool saturable;
        double offset;  // of the conductor from the conduit's centre
    };
    const Case cases[] = {
        {"skin model, linear wall mu_r 300", kSkinEffectCurrent, false, 0},
        {"skin model, saturable wall", kSkinEffectCurrent, true, 0},
        {"filament model, linear wall mu_r 300", kFilamentCurrents, false, 0},
        {"filament model, saturable wall", kFilamentCurrents, true, 0},
        {"filament model, saturable wall, conductor off centre", kFilamentCurrents, true, 12 * kMm},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Section s(k.saturable ? 1 : 300, k.saturable);
        s.fea.m_iCurrentDensity = k.model;
        if (k.model == kFilamentCurrents) s.fea.m_nConduitSlices = 40;  // a small filament inversion
        s.phase.m_dCenterX = k.offset;
        ASSERT_EQ(s.fea.RunInductanceAnalysis(0), 1) << s.AllMessages().GetString();
        double r[2];
        for (int i = 0; i < 2; i++) {
            const double current = i ? 2.0 : 0.0;
            ASSERT_EQ(s.fea.RunInductanceAnalysisAlternating(current), 1) << s.AllMessages().GetString();
            ASSERT_EQ(s.fea.ComputeResistanceMatrix(current), 1) << s.AllMessages().GetString();
            r[i] = s.fea.m_cMatrixR[1][1];
        }
        EXPECT_NEAR(r[0], r[1], 1e-3 * r[1]);
    }
}
