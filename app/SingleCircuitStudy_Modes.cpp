// The seven analysis drivers of the study: each reads the study's SI inputs, runs the engine on the
// listed components and turns its matrices (or its field) into the mode's results.
#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "CircuitFormulas.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/FeaLoop.h"
#include "numerics/CMatrix.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kFiniteElementText = "Performing Finite Element Analysis...";
const char* const kCompletedText = "Analysis Completed";

}  // namespace

// Fails with the reason shown when the text is not empty.
static bool Refuse(CSingleCircuitStudy& study, const CString& reason)
{
    if (reason.IsEmpty()) return false;
    study.SetStatusText(reason);
    return true;
}

// The drivers index the engine's matrices by list position: phase conductor, then the conduit, then the
// ground conductor, as far as each is active. A list of another shape would be read out of bounds.
static bool ComponentsMisfit(CSingleCircuitStudy& study, bool conduit, bool ground)
{
    if ((study.Conduit()->m_bActive != 0) == conduit && (study.GroundConductor()->m_bActive != 0) == ground)
        return false;
    study.SetStatusText("The active components do not fit this analysis mode");
    return true;
}

// Loop impedance of the two listed components at the base frequency; false after a message when it is zero.
static bool LoopOf(CSingleCircuitStudy& study, LoopImpedance& z)
{
    CAnalysisEngine& e = study.Analysis();
    z = ComputeLoopImpedance(e.ResistanceMatrix(), e.InductanceMatrix(), g_dBaseFrequency);
    return !Refuse(study, CheckImpedance(z.MagnitudeSquared()));
}

// The longest circuit for the current through the loop of the two listed components, into m_dResult.
static int StoreLoopLength(CSingleCircuitStudy& study, double current)
{
    LoopImpedance z;
    if (!LoopOf(study, z)) return 0;
    const double l =
        MaximumLength(current, study.m_dArcVoltage, study.m_dOperatingVoltage, z.r, z.x, study.m_bUsePhasorEquation);
    if (Refuse(study, CheckResult(l))) return 0;
    study.m_dResult = l;
    study.SetStatusText(kCompletedText);
    return 1;
}

int CSingleCircuitStudy::ComputeAllowableConduitLength()
{
    CollectActiveComponents();
    const double current = m_dFaultCurrent;
    if (ComponentsMisfit(*this, true, false) || Refuse(*this, CheckCurrent(current)) ||
        Refuse(*this, CheckArcInputs(m_dArcVoltage, m_dOperatingVoltage)))
        return 0;
    SetStatusText(kFiniteElementText);
    CAnalysisEngine& e = Analysis();
    if (!e.RunInductanceAnalysis(current) || !e.ComputeResistanceMatrix(current)) return 0;
    return StoreLoopLength(*this, current);
}

int CSingleCircuitStudy::ComputeLengthVsArcVoltage()
{
    SetStatusText(kFiniteElementText);
    CollectActiveComponents();
    double currents[4];
    LengthSweepCurrents(m_dDeviceRating, m_dDeviceMultiplier, currents);
    // The sweep's currents come from the device, not the fault current; its largest arc voltage is half the
    // operating voltage.
    const bool noRating = !(std::isfinite(m_dDeviceRating) && m_dDeviceRating > 0);
    if (ComponentsMisfit(*this, true, false) ||
        Refuse(*this, noRating ? CString("Device rating must be greater than zero") : CString()) ||
        Refuse(*this, CheckCurrent(currents[0])) ||
        Refuse(*this, CheckArcInputs(m_dOperatingVoltage * 0.5, m_dOperatingVoltage)))
        return 0;
    CAnalysisEngine& e = Analysis();
    if (!e.RunInductanceAnalysis(m_dDeviceRating)) return 0;
    m_vdArcVoltages = LengthSweepArcVoltages(m_dOperatingVoltage);
    std::copy(currents, currents + 4, m_dLengthCurrents);
    for (int i = 0; i < 4; i++) {
        const double current = currents[i];
        SetStatusText(FormatString("Computing Max Circuit Length vs Arc Voltage at %.2f Amperes", current));
        if (!e.RunInductanceAnalysisAlternating(current) || !e.ComputeResistanceMatrix(current)) return 0;
        LoopImpedance z;
        if (!LoopOf(*this, z)) return 0;
        std::vector<double>& lengths = m_vdLengths[i];
        lengths.resize(m_vdArcVoltages.size());
        for (size_t j = 0; j < m_vdArcVoltages.size(); j++) {
            lengths[j] =
                MaximumLength(current, m_vdArcVoltages[j], m_dOperatingVoltage, z.r, z.x, m_bUsePhasorEquation);
            if (Refuse(*this, CheckResult(lengths[j]))) return 0;
        }
    }
    SetStatusText(kCompletedText);
    if (m_cHooks.showLengthVsArcVoltageReport) m_cHooks.showLengthVsArcVoltageReport();
    return 1;
}

