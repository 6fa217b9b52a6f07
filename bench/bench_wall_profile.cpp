// The loop reactance of mode 0 against the current, for every steel conduit trade size of the data library
// with its conduit defaults, the default conductor centred (second argument 0) or resting on the bottom of
// the bore with the clearance of the second argument in tenths of a millimetre; mode 0 runs on one thread:
// - BM_CurrentSweep: from 50 A to 40 kA at currents 2 % apart on the default mesh: how many currents fail,
//   the largest change of X between neighbours (worst_step_pct) and the current after it (worst_at_A).
// - BM_DefaultAgainstFineMesh: at five currents from the linear steel to the saturated (100 A, 1 kA, 5 kA,
//   15 kA, 40 kA), X on the default mesh over X on 6 conductor layers, 24 wall layers and 800 slices (vertex
//   tolerance 0.01 mm), and the worst of the five (worst_pct).
// - BM_SourceFaultCurrent: mode 6 at lengths from 1 m to 1 km (see there).
// - BM_OffCentreConvergence: X with the phase conductor centred, off centre by a share of the bore radius or
//   resting, at 1, 5, 15 and 40 kA, on the default mesh and on wall layers 3 to 48 (see there).
// - BM_PositionSweep: X on the default mesh as the phase conductor moves from the centre to the wall (see
//   there).
// Run with --benchmark_counters_tabular=true for the tables.
#include "BenchmarkMain.h"
#include "ConduitDefaults.h"
#include "app/AppSettings.h"
#include "app/CircuitFormulas.h"
#include "fea/ConduitFEA.h"
#include "libraries/Conduit.h"
#include "platform/LargeBlocks.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The steel conduit sizes of the library: every size of the EMT, IMC and GRC types.
std::vector<std::pair<std::string, std::string>> SteelSizes()
{
    std::vector<std::pair<std::string, std::string>> sizes;
    if (!BenchInstallTree::Get().Ready()) return sizes;
    for (const char* type : {"EMT", "IMC", "GRC"})
        for (const CConduitType* t : g_cConduitLib.m_vpTypes)
            if (t->m_sName == type)
                for (const CConduitSize* s : t->m_vpSizes) sizes.push_back({type, s->m_sSize.str()});
    return sizes;
}

// The study at the steel size state.range(0) with its conduit defaults; false (with the reason) without it.
bool UseSteelSize(benchmark::State& state, CSingleCircuitStudy& study)
{
    const auto sizes = SteelSizes();
    if (static_cast<size_t>(state.range(0)) >= sizes.size()) {
        state.SkipWithError("no such steel conduit size in the data library");
        return false;
    }
    const auto& [type, size] = sizes[state.range(0)];
    return UseConduitDefaults(state, study, type.c_str(), size.c_str());
}

// X per metre of a mode-0 run at the current; NaN when it fails.
double Reactance(CSingleCircuitStudy& study, double current)
{
    study.m_dFaultCurrent = current;
    study.RunAnalysis();
    if (study.m_iShownMode != CSingleCircuitStudy::kModeAllowableLength) return NAN;
    return ComputeLoopImpedance(study.m_pFea->m_cMatrixR, study.m_pFea->m_cMatrixL, g_dBaseFrequency).x;
}

// The phase conductor moved straight down from the centre until its insulation is `clearance` metres off
// the bore: where a single conductor lies in a real conduit.
void RestOnTheWall(CSingleCircuitStudy& study, double clearance)
{
    const CComponentSection& conduit = *study.Conduit();
    CComponentSection& phase = *study.PhaseConductor();
    phase.m_dCenterX = conduit.m_dCenterX;
    phase.m_dCenterY = conduit.m_dCenterY - (conduit.m_dRadius - phase.GetOuterRadius() - clearance);
}

void BM_CurrentSweep(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
    if (state.range(1) > 0) RestOnTheWall(study, 1e-4 * state.range(1));
    int currents = 0, failed = 0;
    double worst = 0, worstAt = 0;
    for (auto _ : state) {
        currents = failed = 0;
        worst = worstAt = 0;
        double before = NAN;
        for (double current = 50; current <= 40000 * (1 + 1e-9); current *= 1.02) {
            const double x = Reactance(study, current);
            currents++;
            if (std::isnan(x)) failed++;
            if (!std::isnan(x) && !std::isnan(before) && std::fabs(x / before - 1) > worst) {
                worst = std::fabs(x / before - 1);
                worstAt = current;
            }
            before = x;
        }
    }
    state.counters["currents"] = currents;
    state.counters["failed"] = failed;
    state.counters["worst_step_pct"] = 100 * worst;
    state.counters["worst_at_A"] = worstAt;
}

