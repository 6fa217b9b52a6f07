// The loop reactance of mode 0 against the current, for every steel conduit trade size of the data library
// with its conduit defaults (the default conductor centred); mode 0 runs on one thread:
// - BM_CurrentSweep: from 50 A to 40 kA at currents 2 % apart on the default mesh: how many currents fail,
//   the largest change of X between neighbours (worst_step_pct) and the current after it (worst_at_A).
// - BM_DefaultAgainstFineMesh: at five currents from the linear steel to the saturated (100 A, 1 kA, 5 kA,
//   15 kA, 40 kA), X on the default mesh over X on 6 conductor layers, 24 wall layers and 800 slices (vertex
//   tolerance 0.01 mm), and the worst of the five (worst_pct).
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

void BM_CurrentSweep(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    if (!UseSteelSize(state, study)) return;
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

}  // namespace

BENCHMARK(BM_CurrentSweep)->DenseRange(0, 31)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DefaultAgainstFineMesh)->DenseRange(0, 31)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    return RunBenchmarkMain(argc, argv);
}
