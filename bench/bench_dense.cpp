// Dense complex factorisation, substitution and inversion of a filament impedance matrix against Eigen on
// the same matrix. Prints the ratios project time / Eigen time after the runs.
#include "numerics/Matrix.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using Complex = std::complex<double>;

namespace {

constexpr int kSize = 700;

// Equal-area filaments of a round 10 mm copper conductor at 60 Hz, centroids on a sunflower spiral: a
// resistive diagonal and a logarithmic mutual reactance between every pair.
const Eigen::MatrixXcd& FilamentImpedance()
{
    static const Eigen::MatrixXcd z = [] {
        const int n = kSize;
        const double k = 60.0 * 1.2566370614359173e-6;
        const double rc = 5e-3;
        const double area = M_PI * rc * rc / n;
        const double golden = M_PI * (3.0 - std::sqrt(5.0));
        std::vector<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            const double r = rc * std::sqrt((i + 0.5) / n);
            x[i] = r * std::cos(i * golden);
            y[i] = r * std::sin(i * golden);
        }
        Eigen::MatrixXcd m(n, n);
        const double req = std::sqrt(area) / M_PI;
        for (int i = 0; i < n; ++i) {
            m(i, i) = Complex(1.0 / (5.8e7 * area), k * std::log(1.0 / (req * std::exp(-0.25))));
            for (int j = i + 1; j < n; ++j)
                m(i, j) = m(j, i) = Complex(0.0, k * std::log(1.0 / std::hypot(x[i] - x[j], y[i] - y[j])));
        }
        return m;
    }();
    return z;
}

const CCMatrix& ProjectMatrix()
{
    static const CCMatrix m = [] {
        const Eigen::MatrixXcd& z = FilamentImpedance();
        CCMatrix c;
        c.SetSize(kSize);
        for (int i = 0; i < kSize; ++i)
            for (int j = 0; j < kSize; ++j)
                c[i][j] = z(i, j);
        return c;
    }();
    return m;
}

Eigen::VectorXcd RightSide()
{
    Eigen::VectorXcd b(kSize);
    for (int i = 0; i < kSize; ++i)
        b(i) = Complex(std::cos(0.1 * i), std::sin(0.3 * i));
    return b;
}

void ProjectFactorSubstitute(benchmark::State& state)
{
    const Eigen::VectorXcd b = RightSide();
    for (auto _ : state) {
        CCMatrix m = ProjectMatrix();
        CCVector x(kSize);
        for (int i = 0; i < kSize; ++i)
            x[i] = b(i);
        if (m.Factor() != 1 || m.Substitute(x) != 1)
            state.SkipWithError("factorisation failed");
        benchmark::DoNotOptimize(x.pElements);
    }
}

void EigenFactorSolve(benchmark::State& state)
{
    const Eigen::VectorXcd b = RightSide();
    for (auto _ : state) {
        Eigen::PartialPivLU<Eigen::MatrixXcd> lu(FilamentImpedance());
        Eigen::VectorXcd x = lu.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}

void ProjectFastInvert(benchmark::State& state)
{
    for (auto _ : state) {
        CCMatrix m = ProjectMatrix();
        if (m.FastInvert() != 0)
            state.SkipWithError("inversion failed");
        benchmark::DoNotOptimize(m.pEntries);
    }
}

void EigenInverse(benchmark::State& state)
{
    for (auto _ : state) {
        Eigen::MatrixXcd y = FilamentImpedance().inverse();
        benchmark::DoNotOptimize(y.data());
    }
}

BENCHMARK(ProjectFactorSubstitute)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EigenFactorSolve)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ProjectFastInvert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EigenInverse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {{"ProjectFactorSubstitute", "EigenFactorSolve"},
                                                         {"ProjectFastInvert", "EigenInverse"}};
    std::printf("\nN = %d, project time / Eigen time:\n", kSize);
    for (const auto& [project, eigen] : pairs) {
        const auto p = reporter.times.find(project);
        const auto e = reporter.times.find(eigen);
        if (p != reporter.times.end() && e != reporter.times.end() && e->second > 0.0)
            std::printf("  %-24s %6.2f\n", project, p->second / e->second);
    }
    benchmark::Shutdown();
    return 0;
}
