// CCVector: a complex vector of nCount elements addressed directly, and the pool of temporaries that the
// matrix-vector products return.
#pragma once

#include "DenseStorage.h"

#include <complex>

class CCVector : public DenseVector<std::complex<double>> {
public:
    using DenseVector::DenseVector;
    CCVector() = default;
    CCVector(const CCVector&) = default;
    CCVector(CCVector&&) noexcept = default;
    // Copies the elements. An assignment from a pooled temporary then releases every pooled temporary.
    CCVector& operator=(const CCVector& other);
    // Takes the elements; a pooled temporary keeps its own and is copied as above.
    CCVector& operator=(CCVector&& other) noexcept;
};

// Hands out the next of the calling thread's sixteen pooled temporaries with n elements. Its elements are
// zeroed only when it had to grow. It stays valid until the next assignment from any temporary of the thread
// or until sixteen further temporaries have been handed out, so callers assign it to a vector of their own at
// once.
CCVector& GetTempCCVector(int n);
