#include "LargeBlocks.h"

#include <cstdlib>

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to the largest size the allocator's heaps take come from them rather than from mappings
    // of their own, and up to 256 MB free at the top of a heap stay there.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
