// CCMatrix: a dense complex square matrix on row storage (entry (i, j) is m[i][j]), with an LU factorisation
// with implicit row scaling and partial pivoting, its substitution, an in-place inversion without pivoting
// and products with vectors.
#pragma once

#include "CCVector.h"
#include "CVector.h"
#include "DenseStorage.h"

#include <complex>
#include <vector>

using ComplexRows = std::complex<double>**;

// Row storage of the kernels below for callers that keep their own (the matrix owns its storage): n separately
// allocated rows of n zeroed complex numbers, null for n <= 0, released by FreeComplexSquare with the same n.
ComplexRows AllocComplexSquare(int n);
void FreeComplexSquare(ComplexRows rows, int n);

// Crout LU in place with implicit row scaling and partial pivoting (on a tie the later row wins). index[j] is
// the row that step j exchanged with row j. Returns the parity (+1 or -1), or 0 when a row is all zero
// (unless bUnitZeroRows gives it a unit diagonal). A pivot below 1e-10 of its row's largest original entry
// is replaced by that bound and its row is listed in singular: the factors are then unusable.
double LUDecomposeComplex(ComplexRows a, int n, int* index, std::vector<int>& singular, int bUnitZeroRows);

// Solves A x = b in place on b with the factors and exchanges of LUDecomposeComplex.
void LUSubstituteComplex(const std::complex<double>* const* a, int n, const int* index, std::complex<double>* b);

// LU in place without exchanges, L keeping the diagonal and U with a unit diagonal. A pivot below 1e-12 in
// magnitude, or NaN, becomes 1; returns the number of pivots so replaced.
int DecomposeComplexNoPivot(ComplexRows a, int n);
// Column i of the inverse from the factors of DecomposeComplexNoPivot, into x (n zeros on entry).
void InvertColumnComplex(const std::complex<double>* const* a, int i, std::complex<double>* x, int n);

class CCMatrix {
public:
    // A fresh zeroed n x n matrix; the old contents are dropped.
    void SetSize(int n);
    // Releases the entries and the pivot order; vSingularRows and bUnitZeroRows stay.
    void Free();

    // LU-factorises in place. Returns 1, or 0 (no pivot order kept) when there is nothing square to factor, a
    // row is all zero, or a pivot had to be replaced; vSingularRows lists the rows concerned.
    int Factor();
    // Solves A x = b in place with the factors of the last successful Factor. Returns 1, or 0 after a message
    // with b unchanged.
    int Substitute(CCVector& b) const;
    // Replaces the matrix by its inverse, without row exchanges. Returns 0 on success, the number of pivots
    // that had to be replaced (the result is then unusable), or -1 after a message when there is no square
    // matrix to invert.
    int FastInvert();

    // Products into a pooled temporary (see GetTempCCVector), assigned by the caller at once. On a size
    // mismatch a message is shown and the temporary is all zero.
    CCVector& operator*(const CVector& x) const;
    CCVector& operator*(const CCVector& x) const;

    std::complex<double>* operator[](int i) { return pEntries[i]; }
    const std::complex<double>* operator[](int i) const { return pEntries[i]; }

    int nRows = 0;
    int nCols = 0;
    OwnedRows<std::complex<double>> pEntries;
    std::vector<int> vSingularRows;
    int bUnitZeroRows = 0;
    int nPivots = 0;
    OwnedArray<int> pPivots;
    int nAllocRows = 0;
    int nAllocCols = 0;
};
