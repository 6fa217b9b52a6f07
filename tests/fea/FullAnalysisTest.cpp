// The full analysis of the engine's own test current: the inductance analysis at that current, then the
// displays and the results-changed callback; a failed model reports and changes nothing it announces.
#include "SolveSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvetest;

namespace {

int g_resultsChanged = 0;
void CountResultsChanged(void*) { ++g_resultsChanged; }

TEST(FullAnalysis, InductanceAtTheExcitationCurrentThenTheCallback)
{
    // The saturable wall makes the matrix depend on the current, so the test current is seen to be used.
    const double current = 300;
    Section reference(1000, true);
    ASSERT_EQ(reference.fea.RunInductanceAnalysis(current), 1) << reference.AllMessages().GetString();
    Section other(1000, true);
    ASSERT_EQ(other.fea.RunInductanceAnalysis(3000), 1) << other.AllMessages().GetString();
    ASSERT_GT(std::fabs(other.LoopInductance() - reference.LoopInductance()), 0.1 * reference.LoopInductance());

    Section s(1000, true);
    s.fea.m_dExcitationCurrent = current;
    s.fea.m_pfnResultsChanged = CountResultsChanged;
    g_resultsChanged = 0;
    ASSERT_EQ(s.fea.RunFullAnalysis(), 1) << s.AllMessages().GetString();
    EXPECT_EQ(g_resultsChanged, 1);
    ASSERT_EQ(s.fea.m_cMatrixL.nRows, 2);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            EXPECT_NEAR(s.fea.m_cMatrixL[i][j], reference.fea.m_cMatrixL[i][j], 1e-9 * reference.fea.m_cMatrixL[0][0])
                << i << "," << j;
    EXPECT_EQ(s.phase.m_cPhasorCurrent, current);

    // An unknown current-density model fails with its message, before anything is announced.
    s.fea.m_iCurrentDensity = 7;
    EXPECT_EQ(s.fea.RunFullAnalysis(), 0);
    EXPECT_EQ(g_resultsChanged, 1);
    EXPECT_TRUE(s.Said("Invalid m_iCurrentDensity")) << s.AllMessages().GetString();
}

}  // namespace
