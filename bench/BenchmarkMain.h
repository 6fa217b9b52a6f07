// What the main of every benchmark program does once its process is set up.
#pragma once

#include <benchmark/benchmark.h>

inline int RunBenchmarkMain(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
