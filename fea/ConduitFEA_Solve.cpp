// The magnetostatic solve of the cross-section: assembly, factorisation, Newton iteration on the saturable
// permeability and the post-processing into element and corner fields.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "ConduitSection.h"
#include "FeaTriangle.h"
#include "FeaVertex.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kSingularMessage = "FEM Algorithm Failed - Singular System Matrix";

bool AllFinite(const std::vector<double>& v)
{
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// Whether the system matrix belongs to the present mesh: a model rebuilt since the last assembly has
// fresh triangles that hold no entries.
bool HoldsAssembly(const CConduitFEA& e)
{
    if (e.m_cMatrixJ.nDimension != e.m_nFreeStates || e.m_vMatrixEntries.empty()) return false;
    for (const CFeaTriangle* t : e.m_vTriangles)
        for (int k = 0; k < 3; k++)
            if (t->m_iState[k] >= 0) return t->m_pEntry[4 * k] != nullptr;
    return false;
}

}  // namespace

int CConduitFEA::PrepareModel()
{
    m_iComputedField = kMagneticField;
    m_vActiveSections = m_vSections;
    for (size_t i = 0; i < m_vActiveSections.size(); i++) m_vActiveSections[i]->m_iIndex = static_cast<int>(i);
    m_nNewtonIterations = 0;
    m_cMatrixJ.iOptOrdMethod = 2 * m_bSparsityOrdering;
    m_cMatrixJ.iPivotMethod = 2 * m_bSparsityPivoting;
    m_bFilamentMatrixValid = 0;
    m_mWarmStarts.clear();
    // The permeabilities and wall profiles a frozen scope held go with the old model: a scope that missed its
    // end would otherwise leave the new run solving that state's linear problem.
    m_bFrozenPermeability = 0;
    for (CComponentSection* c : m_vActiveSections)
        if (auto* wall = dynamic_cast<CConduitSection*>(c)) wall->ClearProfiles();
    if (!BuildModel()) return 0;
    m_sMeshSummary = FormatString("Meshed: %zu triangles", m_vTriangles.size());
    for (const CComponentSection* c : m_vActiveSections)
        if (const auto* wall = dynamic_cast<const CConduitSection*>(c); wall && wall->m_cWallMesh.Layers() > 0)
            m_sMeshSummary += FormatString(", the wall in %d layers and %d slices", wall->m_cWallMesh.Layers(),
                                           wall->m_cWallMesh.slices);
    ShowMeshSummary();
    m_vSolution.assign(m_nFreeStates, 0.0);
    m_vResidual.assign(m_nFreeStates, 0.0);
    m_vCorrection.assign(m_nFreeStates, 0.0);
    ApplyAssignedCurrents();
    return PrepareCurrentDensityDistributionModel();
}

int CConduitFEA::SolveAssignedCurrents()
{
    ShowMessage("");
    if (!PrepareModel()) return 0;
    int first = 1;
    return SolveFEM(first);
}

int CConduitFEA::SolveAtPhaseAngle(double angle)
{
    m_iComputedField = kMagneticField;
    for (CComponentSection* c : m_vActiveSections)
        c->m_dSourceCurrent =
            kRmsToPeak * std::abs(c->m_cPhasorCurrent) * std::cos(std::arg(c->m_cPhasorCurrent) + angle);
    int first = 0;
    m_bFilamentPhasors = 1;
    m_dFilamentPhaseAngle = angle;
    m_iExcitation = kResistanceExcitation;
    const int solved = SolveFEM(first);
    m_iExcitation = -1;
    m_bFilamentPhasors = 0;
    if (!solved) return 0;
    m_bResultsValid = 1;
    return 1;
}

void CConduitFEA::ClearMatrixEntries()
{
    m_vMatrixEntries.clear();
    m_vEntryStore.clear();
    for (CFeaTriangle* t : m_vTriangles) std::fill(std::begin(t->m_pEntry), std::end(t->m_pEntry), nullptr);
}

