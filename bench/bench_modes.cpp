// The default study end to end: mode 0 (model build at the fault current, one inductance and one
// resistance solve) and the mode-2 plot (model build at 0 A, then 60 currents re-solved on that mesh).
// The data library is a copy of the one staged beside the build. Counters: factorisations per run and
// the share of the run spent factorising. The mode-2 plot also runs cold and warm-started, and on one
// and on several threads, interleaved.
#include "BenchInstallTree.h"
#include "BenchmarkMain.h"
#include "app/AnalysisEngine.h"
#include "app/AppSettings.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/LargeBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// The default study in the given mode with the phase conductor in the conduit; false without a data library.
bool PrepareStudy(benchmark::State& state, CSingleCircuitStudy& study, int mode, int reportKind)
{
    if (!BenchInstallTree::Get().Ready()) {
        state.SkipWithError("no data library beside the build");
        return false;
    }
    study.LookUpComponents();
    study.m_dFaultCurrent = 750;
    study.m_iAnalysisMode = mode;
    study.m_iReportKind = reportKind;
    study.Conduit()->m_bActive = 1;
    study.GroundConductor()->m_bActive = 0;
    return true;
}

void RunMode(benchmark::State& state, int mode, int reportKind)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, mode, reportKind)) return;
    CConduitFEA& fea = *study.m_pFea;
    int factorizations = 0;
    double factorSeconds = 0;
    for (auto _ : state) {
        fea.m_nFactorizations = 0;
        fea.m_dFactorSeconds = 0;
        study.RunAnalysis();
        if (study.m_iShownMode != mode) {
            state.SkipWithError("analysis failed");
            return;
        }
        factorizations = fea.m_nFactorizations;
        factorSeconds += fea.m_dFactorSeconds;
    }
    state.counters["factorizations"] = factorizations;
    state.counters["triangles"] = static_cast<double>(fea.m_vTriangles.size());
    state.counters["factor_s"] = benchmark::Counter(factorSeconds, benchmark::Counter::kAvgIterations);
}

// Runs `mode` in two configurations alternately, both in every iteration, so that the machine's load falls
// on each alike: set(k) puts configuration k in place, read(k) takes what its run left. Counters
// `<names[k]>_ms`, the milliseconds per run of each; false after a failed run's error.
bool Alternate(benchmark::State& state, CSingleCircuitStudy& study, int mode, const char* const (&names)[2],
               const std::function<void(int)>& set, const std::function<void(int)>& read, double (&seconds)[2])
{
    seconds[0] = seconds[1] = 0;
    for (auto _ : state) {
        for (int k : {0, 1}) {
            set(k);
            const auto t0 = std::chrono::steady_clock::now();
            study.RunAnalysis();
            seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (study.m_iShownMode != mode) {
                state.SkipWithError("analysis failed");
                return false;
            }
            read(k);
        }
    }
    const double runs = static_cast<double>(state.iterations());
    for (int k : {0, 1}) state.counters[std::string(names[k]) + "_ms"] = 1e3 * seconds[k] / runs;
    return true;
}

// Mode 2 started cold (each current from the secant matrix of the previous one) and warm (each excitation
// from its own previous solution scaled to the new current), alternating in one loop; ratio cold / warm.
// Under the uniform model: a wall whose profile follows its field starts every current cold.
void BM_ImpedancePlot60WarmStart(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 2, 2)) return;
    CConduitFEA& fea = *study.m_pFea;
    fea.m_iCurrentDensity = kUniformCurrent;
    static_cast<CFeaAnalysisEngine&>(study.Analysis()).m_nSweepThreads = 1;
    double seconds[2];
    int factorizations[2] = {0, 0};
    if (!Alternate(
            state, study, 2, {"cold", "warm"},
            [&](int warm) {
                fea.m_bWarmStart = warm;
                fea.m_nFactorizations = 0;
            },
            [&](int warm) { factorizations[warm] = fea.m_nFactorizations; }, seconds))
        return;
    state.counters["cold_factorizations"] = factorizations[0];
    state.counters["warm_factorizations"] = factorizations[1];
    state.counters["ratio_cold_to_warm"] = seconds[0] / seconds[1];
}

// Mode 2 warm-started on one thread and on state.range(0) threads, alternating; ratio one / many.
void BM_ImpedancePlot60Threads(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 2, 2)) return;
    auto& engine = static_cast<CFeaAnalysisEngine&>(study.Analysis());
    const int threads[2] = {1, static_cast<int>(state.range(0))};
    double seconds[2];
    if (!Alternate(
            state, study, 2, {"one_thread", "threads"}, [&](int k) { engine.m_nSweepThreads = threads[k]; }, [](int) {},
            seconds))
        return;
    state.counters["speedup"] = seconds[0] / seconds[1];
    state.counters["speedup_per_thread"] = seconds[0] / seconds[1] / threads[1];
}

