// The finite-element solution on the built cross-section: closed forms of the coax, the saturable loop
// against a 1-D quadrature of Ampere's law, the energy identity, invariances and the failure paths.
#include "SolveSection.h"
#include "StudyLayout.h"

#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvetest;

namespace {

// Loop inductance of the coax with the saturable wall, from H(r) of Ampere's law alone: the energy
// B.H integrated over the wall by Simpson's rule, the conductor and bore in closed form.
double QuadratureLoop(const CMaterial& m, double current)
{
    const int n = 4000;
    const double h = (kB - kC) / n;
    double sum = 0;
    for (int i = 0; i <= n; i++) {
        const double r = kC + i * h;
        const double field = current * (kB * kB - r * r) / (2 * kPi * r * (kB * kB - kC * kC));
        sum += CurveB(m, field) * field * 2 * kPi * r * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    return 2e-7 * (0.25 + std::log(kC / kA)) + sum * h / 3 / (current * current);
}

// The potential-source product over mu0: the discrete energy identity says it equals sum B.H area.
double SourceEnergy(const CConduitFEA& fea)
{
    double w = 0;
    for (int i = 0; i < fea.m_nFreeStates; i++) w += fea.m_vSolution[i] * fea.m_vSource[i];
    return w / kMu0;
}

double ComponentCurrent(const CComponentSection& c)
{
    double sum = 0;
    for (const CFeaTriangle* t : c.m_vTriangles) sum += t->m_dJ * t->m_dArea;
    return sum;
}

int SolvePair(Section& s, double current, int& first)
{
    s.phase.m_dSourceCurrent = current;
    s.conduit.m_dSourceCurrent = -current;
    return s.fea.SolveFEM(first);
}

}  // namespace

// Tolerances from a refinement study of the loop against its closed form. Default mesh (4 conductor layers,
// 3 wall layers, 100 slices): -0.78, -2.7 and -3.2 % at mu_r 1, 300 and 1000, the saturable loop up to
// -3.2 %. 8 wall layers and 150 slices: -0.74, -0.73 and -0.72 %, saturable within 0.72 %; 6 conductor
// layers besides bring mu_r 1 to -0.36 %. The FE energy stays below the closed form throughout.
void RefinedCoax(Section& s) { s.Refine(4, 8, 150); }

TEST(CoaxSolution, RefinedMeshMatchesTheClosedForms)
{
    // The saturable wall solved with its permeability fixed, reassembled for each value on one mesh.
    Section s(1000, true);
    s.fea.m_bVariablePermeability = 0;
    RefinedCoax(s);
    ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
    const double D = s.BoundaryRadius();
    const double lbc = std::log(kB / kC);
    for (double mr : {1.0, 300.0, 1000.0}) {
        SCOPED_TRACE(mr);
        s.steel.m_dPermeability = mr;
        int first = 1;
        ASSERT_EQ(s.fea.ComputeEnergyInductanceMatrix(0, first), 1) << s.AllMessages().GetString();
        const double loop = s.LoopInductance();
        EXPECT_LT(loop, CoaxLoop(mr));
        EXPECT_NEAR(loop, CoaxLoop(mr), 0.01 * CoaxLoop(mr));
        const double self = 2e-7 * (0.25 + std::log(D / kA) + (mr - 1) * lbc);
        const double mutual = 2e-7 * (std::log(D / kB) + mr * (0.5 - kC * kC * lbc / (kB * kB - kC * kC)));
        EXPECT_NEAR(s.fea.m_cMatrixL[0][0], self, 0.01 * self);
        EXPECT_NEAR(s.fea.m_cMatrixL[0][1], mutual, 0.01 * mutual);
        EXPECT_EQ(s.fea.m_cMatrixL[0][1], s.fea.m_cMatrixL[1][0]);
    }
    EXPECT_TRUE(s.messages.empty()) << s.AllMessages().GetString();
}

TEST(CoaxSolution, SaturableLoopMatchesTheQuadrature)
{
    // Each pair solve against the quadrature, which reproduces the reference table.
    Section s(1000, true);
    RefinedCoax(s);
    ASSERT_EQ(s.fea.PrepareModel(), 1) << s.AllMessages().GetString();
    struct Case {
        double current, reference;
    };
    const Case cases[] = {{10, 4.0270e-6},   {100, 3.9195e-6}, {300, 2.3758e-6},
                          {1000, 1.3592e-6}, {3000, 8.428e-7}, {10000, 6.428e-7}};
    int first = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const double q = QuadratureLoop(s.steel, c.current);
        EXPECT_NEAR(q, c.reference, 1e-4 * c.reference);
        ASSERT_EQ(SolvePair(s, c.current, first), 1) << s.AllMessages().GetString();
        const double loop = s.fea.GetTotalEnergy() / (c.current * c.current);
        EXPECT_NEAR(loop, q, 0.01 * q);
        EXPECT_LE(s.fea.m_nNewtonIterations, 6);
    }
    EXPECT_TRUE(s.messages.empty()) << s.AllMessages().GetString();
}

