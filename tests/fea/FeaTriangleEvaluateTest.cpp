/*
 * Checks what one triangular element reports at an inner point, along a direction and at its
 * corners, against values worked out by hand. Element builds an engine, three vertices and the
 * triangle, and fills the solution from a known linear potential, which linear shape functions
 * reproduce exactly. The tests then set element, corner or vertex values directly and switch the
 * engine between magnetic and electric field and between interpolated and constant values.
 * EvaluateAt and EvaluateProjectedAt take the quantity as an argument, while GetVertexValue takes
 * it from the engine, so m_iDisplayQuantity must be set before that call.
 */
#include "fea/ConduitFEA.h"
#include "fea/FeaTriangle.h"
#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One triangle of an engine whose corners carry states 0, 1, 2 (or -1), with the solution A = 1 + 3x - 2y.
struct Element {
    CConduitFEA fea{nullptr};
    CFeaVertex v[3] = {CFeaVertex(&fea, 0, 0), CFeaVertex(&fea, 0.01, 0), CFeaVertex(&fea, 0, 0.01)};
    CFeaTriangle t{&fea};
    // `state2` is the state of the third corner; -1 makes it constrained and leaves two free
    // states. The vertices must be attached before SetupGeometry, which works from their
    // positions.
    Element(int field, int state2 = 2)
    {
        fea.m_iComputedField = field;
        for (int k = 0; k < 3; k++) t.m_pVertex[k] = &v[k];
        EXPECT_EQ(t.SetupGeometry(), 1);
        t.m_iState[0] = 0;
        t.m_iState[1] = 1;
        t.m_iState[2] = state2;
        fea.m_nFreeStates = state2 == 2 ? 3 : 2;
        for (const CFeaVertex& c : v) fea.m_vSolution.push_back(Linear(c.m_dX, c.m_dY));
    }
    static double Linear(double x, double y) { return 1 + 3 * x - 2 * y; }
};

TEST(FeaTriangleEvaluate, PotentialFromTheCorners)
{
    // With legs of 0.01 the corner weights at this point are 0.3, 0.3 and 0.4, and the potential
    // is 1 + 0.009 - 0.008 = 1.001.
    const double p[2] = {0.003, 0.004};
    {
        Element e(1);
        EXPECT_NEAR(e.t.EvaluateAt(p, 0), Element::Linear(p[0], p[1]), 1e-12);
        e.fea.m_bInterpolation = 0;  // A is always interpolated
        EXPECT_NEAR(e.t.EvaluateAt(p, 0), Element::Linear(p[0], p[1]), 1e-12);
        e.fea.m_iDisplayQuantity = kQuantityVectorPotential;
        EXPECT_NEAR(e.t.GetVertexValue(1), Element::Linear(0.01, 0), 1e-12);
    }
    {
        // A constrained corner of the magnetic problem holds 0.
        Element e(1, -1);
        const double n2 = e.t.ShapeFunction(2, p[0], p[1]);
        // The third corner would have given 0.98 with weight 0.4. Holding 0 instead, it lowers the
        // result from 1.001 to 0.609.
        EXPECT_NEAR(e.t.EvaluateAt(p, 0), Element::Linear(p[0], p[1]) - n2 * Element::Linear(0, 0.01), 1e-12);
        e.fea.m_iDisplayQuantity = kQuantityVectorPotential;
        EXPECT_EQ(e.t.GetVertexValue(2), 0);
    }
    {
        // A constrained corner of the electric problem holds its given value.
        Element e(0, 2);
        // With two free states, state 2 is the first constrained one and takes m_vSource[0]. The
        // potential becomes 1.001 + 0.4 * (7.5 - 0.98) = 3.609.
        e.fea.m_nFreeStates = 2;
        e.fea.m_nTotalStates = 3;
        e.fea.m_vSource = {7.5};
        const double n2 = e.t.ShapeFunction(2, p[0], p[1]);
        const double expected = Element::Linear(p[0], p[1]) + n2 * (7.5 - Element::Linear(0, 0.01));
        double v = 0;
        EXPECT_EQ(e.t.PotentialAt(p, v), 1);
        EXPECT_NEAR(v, expected, 1e-12);
        EXPECT_NEAR(e.t.EvaluateAt(p, 3), expected, 1e-12);
        e.fea.m_iDisplayQuantity = kQuantityScalarPotential;
        EXPECT_EQ(e.t.GetVertexValue(2), 7.5);
    }
}

