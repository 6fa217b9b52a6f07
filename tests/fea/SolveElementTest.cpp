// The saturable reluctivity and the magnetostatic element on hand-made triangles.
#include "SolveSection.h"

#include "libraries/ConductorSize.h"
#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace solvetest;

namespace {

// Each call returns a separate record with the same curve and a relative permeability of 1000. The
// region test needs this, since it tells two saturable materials apart although their curves are
// equal.
CMaterial TestCurveMaterial()
{
    CMaterial m;
    m.m_sName = "SATSTEEL";
    SetTestCurve(m);
    return m;
}

// A triangle of the engine over three vertices of its own, corners counter-clockwise.
struct HandTriangle {
    // The triangle points to the vertices and the engine of the same object, so a HandTriangle
    // must not be copied: the copy's triangle would still use the original's corners.
    CConduitFEA fea{nullptr};
    CFeaVertex v[3];
    CFeaTriangle t{&fea};

    HandTriangle(const double xy[6], const int states[3], CMaterial* material)
    {
        for (int k = 0; k < 3; k++) {
            v[k] = CFeaVertex(&fea, xy[2 * k], xy[2 * k + 1]);
            v[k].m_iState = states[k];
            t.m_pVertex[k] = &v[k];
            // A state of 0 or more is an index into the solution, and -1 marks a corner that is
            // not free. The triangle holds its own copy beside the vertex.
            t.m_iState[k] = states[k];
        }
        t.m_pMaterial = material;
        // Passing no material makes a linear triangle of air; a material makes the triangle follow
        // its saturation curve.
        t.m_bNonlinear = material != nullptr;
        EXPECT_EQ(t.SetupGeometry(), 1);
        fea.m_nFreeStates = 3;
        // Three zero potentials mean zero flux density until a test writes others, and they allow
        // states up to 2.
        fea.m_vSolution.assign(3, 0.0);
        fea.m_bVariablePermeability = 1;
    }
};

// A scalene triangle, in metres. Twice its area is 1.2e-3 * 0.9e-3 - 0.1e-3 * 0.3e-3 = 1.05e-6 m²,
// which is positive, so the corners run counter-clockwise.
const double kCorners[6] = {0.0, 0.0, 1.2e-3, 0.1e-3, 0.3e-3, 0.9e-3};
const int kFree[3] = {0, 1, 2};

}  // namespace

