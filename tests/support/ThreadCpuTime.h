// Processor time of the calling thread: a bound on it holds on a loaded machine, where wall time also
// counts the time other work held the processor.
#pragma once

#include <time.h>

#include <functional>

inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double ThreadCpuSeconds(const std::function<void()>& f)
{
    const double t0 = ThreadCpuSeconds();
    f();
    return ThreadCpuSeconds() - t0;
}
