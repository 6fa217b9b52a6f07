// Memory blocks of a few megabytes that a program fills record by record: aligned to the system's large
// page size and, where the system has large pages, asked for as such, so that filling a fresh block takes
// a few page faults rather than one per small page.
#pragma once

#include <cstddef>

constexpr size_t kLargePageBytes = size_t(2) << 20;

// A block of `bytes` (a multiple of kLargePageBytes), uninitialised; nullptr when there is no memory.
void* AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(void* block);

// Asks the allocator to keep freed memory for the next allocations instead of handing it back to the
// system at once: every analysis builds a model of many megabytes, every sweep thread one of its own,
// and memory handed back is zeroed page by page on its next first touch. Call once at start-up.
void KeepFreedMemoryForReuse();