int CConduitFEA::FactorSystemMatrix()
{
    const auto start = std::chrono::steady_clock::now();
    const int ok = m_cMatrixJ.SpatrixFactor();
    m_dFactorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_nFactorizations++;
    if (!ok) {
        m_bFactorValid = 0;
        ShowMessage(kSingularMessage);
        return 0;
    }
    m_bFactorValid = 1;
    return 1;
}

int CConduitFEA::SolveWithFactors(const std::vector<double>& rhs, std::vector<double>& x)
{
    m_cMatrixJ.SpatrixSolve(rhs, x);
    if (AllFinite(x)) return 1;
    m_bFactorValid = 0;
    ShowMessage(kSingularMessage);
    return 0;
}

void CConduitFEA::Speak(const CString& text) const
{
    if (m_pfnSpeak) m_pfnSpeak(m_pOwner, text.GetString());
}

double CConduitFEA::GetTotalEnergy() const
{
    double w = 0;
    for (const CFeaTriangle* t : m_vTriangles) w += t->m_dEnergy;
    return w;
}

// 100 |A x - s| / |s| (sums of magnitudes) of the matrix as it stands, the residual left in m_vResidual. An
// all-zero source with an all-zero residual is solved.
static double ResidualPercent(CConduitFEA& e)
{
    e.m_cMatrixJ.MultiplyInput(e.m_vSolution, e.m_vResidual);
    double s = 0, r = 0;
    for (int i = 0; i < e.m_nFreeStates; i++) {
        e.m_vResidual[i] -= e.m_vSource[i];
        s += std::fabs(e.m_vSource[i]);
        r += std::fabs(e.m_vResidual[i]);
    }
    if (!std::isfinite(r) || !std::isfinite(s)) return std::numeric_limits<double>::quiet_NaN();
    if (s == 0) return r == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return 100.0 / s * r;
}

// Secant reluctivities of the present solution in the matrix, then its residual in percent.
static double SecantResidualPercent(CConduitFEA& e)
{
    for (CFeaTriangle* t : e.m_vNonlinearTriangles) t->UpdateNonlinear(0);
    return ResidualPercent(e);
}

// IterateNonlinear's pass with the residual test at `tolerance` percent; with `chord`, the correction comes
// from the factors of the system matrix as they stand (when they are valid).
static int NewtonPass(CConduitFEA& e, double tolerance, int& converged, bool chord = false)
{
    converged = 0;
    const double percent = SecantResidualPercent(e);
    if (std::isnan(percent)) {
        e.ShowMessage(kSingularMessage);
        return 0;
    }
    if (tolerance > percent) {
        converged = 1;
        return 1;
    }
    if (!chord || !e.m_bFactorValid) {
        for (CFeaTriangle* t : e.m_vNonlinearTriangles) t->UpdateNonlinear(1);
        if (!e.FactorSystemMatrix()) return 0;
    }
    if (!e.SolveWithFactors(e.m_vResidual, e.m_vCorrection)) return 0;
    for (int i = 0; i < e.m_nFreeStates; i++) e.m_vSolution[i] -= e.m_vCorrection[i];
    return 1;
}

int CConduitFEA::IterateNonlinear(int& converged) { return NewtonPass(*this, m_dPermTolerance, converged); }

namespace {

// Least-squares multiple of `base` nearest to `v`; 0 when none is close (another shape of source: a wall's
// share of the source changes a little with its saturation, hence the tolerance).
double SourceMultiple(const std::vector<double>& v, const std::vector<double>& base)
{
    if (v.size() != base.size()) return 0;
    double bb = 0, bv = 0, vv = 0;
    for (size_t i = 0; i < base.size(); i++) {
        bb += base[i] * base[i];
        bv += base[i] * v[i];
        vv += v[i] * v[i];
    }
    if (!(bb > 0) || !(vv > 0)) return 0;
    const double scale = bv / bb;
    double rr = 0;
    for (size_t i = 0; i < base.size(); i++) {
        const double r = v[i] - scale * base[i];
        rr += r * r;
    }
    return rr <= 1e-2 * vv ? scale : 0;
}

}  // namespace

