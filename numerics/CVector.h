// CVector: a real vector of nCount elements addressed directly.
#pragma once

class CVector {
public:
    CVector() = default;
    explicit CVector(int n) { Resize(n); }
    CVector(const CVector& other);
    CVector(CVector&& other) noexcept;
    CVector& operator=(const CVector& other);
    CVector& operator=(CVector&& other) noexcept;
    ~CVector() { delete[] pElements; }

    // Releases the elements and makes n fresh zeroed ones; the old contents are dropped.
    void Resize(int n);

    double& operator[](int i) { return pElements[i]; }
    const double& operator[](int i) const { return pElements[i]; }

    int nCount = 0;
    double* pElements = nullptr;
    int nCapacity = 0;
};
