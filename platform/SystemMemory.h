// What the machine has in memory, for work whose size the user chooses.
#pragma once

#include <cstdint>

namespace platform {

// The physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// The address space this process may still take under its own limit (ulimit -v, RLIMIT_AS): the limit less
// what the process has mapped now. UINT64_MAX without a limit; 0 when the process is at it already.
uint64_t AddressSpaceLeftBytes();

}  // namespace platform