// The Newton start of the running excitation from its stored solves, into m_vSolution: the line through its
// last two solutions, each placed at its source's multiple of the latest source, taken at the present
// source's multiple; the latest solution scaled when the one before is missing, of another shape or at the
// same multiple. That multiple, or 0 when there is no stored start (another model, a source of another shape,
// no saturable material to iterate on).
static double WarmStartGuess(CConduitFEA& e)
{
    if (!e.m_bWarmStart || e.m_iExcitation < 0 || !e.m_bVariablePermeability || e.m_vNonlinearTriangles.empty())
        return 0;
    const auto it = e.m_mWarmStarts.find(e.m_iExcitation);
    if (it == e.m_mWarmStarts.end()) return 0;
    const CConduitFEA::CWarmStart& w = it->second;
    const size_t n = static_cast<size_t>(e.m_nFreeStates);
    if (w.solution.size() != n) return 0;
    const double at = SourceMultiple(e.m_vSource, w.source);
    if (at == 0) return 0;
    const double before = w.previousSolution.size() == n ? SourceMultiple(w.previousSource, w.source) : 0.0;
    if (before == 0 || !(std::fabs(before - 1) > 1e-6)) {
        for (size_t i = 0; i < n; i++) e.m_vSolution[i] = at * w.solution[i];
        return at;
    }
    const double latestWeight = (at - before) / (1 - before), previousWeight = (at - 1) / (before - 1);
    for (size_t i = 0; i < n; i++)
        e.m_vSolution[i] = latestWeight * w.solution[i] + previousWeight * w.previousSolution[i];
    return at;
}

int CConduitFEA::RunDampedNewton(double& percent, double tolerance)
{
    percent = SecantResidualPercent(*this);
    std::vector<double> from;
    // The residual is the gradient of the field's energy, convex in the potentials (the steel's H rises
    // with B): the energy's slope along the step, -c . r, rises with the step's length t.
    const auto slope = [&](double t) {
        for (int i = 0; i < m_nFreeStates; i++) m_vSolution[i] = from[i] - t * m_vCorrection[i];
        percent = SecantResidualPercent(*this);
        double v = 0;
        for (int i = 0; i < m_nFreeStates; i++) v -= m_vCorrection[i] * m_vResidual[i];
        return v;
    };
    for (int pass = 0; pass < kMaxDampedNewtonPasses; pass++) {
        if (std::isnan(percent)) {
            ShowMessage(kSingularMessage);
            return 0;
        }
        if (tolerance > percent) {
            m_nNewtonIterations = pass;
            return 1;
        }
        for (CFeaTriangle* t : m_vNonlinearTriangles) t->UpdateNonlinear(1);
        if (!FactorSystemMatrix() || !SolveWithFactors(m_vResidual, m_vCorrection)) return 0;
        from = m_vSolution;
        // The whole step where the energy falls all along it; else a length where its slope has come up
        // to between half its start and zero, by bisection: the energy falls each pass, to its least.
        double start = 0;
        for (int i = 0; i < m_nFreeStates; i++) start -= m_vCorrection[i] * m_vResidual[i];
        if (!(start < 0)) break;
        double at = slope(1);
        if (at > 0) {
            double lo = 0, hi = 1;
            for (int k = 0; k < kMaxStepHalvings && std::isfinite(at) && !(at <= 0 && at >= 0.5 * start); k++) {
                const double t = 0.5 * (lo + hi);
                at = slope(t);
                (at < 0.5 * start ? lo : hi) = t;
            }
            if (!(at <= 0)) at = slope(lo);
        }
    }
    m_nNewtonIterations = kMaxDampedNewtonPasses;
    if (std::isnan(percent)) {
        ShowMessage(kSingularMessage);
        return 0;
    }
    return tolerance > percent ? 1 : -1;
}

void CConduitFEA::RestartSweep(const std::map<int, CWarmStart>& warm, const std::vector<double>& solution)
{
    m_mWarmStarts = warm;
    m_vSolution = solution;
    m_bFactorValid = 0;
    if (!HoldsAssembly(*this) || static_cast<int>(solution.size()) != m_nFreeStates) return;
    for (CFeaTriangle* t : m_vNonlinearTriangles) t->ComputeStiffness(0);
    for (const CSpatrixEntry* e : m_vMatrixEntries) m_cMatrixJ.InputValue(e->slot) = 0;
    for (const CFeaTriangle* t : m_vTriangles)
        for (int k = 0; k < 9; k++)
            if (t->m_pEntry[k]) m_cMatrixJ.InputValue(t->m_pEntry[k]->slot) += t->m_dK[k];
}