int CSingleCircuitStudy::ComputeImpedanceVsCurrent()
{
    CollectActiveComponents();
    const std::vector<double> currents = ImpedanceSweepCurrents(m_iReportKind, m_dCurrentStart, m_dCurrentStep);
    // The run button asks for no report: only the table and plot buttons give this mode something to show.
    if (currents.empty()) {
        SetStatusText("Use the Impedance Table or Plot button");
        return 0;
    }
    if (ComponentsMisfit(*this, true, false)) return 0;
    const int n = static_cast<int>(currents.size());
    m_vdCurrents.resize(n);
    m_vzImpedances.resize(n);
    SetStatusText(kFiniteElementText);
    const auto started = [&](int i) {
        m_vdCurrents[i] = currents[i];
        SetStatusText(FormatString("Computing impedance at %.2f Amperes (%d of %d)", currents[i], i + 1, n));
    };
    const auto done = [&](int i, const LoopImpedance& z) {
        if (!std::isfinite(z.r) || !std::isfinite(z.x)) {
            SetStatusText(kInvalidResultText);
            return false;
        }
        m_vzImpedances[i] = {z.r, z.x};
        return true;
    };
    if (!Analysis().SweepLoopImpedance(currents, g_dBaseFrequency, started, done)) return 0;
    SetStatusText(kCompletedText);
    if (m_iReportKind == 1 && m_cHooks.showImpedanceTableReport) m_cHooks.showImpedanceTableReport();
    if (m_iReportKind == 2 && m_cHooks.showImpedancePlotReport) m_cHooks.showImpedancePlotReport();
    return 1;
}

