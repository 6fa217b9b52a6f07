#include "CCVector.h"

#include <algorithm>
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
        for (CCVector& v : vectors) {
            delete[] v.pElements;
            v.pElements = nullptr;
            v.nCount = v.nCapacity = 0;
        }
        bInUse = 0;
    }
};

TempPool& Pool()
{
    static TempPool pool;  // lives for the whole run
    return pool;
}

}  // namespace

void CCVector::Resize(int n)
{
    delete[] pElements;
    pElements = nullptr;
    nCount = nCapacity = n > 0 ? n : 0;
    if (nCount > 0) pElements = new std::complex<double>[nCount]();
}

CCVector::CCVector(const CCVector& other)
{
    Resize(other.nCount);
    std::copy(other.pElements, other.pElements + other.nCount, pElements);
}

CCVector::CCVector(CCVector&& other) noexcept
    : nCount(std::exchange(other.nCount, 0)),
      pElements(std::exchange(other.pElements, nullptr)),
      nCapacity(std::exchange(other.nCapacity, 0))
{
}

CCVector& CCVector::operator=(const CCVector& other)
{
    if (this == &other) return *this;
    Resize(other.nCount);
    std::copy(other.pElements, other.pElements + other.nCount, pElements);
    TempPool& pool = Pool();
    if (pool.Holds(&other) && pool.bInUse) pool.ReleaseAll();
    return *this;
}

CCVector& CCVector::operator=(CCVector&& other) noexcept
{
    if (Pool().Holds(&other))  // the pool keeps its own storage
        return *this = static_cast<const CCVector&>(other);
    if (this != &other) {
        delete[] pElements;
        nCount = std::exchange(other.nCount, 0);
        pElements = std::exchange(other.pElements, nullptr);
        nCapacity = std::exchange(other.nCapacity, 0);
    }
    return *this;
}

CCVector& GetTempCCVector(int n)
{
    TempPool& pool = Pool();
    if (pool.nPosition >= kPoolSize) pool.nPosition = 0;
    CCVector& t = pool.vectors[pool.nPosition];
    if (n < 0) n = 0;
    if (t.nCapacity < n) {
        delete[] t.pElements;
        t.nCapacity = n;
        t.pElements = new std::complex<double>[n]();
    }
    t.nCount = n;
    pool.bInUse = 1;
    ++pool.nPosition;
    return t;
}
