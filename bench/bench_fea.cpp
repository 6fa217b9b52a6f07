// The finite-element road of an allowable-length run on the default section (2/0 copper in a 2-inch
// steel conduit, saturable wall, skin-effect current model, 1000 A): model build, inductance analysis
// (three solves) and resistance (one solve at phase angle 0).
//   AllowableLengthRun: the whole road on the magnetic model. Counters split it into build, inductance and
//                       resistance, give the factorisations done and their time, and the ratio of the
//                       whole to CHOLMOD's factorise + solve of the matrix the engine factorised last,
//                       times the number of factorisations: simplicial LDL^T (the honest limit on these
//                       matrices) and supernodal beside it.
//   FilamentInversion:  the in-place inversion of the filament impedance matrix of the same section
//                       (664 filaments) against Eigen's LU inverse of the same matrix.
// Runs single-threaded: it restarts itself with OMP_NUM_THREADS=1 and OMP_THREAD_LIMIT=1.
#include "numerics/Constants.h"
#include "tests/support/SolveSection.h"

#include <Eigen/Dense>
#include "CholmodReference.h"
#include "SingleThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace solvetest;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void DefaultSection(Section& s)
{
    s.fea.m_iCurrentDensity = kSkinEffectCurrent;
    s.fea.m_bEarthPath = 1;
    s.Use({&s.phase, &s.conduit});
}

// The engine's input matrix (lower triangle, one value per input slot), in compressed columns.
void EngineMatrix(const CConduitFEA& fea, std::vector<int>& p, std::vector<int>& i, std::vector<double>& x)
{
    const int n = fea.m_nFreeStates;
    std::vector<std::vector<std::pair<int, double>>> columns(n);
    std::vector<char> seen(fea.m_cMatrixJ.nInputEntries, 0);
    for (const CSpatrixEntry* e : fea.m_vMatrixEntries)
        if (e->row >= e->column && !seen[e->slot]) {
            seen[e->slot] = 1;
            columns[e->column].push_back({e->row, fea.m_cMatrixJ.InputValue(e->slot)});
        }
    p.assign(n + 1, 0);
    i.clear();
    x.clear();
    for (int c = 0; c < n; c++) {
        std::sort(columns[c].begin(), columns[c].end());
        for (const auto& [row, value] : columns[c]) {
            i.push_back(row);
            x.push_back(value);
        }
        p[c + 1] = static_cast<int>(i.size());
    }
}