TEST(FeaTriangleEvaluate, CurrentDensityPermeabilityAndPermittivity)
{
    const double p[2] = {0.002, 0.002};
    struct Case {
        const char* name;
        int field, interpolation, nonlinear;
        double j;
        int quantity;
        double at, projected;
    };
    // Vertex averages, as the solve leaves them: J 10, 20, 30 (each of two triangles); permeability 100, 200,
    // 400 mu0.
    Element probe(1);
    // The weights at (0.002, 0.002) are 0.6, 0.2 and 0.2, which gives J = 6 + 4 + 6 = 16 and a
    // relative permeability of 60 + 40 + 80 = 180.
    const double n[3] = {probe.t.ShapeFunction(0, p[0], p[1]), probe.t.ShapeFunction(1, p[0], p[1]),
                         probe.t.ShapeFunction(2, p[0], p[1])};
    const double jInterpolated = 10 * n[0] + 20 * n[1] + 30 * n[2];
    const double muInterpolated = 100 * n[0] + 200 * n[1] + 400 * n[2];
    // The direction does not matter for these scalars. The two results differ only where the
    // quantity belongs to the other field: EvaluateAt gives 0 there, EvaluateProjectedAt still
    // gives the element's value. An element without current stays at 0 whatever its vertices hold.
    const Case cases[] = {
        {"J, element value", 1, 0, 0, 5, 6, 5, 5},
        {"J, vertex averages", 1, 1, 0, 5, 6, jInterpolated, jInterpolated},
        {"J zero in the element", 1, 1, 0, 0, 6, 0, 0},
        {"mu_r linear", 1, 1, 0, 0, 7, 50, 50},
        {"mu_r nonlinear, element value", 1, 0, 1, 0, 7, 50, 50},
        {"mu_r nonlinear, vertex averages", 1, 1, 1, 0, 7, muInterpolated, muInterpolated},
        {"eps_r magnetic", 1, 1, 0, 0, 8, 0, 3.5},
        {"eps_r electric", 0, 1, 0, 0, 8, 3.5, 3.5},
        {"mu_r electric", 0, 1, 0, 0, 7, 0, 50},
        {"no such quantity", 1, 1, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        Element e(c.field);
        e.fea.m_bInterpolation = c.interpolation;
        e.t.m_bNonlinear = c.nonlinear;
        e.t.m_dJ = c.j;
        e.t.m_dMu = 50 * kMu0;
        e.t.m_dEpsilon = 3.5 * kEps0;
        const double js[3] = {10, 20, 30}, mus[3] = {100, 200, 400};
        for (int k = 0; k < 3; k++) {
            // The sum already holds the average at this stage, so a sum of 10 with a count of 2
            // must contribute 10, not 5.
            e.v[k].m_dCurrentDensitySum = js[k];
            e.v[k].m_nCurrentDensityCount = 2;
            e.v[k].m_dAbsPermeability = mus[k] * kMu0;
        }
        const double d[2] = {0.6, 0.8};
        EXPECT_NEAR(e.t.EvaluateAt(p, c.quantity), c.at, 1e-9) << c.name;
        EXPECT_NEAR(e.t.EvaluateProjectedAt(p, d, c.quantity), c.projected, 1e-9) << c.name;
    }
}

TEST(FeaTriangleEvaluate, FluxDensityAndFieldMagnitudesAndProjections)
{
    Element e(1);
    e.fea.m_bInterpolation = 0;
    e.t.m_dElemB[0] = 0.3;
    e.t.m_dElemB[1] = -0.4;
    e.t.m_dElemH[0] = 30;
    e.t.m_dElemH[1] = 40;
    const double p[2] = {0.002, 0.003}, d[2] = {1, 0};
    // The components 0.3 and -0.4 have magnitude 0.5, and their projection on the x axis is 0.3. H
    // gives 50 from 30 and 40.
    EXPECT_NEAR(e.t.EvaluateAt(p, 1), 0.5, 1e-12);
    EXPECT_NEAR(e.t.EvaluateProjectedAt(p, d, 1), 0.3, 1e-12);
    EXPECT_NEAR(e.t.EvaluateAt(p, 2), 50, 1e-12);
    for (int k = 0; k < 3; k++) {
        // Corner arrays hold the three x components first, then the three y components.
        e.t.m_dCornerB[k] = 0.6;
        e.t.m_dCornerB[3 + k] = 0.8;
    }
    e.fea.m_iDisplayQuantity = kQuantityFluxDensity;
    // Interpolation is still off, yet the corner value comes from the corner array: 1.0 from 0.6
    // and 0.8, not the element's 0.5.
    EXPECT_NEAR(e.t.GetVertexValue(1), 1.0, 1e-12);
    e.fea.m_bInterpolation = 1;  // corner values, equal here
    EXPECT_NEAR(e.t.EvaluateAt(p, 1), 1.0, 1e-12);
}

TEST(FeaTriangleEvaluate, ElectricFieldsAndCornerMagnitudes)
{
    Element e(0);
    const double p[2] = {0.001, 0.002};
    e.t.m_dElemE[0] = 3;
    e.t.m_dElemE[1] = 4;
    const double ex[3] = {1, 2, 3}, ey[3] = {0, 0, 6};
    for (int k = 0; k < 3; k++) {
        e.t.m_dCornerE[k] = ex[k];
        e.t.m_dCornerE[3 + k] = ey[k];
    }
    double v[2];
    e.fea.m_bInterpolation = 0;
    e.t.ElectricFieldAt(p, v);
    EXPECT_EQ(v[0], 3);
    EXPECT_NEAR(e.t.EvaluateAt(p, 4), 5, 1e-12);
    const double d[2] = {0, 1};
    EXPECT_NEAR(e.t.EvaluateProjectedAt(p, d, 4), 4, 1e-12);
    e.fea.m_bInterpolation = 1;
    e.t.ElectricFieldAt(p, v);
    EXPECT_NEAR(v[0], e.t.Interpolate(ex, p), 1e-12);
    EXPECT_NEAR(v[1], e.t.Interpolate(ey, p), 1e-12);
    e.fea.m_iDisplayQuantity = kQuantityElectricField;
    // Corner 2 holds the components 3 and 6, while the element's own field is (3, 4); the
    // magnitude must come from the corner.
    EXPECT_NEAR(e.t.GetVertexValue(2), std::hypot(3.0, 6.0), 1e-12);
    e.fea.m_iDisplayQuantity = kQuantityPermeability;
    EXPECT_EQ(e.t.GetVertexValue(0), 0);
    // With a computed field that is neither 0 nor 1, the electric field reads 0 although the
    // element still holds values.
    e.fea.m_iComputedField = 2;
    EXPECT_EQ(e.t.EvaluateAt(p, 4), 0);
}

}  // namespace