int CConduitFEA::RunNewton(double& percent, double tolerance, int chord)
{
    int converged = 0;
    for (int pass = 1; pass <= kMaxNewtonPasses && !converged; pass++) {
        if (!NewtonPass(*this, tolerance, converged, chord && pass == 1)) return 0;
        if (converged) m_nNewtonIterations = pass - 1;
    }
    if (converged) return 1;
    // The last pass corrected without testing: test the final iterate with its own secant values, which the
    // fields then use whatever the outcome.
    percent = SecantResidualPercent(*this);
    if (std::isnan(percent)) {
        ShowMessage(kSingularMessage);
        return 0;
    }
    m_nNewtonIterations = kMaxNewtonPasses;
    return tolerance > percent ? 1 : -1;
}

namespace {

// Newton from the field of zero current, for where it failed from another start; damped when its full steps
// do not converge from there either.
int NewtonFromZeroField(CConduitFEA& e, double tolerance, double& percent)
{
    const auto cold = [&] {
        std::fill(e.m_vSolution.begin(), e.m_vSolution.end(), 0.0);
        for (CFeaTriangle* t : e.m_vNonlinearTriangles) t->UpdateNonlinear(0);
        return e.FactorSystemMatrix() && e.SolveWithFactors(e.m_vSource, e.m_vSolution);
    };
    if (!cold()) return 0;
    const int newton = e.RunNewton(percent, tolerance);
    if (newton >= 0) return newton;
    if (!cold()) return 0;
    return e.RunDampedNewton(percent, tolerance);
}

// The walls whose skin-effect profile depends on the permeability: the profile is that of a tube of
// relative permeability p, the mean that the field of that profile leaves in the wall (the wall's
// ProfileMeanPermeability, from the geometry, the currents and the steel's curve alone), so each solve sets
// it before the field is solved: the root met first from the unsaturated wall (or, under
// m_bSaturatedWallBranch, the saturated one), whatever another solve or another current found. The walls
// get their means back (p = 0) when the solve ends.
class CWallProfiles {
public:
    explicit CWallProfiles(CConduitFEA& e) : m_cEngine(e)
    {
        if (!e.m_bSourceFollowsPermeability || !e.m_bVariablePermeability ||
            e.m_iCurrentDensity != kSkinEffectCurrent || e.m_vNonlinearTriangles.empty())
            return;
        for (CComponentSection* c : e.m_vActiveSections)
            if (c->m_iElementType == CComponentSection::kConduit && !c->m_vTriangles.empty() &&
                c->m_vTriangles.front()->m_bNonlinear &&
                std::fabs(c->m_dSourceCurrent) >= CConduitSection::kLeastCurrent)
                if (auto* wall = dynamic_cast<CConduitSection*>(c)) m_vWalls.push_back(wall);
    }
    ~CWallProfiles()
    {
        for (CConduitSection* w : m_vWalls) w->m_dProfilePermeability = 0;
    }
    CWallProfiles(const CWallProfiles&) = delete;
    CWallProfiles& operator=(const CWallProfiles&) = delete;

    bool Empty() const { return m_vWalls.empty(); }
    // Each profile at its root; false, after the message, where a wall's field did not settle.
    bool Start()
    {
        CConduitFEA& e = m_cEngine;
        const bool lowest = e.m_bSaturatedWallBranch != 0;
        for (CConduitSection* w : m_vWalls) {
            w->m_bFieldUnsettled = false;
            const double p = w->ProfileRoot(lowest);
            if (w->m_bFieldUnsettled || !(p > 0) || !std::isfinite(p)) {
                e.ShowMessage(FormatString("The field in the conduit wall did not settle at %.2f A",
                                           std::fabs(w->m_dSourceCurrent)));
                return false;
            }
            w->m_dProfilePermeability = p;
            if (lowest && std::log(w->ProfileRoot() / p) > e.m_dPermTolerance / 10)
                e.m_bSolvedOnSaturatedWallBranch = 1;
        }
        return true;
    }

private:
    CConduitFEA& m_cEngine;
    std::vector<CConduitSection*> m_vWalls;
};

}  // namespace

