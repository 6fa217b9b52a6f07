// The minimum-degree ordering of the engine's own magnetic system (the default section: phase conductor
// in the saturable conduit, earth path on) against the first implementation, kept as the oracle.
#include "MinimumDegreeOracle.h"
#include "SolveSection.h"

#include <gtest/gtest.h>

using namespace solvetest;

namespace {

TEST(EngineOrdering, MagneticSystemGetsTheOraclesOrder)
{
    Section s(1000, true);
    s.fea.m_iCurrentDensity = 1;
    s.fea.m_bEarthPath = 1;
    ASSERT_EQ(s.fea.RunInductanceAnalysis(1000), 1) << s.AllMessages().GetString();
    ASSERT_GT(s.fea.m_nFreeStates, 1000);
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted lists" : "unsorted lists");
        std::vector<CSpatrixEntry> entries;
        for (const CSpatrixEntry* e : s.fea.m_vMatrixEntries) entries.emplace_back(e->row, e->column, 1.0);
        std::vector<CSpatrixEntry*> pointers;
        for (CSpatrixEntry& e : entries) pointers.push_back(&e);
        CSpatrix m;
        ASSERT_EQ(m.SpatrixCreate(s.fea.m_nFreeStates, pointers), 1);
        const std::vector<int> expected = oracle::MinimumDegree(m, sorted);
        ASSERT_EQ(sorted ? m.OrderMinimumDegreeSorted() : m.OrderMinimumDegree(), 1);
        ASSERT_EQ(static_cast<int>(expected.size()), m.nDimension);
        int differing = -1;
        for (int i = 0; i < m.nDimension && differing < 0; ++i)
            if (m.RowNewToOld(i) != expected[i]) differing = i;
        EXPECT_EQ(differing, -1) << "first different choice at this step of " << m.nDimension;
    }
}

}  // namespace
