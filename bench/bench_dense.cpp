// Dense complex factorisation, substitution and inversion of a filament impedance matrix against Eigen on
// the same matrix, the two interleaved, single-threaded. Prints the ratios project time / Eigen time. Also
// the engine's estimate of an inversion's time and memory against the inversion itself.
#include "PeakMemory.h"
#include "SingleThread.h"
#include "fea/ConduitFEA.h"
#include "numerics/Matrix.h"
#include "tests/support/DenseFilamentMatrix.h"

#include <benchmark/benchmark.h>
#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using Complex = std::complex<double>;

namespace {

constexpr int kSize = 700;

const Eigen::MatrixXcd& FilamentImpedance()
{
    static const Eigen::MatrixXcd z = ::FilamentImpedance(kSize);
    return z;
}

const CCMatrix& ProjectMatrix()
{
    static const CCMatrix m = [] {
        const Eigen::MatrixXcd& z = FilamentImpedance();
        CCMatrix c;
        c.SetSize(kSize);
        for (int i = 0; i < kSize; ++i)
            for (int j = 0; j < kSize; ++j) c[i][j] = z(i, j);
        return c;
    }();
    return m;
}

Eigen::VectorXcd RightSide()
{
    Eigen::VectorXcd b(kSize);
    for (int i = 0; i < kSize; ++i) b(i) = Complex(std::cos(0.1 * i), std::sin(0.3 * i));
    return b;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The two sides alternate inside one loop, so that the machine's load falls on both alike. The iteration
// time is the project's; the counters give Eigen's and the ratios of the totals and of the fastest runs.
struct Pair {
    double total[2] = {0, 0};
    double fastest[2] = {1e300, 1e300};
    void Add(int side, double t)
    {
        total[side] += t;
        fastest[side] = std::min(fastest[side], t);
    }
    void Report(benchmark::State& state, const char* name) const
    {
        state.counters["eigen_ms"] = 1e3 * total[1] / static_cast<double>(state.iterations());
        state.counters["ratio"] = total[0] / total[1];
        state.counters["ratio_fastest"] = fastest[0] / fastest[1];
        g_ratios[name] = {total[0] / total[1], fastest[0] / fastest[1]};
    }
    static inline std::map<std::string, std::pair<double, double>> g_ratios;
};

void FactorSubstitute(benchmark::State& state)
{
    const Eigen::VectorXcd b = RightSide();
    Pair pair;
    for (auto _ : state) {
        CCMatrix m = ProjectMatrix();
        CCVector x(kSize);
        for (int i = 0; i < kSize; ++i) x[i] = b(i);
        const Clock::time_point t0 = Clock::now();
        if (m.Factor() != 1 || m.Substitute(x) != 1) state.SkipWithError("factorisation failed");
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(x.pElements);
        Eigen::PartialPivLU<Eigen::MatrixXcd> lu(FilamentImpedance());
        Eigen::VectorXcd y = lu.solve(b);
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(y.data());
        pair.Add(0, Seconds(t0, t1));
        pair.Add(1, Seconds(t1, t2));
        state.SetIterationTime(Seconds(t0, t1));
    }
    pair.Report(state, "FactorSubstitute");
}

void FastInvert(benchmark::State& state)
{
    Pair pair;
    for (auto _ : state) {
        CCMatrix m = ProjectMatrix();
        const Clock::time_point t0 = Clock::now();
        if (m.FastInvert() != 0) state.SkipWithError("inversion failed");
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(m.pEntries);
        Eigen::MatrixXcd y = FilamentImpedance().inverse();
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(y.data());
        pair.Add(0, Seconds(t0, t1));
        pair.Add(1, Seconds(t1, t2));
        state.SetIterationTime(Seconds(t0, t1));
    }
    pair.Report(state, "FastInvert");
}

// The engine's estimate of the filament matrix's inversion, by which it refuses a mesh too fine, against
// the inversion itself at two sizes: the time and the growth of the peak resident memory over making and
// inverting the matrix, each as a ratio measured / estimated.
void FilamentInversionEstimate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Eigen::MatrixXcd z = ::FilamentImpedance(n);
    double fastest = 1e300;
    long long peak = -1;
    for (auto _ : state) {
        peak = peakmemory::GrowthBytes([&] {
            CCMatrix m;
            m.SetSize(n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) m[i][j] = z(i, j);
            const Clock::time_point t0 = Clock::now();
            if (m.FastInvert() != 0) state.SkipWithError("inversion failed");
            const double t = Seconds(t0, Clock::now());
            fastest = std::min(fastest, t);
            state.SetIterationTime(t);
        });
    }
    const CConduitFEA::CFilamentMatrixCost estimate = CConduitFEA::FilamentMatrixCost(n);
    state.counters["estimate_s"] = estimate.seconds;
    state.counters["fastest_s"] = fastest;
    state.counters["ratio_time"] = fastest / estimate.seconds;
    state.counters["estimate_MB"] = estimate.bytes / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["ratio_memory"] = static_cast<double>(peak) / estimate.bytes;
}

BENCHMARK(FactorSubstitute)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);
BENCHMARK(FastInvert)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);
BENCHMARK(FilamentInversionEstimate)->Arg(1000)->Arg(2500)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    RestartSingleThreaded(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nN = %d, project time / Eigen time (interleaved; totals, fastest runs):\n", kSize);
    for (const auto& [name, r] : Pair::g_ratios) std::printf("  %-18s %6.2f %6.2f\n", name.c_str(), r.first, r.second);
    benchmark::Shutdown();
    return 0;
}