TEST(CoaxSolution, LoopIsIndependentOfTheUniverseRadius)
{
    double loops[2], selfs[2], radii[2];
    const double universe[2] = {0.1, 0.15};
    for (int i = 0; i < 2; i++) {
        Section s(300);
        s.fea.m_dUniverseRadius = universe[i];
        ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
        loops[i] = s.LoopInductance();
        selfs[i] = s.fea.m_cMatrixL[0][0];
        radii[i] = s.BoundaryRadius();
    }
    EXPECT_NEAR(loops[1], loops[0], 1e-4 * loops[0]);
    // The self entries follow the boundary: 2e-7 ln of the radius ratio.
    EXPECT_NEAR(selfs[1] - selfs[0], 2e-7 * std::log(radii[1] / radii[0]), 0.01 * 2e-7 * std::log(radii[1] / radii[0]));
}

TEST(CoaxSolution, ConduitAloneIsOneByOne)
{
    // One solve, the wall carrying a uniform current; the bore holds no field.
    for (double mr : {1.0, 300.0}) {
        SCOPED_TRACE(mr);
        Section s(mr);
        s.Use({&s.conduit});
        ASSERT_EQ(s.fea.RunInductanceAnalysis(100), 1) << s.AllMessages().GetString();
        ASSERT_EQ(s.fea.m_cMatrixL.nRows, 1);
        const double b2 = kB * kB, c2 = kC * kC;
        const double wall = mr * kMu0 / (2 * kPi * (b2 - c2) * (b2 - c2)) *
                            ((b2 * b2 - 4 * b2 * c2 + 3 * c2 * c2) / 4 + c2 * c2 * std::log(kB / kC));
        const double expected = 2e-7 * std::log(s.BoundaryRadius() / kB) + wall;
        // The default mesh is 0.46 % (mu_r 1) and 1.9 % (mu_r 300) low, like the loop on it (see above).
        EXPECT_LT(s.fea.m_cMatrixL[0][0], expected);
        EXPECT_NEAR(s.fea.m_cMatrixL[0][0], expected, 0.025 * expected);
    }
}

TEST(CoaxSolution, HCirculatesWithThePositiveCurrent)
{
    Section s(1);
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    int first = 1;
    const double current = 100;
    ASSERT_EQ(SolvePair(s, current, first), 1);
    // Counter-clockwise around the conductor, midway across the bore.
    const double r = 15 * kMm;
    const int n = 360;
    double circulation = 0;
    for (int i = 0; i < n; i++) {
        const double phi = (i + 0.5) * 2 * kPi / n;
        const double p[2] = {r * std::cos(phi), 1.0 + r * std::sin(phi)};
        const CFeaTriangle* hit = nullptr;
        for (const CFeaTriangle* t : s.fea.m_vTriangles)
            if (t->ContainsPoint(p, 1e-12)) {
                hit = t;
                break;
            }
        ASSERT_NE(hit, nullptr);
        double h[2];
        hit->MagneticFieldAt(p[0], p[1], h);
        circulation += (-std::sin(phi) * h[0] + std::cos(phi) * h[1]) * r * 2 * kPi / n;
    }
    EXPECT_NEAR(circulation, current, 0.01 * current);
}