// The mode-2 plot on state.range(0) threads in chunks of 8 currents and of state.range(1), alternating;
// ratio of the times, 8 over the other.
void BM_ImpedancePlot60Chunks(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 2, 2)) return;
    auto& engine = static_cast<CFeaAnalysisEngine&>(study.Analysis());
    engine.m_nSweepThreads = static_cast<int>(state.range(0));
    const int chunks[2] = {8, static_cast<int>(state.range(1))};
    double seconds[2];
    if (!Alternate(
            state, study, 2, {"chunk8", "chunk"}, [&](int k) { engine.m_nSweepChunk = chunks[k]; }, [](int) {},
            seconds))
        return;
    state.counters["ratio_8_to_chunk"] = seconds[0] / seconds[1];
}

// A mode run with the wall's current profile found for each solve's own field and with the profile of the
// state each solve starts from (the engine's switch cleared), alternating in one loop; ratio own / start.
// The mode is state.range(0); mode 2 runs as the plot.
void BM_OwnWallProfile(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, mode, mode == 2 ? 2 : 0)) return;
    CConduitFEA& fea = *study.m_pFea;
    double seconds[2];
    int factorizations[2] = {0, 0};
    const bool ran = Alternate(
        state, study, mode, {"start_profile", "own_profile"},
        [&](int own) {
            fea.m_bSourceFollowsPermeability = own;
            fea.m_nFactorizations = 0;
        },
        [&](int own) { factorizations[own] = fea.m_nFactorizations; }, seconds);
    fea.m_bSourceFollowsPermeability = 1;
    if (!ran) return;
    state.counters["start_factorizations"] = factorizations[0];
    state.counters["own_factorizations"] = factorizations[1];
    state.counters["ratio_own_to_start"] = seconds[1] / seconds[0];
}

// Mode 0 with the wall's layers following the skin depth and its resistance at its surface permeability, and
// with the equal layers and the smallest permeability of its triangles (the engine's switch cleared),
// alternating in one loop; ratio new / old. state.range(0) 0 is the default study (2/0 copper in 2 in EMT
// at 750 A, whose three layers grade without more triangles), 1 the same in 2 in GRC (five layers and 103
// slices where there were three and 100).
void BM_WallFollowsSkinDepth(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 0, 0)) return;
    if (state.range(0) == 1) {
        study.Conduit()->m_sTypeName = "GRC";
        if (!study.Conduit()->UpdateFromLibrary()) {
            state.SkipWithError("no GRC 2INCH(53) in the data library");
            return;
        }
    }
    CConduitFEA& fea = *study.m_pFea;
    double seconds[2], length[2] = {0, 0};
    size_t triangles[2] = {0, 0};
    const bool ran = Alternate(
        state, study, 0, {"old", "new"}, [&](int graded) { fea.m_bWallFollowsSkinDepth = graded; },
        [&](int graded) {
            length[graded] = study.m_dResult;
            triangles[graded] = fea.m_vTriangles.size();
        },
        seconds);
    fea.m_bWallFollowsSkinDepth = 1;
    if (!ran) return;
    state.counters["old_length_m"] = length[0];
    state.counters["new_length_m"] = length[1];
    state.counters["old_triangles"] = static_cast<double>(triangles[0]);
    state.counters["new_triangles"] = static_cast<double>(triangles[1]);
    state.counters["ratio_new_to_old"] = seconds[1] / seconds[0];
}

// Mode 0 on the default study as it is and as it was before each solve found its own wall profile and the
// wall followed the skin depth (both switches cleared), alternating in one loop; ratio now / before.
void BM_AllowableLengthAgainstBefore(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 0, 0)) return;
    CConduitFEA& fea = *study.m_pFea;
    double seconds[2], length[2] = {0, 0};
    const bool ran = Alternate(
        state, study, 0, {"before", "now"},
        [&](int now) { fea.m_bSourceFollowsPermeability = fea.m_bWallFollowsSkinDepth = now; },
        [&](int now) { length[now] = study.m_dResult; }, seconds);
    fea.m_bSourceFollowsPermeability = fea.m_bWallFollowsSkinDepth = 1;
    if (!ran) return;
    state.counters["before_length_m"] = length[0];
    state.counters["now_length_m"] = length[1];
    state.counters["ratio_now_to_before"] = seconds[1] / seconds[0];
}

void BM_AllowableLength(benchmark::State& state) { RunMode(state, 0, 0); }
void BM_ImpedancePlot60(benchmark::State& state) { RunMode(state, 2, 2); }

}  // namespace

BENCHMARK(BM_AllowableLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpedancePlot60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnWallProfile)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallFollowsSkinDepth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllowableLengthAgainstBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpedancePlot60WarmStart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpedancePlot60Chunks)
    ->Args({1, 2})
    ->Args({8, 4})
    ->Args({8, 2})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ImpedancePlot60Threads)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
// As the program starts.
int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    return RunBenchmarkMain(argc, argv);
}
