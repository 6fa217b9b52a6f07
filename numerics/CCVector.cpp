#include "CCVector.h"

#include <utility>

namespace {

constexpr int kPoolSize = 16;

struct TempPool {
    CCVector vectors[kPoolSize];
    int nPosition = 0;
    int bInUse = 0;

    bool Holds(const CCVector* v) const { return v >= vectors && v < vectors + kPoolSize; }

    void ReleaseAll()
    {
        for (CCVector& v : vectors) v.Resize(0);
        bInUse = 0;
    }
};

// One pool per thread: the impedance sweep solves on worker threads, and a pool shared with them would hand
// one temporary to two products at once. The calling thread's lives for the whole run.
TempPool& Pool()
{
    thread_local TempPool pool;
    return pool;
}

}  // namespace

CCVector& CCVector::operator=(const CCVector& other)
{
    if (this == &other) return *this;
    nCount = nCapacity = other.nCount;
    pElements = OwnedArray<std::complex<double>>(other.pElements, other.nCount);
    TempPool& pool = Pool();
    if (pool.Holds(&other) && pool.bInUse) pool.ReleaseAll();
    return *this;
}

CCVector& CCVector::operator=(CCVector&& other) noexcept
{
    if (Pool().Holds(&other)) return *this = static_cast<const CCVector&>(other);
    DenseVector::operator=(std::move(other));
    return *this;
}

CCVector& GetTempCCVector(int n)
{
    TempPool& pool = Pool();
    if (pool.nPosition >= kPoolSize) pool.nPosition = 0;
    CCVector& t = pool.vectors[pool.nPosition];
    if (n < 0) n = 0;
    if (t.nCapacity < n) t.Resize(n);
    t.nCount = n;
    pool.bInUse = 1;
    ++pool.nPosition;
    return t;
}