// The wall's smallest permeability as its layers thin is that of its more saturated surface: the curve's at
// the tangential H around it, that of the current it encloses. Returning the conductor's current, the
// bore's, I / (2 pi c); carrying a current of its own, the outer surface's, I / (2 pi b); both whatever the
// mesh, and the same wherever the conductor turns about the centre. The coarse wall's triangles, whose field
// is their layer's mean, all lie above it. The curve's permeability at a field intensity is the B / (mu0 H)
// of the curve in H.
TEST(SaturableWall, SurfacePermeabilityOfTheMoreSaturatedSurface)
{
    Section s(1000, true);
    for (double h : {200.0, 500.0, 3000.0, 4999.0, 20000.0})
        EXPECT_NEAR(CFeaTriangle::PermeabilityAtField(&s.steel, h) * kMu0 * h, CurveB(s.steel, h),
                    1e-9 * CurveB(s.steel, h))
            << h;
    const double current = 500;
    struct Case {
        const char* name;
        double phase, wall, field;
    } cases[] = {
        {"return of the conductor", current, -current, current / (2 * kPi * kC)},
        {"wall alone", 0, current, current / (2 * kPi * kB)},
    };
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    int first = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.phase.m_dSourceCurrent = c.phase;
        s.conduit.m_dSourceCurrent = c.wall;
        ASSERT_EQ(s.fea.SolveFEM(first), 1) << s.AllMessages().GetString();
        const double expected = CFeaTriangle::PermeabilityAtField(&s.steel, c.field) * kMu0;
        EXPECT_LT(expected, 1000 * kMu0);  // in the knee
        EXPECT_NEAR(s.conduit.SurfacePermeability(), expected, 1e-9 * expected);
        for (const CFeaTriangle* t : s.conduit.m_vTriangles) EXPECT_GT(t->m_dMu, expected);
    }
    // A wall held at its linear permeability has no curve to follow.
    s.fea.m_bVariablePermeability = 0;
    EXPECT_EQ(s.conduit.SurfacePermeability(), 0);
}

TEST(SolutionIdentities, EnergyAndComponentCurrentsInEachModel)
{
    struct Case {
        int model;
        bool saturable;
        double tolerance;
    };
    // At Newton convergence the identity holds to the iteration tolerance (0.1 % of the source).
    const Case cases[] = {{0, false, 1e-10}, {1, false, 1e-10}, {2, false, 1e-10}, {0, true, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << (c.saturable ? " saturable" : ""));
        Section s(300, c.saturable);
        UseStudyLayout(s);
        s.fea.m_iCurrentDensity = c.model;
        ASSERT_EQ(s.fea.PrepareModel(), 1) << s.AllMessages().GetString();
        s.phase.m_dSourceCurrent = 1000;
        s.ground.m_dSourceCurrent = -400;
        s.conduit.m_dSourceCurrent = -600;
        int first = 1;
        ASSERT_EQ(s.fea.SolveFEM(first), 1) << s.AllMessages().GetString();
        for (const CComponentSection* comp : s.fea.m_vActiveSections)
            EXPECT_NEAR(ComponentCurrent(*comp), comp->m_dSourceCurrent, 1e-9 * 1000);
        const double w = s.fea.GetTotalEnergy();
        EXPECT_NEAR(w, SourceEnergy(s.fea), c.tolerance * w);
        EXPECT_GT(s.fea.m_dMaxCurrentDensity, 0);
    }
}

