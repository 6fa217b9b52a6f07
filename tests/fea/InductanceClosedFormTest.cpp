// The closed-form inductance matrices used without a model.
#include "SolveSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvetest;

TEST(AnalyticInductance, TwoWiresAndAConduitListedFirst)
{
    Section s;
    static std::vector<CString> spoken;
    spoken.clear();
    s.fea.m_pfnSpeak = [](void*, const char* text) { spoken.push_back(text); };
    s.phase.m_dRadius = s.ground.m_dRadius = 5 * kMm;
    s.phase.m_dCenterX = -10 * kMm;
    s.ground.m_dCenterX = 10 * kMm;
    s.Use({&s.phase, &s.ground});
    ASSERT_EQ(s.fea.ComputeAnalyticInductanceMatrix(), 1);
    const double self = 2e-7 * std::log(0.1 / (0.005 * std::exp(-0.25)));
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[0][0], self);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[1][1], self);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[0][1], 2e-7 * std::log(5.0));
    EXPECT_NEAR(s.LoopInductance(), 6.5452e-7, 1e-10);
    // The coax form did not apply, which is said when speech is on.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], "Analytic Mode 2");

    // Off-centre, the coax form does not apply; a conduit listed first shares its own entry.
    s.phase.m_dCenterX = 5 * kMm;
    s.Use({&s.conduit, &s.phase});
    ASSERT_EQ(s.fea.ComputeAnalyticInductanceMatrix(), 1);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[0][0], 2e-7 * std::log(0.1 / kC));
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[0][1], s.fea.m_cMatrixL[0][0]);
    EXPECT_DOUBLE_EQ(s.fea.m_cMatrixL[1][0], s.fea.m_cMatrixL[0][0]);

    CConduitSection second{&s.fea};
    s.Use({&s.phase, &s.conduit, &second});
    EXPECT_EQ(s.fea.ComputeAnalyticInductanceMatrix(), 0);
    EXPECT_EQ(s.messages.back(), "More than one conduit not supported");
}

TEST(AnalyticInductance, OverlappingConductorsAreRefused)
{
    // Outer radii 5.25 + 1.5 mm each: touching at 13.5 mm apart (within the vertex tolerance) is a sound
    // bundle; closer, the mutual term is meaningless, and at one centre it is infinite.
    struct Case {
        double distanceMm;
        bool accepted;
    };
    for (const Case& c : {Case{13.5, true}, Case{13.45, true}, Case{13.3, false}, Case{5, false}, Case{0, false}}) {
        SCOPED_TRACE(c.distanceMm);
        Section s;
        s.ground.m_dCenterX = c.distanceMm * kMm;
        s.Use({&s.phase, &s.ground});
        ASSERT_EQ(s.fea.ComputeAnalyticInductanceMatrix(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(std::isfinite(s.LoopInductance()));
            EXPECT_TRUE(s.messages.empty()) << s.AllMessages().GetString();
        } else {
            ASSERT_FALSE(s.messages.empty());
            EXPECT_EQ(s.messages.back(), "Conductors A and G overlap");
        }
    }
}

TEST(AnalyticInductance, CoaxCountsTheWallsAirShareOnce)
{
    // The conductor's self entry has the wall's extra permeability only; the loop is the closed form and
    // does not depend on the list order.
    const double D = 0.1, lbc = std::log(kB / kC);
    for (double mr : {1.0, 300.0}) {
        for (bool conduitFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mu_r " << mr << (conduitFirst ? ", conduit first" : ""));
            Section s(mr);
            if (conduitFirst) s.Use({&s.conduit, &s.phase});
            ASSERT_EQ(s.fea.ComputeAnalyticInductanceMatrix(), 1);
            const int w = conduitFirst ? 1 : 0, c = 1 - w;
            const CMatrix& L = s.fea.m_cMatrixL;
            EXPECT_NEAR(L[w][w], 2e-7 * (std::log(D / kA) + 0.25 + (mr - 1) * lbc), 1e-15);
            EXPECT_NEAR(L[w][c], 2e-7 * (std::log(D / kB) + mr * (0.5 - kC * kC * lbc / (kB * kB - kC * kC))), 1e-15);
            EXPECT_EQ(L[w][c], L[c][w]);
            EXPECT_NEAR(L[w][w] + L[c][c] - 2 * L[w][c], CoaxLoop(mr), 1e-15);
        }
    }
    EXPECT_NEAR(CoaxLoop(1), 3.7706e-7, 1e-11);
    EXPECT_NEAR(CoaxLoop(300), 1.4695e-6, 1e-10);
    EXPECT_NEAR(CoaxLoop(1000), 4.0270e-6, 1e-10);
}