int CConduitFEA::SolveFEM(int& first)
{
    m_iComputedField = kMagneticField;
    if (m_bFrozenPermeability) {
        if (!ApplyCurrentDensityDistributionModel()) return 0;
        m_vSolution.resize(m_nFreeStates, 0.0);
        if (!SolveWithFactors(m_vSource, m_vSolution) || !ComputeFields()) return 0;
        m_bResultsValid = 1;
        return 1;
    }
    CWallProfiles walls(*this);
    if (!walls.Start()) return 0;
    if (!ApplyCurrentDensityDistributionModel()) return 0;
    if (!first && !HoldsAssembly(*this)) first = 1;
    m_vSolution.resize(m_nFreeStates, 0.0);
    m_vResidual.resize(m_nFreeStates, 0.0);
    m_vCorrection.resize(m_nFreeStates, 0.0);

    bool solved = false;
    // A wall whose profile follows its field takes no warm start: from another current's field and profile
    // the search can end on another of the profiles that agree with their fields.
    const double warmScale = first || !walls.Empty() ? 0.0 : WarmStartGuess(*this);
    if (warmScale != 0) {
        // The residual test bounds the residual, not the error. Met at the tolerance itself, warm starts (fewer
        // Newton steps, some taken with no solve at all) left results of the default sweep up to 2.8 times
        // farther off than the worst of the usual start; met at a tenth of it, they lie within.
        double percent = 0;
        m_bQuiet = 1;
        const double tolerance = kWarmStartTolerance * m_dPermTolerance;
        const int newton = RunNewton(percent, tolerance);
        m_bQuiet = 0;
        solved = newton == 1;
        if (solved) {
            m_nWarmStarts++;
        } else {
            // The usual start from the secant matrix of the last solution scaled.
            const std::vector<double>& last = m_mWarmStarts[m_iExcitation].solution;
            for (int k = 0; k < m_nFreeStates; k++) m_vSolution[k] = warmScale * last[k];
            m_bFactorValid = 0;
        }
    }

    if (solved) {
    } else if (first) {
        // A curve that cannot be evaluated (zero divisors, complex or falling knee, negative H) would give NaN
        // or negative reluctivities: such a material is solved with its linear permeability. Said only when
        // the curve would have been followed; with a fixed permeability the material is linear anyway.
        std::vector<const CMaterial*> refused;
        std::vector<CFeaTriangle*> nonlinear;
        for (CFeaTriangle* t : m_vNonlinearTriangles) {
            if (CFeaTriangle::IsSaturationCurveUsable(t->m_pMaterial)) {
                nonlinear.push_back(t);
                continue;
            }
            t->m_bNonlinear = 0;
            if (m_bVariablePermeability && std::find(refused.begin(), refused.end(), t->m_pMaterial) == refused.end()) {
                refused.push_back(t->m_pMaterial);
                ShowMessage("Saturation curve of material " + t->m_pMaterial->m_sName +
                            " is not usable (SAT_PERM_PARAM): material taken as linear");
            }
        }
        m_vNonlinearTriangles.swap(nonlinear);

        ClearMatrixEntries();
        for (CFeaTriangle* t : m_vTriangles) t->AssembleElement();
        if (!m_cMatrixJ.SpatrixCreate(m_nFreeStates, m_vMatrixEntries)) {
            ShowMessage("m_cMatrixJ First Setup Failed");
            return 0;
        }
        if (!FactorSystemMatrix()) return 0;
        first = 0;
    } else {
        // With a fixed permeability the values are those at zero field: once the matrix holds them (it may
        // still hold an earlier saturated solve's), the factors stand.
        bool update = !m_vNonlinearTriangles.empty();
        if (update && !m_bVariablePermeability) {
            update = false;
            for (const CFeaTriangle* t : m_vNonlinearTriangles)
                if (t->m_dNuR != CFeaTriangle::Reluctivity(t->m_pMaterial, 0)) {
                    update = true;
                    break;
                }
        }
        // A wall profile's search starts from the field of zero current (see CWallProfiles).
        if (update && !walls.Empty()) std::fill(m_vSolution.begin(), m_vSolution.end(), 0.0);
        if (update)
            for (CFeaTriangle* t : m_vNonlinearTriangles) t->UpdateNonlinear(0);
        if ((update || !m_bFactorValid) && !FactorSystemMatrix()) return 0;
    }

    if (!solved) {
        if (!SolveWithFactors(m_vSource, m_vSolution)) return 0;
        if (m_bVariablePermeability) {
            double percent = 0;
            int newton = RunNewton(percent, m_dPermTolerance);
            if (newton == -1) newton = NewtonFromZeroField(*this, m_dPermTolerance, percent);
            if (newton == 0) return 0;
            if (newton < 0) {
                ComputeFields();
                ShowMessage(FormatString("Newton iteration did not converge (residual %.3g %%)", percent));
                return 0;
            }
        }
    }

    if (!ComputeFields()) return 0;
    if (m_iExcitation >= 0 && m_bVariablePermeability) {
        CWarmStart& w = m_mWarmStarts[m_iExcitation];
        w.previousSource.swap(w.source);
        w.previousSolution.swap(w.solution);
        w.source = m_vSource;
        w.solution = m_vSolution;
    }
    m_bResultsValid = 1;
    return 1;
}