int CSingleCircuitStudy::ComputeFieldProfile()
{
    CollectActiveComponents();
    if (ComponentsMisfit(*this, true, false)) return 0;
    const double current = m_dFaultCurrent;
    CComponentSection& phase = *PhaseConductor();
    CComponentSection& conduit = *Conduit();
    // The field at the peak of the RMS fault current, as every other mode solves it.
    phase.m_dAssignedCurrent = kRmsToPeak * current;
    conduit.m_dAssignedCurrent = -kRmsToPeak * current;
    SetStatusText(kFiniteElementText);
    CAnalysisEngine& e = Analysis();
    if (!e.SolveAssignedCurrents()) return 0;
    m_dProfileCurrent = current;

    // Along the ray from the phase centre away from the conduit centre (straight up when centred).
    double v[2] = {phase.m_dCenterX - conduit.m_dCenterX, phase.m_dCenterY - conduit.m_dCenterY};
    const double h = std::hypot(v[0], v[1]);
    if (h < 1e-4) {
        v[0] = 0;
        v[1] = 1;
    } else {
        v[0] /= h;
        v[1] /= h;
    }
    const double r = phase.m_dRadius, bore = conduit.m_dRadius, wall = conduit.m_dThickness;

    const CConduitFEA& fea = *m_pFea;

    // A point on a boundary circle belongs to whichever side's triangle the search meets first, and the
    // meshed circles are inscribed polygons. Each boundary point is evaluated a little inside its own
    // region: beyond the polygon's sagitta for a point inside a circle, just past the circle outside it.
    const auto sagitta = [](double radius, int slices) {
        return radius * (1 - std::cos(kPi / std::max(3, slices))) + 1e-6;
    };
    // The conductor's surface in the magnetic mesh is its outermost metal ring: 3 points, doubled by each layer.
    const int layers = std::clamp(fea.m_nConductorLayers, 1, int(CConduitFEA::kMaxRadialWidths));
    const double inConductor = sagitta(r, 3 << (layers - 1));
    // The wall's circles have the points its mesh gave them (it may raise the slices for thin layers).
    const int slices =
        conduit.m_pInnerLoop ? static_cast<int>(conduit.m_pInnerLoop->m_vVertices.size()) : fea.m_nConduitSlices;
    const double inBore = sagitta(bore, slices);
    const double inWall = sagitta(bore + wall, slices);
    constexpr double kOutside = 1e-6;

    std::vector<double> distances[3];
    ProfileDistances(r, bore, wall, h, distances);
    for (auto& group : m_vdProfile)
        for (int g = 0; g < 3; g++) group[g].assign(distances[g].size(), 0.0);
    for (int g = 0; g < 3; g++) m_vdProfile[0][g] = distances[g];

    int count = 0;
    const auto evaluate = [&](int g, int k, double at, bool permeability) {
        SetStatusText(FormatString("Computing Fields at point %d of %d", ++count, 70));
        const double p[2] = {phase.m_dCenterX + at * v[0], phase.m_dCenterY + at * v[1]};
        m_vdProfile[2][g][k] = e.EvaluateFieldMagnitude(p, kQuantityFluxDensity);
        m_vdProfile[1][g][k] = e.EvaluateFieldMagnitude(p, kQuantityFieldIntensity);
        m_vdProfile[3][g][k] = permeability ? e.EvaluateFieldMagnitude(p, kQuantityPermeability) : 1;
    };
    for (int k = 0; k < 20; k++) evaluate(0, k, k == 19 ? r - inConductor : distances[0][k], true);
    for (int k = 0; k < 30; k++) {
        double at = distances[1][k];
        if (k == 0) at += kOutside;
        if (k == 29) at -= inBore;
        evaluate(1, k, at, false);
    }
    for (int q = 1; q < 4; q++) m_vdProfile[q][2][0] = m_vdProfile[q][1][29];
    m_vdProfile[3][2][0] = 1;
    for (int k = 1; k < 20; k++) {
        double at = distances[2][k];
        if (k == 1) at += kOutside;
        if (k == 19) at -= inWall;
        evaluate(2, k, at, true);
    }

    e.ShowPeakQuantity(kQuantityFieldIntensity);
    if (m_cHooks.showFieldProfileReport) m_cHooks.showFieldProfileReport();
    SetStatusText(kCompletedText);
    return 1;
}