TEST(SolutionIdentities, FilamentModelFollowsARebuiltModel)
{
    // The filaments of the first build are gone with it; the next solve makes the matrices of the new one.
    Section s(300);
    s.fea.m_iCurrentDensity = kFilamentCurrents;
    s.fea.m_nConduitSlices = 40;
    ASSERT_EQ(s.fea.PrepareModel(), 1) << s.AllMessages().GetString();
    s.fea.m_nConduitSlices = 48;
    ASSERT_EQ(s.fea.BuildModel(), 1);
    int first = 1;
    ASSERT_EQ(SolvePair(s, 100, first), 1) << s.AllMessages().GetString();
    EXPECT_EQ(s.fea.m_vFilaments.size(), s.phase.m_vTriangles.size() + s.conduit.m_vTriangles.size());
    EXPECT_NEAR(ComponentCurrent(s.conduit), -100, 1e-9);
}

TEST(InductanceAnalysis, MatrixInvariances)
{
    Section s(300);
    UseStudyLayout(s);
    ASSERT_EQ(s.fea.RunInductanceAnalysis(1000), 1) << s.AllMessages().GetString();
    const CMatrix reference = s.fea.m_cMatrixL;
    for (int i = 0; i < 3; i++) {
        EXPECT_GT(reference[i][i], 0);
        for (int j = 0; j < 3; j++) EXPECT_EQ(reference[i][j], reference[j][i]);
    }
    // Linear materials: the same matrix at any current, on the same model.
    for (double current : {0.5, 10.0, 3000.0}) {
        SCOPED_TRACE(current);
        ASSERT_EQ(s.fea.RunInductanceAnalysisAlternating(current), 1);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) EXPECT_NEAR(s.fea.m_cMatrixL[i][j], reference[i][j], 1e-9 * reference[0][0]);
    }
    // The phasor form: component i carries (v[i] - v[n+i]) / 2.
    const std::complex<double> v[6] = {500.0, -20.0, 7.0, -500.0, 20.0, -7.0};
    ASSERT_EQ(s.fea.RunInductanceAnalysisPhasors(1, v), 1);
    EXPECT_EQ(s.phase.m_cPhasorCurrent, 500.0);
    EXPECT_EQ(s.ground.m_cPhasorCurrent, -20.0);
    EXPECT_NEAR(s.fea.m_cMatrixL[0][2], reference[0][2], 1e-9 * reference[0][0]);
    // A model rebuilt behind the analysis's back is assembled anew by the next solve.
    s.fea.m_nConduitSlices = 120;
    ASSERT_EQ(s.fea.BuildModel(), 1);
    ASSERT_EQ(s.fea.RunInductanceAnalysisAlternating(10), 1) << s.AllMessages().GetString();
    EXPECT_NEAR(s.fea.m_cMatrixL[1][2], reference[1][2], 0.02 * reference[1][2]);
    s.fea.m_nConduitSlices = 100;

    // Another list order permutes the matrix.
    s.Use({&s.conduit, &s.phase, &s.ground});
    ASSERT_EQ(s.fea.RunInductanceAnalysis(1000), 1) << s.AllMessages().GetString();
    const int from[3] = {2, 0, 1};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(s.fea.m_cMatrixL[i][j], reference[from[i]][from[j]], 1e-6 * reference[0][0]);
}

TEST(InductanceAnalysis, SaturableLoopIsThatOfThePairSolve)
{
    // The self solves run at other operating points, but for two components they cancel from the loop,
    // which is the pair solve's energy over the current squared.
    Section s(1000, true);
    ASSERT_EQ(s.fea.RunInductanceAnalysis(1000), 1) << s.AllMessages().GetString();
    const double loop = s.LoopInductance();
    int first = 0;
    ASSERT_EQ(SolvePair(s, 1000, first), 1);
    const double pair = s.fea.GetTotalEnergy() / (1000.0 * 1000.0);
    EXPECT_NEAR(loop, pair, 2e-3 * pair);   // two Newton solves from different starts
    EXPECT_LT(loop, 0.5 * CoaxLoop(1000));  // saturated well below the linear wall
}