// Tests flux densities within each branch and on both sides of the two joints, where a wrong
// comparison would pick the neighbouring formula. For each one it checks the value against the
// curve and the derivative against a difference quotient.
TEST(Reluctivity, BranchesAndDerivativesOfTheTestCurve)
{
    const CMaterial m = TestCurveMaterial();
    const double* p = m.m_dSatPermParam;
    // Where the curve's linear piece ends and its saturated piece starts.
    const double kneeStart = m.KneeFluxDensity(), kneeEnd = m.SaturationFluxDensity();
    // p[1] and p[2] are the field strengths at which the knee starts and ends; the curve turns
    // them into flux densities, by which the branches are chosen.
    EXPECT_NEAR(kneeStart, CurveB(m, p[1]), 1e-15 * kneeStart);  // 0.628 T
    EXPECT_NEAR(kneeEnd, CurveB(m, p[2]), 1e-15 * kneeEnd);      // 1.5 T
    enum Branch { kLinear, kKnee, kSaturated };
    struct Case {
        double b;
        Branch branch;
    };
    const Case cases[] = {
        {0.0, kLinear},
        {0.3, kLinear},
        {std::nextafter(kneeStart, 0.0), kLinear},
        {kneeStart, kKnee},  // the linear test is strict
        {1.0, kKnee},
        {std::nextafter(kneeEnd, 0.0), kKnee},
        {kneeEnd, kSaturated},
        {2.5, kSaturated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b = " << c.b);
        // Starting with not-a-number shows that the derivative is written in each branch, the
        // linear one included.
        double g = std::numeric_limits<double>::quiet_NaN();
        const double nu = CFeaTriangle::Reluctivity(&m, c.b, &g);
        ASSERT_TRUE(std::isfinite(nu) && std::isfinite(g));
        if (c.branch == kLinear) {
            EXPECT_EQ(nu, 1.0 / 1000);
            EXPECT_EQ(g, 0.0);
            continue;
        }
        // The reluctivity inverts the curve: H = nu b / mu0 lies on it.
        EXPECT_NEAR(CurveB(m, nu * c.b / kMu0), c.b, 1e-9 * c.b);
        if (c.branch == kKnee) {
            EXPECT_NE(g, 0.0);
        } else {
            // In saturation the curve is B = mu0 (p0 H + p6). With H = nu b / mu0 this gives nu =
            // (b - mu0 p6) / (p0 b).
            EXPECT_DOUBLE_EQ(nu, (c.b - kMu0 * p[6]) / (p[0] * c.b));
        }
        // The derivative matches a central difference taken inside the branch.
        const double h = 1e-7;
        // The curve has a joint at each end of the knee, and a difference across it would mix two
        // slopes. So b = kneeStart is moved to kneeStart + 2h, and b = kneeEnd to kneeEnd + 10h,
        // which keeps both sample points in one branch.
        const double b0 =
            c.branch == kKnee ? std::clamp(c.b, kneeStart + 2 * h, kneeEnd - 2 * h) : std::max(c.b, kneeEnd + 10 * h);
        const double fd = (CFeaTriangle::Reluctivity(&m, b0 + h) - CFeaTriangle::Reluctivity(&m, b0 - h)) / (2 * h);
        double g0;
        // The derivative is asked for again at b0, since the one above belongs to c.b, which may
        // lie on a joint.
        CFeaTriangle::Reluctivity(&m, b0, &g0);
        EXPECT_NEAR(g0, fd, 1e-5 * std::fabs(fd) + 1e-12);
    }
    // No material is air, and a curve with p1 = 0 is no curve: linear at any flux density.
    EXPECT_EQ(CFeaTriangle::Reluctivity(nullptr, 3.0), 1.0);
    CMaterial linear = m;
    linear.m_dSatPermParam[1] = 0;
    EXPECT_EQ(CFeaTriangle::Reluctivity(&linear, 3.0), 1.0 / 1000);
}

// Each row alters the test curve in one or two parameters and says whether a solve may use the
// result. "No curve" counts as usable, because a material with p1 = 0 is simply linear.
TEST(Reluctivity, CurveValidation)
{
    struct Change {
        int index;
        double value;
    };  // index 7: the permeability
    struct Case {
        const char* name;
        std::vector<Change> changes;
        bool usable;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"test curve", {}, true},
        {"no curve", {{1, 0}}, true},
        {"p0 zero (the saturated branch divides by it)", {{0, 0}}, false},
        {"p3 zero (the knee divides by it)", {{3, 0}}, false},
        {"knee without a real root below saturation", {{6, 2e6}}, false},
        {"knee falling before p2", {{3, -0.04}, {6, 3e5}}, false},
        {"knee starting at a negative H (negative reluctivity)", {{5, 6e5}}, false},
        {"not finite", {{6, nan}}, false},
        {"permeability not positive", {{7, -1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new material for each row, so changes do not add up.
        CMaterial m = TestCurveMaterial();
        for (const Change& ch : c.changes) {
            // Index 7 does not belong to the curve's parameters; it redirects the change to the
            // material's permeability.
            if (ch.index == 7)
                m.m_dPermeability = ch.value;
            else
                m.m_dSatPermParam[ch.index] = ch.value;
        }
        EXPECT_EQ(CFeaTriangle::IsSaturationCurveUsable(&m), c.usable);
    }
}

// Every solver takes the permeability by the material's one rule: the triangles and vertices of the field
// engine, the conductor models (which add their own floor of 1) and a section's library data.
TEST(Permeability, EverySolverTakesTheMaterialsRule)
{
    struct Case {
        double mr, used;
    };
    // Zero and negative values are replaced by 1, while 0.5 is kept. Only the conductor models
    // lift 0.5 further, to max(1, 0.5) = 1.
    const Case cases[] = {{1000, 1000}, {0.5, 0.5}, {0, 1}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mr);
        CMaterial m;
        m.m_dPermeability = c.mr;
        EXPECT_EQ(m.RelPermeability(), c.used);
        EXPECT_EQ(CMaterial::RelPermeability(&m), c.used);
        CFeaTriangle t;
        t.m_pMaterial = &m;
        // Sets the reluctivity and the permeability together: for 1000 they are 0.001 and 1000
        // mu0.
        t.SetupMaterialConstants();
        EXPECT_EQ(t.m_dNuR, 1 / c.used);
        EXPECT_EQ(t.m_dMu, c.used * kMu0);
        EXPECT_EQ(CFeaTriangle::Reluctivity(&m, 1.0), 1 / c.used);
        CFeaVertex v;
        v.m_pMaterial = &m;
        // Besides preparing the boundary directions, this call gives the vertex its absolute
        // permeability, which is why it is tested here.
        ASSERT_EQ(v.PrepareBoundary(), 1);
        EXPECT_EQ(v.m_dAbsPermeability, kMu0 * c.used);
        EXPECT_EQ(CConductorSize::ModelPermeability(&m), std::max(1.0, c.used));
    }
    EXPECT_EQ(CMaterial::RelPermeability(nullptr), 1.0);  // air
    EXPECT_EQ(CConductorSize::ModelPermeability(nullptr), 1.0);
}

// The material answers for its curve; a triangle of air or of a material without a followed curve has none
// to refuse.
TEST(Reluctivity, OnlyACurveWithBothEndsIsFollowed)
{
    struct Case {
        const char* name;
        double p1, p2;
        bool follows;
    };
    // In this table -1 means "keep the test curve's value" and 0 removes that end of the curve.
    const Case cases[] = {{"test curve", -1, -1, true},
                          {"no curve", 0, 0, false},
                          {"p1 alone", -1, 0, false},
                          {"p2 alone", 0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMaterial m = TestCurveMaterial();
        if (c.p1 >= 0) m.m_dSatPermParam[1] = c.p1;
        if (c.p2 >= 0) m.m_dSatPermParam[2] = c.p2;
        EXPECT_EQ(m.FollowsSaturationCurve(), c.follows);
        // The two checks answer different questions. The material says whether it has a curve that
        // can be followed, so without one the answer is false; the triangle's check only says
        // whether there is something to refuse, so it is true in all four rows.
        EXPECT_EQ(m.IsSaturationCurveUsable(), c.follows);
        EXPECT_TRUE(CFeaTriangle::IsSaturationCurveUsable(&m));
        // Without both ends even 5 T gives the constant reluctivity 1 / 1000.
        if (!c.follows) { EXPECT_EQ(CFeaTriangle::Reluctivity(&m, 5.0), 1 / m.m_dPermeability); }
    }
    EXPECT_TRUE(CFeaTriangle::IsSaturationCurveUsable(nullptr));
}

TEST(Element, AssemblyKeepsOnlyFreeCornerPairs)
{
    CMaterial steel = TestCurveMaterial();
    // The middle corner is fixed. Of the nine corner pairs only those between corners 0 and 2
    // remain, at positions 0, 2, 6 and 8 of m_pEntry, which makes four matrix entries.
    const int states[3] = {0, -1, 1};
    HandTriangle h(kCorners, states, &steel);
    h.t.AssembleElement();
    ASSERT_EQ(h.fea.m_vMatrixEntries.size(), 4u);
    // The solution is zero, so the flux density is zero too and the curve is on its linear piece.
    EXPECT_DOUBLE_EQ(h.t.m_dNuR, 1.0 / 1000);
    EXPECT_DOUBLE_EQ(h.t.m_dMu, 1000 * kMu0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            const CSpatrixEntry* e = h.t.m_pEntry[3 * i + j];
            if (i == 1 || j == 1) {
                EXPECT_EQ(e, nullptr);
                continue;
            }
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->row, states[i]);
            EXPECT_EQ(e->column, states[j]);
            // m_dK0 is the purely geometric matrix; the entry is that value times the relative
            // reluctivity of 0.001.
            EXPECT_DOUBLE_EQ(e->value, h.t.m_dK0[3 * i + j] / 1000);
        }
}

TEST(Element, FluxDensityIsTheCurlOfThePotential)
{
    // A = alpha x + beta y: B = (dA/dy, -dA/dx), so H circulates counter-clockwise around a peak of A.
    HandTriangle h(kCorners, kFree, nullptr);
    // Expected flux density: (0.4, 0.7) T.
    const double alpha = -0.7, beta = 0.4;
    for (int k = 0; k < 3; k++) h.fea.m_vSolution[k] = alpha * h.v[k].m_dX + beta * h.v[k].m_dY;
    // Assembly comes first because it sets the triangle's permeability, which the gradient step
    // needs to turn B into H.
    h.t.AssembleElement();
    h.t.ComputeGradient();
    EXPECT_NEAR(h.t.m_dElemB[0], beta, 1e-12);
    EXPECT_NEAR(h.t.m_dElemB[1], -alpha, 1e-12);
    EXPECT_NEAR(h.t.m_dElemH[1], -alpha / kMu0, 1e-6);
    // m_dEnergy is B times H times the area, without a factor of one half: 0.65 / mu0 * 0.525e-6
    // m² = 0.27 J per metre.
    EXPECT_NEAR(h.t.m_dEnergy, (alpha * alpha + beta * beta) / kMu0 * h.t.m_dArea, 1e-12);
}

// The residual of an element is K(a) a, where K itself depends on the potentials a through the
// reluctivity. Its derivative therefore has a second term besides K, and the test compares the
// analytic Jacobian with central differences of the residual.
TEST(Element, JacobianIsTheDerivativeOfTheElementResidual)
{
    CMaterial steel = TestCurveMaterial();
    // Potentials giving |B| in the knee and in saturation.
    for (double scale : {1.0e-3, 2.2e-3}) {
        SCOPED_TRACE(scale);
        HandTriangle h(kCorners, kFree, &steel);
        const double a0[3] = {0.3 * scale, -0.5 * scale, 0.9 * scale};
        // Writes the potentials into the engine's solution and rebuilds the matrix for them. It
        // overwrites m_dK on the way, so anything still needed from there must be copied first.
        auto residual = [&](const double* a, double* r) {
            for (int k = 0; k < 3; k++) h.fea.m_vSolution[k] = a[k];
            h.t.ComputeStiffness(0);
            for (int i = 0; i < 3; i++) {
                r[i] = 0;
                for (int j = 0; j < 3; j++) r[i] += h.t.m_dK[3 * i + j] * a[j];
            }
        };
        double jac[9];
        for (int k = 0; k < 3; k++) h.fea.m_vSolution[k] = a0[k];
        // The argument 1 asks for the Jacobian and 0 for the plain secant matrix; both are
        // returned in m_dK. The solution has to hold a0 at this point.
        h.t.ComputeStiffness(1);
        std::copy(h.t.m_dK, h.t.m_dK + 9, jac);
        for (int j = 0; j < 3; j++) {
            double ap[3] = {a0[0], a0[1], a0[2]}, am[3] = {a0[0], a0[1], a0[2]};
            // The step follows the size of the potentials, 1e-10 for the first scale, so both
            // scales are differenced with similar relative accuracy.
            const double d = 1e-7 * scale;
            ap[j] += d;
            am[j] -= d;
            double rp[3], rm[3];
            residual(ap, rp);
            residual(am, rm);
            // The tolerance is taken from the row's diagonal, because an off-diagonal term may be
            // small or zero and would give no useful measure.
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(jac[3 * i + j], (rp[i] - rm[i]) / (2 * d), 1e-6 * std::fabs(jac[3 * i + i]));
        }
        // The Jacobian is symmetric to the bit, which lets the system take the symmetric factorisation,
        // and differs from the secant matrix.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < i; j++) EXPECT_EQ(jac[3 * i + j], jac[3 * j + i]);
        h.t.ComputeStiffness(0);
        // On the linear piece the derivative term vanishes and both matrices are equal, so this
        // also proves that the chosen potentials lie beyond it.
        EXPECT_GT(std::fabs(jac[0] - h.t.m_dK[0]), 1e-3 * std::fabs(jac[0]));
    }
}

TEST(Element, VertexAveragesStayWithinEachRegion)
{
    // Two saturable steel triangles (mu 1000 and 400 mu0) and one of air meet at P0. The steel's averages
    // weight the tangential H by mu; the air's corner at P0 keeps the air's own field, not the steel's.
    CMaterial steel = TestCurveMaterial();
    CConduitFEA fea{nullptr};
    CFeaVertex v[5] = {CFeaVertex(&fea, 0, 0), CFeaVertex(&fea, 1e-3, 0), CFeaVertex(&fea, 0, 1e-3),
                       CFeaVertex(&fea, -1e-3, -0.2e-3), CFeaVertex(&fea, 0.3e-3, -1e-3)};
    for (int k = 0; k < 5; k++) v[k].m_iState = k;
    fea.m_vSolution = {2e-4, -1e-4, 3e-4, 0.5e-4, 1.5e-4};
    fea.m_nFreeStates = 5;
    CFeaTriangle steelA{&fea}, steelB{&fea}, airTri{&fea};
    const struct {
        CFeaTriangle* t;
        int corners[3];
        double mu;
    } layout[] = {{&steelA, {0, 1, 2}, 1000}, {&steelB, {0, 4, 1}, 400}, {&airTri, {3, 0, 2}, 1}};
    for (const auto& l : layout) {
        for (int k = 0; k < 3; k++) {
            l.t->m_pVertex[k] = &v[l.corners[k]];
            l.t->m_iState[k] = l.corners[k];
        }
        if (l.t != &airTri) {
            l.t->m_pMaterial = &steel;
            l.t->m_bNonlinear = 1;
        }
        ASSERT_EQ(l.t->SetupGeometry(), 1);
    }
    // A unit tangent that follows no axis, so that mixing up x and y would show; the normal that
    // belongs to it is (0.8, -0.6).
    const double t[2] = {0.6, 0.8};
    auto tb = [&](const CFeaTriangle& x) { return t[0] * x.m_dElemB[0] + t[1] * x.m_dElemB[1]; };
    auto nb = [&](const CFeaTriangle& x) { return t[1] * x.m_dElemB[0] - t[0] * x.m_dElemB[1]; };
    for (int weighting : {1, 0}) {
        SCOPED_TRACE(weighting);
        fea.m_bPermeabilityWeighting = weighting;
        // Clears the averages left by the previous weighting. It also sets the directions of each
        // vertex, so the tangent and normal of P0 must be written after it.
        for (CFeaVertex& x : v) x.PrepareBoundary();
        v[0].m_dTangent[0] = t[0], v[0].m_dTangent[1] = t[1];
        v[0].m_dNormal[0] = t[1], v[0].m_dNormal[1] = -t[0];
        for (const auto& l : layout) {
            l.t->AssembleElement();
            // Assembly sets the permeability from the curve. The chosen value must come after it
            // and before ComputeGradient, which adds this triangle's field to the averages of its
            // corners.
            l.t->m_dMu = l.mu * kMu0;
            l.t->ComputeGradient();
        }
        ASSERT_EQ(v[0].m_nFieldAverages, 2);
        const CFeaVertex::CFieldAverage* s = v[0].FindFieldAverage(steelA.FieldRegion());
        const CFeaVertex::CFieldAverage* a = v[0].FindFieldAverage(airTri.FieldRegion());
        ASSERT_TRUE(s && a && s != a);
        EXPECT_EQ(s, v[0].FindFieldAverage(steelB.FieldRegion()));
        // Weighting H by mu turns each term mu H into B, so the weighted mean is the sum of both
        // tangential B divided by (1000 + 400) mu0. Without weighting it is the plain mean of the
        // two H values.
        const double ht = weighting ? (tb(steelA) + tb(steelB)) / (1400 * kMu0)
                                    : (tb(steelA) / (1000 * kMu0) + tb(steelB) / (400 * kMu0)) / 2;
        EXPECT_NEAR(s->tangential / s->weight, ht, 1e-9 * std::fabs(ht));
        // The normal part is averaged as B and not as H, and it uses the plain count under either
        // weighting.
        EXPECT_NEAR(s->normal / s->count, (nb(steelA) + nb(steelB)) / 2, 1e-15);
        EXPECT_NEAR(a->tangential / a->weight, tb(airTri) / kMu0, 1e-9 * std::fabs(tb(airTri) / kMu0));
        EXPECT_NEAR(a->normal / a->count, nb(airTri), 1e-15);

        // The averages in place, as the solve leaves them, then the corner fields; the steel's corners take
        // the vertex's permeability.
        for (CFeaVertex& x : v)
            for (int i = 0; i < x.m_nFieldAverages; i++) {
                x.m_cFieldAverages[i].normal /= x.m_cFieldAverages[i].count;
                x.m_cFieldAverages[i].tangential /= x.m_cFieldAverages[i].weight;
            }
        // 700 is the mean of 1000 and 400. The corner fields divide the averaged normal B by this
        // value to get the normal H.
        v[0].m_dAbsPermeability = 700 * kMu0;
        for (const auto& l : layout) l.t->ComputeFluxAndField();
        for (int c : {0, 1}) {
            // Component c of corner k is stored at k + 3c, so the air's corner at P0 uses
            // positions 1 and 4.
            EXPECT_NEAR(airTri.m_dCornerH[1 + 3 * c], airTri.m_dElemH[c], 1e-9 * std::fabs(airTri.m_dElemH[c]));
            EXPECT_NEAR(airTri.m_dCornerB[1 + 3 * c], airTri.m_dElemB[c], 1e-9 * std::fabs(airTri.m_dElemB[c]));
        }
        for (CFeaTriangle* x : {&steelA, &steelB}) {
            const double h[2] = {x->m_dCornerH[0], x->m_dCornerH[3]};  // P0 is corner 0 of both
            EXPECT_NEAR(t[0] * h[0] + t[1] * h[1], ht, 1e-9 * std::fabs(ht));
            // The tangential H is taken over as it is, while the normal H times the vertex's
            // permeability must give back the averaged normal B.
            EXPECT_NEAR((t[1] * h[0] - t[0] * h[1]) * 700 * kMu0, (nb(steelA) + nb(steelB)) / 2, 1e-12);
            // The corner's B follows from its H with the vertex's permeability and not with the
            // triangle's own 1000 or 400.
            EXPECT_NEAR(x->m_dCornerB[0], 700 * kMu0 * h[0], 1e-12);
        }
    }
}

// Regions of the averages: a saturable material whatever its permeability, else a permeability, so that a
// conductor's metal, its insulation and the air are one region and a linear steel another.
TEST(Element, RegionsOfTheVertexAverages)
{
    CMaterial steel = TestCurveMaterial(), other = TestCurveMaterial(), copper, pvc;
    CFeaVertex v;
    // Only material, nonlinear flag and permeability are set, since nothing else is needed to
    // decide the region; there is no engine and no geometry.
    auto triangle = [](CMaterial* m, int nonlinear, double mu) {
        CFeaTriangle t;
        t.m_pMaterial = m;
        t.m_bNonlinear = nonlinear;
        t.m_dMu = mu * kMu0;
        return t;
    };
    const CFeaTriangle air = triangle(nullptr, 0, 1), insulation = triangle(&pvc, 0, 1),
                       metal = triangle(&copper, 0, 1), steelA = triangle(&steel, 1, 1000),
                       steelB = triangle(&steel, 1, 300), otherSteel = triangle(&other, 1, 1000),
                       linearSteel = triangle(&steel, 0, 1000), magnetic = triangle(&copper, 0, 300);
    // FieldAverage returns the slot of the region and opens one if there is none yet;
    // FindFieldAverage only looks. The calls below therefore fill the slots in their order.
    CFeaVertex::CFieldAverage* a = v.FieldAverage(air.FieldRegion());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v.FieldAverage(insulation.FieldRegion()), a);
    EXPECT_EQ(v.FieldAverage(metal.FieldRegion()), a);
    EXPECT_TRUE(metal.InRegion(*a));
    EXPECT_FALSE(steelA.InRegion(*a));
    CFeaVertex::CFieldAverage* s = v.FieldAverage(steelA.FieldRegion());
    EXPECT_NE(s, a);
    // Permeabilities of 1000 and 300 share a slot, because for a saturable triangle only the
    // material counts.
    EXPECT_EQ(v.FieldAverage(steelB.FieldRegion()), s);
    EXPECT_TRUE(steelB.InRegion(*s));
    EXPECT_FALSE(linearSteel.InRegion(*s));
    // The pointer difference is the slot number: air took 0 and the first steel 1, so the second
    // steel gets 2 in spite of its equal curve.
    EXPECT_EQ(v.FieldAverage(otherSteel.FieldRegion()) - v.m_cFieldAverages, 2);
    EXPECT_EQ(v.FieldAverage(linearSteel.FieldRegion()) - v.m_cFieldAverages, 3);
    EXPECT_EQ(v.m_nFieldAverages, CFeaVertex::kMaxFieldRegions);
    // More regions than a vertex keeps: the last has none, and its corners take their element's field.
    EXPECT_EQ(v.FieldAverage(magnetic.FieldRegion()), nullptr);
    EXPECT_EQ(v.FindFieldAverage(magnetic.FieldRegion()), nullptr);
    // Preparing the vertex for a new pass empties its slots.
    v.PrepareBoundary();
    EXPECT_EQ(v.m_nFieldAverages, 0);
}

TEST(Element, BoundaryTangentsAndTheMissingNeighbour)
{
    CConduitFEA fea{nullptr};
    CString said;
    fea.m_pOwner = &said;
    // The engine hands each message to this function together with its owner. Texts are appended,
    // so a message sent twice would show in the comparison below.
    fea.m_pfnMessage = [](void* owner, const char* text) { *static_cast<CString*>(owner) += text; };
    CFeaVertex prev(&fea, 0, 0), v(&fea, 1, 1), next(&fea, 2, 0);
    v.m_pPrevious = &prev;
    v.m_pNext = &next;
    ASSERT_EQ(v.PrepareBoundary(), 1);
    // The tangent points from the previous to the next vertex: (2, 0) / 2 = (1, 0). The vertex's
    // own place at (1, 1) has no influence. The normal is (ty, -tx) = (0, -1).
    EXPECT_DOUBLE_EQ(v.m_dTangent[0], 1.0);
    EXPECT_DOUBLE_EQ(v.m_dNormal[1], -1.0);
    // A vertex on no loop keeps its axes; an outer-boundary vertex needs both neighbours.
    CFeaVertex inner(&fea, 0, 0);
    EXPECT_EQ(inner.PrepareBoundary(), 1);
    EXPECT_EQ(inner.m_dTangent[0], 1.0);
    inner.m_bBoundary = 1;
    // Only the next vertex is missing now, which is enough for a refusal on the outer boundary.
    inner.m_pPrevious = &prev;
    EXPECT_EQ(inner.PrepareBoundary(), 0);
    EXPECT_EQ(said, "ERROR: Null NEXT/LAST vertex pointers in boundary vertex");
}

TEST(Element, FieldMagnitudeKeepsTheRangeOfHypot)
{
    struct Row {
        double x, y;
    };
    // Squaring 1e200 overflows and squaring 1e-200 gives zero, so a bare square root of the sum
    // would return infinity or zero for these rows.
    for (const Row& r : {Row{3, 4}, Row{-3, 4}, Row{0, 0}, Row{1e200, -1e200}, Row{1e-200, 1e-200}, Row{0, 5e-320},
                         Row{0.1, 0.7}, Row{1.7, 2.3e-3}}) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        const double exact = std::hypot(r.x, r.y);
        // The tolerance is just above the machine epsilon of 2.22e-16. For the rows with 0 and
        // 5e-320 it is itself zero, so there the result must match exactly.
        EXPECT_NEAR(CFeaTriangle::FieldMagnitude(r.x, r.y), exact, 2.3e-16 * exact);
    }
}
