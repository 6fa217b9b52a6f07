// The growth of this process's peak resident memory over a call, for tests that a step allocates nothing
// large: the peak restarts from the present size first (Linux's /proc/self/clear_refs).
#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace peakmemory {

// A field of /proc/self/status in kB; -1 when there is none.
inline long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stol(line.substr(length + 1));
    return -1;
}

// Bytes by which the peak resident size rose above the size at the call's start; -1 when the system
// cannot restart the peak.
template <class Call>
long long GrowthBytes(Call call)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5" << std::flush)) return -1;
    }
    const long start = StatusKilobytes("VmRSS:");
    const long restarted = StatusKilobytes("VmHWM:");
    if (start < 0 || restarted < 0 || restarted > start + 1024) return -1;
    call();
    return 1024LL * (StatusKilobytes("VmHWM:") - start);
}

}  // namespace peakmemory
