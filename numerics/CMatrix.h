// CMatrix: a dense real square matrix on row storage; entry (i, j) is m[i][j].
#pragma once

#include "DenseStorage.h"

class CMatrix {
public:
    // Shows an n x n matrix. Storage that is too small is replaced by zeroed storage holding the old top-left
    // block; storage that is large enough stays as it is, contents included: callers write every entry that
    // they later read.
    void Resize(int n);
    // Releases the entries; every size becomes 0.
    void Free();

    double* operator[](int i) { return pEntries[i]; }
    const double* operator[](int i) const { return pEntries[i]; }

    int nRows = 0;
    int nCols = 0;
    OwnedRows<double> pEntries;
    int nAllocRows = 0;
    int nAllocCols = 0;
};
