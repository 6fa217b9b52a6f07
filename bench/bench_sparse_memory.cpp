// Peak memory of CSpatrix against CHOLMOD (simplicial LDL^T, AMD) on the same 2-D finite-element
// Laplacians as bench_sparse: each side runs in a child process of its own that starts from the
// assembled entries, resets its peak resident size and then creates, orders, factorises and solves;
// the counters give the growth of the peak over the start (MB) and the ratio ours / reference.
#include "tests/support/FeLaplacian.h"

#include "CholmodReference.h"
#include "SingleThread.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in kB.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length + 1));
    return -1;
}

// Runs work in a child process and returns the growth of its peak resident size in MB, -1 on failure.
template <class Work>
double PeakGrowthMegabytes(Work work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";  // the peak resident size restarts from the present one
        }
        const long start = StatusKilobytes("VmRSS:");
        double growth = work() ? (StatusKilobytes("VmHWM:") - start) / 1024.0 : -1.0;
        if (write(pipeFds[1], &growth, sizeof growth) != sizeof growth) _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    double growth = -1;
    if (child < 0 || read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(pipeFds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return growth;
}

std::vector<double> Source(int n)
{
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = 1.0 + std::sin(0.37 * i);
    return b;
}

void PeakMemory(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    FeLaplacian fe = MakeFeLaplacian(cells, cells, 0.2);
    double ours = -1, reference = -1;
    for (auto _ : state) {
        ours = PeakGrowthMegabytes([&] {
            CSpatrix m;
            m.iOptOrdMethod = 2;
            m.iPivotMethod = 0;
            std::vector<CSpatrixEntry*> p = fe.Pointers();
            std::vector<double> x;
            return m.SpatrixCreate(fe.n, p) && m.SpatrixFactor() && m.SpatrixFactor() &&
                   m.SpatrixSolve(Source(fe.n), x);
        });
        reference = PeakGrowthMegabytes([&] {
            std::vector<int> cp, ri;
            std::vector<double> v;
            LowerTriangle(fe.colStart, fe.rowIndex, fe.values, cp, ri, v);
            CholmodSystem cholmod(cp, ri, v, Source(fe.n), true);
            cholmod.Analyse();
            cholmod.FactorSolve();
            return true;
        });
    }
    if (ours < 0 || reference < 0) state.SkipWithError("a child process failed");
    state.counters["n"] = fe.n;
    state.counters["ours_mb"] = ours;
    state.counters["cholmod_mb"] = reference;
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(PeakMemory)->Arg(124)->Arg(250)->Arg(388)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

ORVA_SINGLE_THREAD_BENCHMARK_MAIN()
