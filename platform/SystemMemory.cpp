#include "SystemMemory.h"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

namespace platform {

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageBytes);
}

uint64_t AddressSpaceLeftBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    // The first field of statm: the pages of the whole address space now mapped.
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool known = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm) std::fclose(statm);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    // Without the present size the limit alone bounds it: an allocation that fails all the same is caught.
    const uint64_t used = known && pageBytes > 0 ? pages * static_cast<uint64_t>(pageBytes) : 0;
    const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

}  // namespace platform
