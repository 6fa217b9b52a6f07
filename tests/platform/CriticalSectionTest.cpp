#include "platform/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// The plot lock: the holding thread may take it again, and another thread waits until every Lock of the
// holder is matched by an Unlock.
TEST(CriticalSection, ReentrantForItsHolderExclusiveForOthers)
{
    CCriticalSection cs;
    cs.Lock();
    cs.Lock();  // a callback run under the lock takes it again
    std::atomic<bool> entered{false};
    std::thread other([&] {
        cs.Lock();
        entered = true;
        cs.Unlock();
    });
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    settle();
    EXPECT_FALSE(entered);
    cs.Unlock();
    settle();
    EXPECT_FALSE(entered) << "still held once";
    cs.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}
