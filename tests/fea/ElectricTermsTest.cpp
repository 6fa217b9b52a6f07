// The components' terms of the electric problem: given values at the constrained states and a
// conductor's coupling entries.
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaTriangle.h"
#include "fea/FeaVertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A conductor and one triangle on an engine that never solves. With 10 free and 3 constrained
// states, the constrained ones are numbered 10, 11 and 12, and these are the states given to the
// three corners.
struct Electric : ::testing::Test {
    std::vector<CString> messages;
    CConduitFEA fea{this};
    CConductorSection phase{&fea};
    CFeaVertex v[3];
    CFeaTriangle t{&fea};
    void SetUp() override
    {
        fea.m_pfnMessage = [](void* owner, const char* text) {
            static_cast<Electric*>(owner)->messages.push_back(text);
        };
        fea.m_nFreeStates = 10;
        fea.m_nConstrainedStates = 3;
        phase.m_sPhaseName = "PHASE_A";
        phase.m_dSourceCurrent = 7.5;
        for (int k = 0; k < 3; ++k) {
            v[k].m_iState = 10 + k;
            phase.m_vVertices.push_back(&v[k]);
            t.m_iState[k] = 10 + k;
        }
        t.m_dSigma = 6e7;
        t.m_dArea = 3e-6;
    }
};

TEST_F(Electric, ConstrainedStatesTakeTheSourceCurrent)
{
    std::vector<double> values(3, 0.0);
    // A state's place in `values` is its number less the 10 free states, so states 10 to 12 fill
    // places 0 to 2.
    EXPECT_EQ(phase.SetStateValues(values), 1);
    EXPECT_EQ(values, (std::vector<double>{7.5, 7.5, 7.5}));
    EXPECT_TRUE(messages.empty());

    // Both ends of the range are tried: 4 lies below the first constrained state, and 13 is 10 +
    // 3, one past the last. Each must be refused, as its place would fall outside `values`.
    v[1].m_iState = 4;  // a free state
    EXPECT_EQ(phase.SetStateValues(values), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Phase A Conductor State Index Out of Range (4)");
    v[1].m_iState = 13;  // past the constrained states
    EXPECT_EQ(phase.SetStateValues(values), 0);
}

TEST_F(Electric, ConductorCouplesItsTrianglesAndTheConduitNothing)
{
    std::vector<CSpatrixEntry> plus, minus;
    EXPECT_EQ(phase.AddCurrentCouplingTerms(5, plus, minus), 0);  // no triangles yet
    phase.m_vTriangles.push_back(&t);
    EXPECT_EQ(phase.AddCurrentCouplingTerms(5, plus, minus), 1);
    ASSERT_EQ(plus.size(), 3u);
    ASSERT_EQ(minus.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // The row is the number passed in. The column is the corner's state plus 2, so state 10
        // couples in column 12.
        EXPECT_EQ(plus[k].row, 5);
        EXPECT_EQ(plus[k].column, 12 + k);
        // Conductivity times area, shared equally by three corners: 6e7 * 3e-6 / 3 = 60. The
        // second list gets the same terms with the opposite sign.
        EXPECT_DOUBLE_EQ(plus[k].value, 60.0);
        EXPECT_DOUBLE_EQ(minus[k].value, -60.0);
    }
    phase.m_vTriangles.clear();
    CConduitSection conduit{&fea};
    conduit.m_vTriangles.push_back(&t);
    // The conduit gets the same triangle, so the 0 comes from the kind of section and not from a
    // lack of triangles. The lists still hold the conductor's terms and must not grow.
    EXPECT_EQ(conduit.AddCurrentCouplingTerms(5, plus, minus), 0);
    EXPECT_EQ(plus.size(), 3u);
    conduit.m_vTriangles.clear();
}

}  // namespace

#include "SolveSection.h"

namespace {

// The mesh generator's records point at one run's arrays only while it runs.
TEST(MeshGeneratorRecords, EmptyBetweenRuns)
{
    solvetest::Section s;
    // The run must succeed first, because records that had never been filled would be empty too.
    ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
    for (const triangulateio* io : {&s.fea.m_cMeshIn, &s.fea.m_cMeshOut}) {
        EXPECT_EQ(io->pointlist, nullptr);
        EXPECT_EQ(io->trianglelist, nullptr);
        EXPECT_EQ(io->segmentlist, nullptr);
        EXPECT_EQ(io->numberofpoints, 0);
        EXPECT_EQ(io->numberoftriangles, 0);
    }
}

}  // namespace
