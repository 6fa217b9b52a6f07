// Dense complex factorisation, substitution and inversion of a filament impedance matrix against Eigen on
// the same matrix. Prints the ratios project time / Eigen time after the runs.
#include "numerics/Matrix.h"
#include "tests/numerics/DenseFilamentMatrix.h"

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