// Fastest of several CHOLMOD factorise + solve runs of the engine's input matrix, the analysis done once
// outside the timing; the largest difference of the two solutions relative to the largest value in
// relative. The engine's factors must be those of its input matrix.
double CholmodFactorSolveSeconds(const CConduitFEA& fea, bool simplicial, double& relative, double& entries)
{
    std::vector<int> p, i;
    std::vector<double> x;
    EngineMatrix(fea, p, i, x);
    CholmodSystem cholmod(p, i, x, fea.m_vSource, simplicial);
    cholmod.Analyse();
    entries = cholmod.FactorEntries();
    double best = 1e30;
    for (int run = 0; run < 20; run++) {
        const auto t0 = Clock::now();
        cholmod.FactorSolve();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    // The engine's solution of its last factors, on the same source.
    std::vector<double> ours;
    const_cast<CSpatrix&>(fea.m_cMatrixJ).SpatrixSolve(fea.m_vSource, ours);
    double top = 0, diff = 0;
    for (size_t k = 0; k < ours.size(); k++) {
        top = std::max(top, std::fabs(ours[k]));
        diff = std::max(diff, std::fabs(ours[k] - cholmod.Solution()[k]));
    }
    relative = top > 0 ? diff / top : 0;
    return best;
}

void AllowableLengthRun(benchmark::State& state)
{
    // Fastest runs, which a busy machine disturbs least.
    double build = 1e30, inductance = 1e30, resistance = 1e30, whole = 1e30, factor = 1e30;
    double simplicial = 1e30, supernodal = 1e30, difference = 0;
    int factorizations = 0, triangles = 0, unknowns = 0;
    double ourEntries = 0, referenceEntries = 0;
    for (auto _ : state) {
        Section s(1000, true);
        DefaultSection(s);
        // The magnetic model, the one the analysis builds.
        const auto t0 = Clock::now();
        s.fea.m_iComputedField = kMagneticField;
        s.fea.m_vActiveSections = s.fea.m_vSections;
        if (!s.fea.BuildModel()) {
            state.SkipWithError("model build failed");
            return;
        }
        const auto t1 = Clock::now();
        triangles = static_cast<int>(s.fea.m_vTriangles.size());
        s.fea.m_nFactorizations = 0;
        s.fea.m_dFactorSeconds = 0;
        const auto t2 = Clock::now();
        if (!s.fea.RunInductanceAnalysis(1000)) {
            state.SkipWithError("inductance analysis failed");
            return;
        }
        const auto t3 = Clock::now();
        if (!s.fea.ComputeResistanceMatrix(1000)) {
            state.SkipWithError("resistance failed");
            return;
        }
        const auto t4 = Clock::now();
        if (static_cast<int>(s.fea.m_vTriangles.size()) != triangles) {
            state.SkipWithError("the analysis built another model than the one timed");
            return;
        }
        // The analysis builds its own model: the build above times that step alone.
        build = std::min(build, Seconds(t0, t1));
        inductance = std::min(inductance, Seconds(t2, t3) - Seconds(t0, t1));
        resistance = std::min(resistance, Seconds(t3, t4));
        whole = std::min(whole, Seconds(t2, t4));
        factor = std::min(factor, s.fea.m_dFactorSeconds);
        factorizations = s.fea.m_nFactorizations;
        unknowns = s.fea.m_nFreeStates;
        state.PauseTiming();
        // The matrix of a Newton pass, at the final solution (a converged solve leaves the secant values in
        // the matrix and the factors of the last pass's Jacobian): factorised by the engine and by CHOLMOD.
        for (CFeaTriangle* t : s.fea.m_vNonlinearTriangles) t->UpdateNonlinear(1);
        if (!s.fea.FactorSystemMatrix()) {
            state.SkipWithError("Newton matrix singular");
            return;
        }
        double d1 = 0, d2 = 0, e2 = 0;
        simplicial = std::min(simplicial, CholmodFactorSolveSeconds(s.fea, true, d1, referenceEntries));
        supernodal = std::min(supernodal, CholmodFactorSolveSeconds(s.fea, false, d2, e2));
        // One triangle of our factors with the diagonal: the lower input entries and half the fill-ins.
        const CSpatrix& m = s.fea.m_cMatrixJ;
        int lower = 0;
        for (int r = 0; r < m.nDimension; r++)
            for (int k = m.InputRowHead(r); k >= 0; k = m.InputNext(k)) lower += m.InputColumn(k) <= r;
        ourEntries = lower + m.nFillIns / 2;
        difference = std::max({difference, d1, d2});
        state.ResumeTiming();
    }
    const int solves = 4;  // three for the inductances, one for the resistances
    state.counters["build_ms"] = 1e3 * build;
    state.counters["inductance_ms"] = 1e3 * inductance;
    state.counters["resistance_ms"] = 1e3 * resistance;
    state.counters["factor_ms"] = 1e3 * factor;
    state.counters["other_ms"] = 1e3 * (whole - factor);
    state.counters["factorizations"] = factorizations;
    state.counters["newton_passes"] = factorizations - solves;
    state.counters["triangles"] = triangles;
    state.counters["unknowns"] = unknowns;
    state.counters["cholmod_ldlt_ms"] = 1e3 * simplicial;
    state.counters["cholmod_supernodal_ms"] = 1e3 * supernodal;
    state.counters["solution_difference"] = difference;
    state.counters["factor_entries"] = ourEntries;
    state.counters["cholmod_factor_entries"] = referenceEntries;
    state.counters["ratio_whole_to_ldlt"] = whole / (simplicial * factorizations);
    state.counters["ratio_factor_to_ldlt"] = factor / (simplicial * factorizations);
    state.counters["ratio_whole_to_supernodal"] = whole / (supernodal * factorizations);
}
BENCHMARK(AllowableLengthRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void FilamentInversion(benchmark::State& state)
{
    Section s(1000, true);
    DefaultSection(s);
    s.fea.m_iCurrentDensity = kFilamentCurrents;
    if (!s.fea.PrepareModel()) {
        state.SkipWithError("model failed");
        return;
    }
    // The impedance matrix as the model makes it (the model keeps only its inverse).
    const int n = static_cast<int>(s.fea.m_vFilaments.size());
    CCMatrix z;
    z.SetSize(n);
    const double k = s.fea.m_dFrequency * kMu0;
    for (int i = 0; i < n; i++) {
        const CFeaTriangle* a = s.fea.m_vFilaments[i];
        z[i][i] = {1 / (a->m_dSigma * a->m_dArea), k * (-std::log(std::sqrt(a->m_dArea) / kPi) + 0.25 / a->m_dNuR)};
        for (int j = i + 1; j < n; j++) {
            const CFeaTriangle* b = s.fea.m_vFilaments[j];
            const double d = std::hypot(a->m_dCentroid[0] - b->m_dCentroid[0], a->m_dCentroid[1] - b->m_dCentroid[1]);
            z[i][j] = z[j][i] = {0, k * std::log(1 / d)};
        }
    }
    Eigen::MatrixXcd ez(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) ez(i, j) = z[i][j];
    double ours = 1e30, eigen = 1e30;
    for (auto _ : state) {
        CCMatrix y = z;
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(y.FastInvert());
        const auto t1 = Clock::now();
        Eigen::MatrixXcd ey = ez.partialPivLu().inverse();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ey.data());
        ours = std::min(ours, Seconds(t0, t1));
        eigen = std::min(eigen, Seconds(t1, t2));
    }
    state.counters["filaments"] = n;
    state.counters["fastest_ms"] = 1e3 * ours;
    state.counters["eigen_fastest_ms"] = 1e3 * eigen;
    state.counters["ratio_fastest"] = ours / eigen;
}
BENCHMARK(FilamentInversion)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

ORVA_PROGRAM_SINGLE_THREAD_BENCHMARK_MAIN()
