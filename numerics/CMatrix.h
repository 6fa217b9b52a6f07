// CMatrix: a dense real square matrix on row storage; entry (i, j) is m[i][j].
#pragma once

// n separately allocated rows of n zeroed doubles; null for n <= 0. Released by FreeRealSquare with the
// same n, whatever size the matrix shows at the time.
double** AllocRealSquare(int n);
void FreeRealSquare(double** rows, int n);

class CMatrix {
public:
    CMatrix() = default;
    CMatrix(const CMatrix& other);
    CMatrix(CMatrix&& other) noexcept;
    CMatrix& operator=(const CMatrix& other);
    CMatrix& operator=(CMatrix&& other) noexcept;
    ~CMatrix() { Free(); }

    // Shows an n x n matrix. Storage that is too small is replaced by zeroed storage holding the old top-left
    // block; storage that is large enough stays as it is, contents included: callers write every entry that
    // they later read.
    void Resize(int n);
    void Free();

    double* operator[](int i) { return pEntries[i]; }
    const double* operator[](int i) const { return pEntries[i]; }

    int nRows = 0;
    int nCols = 0;
    double** pEntries = nullptr;
    int nAllocRows = 0;
    int nAllocCols = 0;
};
