// The fields a solved cross-section shows at points and along paths: the current density of the
// conductor, H in the bore up to the steel wall and the current a circle in the bore encloses.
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

// In the bore of a centred conductor H 2 pi r = I at every radius, up to the steel wall: the corner fields of
// the air next to the wall come from the air alone, though the steel's H beside them is far lower. Nearer the
// conductor the coarse mesh around it, not the wall, sets the accuracy.
TEST(SolvedFieldValues, AmperesLawHoldsInTheBoreUpToTheSteelWall)
{
    struct Case {
        const char* name;
        double wallMu;
        bool saturable;
        double current;
    };
    const Case cases[] = {
        {"linear steel mu_r 1000", 1000, false, 1000},
        {"saturable steel at 100 A", 1, true, 100},
        {"saturable steel at 1414 A", 1, true, 1414},
    };
    // The meshed bore is a polygon of 100 sides inscribed in the circle: its sagitta is 13 um.
    const double inside = kC * (1 - std::cos(kPi / 100)) + 1e-6;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SolvedCoax c(k.wallMu, k.saturable, k.current);
        for (const double r :
             {12 * kMm, 15 * kMm, 20 * kMm, 23.5 * kMm, 25 * kMm, 25.8 * kMm, 26.2 * kMm, kC - 2 * inside}) {
            SCOPED_TRACE(r);
            EXPECT_NEAR(c.EnclosedCurrent(r), k.current, 0.01 * k.current);
            for (const double angle : {0.0, 0.7, 2.5, 4.4}) {
                const double at = std::min(r, kC - inside);
                const double h = k.current / (2 * kPi * at);
                EXPECT_NEAR(c.At(kQuantityFieldIntensity, at, angle), h, 0.02 * h) << angle;
            }
        }
    }
}

}  // namespace
