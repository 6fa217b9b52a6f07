// CCVector: a complex vector of nCount elements addressed directly, and the pool of temporaries that the
// matrix-vector products return.
#pragma once

#include <complex>

class CCVector {
public:
    CCVector() = default;
    explicit CCVector(int n) { Resize(n); }
    CCVector(const CCVector& other);
    CCVector(CCVector&& other) noexcept;
    // Copies the elements. An assignment from a pooled temporary then releases every pooled temporary.
    CCVector& operator=(const CCVector& other);
    CCVector& operator=(CCVector&& other) noexcept;
    ~CCVector() { delete[] pElements; }

    // Releases the elements and makes n fresh zeroed ones; the old contents are dropped.
    void Resize(int n);

    std::complex<double>& operator[](int i) { return pElements[i]; }
    const std::complex<double>& operator[](int i) const { return pElements[i]; }

    int nCount = 0;
    std::complex<double>* pElements = nullptr;
    int nCapacity = 0;
};

// Hands out the next of sixteen pooled temporaries with n elements. Its elements are zeroed only when it had
// to grow. It stays valid until the next assignment from any temporary or until sixteen further temporaries
// have been handed out, so callers assign it to a vector of their own at once.
CCVector& GetTempCCVector(int n);
