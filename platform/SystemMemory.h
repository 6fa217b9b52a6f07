// What the machine has in memory, for work whose size the user chooses.
#pragma once

#include <cstdint>

namespace platform {

// The physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

}  // namespace platform