int CSingleCircuitStudy::ComputeWithSupplementaryGround()
{
    CollectActiveComponents();
    const double current = m_dFaultCurrent;
    if (ComponentsMisfit(*this, true, true) || Refuse(*this, CheckCurrent(current)) ||
        Refuse(*this, CheckArcInputs(m_dArcVoltage, m_dOperatingVoltage)))
        return 0;
    SetStatusText(kFiniteElementText);
    CAnalysisEngine& e = Analysis();
    // The first resistances are those of the fault loop as it stands before the ground conductor takes a
    // share (the whole current returning in the conduit), not of the last solve of the inductances: there
    // the ground conductor alone carries current, and the wall's resistance from its own current has no
    // meaning (with the filament model it fails: no net current in the wall).
    const std::complex<double> loop[6] = {current, -current, 0, -current, current, 0};
    if (!e.RunInductanceAnalysis(current) || !e.ComputeResistanceMatrixPhasors(1.0, loop)) return 0;
    const double w = kTwoPi * g_dBaseFrequency;
    std::complex<double> x[5];
    constexpr int kIterations = 5;
    for (int k = 1; k <= kIterations; k++) {
        SetStatusText(FormatString("Performing iteration %d of %d", k, kIterations));
        CString reason;
        if (!SolveGroundDivision(e.ResistanceMatrix(), e.InductanceMatrix(), w, current, x, reason)) {
            SetStatusText(reason);
            return 0;
        }
        const std::complex<double> phasors[6] = {x[0], x[1], x[2], -x[0], -x[1], -x[2]};
        if (!e.RunInductanceAnalysisPhasors(1.0, phasors) || !e.ComputeResistanceMatrixPhasors(1.0, phasors)) return 0;
    }
    m_dConductorCurrents[0] = std::abs(x[0]);
    m_dConductorCurrents[1] = std::abs(x[2]);
    m_dConductorCurrents[2] = std::abs(x[1]);
    if (Refuse(*this, CheckImpedance(std::norm(x[3] - x[4])))) return 0;
    const double l = GroundDivisionLength(x, m_dArcVoltage, m_dOperatingVoltage, m_bUsePhasorEquation);
    if (Refuse(*this, CheckResult(l))) return 0;
    m_dResult = l;
    SetStatusText(kCompletedText);
    return 1;
}

int CSingleCircuitStudy::ComputeLengthWithoutConduit()
{
    SetStatusText("Working...");
    CollectActiveComponents();
    const double current = m_dFaultCurrent;
    if (ComponentsMisfit(*this, false, true) || Refuse(*this, CheckCurrent(current)) ||
        Refuse(*this, CheckArcInputs(m_dArcVoltage, m_dOperatingVoltage)))
        return 0;
    // The closed-form inductances hold for conductors outside each other; at one centre they are infinite.
    // Two insulations that touch (within the engine's vertex tolerance, as positions are typed rounded) are
    // the usual cable and are kept.
    const CComponentSection& phase = *PhaseConductor();
    const CComponentSection& ground = *GroundConductor();
    const double d = std::hypot(phase.m_dCenterX - ground.m_dCenterX, phase.m_dCenterY - ground.m_dCenterY);
    if (!(d > phase.GetOuterRadius() + ground.GetOuterRadius() - m_pFea->m_dVertexTolerance)) {
        SetStatusText("The phase and ground conductors overlap - move them apart");
        return 0;
    }
    CAnalysisEngine& e = Analysis();
    if (!e.ComputeAnalyticInductanceMatrix() || !e.BuildResistanceMatrix()) return 0;
    return StoreLoopLength(*this, current);
}

