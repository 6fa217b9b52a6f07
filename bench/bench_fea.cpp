// The finite-element road of an allowable-length run on the default section (2/0 copper in a 2-inch
// steel conduit, saturable wall, skin-effect current model, 1000 A): model build, inductance analysis
// (three solves) and resistance (one solve at phase angle 0).
//   AllowableLengthRun: the whole road. Counters split it into build, inductance and resistance, give the
//                       factorisations done and their time, and the ratio of the whole to CHOLMOD's
//                       factorise + solve of the same matrix times the number of factorisations.
//   FilamentInversion:  the in-place inversion of the filament impedance matrix of the same section
//                       (664 filaments) against Eigen's LU inverse of the same matrix.
// Run with OMP_NUM_THREADS=1 for a single-thread reference.
#include "../tests/fea/SolveSection.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>
#include <cholmod.h>

#include <chrono>
#include <cmath>

namespace {

using namespace solvetest;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void DefaultSection(Section& s)
{
    s.fea.m_iCurrentDensity = 1;
    s.fea.m_bEarthPath = 1;
    s.Use({&s.phase, &s.conduit});
}

// CHOLMOD factorise + solve of the assembled matrix (lower triangle of the summed element entries), the
// analysis done once outside the timing; the fastest of several runs.
double CholmodFactorSolveSeconds(const CConduitFEA& fea)
{
    const int n = fea.m_nFreeStates;
    std::vector<std::vector<std::pair<int, double>>> columns(n);
    for (const CSpatrixEntry* e : fea.m_vMatrixEntries)
        if (e->row >= e->column)
            columns[e->column].push_back({e->row, e->value});
    std::vector<int> p(n + 1, 0), i;
    std::vector<double> x;
    for (int c = 0; c < n; c++) {
        auto& col = columns[c];
        std::sort(col.begin(), col.end());
        for (size_t k = 0; k < col.size(); k++) {
            if (k > 0 && col[k].first == col[k - 1].first) {
                x.back() += col[k].second;
                continue;
            }
            i.push_back(col[k].first);
            x.push_back(col[k].second);
        }
        p[c + 1] = static_cast<int>(i.size());
    }
    cholmod_common c;
    cholmod_start(&c);
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_AMD;
    cholmod_sparse A{};
    A.nrow = A.ncol = n;
    A.nzmax = x.size();
    A.p = p.data();
    A.i = i.data();
    A.x = x.data();
    A.stype = -1;
    A.itype = CHOLMOD_INT;
    A.xtype = CHOLMOD_REAL;
    A.dtype = CHOLMOD_DOUBLE;
    A.sorted = 1;
    A.packed = 1;
    std::vector<double> b(fea.m_vSource);
    b.resize(n, 1.0);
    cholmod_dense B{};
    B.nrow = B.nzmax = B.d = n;
    B.ncol = 1;
    B.x = b.data();
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    cholmod_factor* L = cholmod_analyze(&A, &c);
    double best = 1e30;
    for (int run = 0; run < 20; run++) {
        const auto t0 = Clock::now();
        cholmod_factorize(&A, L, &c);
        cholmod_dense* X = cholmod_solve(CHOLMOD_A, L, &B, &c);
        best = std::min(best, Seconds(t0, Clock::now()));
        cholmod_free_dense(&X, &c);
    }
    cholmod_free_factor(&L, &c);
    cholmod_finish(&c);
    return best;
}

void AllowableLengthRun(benchmark::State& state)
{
    // Fastest runs, which a busy machine disturbs least.
    double build = 1e30, inductance = 1e30, resistance = 1e30, whole = 1e30, factor = 1e30, reference = 1e30;
    int factorizations = 0;
    for (auto _ : state) {
        Section s(1000, true);
        DefaultSection(s);
        const auto t0 = Clock::now();
        s.fea.m_vActiveSections = s.fea.m_vSections;
        if (!s.fea.BuildModel()) {
            state.SkipWithError("model build failed");
            return;
        }
        const auto t1 = Clock::now();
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
        // The analysis builds its own model: the build above times that step alone.
        build = std::min(build, Seconds(t0, t1));
        inductance = std::min(inductance, Seconds(t2, t3) - Seconds(t0, t1));
        resistance = std::min(resistance, Seconds(t3, t4));
        whole = std::min(whole, Seconds(t2, t4));
        factor = std::min(factor, s.fea.m_dFactorSeconds);
        factorizations = s.fea.m_nFactorizations;
        state.PauseTiming();
        reference = std::min(reference, CholmodFactorSolveSeconds(s.fea));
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
    state.counters["cholmod_factor_solve_ms"] = 1e3 * reference;
    state.counters["ratio_whole_to_cholmod"] = whole / (reference * factorizations);
    state.counters["ratio_factor_to_cholmod"] = factor / (reference * factorizations);
}
BENCHMARK(AllowableLengthRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void FilamentInversion(benchmark::State& state)
{
    Section s(1000, true);
    DefaultSection(s);
    s.fea.m_iCurrentDensity = 2;
    if (!s.fea.PrepareModel()) {
        state.SkipWithError("model failed");
        return;
    }
    // The impedance matrix as the model makes it (the model keeps only its inverse).
    const int n = static_cast<int>(s.fea.m_vFilaments.size());
    CCMatrix z;
    z.SetSize(n);
    const double k = s.fea.m_dFrequency * FEA_MU0;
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
        for (int j = 0; j < n; j++)
            ez(i, j) = z[i][j];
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

BENCHMARK_MAIN();
