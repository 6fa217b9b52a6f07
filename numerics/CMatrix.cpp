#include "CMatrix.h"

#include <algorithm>
#include <utility>

double** AllocRealSquare(int n)
{
    if (n <= 0) return nullptr;
    double** rows = new double*[n];
    for (int i = 0; i < n; ++i) rows[i] = new double[n]();
    return rows;
}

void FreeRealSquare(double** rows, int n)
{
    if (!rows) return;
    for (int i = 0; i < n; ++i) delete[] rows[i];
    delete[] rows;
}

void CMatrix::Resize(int n)
{
    if (n < 0) n = 0;
    if (nAllocRows < n || nAllocCols < n) {
        double** fresh = AllocRealSquare(n);
        const int keepRows = std::min(n, nRows);
        const int keepCols = std::min(n, nCols);
        for (int i = 0; i < keepRows; ++i) std::copy(pEntries[i], pEntries[i] + keepCols, fresh[i]);
        Free();
        pEntries = fresh;
        nAllocRows = nAllocCols = n;
    }
    nRows = nCols = n;
}

void CMatrix::Free()
{
    FreeRealSquare(pEntries, nAllocRows);
    pEntries = nullptr;
    nRows = nCols = nAllocRows = nAllocCols = 0;
}

CMatrix::CMatrix(const CMatrix& other) { *this = other; }

CMatrix::CMatrix(CMatrix&& other) noexcept { *this = std::move(other); }

CMatrix& CMatrix::operator=(const CMatrix& other)
{
    if (this == &other) return *this;
    Free();
    const int n = std::max(other.nAllocRows, other.nAllocCols);
    pEntries = AllocRealSquare(n);
    nAllocRows = nAllocCols = n;
    for (int i = 0; i < other.nAllocRows; ++i)
        std::copy(other.pEntries[i], other.pEntries[i] + other.nAllocCols, pEntries[i]);
    nRows = other.nRows;
    nCols = other.nCols;
    return *this;
}

CMatrix& CMatrix::operator=(CMatrix&& other) noexcept
{
    if (this == &other) return *this;
    Free();
    nRows = std::exchange(other.nRows, 0);
    nCols = std::exchange(other.nCols, 0);
    pEntries = std::exchange(other.pEntries, nullptr);
    nAllocRows = std::exchange(other.nAllocRows, 0);
    nAllocCols = std::exchange(other.nAllocCols, 0);
    return *this;
}
