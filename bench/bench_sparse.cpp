// CSpatrix against SuiteSparse on the same 2-D finite-element Laplacians (P1 triangles, perturbed grid):
//   Ordering:         the minimum-degree ordering alone, against CHOLMOD analyse (AMD and the symbolic
//                     factorisation) and against the first implementation of the same ordering, kept
//                     in the tests as their oracle (x_first: that one's time / CHOLMOD's);
//   OrderFactor:      ordering + first factorisation, against CHOLMOD analyse + factorise (both);
//   OrderFactorSolve: ordering (minimum degree) + first factorisation + one solution, against
//                     CHOLMOD analyse + factorise + solve (simplicial LDL^T, supernodal beside it) and
//                     UMFPACK symbolic + numeric + solve;
//   RefactorSolve:    refactorisation on the same pattern + one solution (every Newton step), against
//                     CHOLMOD factorise + solve and UMFPACK numeric + solve.
// The time of a benchmark is CSpatrix's; the reference runs interleaved in the same loop, and the
// counters give its times and the ratios ours / reference, of the means and (less sensitive to a busy
// machine) of the fastest runs. t_per_n1.5 shows the growth with n. The program restarts itself with
// OMP_NUM_THREADS=1 and OMP_THREAD_LIMIT=1: a single-thread comparison.
#include "tests/support/FeLaplacian.h"
#include "tests/support/MinimumDegreeOracle.h"

#include "CholmodReference.h"
#include "SingleThread.h"

#include <benchmark/benchmark.h>
#include <umfpack.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

FeLaplacian& Matrix(int cells)
{
    static std::map<int, std::unique_ptr<FeLaplacian>> cache;
    std::unique_ptr<FeLaplacian>& m = cache[cells];
    if (!m) m = std::make_unique<FeLaplacian>(MakeFeLaplacian(cells, cells, 0.2));
    return *m;
}

std::vector<double> Source(int n)
{
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + std::sin(0.37 * i);
    return b;
}

// CHOLMOD on the lower triangle of the matrix.
std::unique_ptr<CholmodSystem> Cholmod(const FeLaplacian& fe, bool simplicial)
{
    std::vector<int> p, i;
    std::vector<double> x;
    LowerTriangle(fe.colStart, fe.rowIndex, fe.values, p, i, x);
    return std::make_unique<CholmodSystem>(p, i, x, Source(fe.n), simplicial);
}

class UmfpackSystem {
public:
    explicit UmfpackSystem(FeLaplacian& fe) : m_fe(fe), m_b(Source(fe.n)), m_x(fe.n) {}
    ~UmfpackSystem()
    {
        if (m_symbolic) umfpack_di_free_symbolic(&m_symbolic);
    }
    void Analyse()
    {
        if (m_symbolic) umfpack_di_free_symbolic(&m_symbolic);
        umfpack_di_symbolic(m_fe.n, m_fe.n, m_fe.colStart.data(), m_fe.rowIndex.data(), m_fe.values.data(), &m_symbolic,
                            nullptr, nullptr);
    }
    void FactorSolve()
    {
        void* numeric = nullptr;
        umfpack_di_numeric(m_fe.colStart.data(), m_fe.rowIndex.data(), m_fe.values.data(), m_symbolic, &numeric,
                           nullptr, nullptr);
        umfpack_di_solve(UMFPACK_A, m_fe.colStart.data(), m_fe.rowIndex.data(), m_fe.values.data(), m_x.data(),
                         m_b.data(), numeric, nullptr, nullptr);
        benchmark::DoNotOptimize(m_x.data());
        umfpack_di_free_numeric(&numeric);
    }

private:
    FeLaplacian& m_fe;
    std::vector<double> m_b, m_x;
    void* m_symbolic = nullptr;
};

// Total and fastest run of each solver.
// Solvers: 0 CSpatrix, 1 CHOLMOD simplicial LDL^T, 2 UMFPACK, 3 CHOLMOD supernodal.
struct Times {
    double total[4] = {0, 0, 0, 0};
    double fastest[4] = {1e300, 1e300, 1e300, 1e300};
    void Add(int solver, double t)
    {
        total[solver] += t;
        fastest[solver] = std::min(fastest[solver], t);
    }
};

void Report(benchmark::State& state, int n, const Times& t)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["n"] = n;
    state.counters["ldlt_ms"] = 1e3 * t.total[1] / runs;
    state.counters["supernodal_ms"] = 1e3 * t.total[3] / runs;
    state.counters["x_ldlt"] = t.total[0] / t.total[1];
    state.counters["x_supernodal"] = t.total[0] / t.total[3];
    state.counters["best_ms"] = 1e3 * t.fastest[0];
    state.counters["best_x_ldlt"] = t.fastest[0] / t.fastest[1];
    state.counters["best_x_supernodal"] = t.fastest[0] / t.fastest[3];
    if (t.total[2] > 0) {  // UMFPACK ran
        state.counters["umfpack_ms"] = 1e3 * t.total[2] / runs;
        state.counters["x_umfpack"] = t.total[0] / t.total[2];
        state.counters["best_x_umfpack"] = t.fastest[0] / t.fastest[2];
    }
    state.counters["t_per_n1.5_ns"] = 1e9 * t.fastest[0] / std::pow(double(n), 1.5);
}

void Create(FeLaplacian& fe, CSpatrix& m)
{
    m.iOptOrdMethod = 2;
    m.iPivotMethod = 2;
    std::vector<CSpatrixEntry*> p = fe.Pointers();
    m.SpatrixCreate(fe.n, p);
}

