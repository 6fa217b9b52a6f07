// The OpenMP runtime of the reference libraries reads its thread settings when it loads, before main, and
// the installed CHOLMOD asks for several threads whatever OMP_NUM_THREADS says unless OMP_THREAD_LIMIT caps
// it. A benchmark that compares single-thread times sets both and starts itself again.
#pragma once

#include "BenchmarkMain.h"
#include "platform/LargeBlocks.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>

inline void RestartSingleThreaded(char** argv)
{
    const auto one = [](const char* name) {
        const char* v = std::getenv(name);
        return v && std::strcmp(v, "1") == 0;
    };
    if (one("OMP_NUM_THREADS") && one("OMP_THREAD_LIMIT")) return;
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);
}

// The main of a benchmark program that compares single-thread times.
#define ORVA_SINGLE_THREAD_BENCHMARK_MAIN()  \
    int main(int argc, char** argv)          \
    {                                        \
        RestartSingleThreaded(argv);         \
        return RunBenchmarkMain(argc, argv); \
    }

// The same for a benchmark of the program's own roads, which run with the program's allocator setting.
#define ORVA_PROGRAM_SINGLE_THREAD_BENCHMARK_MAIN() \
    int main(int argc, char** argv)                 \
    {                                               \
        RestartSingleThreaded(argv);                \
        KeepFreedMemoryForReuse();                  \
        return RunBenchmarkMain(argc, argv);        \
    }