int CSingleCircuitStudy::ComputeSourceFaultCurrent()
{
    CollectActiveComponents();
    SetStatusText(kFiniteElementText);
    m_dResult = 0;
    const double length = m_dConduitLength;
    if (ComponentsMisfit(*this, true, false) || Refuse(*this, CheckArcInputs(m_dArcVoltage, m_dOperatingVoltage)))
        return 0;
    if (!(std::isfinite(length) && length > 0)) {
        SetStatusText("Conduit length must be greater than zero");
        return 0;
    }
    CAnalysisEngine& e = Analysis();
    if (!e.RunInductanceAnalysis(0) || !e.BuildResistanceMatrix()) return 0;
    // The current whose own loop impedance draws it back: g(I), the current the source drives through the
    // impedance at I, is iterated from `at` (whose impedance the engine holds) until it moves by under
    // kSettled of itself. After two estimates the secant of g(I) - I takes the steps: within the bracket of
    // currents that draw more and less than themselves (else the plain step, else the bracket's middle), and
    // before there is one no farther than four plain steps. 1 settled, 0 failed after its message, -1 not
    // settled: the bracket closed on a current where g jumps (lo, hi its ends) or the iterations ran out.
    constexpr int kIterations = 50;
    constexpr double kSettled = 1e-6, kJump = 1e-5;
    double lo = 0, hi = HUGE_VAL, drawnLo = 0, drawnHi = 0, beforeAt = 0, beforeGap = 0;
    bool saturatedBranch = false;
    // The impedance at the current, on the branch asked for (which also clears what the last solve found).
    const auto solveAt = [&](double at) {
        e.UseSaturatedWallBranch(saturatedBranch);
        return e.RunInductanceAnalysisAlternating(at) && e.ComputeResistanceMatrix(at);
    };
    const auto settle = [&](double at) {
        double estimate = 0;
        bool before = false;
        lo = 0;
        hi = HUGE_VAL;
        for (int k = 1; k <= kIterations; k++) {
            SetStatusText(FormatString("Computing Fault Current. Iteration %d of %d (%.2f A)", k, kIterations, at));
            LoopImpedance z;
            if (!LoopOf(*this, z)) return 0;
            estimate = FaultCurrentAtSource(m_dArcVoltage, m_dOperatingVoltage, z.r * length, z.x * length,
                                            m_bUsePhasorEquation);
            if (Refuse(*this, CheckResult(estimate))) return 0;
            if (k > 1 && std::fabs(estimate - at) <= kSettled * estimate) {
                m_dResult = estimate;
                return 1;
            }
            const double gap = estimate - at;
            (gap > 0 ? lo : hi) = at;
            (gap > 0 ? drawnLo : drawnHi) = estimate;
            // A bracket far narrower than the steps g takes across it: no current inside draws itself.
            if (std::isfinite(hi) && hi - lo <= kJump * hi) return -1;
            double next = estimate;
            if (before && gap != beforeGap) next = at - gap * (at - beforeAt) / (gap - beforeGap);
            // Not yet bracketed: no farther than four plain steps.
            if (!std::isfinite(hi))
                next = std::clamp(next, std::min(estimate, at + 4 * gap), std::max(estimate, at + 4 * gap));
            const auto inside = [&](double i) { return i > lo && i < hi && std::isfinite(i); };
            if (!inside(next)) next = inside(estimate) ? estimate : std::isfinite(hi) ? 0.5 * (lo + hi) : 2 * lo;
            before = true;
            beforeAt = at;
            beforeGap = gap;
            at = next;
            if (!solveAt(at)) return 0;
        }
        return -1;
    };
    const int settled = settle(0);
    if (settled == 1) SetStatusText(kCompletedText);
    if (settled >= 0) return settled;
    if (!std::isfinite(hi) || hi - lo > kJump * hi) {
        SetStatusText(FormatString("Fault current did not settle in %d iterations: %.2f A draws %.2f A", kIterations,
                                   beforeAt, beforeAt + beforeGap));
        return 0;
    }
    // g jumps at a current where the wall's profile continued from unsaturated steel ends (a fold of the
    // profile): a current that draws itself may lie on the fold's saturated branch, below the jump.
    const double below = drawnLo, above = hi, aboveDraws = drawnHi;
    struct CBranch {
        CAnalysisEngine& e;
        ~CBranch() { e.UseSaturatedWallBranch(false); }
    } branch{e};
    saturatedBranch = true;
    if (!solveAt(above)) return 0;
    const int saturated = settle(above);
    if (saturated == 1) {
        SetStatusText(
            e.SolvedOnSaturatedWallBranch()
                ? FormatString("%s: the conduit wall is on its saturated branch at %.2f A", kCompletedText, m_dResult)
                : CString(kCompletedText));
        return 1;
    }
    m_dResult = 0;
    if (saturated == 0) return 0;
    SetStatusText(
        FormatString("No fault current draws itself: at %.2f A the current drawn jumps from %.2f A to %.2f "
                     "A (the conduit wall's current profile folds there)",
                     above, below, aboveDraws));
    return 0;
}
