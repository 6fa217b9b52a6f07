// Mode 0 against the mesh: the allowable length on the default mesh (4 conductor layers, 3 wall layers, 100
// slices), on two refinements (5/6/200, 6/12/400) and on a converged one (6/24/800, the refinement after
// 6/12/400, which moves it by under 0.5 %), each divided by the converged length; and the default mesh with
// the wall's layers equal and its resistance at the smallest permeability of its triangles (the engine's
// switch cleared), as the program meshed walls before. The refined meshes take a vertex tolerance of 0.01 mm:
// their thinnest layers come closer than the default 0.1 mm. Cases: 3/4 in and 2 in of each steel conduit
// type, 6 in GRC and 4 in EMT with the conduit defaults (the default conductor centred, insulation a quarter of its
// radius, the fault current five times the default rating), and 2/0 copper in 2 in at 750 A as in the default study.
// Run with --benchmark_counters_tabular=true for the table.
#include "BenchmarkMain.h"
#include "ConduitDefaults.h"
#include "app/AppSettings.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/LargeBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <string>

namespace {

struct Case {
    const char* type;
    const char* size;
    bool defaults;  // the conduit defaults; else the default study's 2/0 at 750 A
};
const Case kCases[] = {
    {"EMT", "3/4INCH(21)", true}, {"EMT", "2INCH(53)", true},  {"EMT", "2INCH(53)", false},
    {"IMC", "3/4INCH(21)", true}, {"IMC", "2INCH(53)", true},  {"IMC", "2INCH(53)", false},
    {"GRC", "3/4INCH(21)", true}, {"GRC", "2INCH(53)", true},  {"GRC", "2INCH(53)", false},
    {"GRC", "6INCH(155)", true},  {"EMT", "4INCH(103)", true},
};

struct Mesh {
    const char* name;
    int conductorLayers, wallLayers, slices;
    double tolerance;
};
const Mesh kMeshes[] = {
    {"default", 4, 3, 100, 1e-4}, {"r1", 5, 6, 200, 1e-5}, {"r2", 6, 12, 400, 1e-5}, {"converged", 6, 24, 800, 1e-5}};

// The study of a case; false (with the reason) when the data library lacks it.
bool Prepare(benchmark::State& state, const Case& c, CSingleCircuitStudy& study)
{
    if (c.defaults) return UseConduitDefaults(state, study, c.type, c.size);
    if (!BenchInstallTree::Get().Ready()) {
        state.SkipWithError("no data library beside the build");
        return false;
    }
    for (CComponentSection* s : study.m_pComponents) s->UpdateFromLibrary();
    CComponentSection& conduit = *study.Conduit();
    conduit.m_sTypeName = c.type;
    conduit.m_sSizeName = c.size;
    if (!conduit.UpdateFromLibrary()) {
        state.SkipWithError("conduit not in the data library");
        return false;
    }
    study.m_dFaultCurrent = 750;
    study.m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
    conduit.m_bActive = 1;
    study.GroundConductor()->m_bActive = 0;
    state.SetLabel(std::string(c.type) + " " + c.size + " " + study.PhaseConductor()->m_sSizeName.str() + " at " +
                   std::to_string(static_cast<int>(study.m_dFaultCurrent)) + " A");
    return true;
}

void BM_WallMeshConvergence(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    CSingleCircuitStudy study;
    if (!Prepare(state, c, study)) return;
    CConduitFEA& fea = *study.m_pFea;
    const auto run = [&](const Mesh& m, int graded, double& seconds) {
        fea.m_nConductorLayers = m.conductorLayers;
        fea.m_nWallLayers = m.wallLayers;
        fea.m_nConduitSlices = m.slices;
        fea.m_dVertexTolerance = m.tolerance;
        fea.m_bWallFollowsSkinDepth = graded;
        const auto t0 = std::chrono::steady_clock::now();
        study.RunAnalysis();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return study.m_iShownMode == CSingleCircuitStudy::kModeAllowableLength ? study.m_dResult : 0.0;
    };
    double length[4] = {0, 0, 0, 0}, seconds[4] = {0, 0, 0, 0}, before = 0, beforeSeconds = 0;
    for (auto _ : state) {
        before = run(kMeshes[0], 0, beforeSeconds);
        for (int k = 0; k < 4; k++) length[k] = run(kMeshes[k], 1, seconds[k]);
    }
    fea.SetDefaultSettings();
    for (double l : length)
        if (!(l > 0)) {
            state.SkipWithError("analysis failed");
            return;
        }
    const double converged = length[3];
    state.counters["converged_m"] = converged;
    state.counters["before"] = before / converged;
    for (int k = 0; k < 3; k++) state.counters[kMeshes[k].name] = length[k] / converged;
    state.counters["last_step_pct"] = 100 * (converged / length[2] - 1);
    state.counters["before_ms"] = 1e3 * beforeSeconds;
    state.counters["default_ms"] = 1e3 * seconds[0];
    state.counters["converged_ms"] = 1e3 * seconds[3];
}

}  // namespace

BENCHMARK(BM_WallMeshConvergence)->DenseRange(0, std::size(kCases) - 1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    return RunBenchmarkMain(argc, argv);
}