namespace {

// The value at (x, y) of the least-squares plane through the element H of the listed triangles at their
// centroids, each component. False when fewer than four centroids or when they lie too near one line for a
// slope across it.
bool FitFieldAt(const CConduitFEA& e, const std::vector<int>& patch, double x, double y, double h[2])
{
    if (patch.size() < 4) return false;
    const double n = static_cast<double>(patch.size());
    double mx = 0, my = 0, mh[2] = {0, 0};
    for (int i : patch) {
        const CFeaTriangle* t = e.m_vTriangles[i];
        mx += t->m_dCentroid[0];
        my += t->m_dCentroid[1];
        mh[0] += t->m_dElemH[0];
        mh[1] += t->m_dElemH[1];
    }
    mx /= n;
    my /= n;
    mh[0] /= n;
    mh[1] /= n;
    double sxx = 0, sxy = 0, syy = 0, sxh[2] = {0, 0}, syh[2] = {0, 0};
    for (int i : patch) {
        const CFeaTriangle* t = e.m_vTriangles[i];
        const double dx = t->m_dCentroid[0] - mx, dy = t->m_dCentroid[1] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
        for (int c = 0; c < 2; c++) {
            sxh[c] += dx * (t->m_dElemH[c] - mh[c]);
            syh[c] += dy * (t->m_dElemH[c] - mh[c]);
        }
    }
    // det / (trace / 2)^2 is 4 l1 l2 / (l1 + l2)^2 of the spread's two principal variances l1, l2.
    const double det = sxx * syy - sxy * sxy, trace = sxx + syy;
    if (!(det > 0.1 * 0.25 * trace * trace)) return false;
    for (int c = 0; c < 2; c++) {
        const double gx = (syy * sxh[c] - sxy * syh[c]) / det, gy = (sxx * syh[c] - sxy * sxh[c]) / det;
        h[c] = mh[c] + gx * (x - mx) + gy * (y - my);
    }
    return std::isfinite(h[0]) && std::isfinite(h[1]);
}

// Where regions meet, each region's H at the vertex from the plane fitted to the element fields of its
// triangles at the vertex and of their neighbours in the region: those at the vertex alone lie on one side of
// it. A region whose triangles there do not span the plane keeps its averages.
void FitRegionBoundaryFields(CConduitFEA& e)
{
    const int nv = static_cast<int>(e.m_vVertices.size()), nt = static_cast<int>(e.m_vTriangles.size());
    std::vector<int>& start = e.m_vVertexTriangleStart;
    std::vector<int>& around = e.m_vVertexTriangles;
    std::vector<int>& mark = e.m_vTriangleMark;
    start.assign(nv + 1, 0);
    for (const CFeaTriangle* t : e.m_vTriangles)
        for (const CFeaVertex* v : t->m_pVertex) {
            // Only the engine's own lists, each record at its index.
            if (!v || v->m_iIndex < 0 || v->m_iIndex >= nv || e.m_vVertices[v->m_iIndex] != v) return;
            start[v->m_iIndex + 1]++;
        }
    for (int i = 0; i < nv; i++) start[i + 1] += start[i];
    around.resize(start[nv]);
    for (int i = 0; i < nt; i++)
        for (const CFeaVertex* v : e.m_vTriangles[i]->m_pVertex) around[start[v->m_iIndex]++] = i;
    for (int i = nv; i > 0; i--) start[i] = start[i - 1];
    start[0] = 0;
    mark.assign(nt, -1);
    std::vector<int> patch;
    int stamp = 0;
    for (int vi = 0; vi < nv; vi++) {
        CFeaVertex* v = e.m_vVertices[vi];
        if (v->m_nFieldAverages < 2) continue;
        for (int g = 0; g < v->m_nFieldAverages; g++) {
            CFeaVertex::CFieldAverage& a = v->m_cFieldAverages[g];
            stamp++;
            patch.clear();
            for (int k = start[vi]; k < start[vi + 1]; k++)
                if (e.m_vTriangles[around[k]]->InRegion(a)) {
                    mark[around[k]] = stamp;
                    patch.push_back(around[k]);
                }
            const size_t ring = patch.size();
            for (size_t q = 0; q < ring; q++)
                for (const CFeaVertex* w : e.m_vTriangles[patch[q]]->m_pVertex)
                    for (int k = start[w->m_iIndex]; k < start[w->m_iIndex + 1]; k++) {
                        const int u = around[k];
                        if (mark[u] == stamp || !e.m_vTriangles[u]->InRegion(a)) continue;
                        mark[u] = stamp;
                        patch.push_back(u);
                    }
            a.fitted = FitFieldAt(e, patch, v->m_dX, v->m_dY, a.h) ? 1 : 0;
        }
    }
}

}  // namespace