void Ordering(benchmark::State& state)
{
    FeLaplacian& fe = Matrix(static_cast<int>(state.range(0)));
    const auto ldlt = Cholmod(fe, true);
    double ours = 0, first = 0, reference = 0, bestOurs = 1e300, bestFirst = 1e300, bestReference = 1e300;
    for (auto _ : state) {
        CSpatrix m, f;
        Create(fe, m);
        Create(fe, f);
        const Clock::time_point t0 = Clock::now();
        if (!m.OrderMinimumDegree()) state.SkipWithError("ordering failed");
        const Clock::time_point t1 = Clock::now();
        ldlt->Analyse();
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(oracle::MinimumDegree(f, false).data());
        const Clock::time_point t3 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        ours += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        first += Seconds(t2, t3);
        bestOurs = std::min(bestOurs, Seconds(t0, t1));
        bestReference = std::min(bestReference, Seconds(t1, t2));
        bestFirst = std::min(bestFirst, Seconds(t2, t3));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["n"] = fe.n;
    state.counters["analyse_ms"] = 1e3 * reference / runs;
    state.counters["first_ms"] = 1e3 * first / runs;
    state.counters["x_analyse"] = ours / reference;
    state.counters["x_first"] = first / reference;
    state.counters["best_x_analyse"] = bestOurs / bestReference;
    state.counters["best_x_first"] = bestFirst / bestReference;
}

// Ordering + first factorisation, with one solution when solve is set (UMFPACK then runs as well).
void OrderFactorRun(benchmark::State& state, bool solve)
{
    FeLaplacian& fe = Matrix(static_cast<int>(state.range(0)));
    const std::vector<double> b = Source(fe.n);
    std::vector<double> x;
    const auto ldlt = Cholmod(fe, true), supernodal = Cholmod(fe, false);
    UmfpackSystem umfpack(fe);
    Times times;
    for (auto _ : state) {
        CSpatrix m;
        Create(fe, m);
        const Clock::time_point t0 = Clock::now();
        if (!m.SpatrixFactor()) state.SkipWithError("factorisation failed");
        if (solve) m.SpatrixSolve(b, x);
        const Clock::time_point t1 = Clock::now();
        ldlt->Analyse();
        solve ? ldlt->FactorSolve() : ldlt->Factorize();
        const Clock::time_point t2 = Clock::now();
        if (solve) {
            umfpack.Analyse();
            umfpack.FactorSolve();
        }
        const Clock::time_point t3 = Clock::now();
        supernodal->Analyse();
        solve ? supernodal->FactorSolve() : supernodal->Factorize();
        const Clock::time_point t4 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        times.Add(0, Seconds(t0, t1));
        times.Add(1, Seconds(t1, t2));
        if (solve) times.Add(2, Seconds(t2, t3));
        times.Add(3, Seconds(t3, t4));
    }
    Report(state, fe.n, times);
}

void OrderFactor(benchmark::State& state) { OrderFactorRun(state, false); }

void OrderFactorSolve(benchmark::State& state) { OrderFactorRun(state, true); }

void RefactorSolve(benchmark::State& state)
{
    FeLaplacian& fe = Matrix(static_cast<int>(state.range(0)));
    const std::vector<double> b = Source(fe.n);
    std::vector<double> x;
    CSpatrix m;
    Create(fe, m);
    m.SpatrixFactor();
    const auto ldlt = Cholmod(fe, true), supernodal = Cholmod(fe, false);
    ldlt->Analyse();
    supernodal->Analyse();
    UmfpackSystem umfpack(fe);
    umfpack.Analyse();
    Times times;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (!m.SpatrixFactor()) state.SkipWithError("refactorisation failed");
        m.SpatrixSolve(b, x);
        const Clock::time_point t1 = Clock::now();
        ldlt->FactorSolve();
        const Clock::time_point t2 = Clock::now();
        umfpack.FactorSolve();
        const Clock::time_point t3 = Clock::now();
        supernodal->FactorSolve();
        const Clock::time_point t4 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        times.Add(0, Seconds(t0, t1));
        times.Add(1, Seconds(t1, t2));
        times.Add(2, Seconds(t2, t3));
        times.Add(3, Seconds(t3, t4));
    }
    Report(state, fe.n, times);
}

// Cells per side: 1,521, 15,129, 62,001 and 149,769 unknowns.
// Fixed run counts, so that the largest sizes run several times as well.
#define SPARSE_BENCH(name, cells, runs) \
    BENCHMARK(name)->Arg(cells)->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond)
SPARSE_BENCH(Ordering, 124, 10);
SPARSE_BENCH(Ordering, 250, 4);
SPARSE_BENCH(Ordering, 388, 3);
SPARSE_BENCH(OrderFactor, 124, 10);
SPARSE_BENCH(OrderFactor, 250, 4);
SPARSE_BENCH(OrderFactor, 388, 3);
SPARSE_BENCH(OrderFactorSolve, 40, 50);
SPARSE_BENCH(OrderFactorSolve, 124, 10);
SPARSE_BENCH(OrderFactorSolve, 250, 4);
SPARSE_BENCH(OrderFactorSolve, 388, 3);
SPARSE_BENCH(RefactorSolve, 40, 500);
SPARSE_BENCH(RefactorSolve, 124, 40);
SPARSE_BENCH(RefactorSolve, 250, 10);
SPARSE_BENCH(RefactorSolve, 388, 5);

}  // namespace

ORVA_SINGLE_THREAD_BENCHMARK_MAIN()
