// The fields a solved cross-section shows at points and along paths.
#include "SolveSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvetest;

namespace {

// The conductor centred in the conduit at y = 1 m carrying +I, the wall returning it; solved on the
// default mesh.
struct SolvedCoax {
    Section s;
    double current;
    SolvedCoax(double wallMu, bool saturable, double current) : s(wallMu, saturable), current(current)
    {
        EXPECT_EQ(s.fea.PrepareModel(), 1);
        s.phase.m_dSourceCurrent = current;
        s.conduit.m_dSourceCurrent = -current;
        int first = 1;
        EXPECT_EQ(s.fea.SolveFEM(first), 1) << s.AllMessages().GetString();
    }
    // The quantity at distance r from the centre in direction angle (radians).
    double At(int quantity, double r, double angle)
    {
        const double p[2] = {r * std::cos(angle), 1.0 + r * std::sin(angle)};
        return s.fea.EvaluateFieldMagnitude(p, quantity);
    }
    double EnclosedCurrent(double radius)
    {
        s.fea.m_iDisplayQuantity = kQuantityFieldIntensity;
        s.fea.m_iPathType = 1;
        const double centre[2] = {0, 1.0}, on[2] = {radius, 1.0};
        double value = 0;
        CString name, unit;
        EXPECT_EQ(s.fea.ComputeLineIntegral(centre, on, value, name, unit), 1);
        return value;
    }
};

// The uniform model gives every metal triangle I over the metal's meshed area: interpolated or not, J is
// that density everywhere in the conductor.
TEST(SolvedFieldValues, InterpolatedCurrentDensityIsTheConductorsUniformDensity)
{
    SolvedCoax c(1, false, 100);
    double area = 0;
    for (const CFeaTriangle* t : c.s.phase.m_vTriangles)
        if (t->m_dJ != 0) area += t->m_dArea;
    ASSERT_GT(area, 0);
    const double uniform = c.current / area;
    for (const int interpolation : {1, 0})
        for (const double r : {0.0, 0.3 * kA, 0.7 * kA, 0.95 * kA})
            for (const double angle : {0.1, 2.0, 4.0}) {
                SCOPED_TRACE(testing::Message()
                             << "interpolation " << interpolation << ", r " << r << ", angle " << angle);
                c.s.fea.m_bInterpolation = interpolation;
                EXPECT_NEAR(c.At(kQuantityCurrentDensity, r, angle), uniform, 0.01 * uniform);
            }
}

}  // namespace