TEST(InductanceAnalysis, WarmSweepStaysWithinTheNewtonTolerance)
{
    // A sweep re-solves one model at a sequence of currents, each excitation starting Newton from its own
    // last solutions extrapolated to the new current (under the uniform model: a wall whose profile follows
    // its field starts every current cold). Against a sweep converged far below the Newton tolerance (0.1 %),
    // every inductance and resistance of the warm sweep lies within that tolerance (6.0e-5 at most here) and
    // no farther than the worst of the sweep started as before (3.0e-4: the tolerance bounds the residual,
    // not the loop inductance, a difference of larger terms), with fewer factorisations (100 of 229). The
    // last current goes back down.
    const double currents[] = {100, 200, 300, 400, 500, 600, 800, 1000, 1200, 1500, 2000, 2500, 1000};
    enum { kCold, kWarm, kConverged };
    std::vector<double> results[3];
    int factorizations[3] = {0, 0, 0}, warmStarts[3] = {0, 0, 0};
    for (int run : {kCold, kWarm, kConverged}) {
        Section s(1000, true);
        s.fea.m_iCurrentDensity = kUniformCurrent;
        s.fea.m_bWarmStart = run == kWarm;
        if (run == kConverged) s.fea.m_dPermTolerance = 1e-5;
        ASSERT_EQ(s.fea.RunInductanceAnalysis(0), 1) << s.AllMessages().GetString();
        s.fea.m_nFactorizations = 0;
        for (double current : currents) {
            SCOPED_TRACE(current);
            ASSERT_EQ(s.fea.RunInductanceAnalysisAlternating(current), 1) << s.AllMessages().GetString();
            ASSERT_EQ(s.fea.ComputeResistanceMatrix(current), 1) << s.AllMessages().GetString();
            for (const CMatrix* m : {&s.fea.m_cMatrixL, &s.fea.m_cMatrixR})
                for (int i = 0; i < 2; i++)
                    for (int j = 0; j < 2; j++) results[run].push_back((*m)[i][j]);
            results[run].push_back(s.LoopInductance());
        }
        factorizations[run] = s.fea.m_nFactorizations;
        warmStarts[run] = s.fea.m_nWarmStarts;
    }
    ASSERT_EQ(results[kCold].size(), results[kWarm].size());
    ASSERT_EQ(results[kConverged].size(), results[kWarm].size());
    double worst[2] = {0, 0};
    for (size_t k = 0; k < results[kWarm].size(); k++) {
        const double exact = results[kConverged][k];
        EXPECT_NEAR(results[kWarm][k], exact, 1e-3 * std::fabs(exact)) << k;
        for (int run : {kCold, kWarm}) worst[run] = std::max(worst[run], std::fabs(results[run][k] / exact - 1));
    }
    EXPECT_LE(worst[kWarm], worst[kCold]);
    EXPECT_EQ(warmStarts[kCold], 0);
    EXPECT_GE(warmStarts[kWarm], 4 * 13 - 1);  // all but the first resistance solve
    EXPECT_LT(2 * factorizations[kWarm], factorizations[kCold]);
}