void BM_DefaultAgainstFineMesh(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
    if (state.range(1) > 0) RestOnTheWall(study, 1e-4 * state.range(1));
    CConduitFEA& fea = *study.m_pFea;
    const double currents[5] = {100, 1000, 5000, 15000, 40000};
    double ratio[5] = {0, 0, 0, 0, 0};
    for (auto _ : state)
        for (int k = 0; k < 5; k++) {
            fea.SetDefaultSettings();
            const double coarse = Reactance(study, currents[k]);
            fea.m_nConductorLayers = 6;
            fea.m_nWallLayers = 24;
            fea.m_nConduitSlices = 800;
            fea.m_dVertexTolerance = 1e-5;
            ratio[k] = coarse / Reactance(study, currents[k]);
        }
    fea.SetDefaultSettings();
    double worst = 0;
    for (int k = 0; k < 5; k++) {
        if (std::isnan(ratio[k])) {
            state.SkipWithError("analysis failed");
            return;
        }
        state.counters["at_" + std::to_string(static_cast<int>(currents[k])) + "_A"] = ratio[k];
        worst = std::max(worst, std::fabs(ratio[k] - 1));
    }
    state.counters["worst_pct"] = 100 * worst;
}

// Mode 6 at 120 V and 40 V of arc at lengths from 1 m to 1 km: how many fail, and the worst gap between the
// current found and the one its own loop impedance draws, that impedance solved anew (worst_gap_pct).
void BM_SourceFaultCurrent(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
    if (state.range(1) > 0) RestOnTheWall(study, 1e-4 * state.range(1));
    study.m_dOperatingVoltage = 120;
    study.m_dArcVoltage = 40;
    const double lengths[] = {1,  1.5, 2,  3,  5,  8,   10,  12,  13.2, 15,  15.7,
                              20, 25,  30, 40, 60, 100, 150, 250, 400,  700, 1000};
    int failed = 0, saturated = 0;
    double worst = 0, worstAt = 0;
    CString status;
    study.m_cHooks.status = [&](const CString& text) { status = text; };
    for (auto _ : state)
        for (const double length : lengths) {
            study.m_dConduitLength = length;
            study.m_iAnalysisMode = CSingleCircuitStudy::kModeSourceFaultCurrent;
            study.RunAnalysis();
            if (study.m_iShownMode != CSingleCircuitStudy::kModeSourceFaultCurrent) {
                failed++;
                continue;
            }
            const double current = study.m_dResult;
            CConduitFEA& fea = *study.m_pFea;
            const bool branch = status.Find("saturated") >= 0;
            saturated += branch;
            fea.m_bSaturatedWallBranch = branch;
            if (!fea.RunInductanceAnalysisAlternating(current) || !fea.ComputeResistanceMatrix(current)) {
                failed++;
                continue;
            }
            fea.m_bSaturatedWallBranch = 0;
            const LoopImpedance z = ComputeLoopImpedance(fea.m_cMatrixR, fea.m_cMatrixL, g_dBaseFrequency);
            const double drawn = FaultCurrentAtSource(study.m_dArcVoltage, study.m_dOperatingVoltage, z.r * length,
                                                      z.x * length, study.m_bUsePhasorEquation);
            if (std::fabs(drawn / current - 1) > worst) {
                worst = std::fabs(drawn / current - 1);
                worstAt = length;
            }
        }
    state.counters["failed"] = failed;
    state.counters["saturated_branch"] = saturated;
    state.counters["worst_gap_pct"] = 100 * worst;
    state.counters["worst_at_m"] = worstAt;
}

// The phase conductor moved straight down by `share` of the bore radius; false (with the reason) where it
// would not fit in the bore.
bool MoveOffCentre(benchmark::State& state, CSingleCircuitStudy& study, double share)
{
    const CComponentSection& conduit = *study.Conduit();
    CComponentSection& phase = *study.PhaseConductor();
    const double offset = share * conduit.m_dRadius;
    if (offset > conduit.m_dRadius - phase.GetOuterRadius()) {
        state.SkipWithError("the conductor does not fit in the bore that far off centre");
        return false;
    }
    phase.m_dCenterX = conduit.m_dCenterX;
    phase.m_dCenterY = conduit.m_dCenterY - offset;
    return true;
}

