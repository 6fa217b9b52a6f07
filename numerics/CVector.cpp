/*
 * Gives a real vector sole ownership of one heap array. Copying goes through Resize, which drops
 * the old array and makes a zeroed one to copy into; moving takes the source's array and leaves
 * the source empty with zero sizes.
 */
#include "CVector.h"

#include <algorithm>
#include <utility>

void CVector::Resize(int n)
{
    delete[] pElements;
    pElements = nullptr;
    nCount = nCapacity = n > 0 ? n : 0;
    if (nCount > 0) pElements = new double[nCount]();
}

CVector::CVector(const CVector& other)
{
    Resize(other.nCount);
    std::copy(other.pElements, other.pElements + other.nCount, pElements);
}

CVector::CVector(CVector&& other) noexcept
    : nCount(std::exchange(other.nCount, 0)),
      pElements(std::exchange(other.pElements, nullptr)),
      nCapacity(std::exchange(other.nCapacity, 0))
{
}

CVector& CVector::operator=(const CVector& other)
{
    // Without this test, Resize would delete the very elements that are about to be copied.
    if (this != &other) {
        Resize(other.nCount);
        std::copy(other.pElements, other.pElements + other.nCount, pElements);
    }
    return *this;
}

CVector& CVector::operator=(CVector&& other) noexcept
{
    if (this != &other) {
        delete[] pElements;
        nCount = std::exchange(other.nCount, 0);
        pElements = std::exchange(other.pElements, nullptr);
        nCapacity = std::exchange(other.nCapacity, 0);
    }
    return *this;
}