TEST(InductanceAnalysis, StepsSolveAtTheirOwnCurrents)
{
    // Currents of 0.5 A and 2 A: the self solves run at 1 A and 2 A, the pair at sqrt(max(1, 1.0)) = 1 A.
    Section s(1, true);
    s.Use({&s.phase, &s.ground, &s.conduit});
    s.phase.m_dCenterX = -8 * kMm;
    s.ground.m_dCenterX = 9 * kMm;
    ASSERT_EQ(s.fea.RunInductanceAnalysis(1), 1);
    struct Step {
        double phase, ground, conduit;
        CString text;
    };
    static std::vector<Step> steps;
    steps.clear();
    s.fea.m_pfnResultsChanged = [](void* owner) {
        Section& x = *static_cast<Section*>(owner);
        steps.push_back({x.phase.m_dSourceCurrent, x.ground.m_dSourceCurrent, x.conduit.m_dSourceCurrent, ""});
    };
    s.fea.m_bShowSteps = 1;
    s.phase.m_cPhasorCurrent = 0.5;
    s.ground.m_cPhasorCurrent = 2.0;
    s.conduit.m_cPhasorCurrent = 0;
    s.messages.clear();
    int first = 0;
    ASSERT_EQ(s.fea.ComputeEnergyInductanceMatrix(1, first), 1);
    const Step expected[] = {{1, 0, 0, "Self A"}, {1, -1, 0, "A to G"}, {1, 0, -1, "A to "},
                             {0, 2, 0, "Self G"}, {0, 1, -1, "G to "},  {0, 0, 1, "Self "}};
    ASSERT_EQ(steps.size(), 6u);
    ASSERT_EQ(s.messages.size(), 6u);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].phase, expected[i].phase);
        EXPECT_EQ(steps[i].ground, expected[i].ground);
        EXPECT_EQ(steps[i].conduit, expected[i].conduit);
        EXPECT_EQ(s.messages[i], expected[i].text);
    }
    for (const CComponentSection* c : s.fea.m_vActiveSections) EXPECT_EQ(c->m_dSourceCurrent, 0);
}

TEST(NewtonIteration, ConvergenceCountsAndRepeatedSolves)
{
    // No saturable material: the linear solve is converged at the first test.
    Section linear(300);
    linear.fea.m_bVariablePermeability = 1;
    ASSERT_EQ(linear.fea.PrepareModel(), 1);
    int first = 1;
    ASSERT_EQ(SolvePair(linear, 100, first), 1);
    EXPECT_EQ(linear.fea.m_nNewtonIterations, 0);
    EXPECT_EQ(first, 0);
    // A repeated solve keeps the factors when no triangle can change.
    const int factorizations = linear.fea.m_nFactorizations;
    ASSERT_EQ(SolvePair(linear, 200, first), 1);
    EXPECT_EQ(linear.fea.m_nFactorizations, factorizations);

    // Saturable steel; a zero source is solved at once (the relative residual has no meaning there).
    Section s(1000, true);
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    first = 1;
    ASSERT_EQ(SolvePair(s, 0, first), 1);
    EXPECT_EQ(s.fea.m_nNewtonIterations, 0);
    ASSERT_EQ(SolvePair(s, 1000, first), 1);
    EXPECT_GT(s.fea.m_nNewtonIterations, 0);
    // The Newton matrices stay symmetric to the bit: every pass took the symmetric factorisation.
    EXPECT_TRUE(s.fea.m_cMatrixJ.IsSymmetricFactorisation());
    // Without variable permeability the wall is linear: one solve, no pass.
    s.fea.m_bVariablePermeability = 0;
    s.fea.m_nNewtonIterations = -5;
    ASSERT_EQ(SolvePair(s, 1000, first), 1);
    EXPECT_EQ(s.fea.m_nNewtonIterations, -5);
    for (const CFeaTriangle* t : s.fea.m_vNonlinearTriangles) ASSERT_EQ(t->m_dNuR, 1.0 / 1000);
    // Once the matrix holds the zero-field values again, further solves keep the factors.
    const int fixed = s.fea.m_nFactorizations;
    ASSERT_EQ(SolvePair(s, 2000, first), 1);
    EXPECT_EQ(s.fea.m_nFactorizations, fixed);
    EXPECT_TRUE(s.messages.empty()) << s.AllMessages().GetString();
}

