// The default study end to end: mode 0 (model build at the fault current, one inductance and one
// resistance solve) and the mode-2 plot (model build at 0 A, then 60 currents re-solved on that mesh).
// The data library is a copy of the one staged beside the build. Counters: factorisations per run and
// the share of the run spent factorising. The mode-2 plot also runs cold and warm-started, and on one
// and on several threads, interleaved.
#include "BenchmarkMain.h"
#include "app/AnalysisEngine.h"
#include "app/AppSettings.h"
#include "app/SingleCircuitStudy.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/LargeBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// An installation tree holding the staged data library (build/dist beside build/bench).
class InstallTree {
public:
    InstallTree()
    {
        const fs::path dist = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "dist";
        std::string tmpl = (fs::temp_directory_path() / "orva-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        m_root = tmpl;
        const fs::path to = m_root / "APPS" / "ZUR" / "DataLib";
        fs::create_directories(to);
        fs::create_directories(m_root / "APPS" / "ORVA");
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dist / "APPS" / "ZUR" / "DataLib", ec))
            if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
        std::string program = (m_root / "orva").string();
        for (char& c : program)
            if (c == '/') c = '\\';
        ResolveInstallRootFromPath(CString(program.c_str()), g_sInstallRoot, g_bDevelopmentLayout);
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
    }
    ~InstallTree()
    {
        std::error_code ec;
        if (!m_root.empty()) fs::remove_all(m_root, ec);
    }
    bool Ready() const { return !g_cMaterialLib.m_vpMaterials.empty() && !g_cConduitLib.m_vpTypes.empty(); }

private:
    fs::path m_root;
};

InstallTree& Tree()
{
    static InstallTree tree;
    return tree;
}

// The default study in the given mode with the phase conductor in the conduit; false without a data library.
bool PrepareStudy(benchmark::State& state, CSingleCircuitStudy& study, int mode, int reportKind)
{
    if (!Tree().Ready()) {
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

// Mode 2 started cold (each current from the secant matrix of the previous one) and warm (each excitation
// from its own previous solution scaled to the new current), alternating in one loop; ratio cold / warm.
void BM_ImpedancePlot60WarmStart(benchmark::State& state)
{
    CSingleCircuitStudy study;
    if (!PrepareStudy(state, study, 2, 2)) return;
    CConduitFEA& fea = *study.m_pFea;
    static_cast<CFeaAnalysisEngine&>(study.Analysis()).m_nSweepThreads = 1;
    double seconds[2] = {0, 0};
    int factorizations[2] = {0, 0};
    for (auto _ : state) {
        for (int warm : {0, 1}) {
            fea.m_bWarmStart = warm;
            fea.m_nFactorizations = 0;
            const auto t0 = std::chrono::steady_clock::now();
            study.RunAnalysis();
            seconds[warm] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (study.m_iShownMode != CSingleCircuitStudy::kModeImpedanceVsCurrent) {
                state.SkipWithError("analysis failed");
                return;
            }
            factorizations[warm] = fea.m_nFactorizations;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cold_ms"] = 1e3 * seconds[0] / runs;
    state.counters["warm_ms"] = 1e3 * seconds[1] / runs;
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
    double seconds[2] = {0, 0};
    for (auto _ : state) {
        for (int k : {0, 1}) {
            engine.m_nSweepThreads = threads[k];
            const auto t0 = std::chrono::steady_clock::now();
            study.RunAnalysis();
            seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (study.m_iShownMode != CSingleCircuitStudy::kModeImpedanceVsCurrent) {
                state.SkipWithError("analysis failed");
                return;
            }
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["one_thread_ms"] = 1e3 * seconds[0] / runs;
    state.counters["threads_ms"] = 1e3 * seconds[1] / runs;
    state.counters["speedup"] = seconds[0] / seconds[1];
    state.counters["speedup_per_thread"] = seconds[0] / seconds[1] / threads[1];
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
    double seconds[2] = {0, 0};
    int factorizations[2] = {0, 0};
    for (auto _ : state) {
        for (int own : {0, 1}) {
            fea.m_bSourceFollowsPermeability = own;
            fea.m_nFactorizations = 0;
            const auto t0 = std::chrono::steady_clock::now();
            study.RunAnalysis();
            seconds[own] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (study.m_iShownMode != mode) {
                state.SkipWithError("analysis failed");
                return;
            }
            factorizations[own] = fea.m_nFactorizations;
        }
    }
    fea.m_bSourceFollowsPermeability = 1;
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_profile_ms"] = 1e3 * seconds[0] / runs;
    state.counters["own_profile_ms"] = 1e3 * seconds[1] / runs;
    state.counters["start_factorizations"] = factorizations[0];
    state.counters["own_factorizations"] = factorizations[1];
    state.counters["ratio_own_to_start"] = seconds[1] / seconds[0];
}

void BM_AllowableLength(benchmark::State& state) { RunMode(state, 0, 0); }
void BM_ImpedancePlot60(benchmark::State& state) { RunMode(state, 2, 2); }

}  // namespace

BENCHMARK(BM_AllowableLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpedancePlot60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnWallProfile)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpedancePlot60WarmStart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpedancePlot60Threads)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
// As the program starts.
int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    return RunBenchmarkMain(argc, argv);
}
