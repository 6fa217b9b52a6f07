// CCriticalSection: a process-wide lock that the thread holding it may take again (re-entrant), so a
// callback run under the lock can call code that takes it too.
#pragma once

#include <mutex>

class CCriticalSection {
public:
    void Lock() { m_m.lock(); }
    void Unlock() { m_m.unlock(); }
    // For std::lock_guard and std::unique_lock.
    void lock() { m_m.lock(); }
    void unlock() { m_m.unlock(); }

private:
    std::recursive_mutex m_m;
};