// The damped steps settle from wherever they start, as the field's energy is convex in the potentials: from
// the solved field scaled up or down far beyond the solution, and from its opposite, each start ends on the
// same field (the residual brought below 1e-8 %).
TEST(NewtonIteration, DampedStepsSettleFromAFarStart)
{
    Section s(1000, true);
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    int first = 1;
    ASSERT_EQ(SolvePair(s, 5000, first), 1);
    double percent = 0;
    ASSERT_EQ(s.fea.RunDampedNewton(percent, 1e-8), 1);
    const std::vector<double> solved = s.fea.m_vSolution;
    double largest = 0;
    for (const double a : solved) largest = std::max(largest, std::fabs(a));
    ASSERT_GT(largest, 0);
    for (const double scale : {60.0, 0.01, -1.0}) {
        SCOPED_TRACE(scale);
        for (size_t i = 0; i < solved.size(); i++) s.fea.m_vSolution[i] = scale * solved[i];
        EXPECT_EQ(s.fea.RunDampedNewton(percent, 1e-8), 1) << percent;
        double worst = 0;
        for (size_t i = 0; i < solved.size(); i++) worst = std::max(worst, std::fabs(s.fea.m_vSolution[i] - solved[i]));
        EXPECT_LT(worst, 1e-6 * largest);
    }
    EXPECT_TRUE(s.messages.empty()) << s.AllMessages().GetString();
}

TEST(NewtonIteration, NonConvergenceFailsWithTheFinalIterate)
{
    Section s(1000, true);
    s.fea.m_dPermTolerance = 1e-14;  // out of reach of the iteration
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    s.fea.m_bResultsValid = 0;
    int first = 1;
    EXPECT_EQ(SolvePair(s, 1000, first), 0);
    EXPECT_TRUE(s.Said("Newton iteration did not converge")) << s.AllMessages().GetString();
    // The full steps, then the damped ones from zero field, ran out.
    EXPECT_EQ(s.fea.m_nNewtonIterations, CConduitFEA::kMaxDampedNewtonPasses);
    EXPECT_EQ(s.fea.m_bResultsValid, 0);
    // The permeabilities and fields belong to the last solution, not to the iterate before it.
    for (const CFeaTriangle* t : s.fea.m_vNonlinearTriangles) {
        double ax, ay;
        t->PotentialGradient(ax, ay);
        ASSERT_EQ(t->m_dNuR, CFeaTriangle::Reluctivity(t->m_pMaterial, CFeaTriangle::FieldMagnitude(ax, ay)));
        ASSERT_NEAR(std::hypot(t->m_dElemB[0], t->m_dElemB[1]), std::hypot(ax, ay), 1e-12);
    }
}

TEST(SolutionFailures, NonFiniteSolutionAndUnusableCurve)
{
    {
        Section s(1);
        ASSERT_EQ(s.fea.PrepareModel(), 1);
        int first = 1;
        ASSERT_EQ(SolvePair(s, 10, first), 1);
        s.fea.m_bResultsValid = 0;
        EXPECT_EQ(SolvePair(s, std::nan(""), first), 0);
        EXPECT_TRUE(s.Said("FEM Algorithm Failed - Singular System Matrix")) << s.AllMessages().GetString();
        EXPECT_EQ(s.fea.m_bResultsValid, 0);
    }
    {
        // A knee that divides by zero: the wall is solved linearly, with a message, and the result is that of
        // the linear wall.
        Section s(1000, true);
        s.steel.m_dSatPermParam[3] = 0;
        ASSERT_EQ(s.fea.RunInductanceAnalysis(1000), 1) << s.AllMessages().GetString();
        EXPECT_TRUE(s.Said("Saturation curve of material STEEL is not usable")) << s.AllMessages().GetString();
        const double saturable = s.LoopInductance();
        Section l(1000);
        ASSERT_EQ(l.fea.RunInductanceAnalysis(1000), 1);
        EXPECT_NEAR(saturable, l.LoopInductance(), 1e-9 * saturable);
    }
}