const double kConvergenceCurrents[] = {1000, 5000, 15000, 40000};
// Shares of the bore radius off centre; the last position rests 0.5 mm off the wall.
const double kPositions[] = {0, 0.03, 0.06, 0.1, 0.2, 0.4, 0.7, -1};

// X in ohm/km at steel size range(0), position kPositions[range(1)], current kConvergenceCurrents[range(2)]:
// x_default on the default mesh, x3 to x48 on 6 conductor layers, 800 slices (raised where the thinnest wall
// layer needs them), a vertex tolerance of 0.01 mm and 3, 6, 12, 24 and 48 wall layers. step1 to step4 are the
// changes between successive refinements in percent; settles is 1 where each is smaller than the one before,
// last_pct the change from 24 to 48 layers and default_pct the default mesh's distance from 48 layers.
void BM_OffCentreConvergence(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
    const double position = kPositions[state.range(1)], current = kConvergenceCurrents[state.range(2)];
    if (position < 0)
        RestOnTheWall(study, 5e-4);
    else if (!MoveOffCentre(state, study, position))
        return;
    CConduitFEA& fea = *study.m_pFea;
    const int layers[] = {3, 6, 12, 24, 48};
    double x[6] = {};
    for (auto _ : state) {
        fea.SetDefaultSettings();
        x[0] = Reactance(study, current);
        for (int k = 0; k < 5; k++) {
            fea.m_nConductorLayers = 6;
            fea.m_nWallLayers = layers[k];
            fea.m_nConduitSlices = 800;
            fea.m_dVertexTolerance = 1e-5;
            x[k + 1] = Reactance(study, current);
        }
    }
    fea.SetDefaultSettings();
    for (const double v : x)
        if (std::isnan(v)) {
            state.SkipWithError("analysis failed");
            return;
        }
    state.counters["x_default"] = 1e3 * x[0];
    for (int k = 0; k < 5; k++) state.counters["x" + std::to_string(layers[k])] = 1e3 * x[k + 1];
    bool settles = true;
    double before = HUGE_VAL;
    for (int k = 1; k < 5; k++) {
        const double step = 100 * (x[k + 1] / x[k] - 1);
        state.counters["step" + std::to_string(k)] = step;
        settles = settles && std::fabs(step) < before;
        before = std::fabs(step);
    }
    state.counters["settles"] = settles;
    state.counters["last_pct"] = 100 * (x[5] / x[4] - 1);
    state.counters["default_pct"] = 100 * (x[0] / x[5] - 1);
}

// X on the default mesh at current kConvergenceCurrents[range(1)] with the phase conductor moved straight
// down from the centre in steps of 0.01 of the bore radius until it rests 0.5 mm off the wall (the last
// step shorter): the largest change between neighbouring positions in percent (worst_step_pct), the share
// after it (worst_at_share), and how many positions failed.
void BM_PositionSweep(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
    const double current = kConvergenceCurrents[state.range(1)];
    const CComponentSection& conduit = *study.Conduit();
    CComponentSection& phase = *study.PhaseConductor();
    const double resting = (conduit.m_dRadius - phase.GetOuterRadius() - 5e-4) / conduit.m_dRadius;
    int positions = 0, failed = 0;
    double worst = 0, worstAt = 0;
    for (auto _ : state) {
        double before = NAN;
        for (int k = 0;; k++) {
            const double share = std::min(0.01 * k, resting);
            phase.m_dCenterY = conduit.m_dCenterY - share * conduit.m_dRadius;
            const double x = Reactance(study, current);
            positions++;
            if (std::isnan(x)) failed++;
            if (!std::isnan(x) && !std::isnan(before) && std::fabs(x / before - 1) > worst) {
                worst = std::fabs(x / before - 1);
                worstAt = share;
            }
            before = x;
            if (share >= resting) break;
        }
    }
    state.counters["positions"] = positions;
    state.counters["failed"] = failed;
    state.counters["worst_step_pct"] = 100 * worst;
    state.counters["worst_at_share"] = worstAt;
}

}  // namespace

BENCHMARK(BM_OffCentreConvergence)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), benchmark::CreateDenseRange(0, 7, 1),
                   benchmark::CreateDenseRange(0, 3, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PositionSweep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), benchmark::CreateDenseRange(0, 3, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_SourceFaultCurrent)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), {0, 2, 5, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_CurrentSweep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), {0, 2, 5, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_DefaultAgainstFineMesh)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), {0, 2, 5, 20}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    return RunBenchmarkMain(argc, argv);
}