int CConduitFEA::ComputeFields()
{
    m_dMaxFieldH = 0;
    m_dMaxFieldB = 0;
    m_dMinPotential = std::numeric_limits<double>::infinity();
    m_dMaxPotential = -std::numeric_limits<double>::infinity();
    for (CFeaVertex* v : m_vVertices)
        if (!v->PrepareBoundary()) return 0;
    for (CFeaTriangle* t : m_vTriangles) t->ComputeGradient();
    // The sums become averages in place: tangential H and normal B of each region at the vertex, and the
    // current density.
    for (CFeaVertex* v : m_vVertices) {
        for (int i = 0; i < v->m_nFieldAverages; i++) {
            CFeaVertex::CFieldAverage& a = v->m_cFieldAverages[i];
            if (a.count > 0) a.normal /= a.count;
            if (a.weight > 0) a.tangential /= a.weight;
        }
        if (v->m_nCurrentDensityCount > 0) v->m_dCurrentDensitySum /= v->m_nCurrentDensityCount;
        if (v->m_iState >= 0 && v->m_iState < static_cast<int>(m_vSolution.size())) {
            const double a = m_vSolution[v->m_iState];
            m_dMinPotential = std::min(m_dMinPotential, a);
            m_dMaxPotential = std::max(m_dMaxPotential, a);
        }
    }
    if (m_bVariablePermeability) {
        for (CFeaTriangle* t : m_vNonlinearTriangles)
            for (CFeaVertex* v : t->m_pVertex) {
                v->m_dPermeabilitySum += t->m_dMu;
                v->m_nPermeabilityCount++;
            }
        for (CFeaTriangle* t : m_vNonlinearTriangles)
            for (CFeaVertex* v : t->m_pVertex) v->m_dAbsPermeability = v->m_dPermeabilitySum / v->m_nPermeabilityCount;
    }
    FitRegionBoundaryFields(*this);
    for (CFeaTriangle* t : m_vTriangles) t->ComputeFluxAndField();
    return 1;
}
