#include "LargeBlocks.h"

#include <cstdlib>

#include <sys/mman.h>

void* AllocateLargeBlock(size_t bytes)
{
    void* p = std::aligned_alloc(kLargePageBytes, bytes);
#ifdef MADV_HUGEPAGE
    // Only advice: a system without transparent huge pages keeps small pages.
    if (p) madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

void FreeLargeBlock(void* block) { std::free(block); }
