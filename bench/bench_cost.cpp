// One run of a case per process, for timing two builds against each other: bench/compare-builds.sh runs the
// same case of each build in turn, round by round, so that the machine's load falls on both alike, and takes
// the median of the per-round ratios. One thread throughout.
//   0 the default study's mode 0          1 its mode-2 plot            2 GRC 1-1/2 in centred at 15 kA
//   3 the default study's mode 4          4 GRC 1-1/2 in at 5 kA resting   5 the same centred
//   6 EMT 2 in at 15 kA resting           7 the same centred           8 the default study's plot resting
// Resting: the phase conductor moved straight down until its insulation lies 0.5 mm off the bore.
#include "ConduitDefaults.h"
#include "SingleThread.h"
#include "app/AnalysisEngine.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

namespace {

void Rest(CSingleCircuitStudy& study)
{
    const CComponentSection& conduit = *study.Conduit();
    CComponentSection& phase = *study.PhaseConductor();
    phase.m_dCenterX = conduit.m_dCenterX;
    phase.m_dCenterY = conduit.m_dCenterY - (conduit.m_dRadius - phase.GetOuterRadius() - 5e-4);
}

bool DefaultStudy(benchmark::State& state, CSingleCircuitStudy& study, int mode)
{
    if (!BenchInstallTree::Get().Ready()) {
        state.SkipWithError("no data library beside the build");
        return false;
    }
    study.LookUpComponents();
    study.m_dFaultCurrent = 750;
    study.m_iAnalysisMode = mode;
    study.m_iReportKind = mode == CSingleCircuitStudy::kModeImpedanceVsCurrent ? 2 : 0;
    study.Conduit()->m_bActive = 1;
    study.GroundConductor()->m_bActive = mode == CSingleCircuitStudy::kModeSupplementaryGround;
    return true;
}

void BM_Cost(benchmark::State& state)
{
    CRecordingMessageBox boxes;
    CSingleCircuitStudy study;
    static_cast<CFeaAnalysisEngine&>(study.Analysis()).m_nSweepThreads = 1;
    const int which = static_cast<int>(state.range(0));
    bool ready = false;
    switch (which) {
    case 0: ready = DefaultStudy(state, study, CSingleCircuitStudy::kModeAllowableLength); break;
    case 1:
    case 8:
        ready = DefaultStudy(state, study, CSingleCircuitStudy::kModeImpedanceVsCurrent);
        if (ready && which == 8) Rest(study);
        break;
    case 3: ready = DefaultStudy(state, study, CSingleCircuitStudy::kModeSupplementaryGround); break;
    case 2:
    case 4:
    case 5:
        ready = UseConduitDefaults(state, study, "GRC", "1-1/2INCH(41)");
        study.m_dFaultCurrent = which == 2 ? 15000 : 5000;
        if (ready && which == 4) Rest(study);
        break;
    case 6:
    case 7:
        ready = UseConduitDefaults(state, study, "EMT", "2INCH(53)");
        study.m_dFaultCurrent = 15000;
        if (ready && which == 6) Rest(study);
        break;
    default: state.SkipWithError("no such case"); return;
    }
    if (!ready) return;
    const int mode = study.m_iAnalysisMode;
    for (auto _ : state) {
        study.RunAnalysis();
        if (study.m_iShownMode != mode) {
            state.SkipWithError("analysis failed");
            return;
        }
    }
    state.counters["result"] = study.m_dResult;
}

}  // namespace

BENCHMARK(BM_Cost)->DenseRange(0, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

ORVA_SINGLE_THREAD_BENCHMARK_MAIN();
