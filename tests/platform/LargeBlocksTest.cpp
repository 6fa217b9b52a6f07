// Large blocks and the allocator setting that keeps freed memory for reuse.
#include "platform/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TEST(LargeBlocks, AlignedWritableAndFreed)
{
    void* block = AllocateLargeBlock(2 * kLargePageBytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u);
    std::memset(block, 0x5a, 2 * kLargePageBytes);
    EXPECT_EQ(static_cast<unsigned char*>(block)[2 * kLargePageBytes - 1], 0x5a);
    FreeLargeBlock(block);
}

TEST(LargeBlocks, FreedModelMemoryStaysWithTheAllocator)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the setting is for the C library's own allocator";
#else
    KeepFreedMemoryForReuse();
    // A 16 MB array of a model, freed: without the setting it is a mapping of its own, handed back at once.
    const size_t bytes = size_t(16) << 20;
    char* p = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, bytes);
    const size_t mapped = mallinfo2().hblkhd;
    std::free(p);
    EXPECT_LT(mapped, bytes);  // it came from the heap, not from a mapping
    EXPECT_GE(mallinfo2().fordblks, bytes);
#endif
}
