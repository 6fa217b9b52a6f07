#include "CMatrix.h"

#include <algorithm>
#include <utility>

void CMatrix::Resize(int n)
{
    n = std::max(0, n);
    // The storage's own row count is the allocated size (a matrix moved from keeps its sizes, not its rows).
    if (pEntries.Size() < n) {
        OwnedRows<double> fresh(n);
        const int keepRows = std::min({n, nRows, pEntries.Size()});
        const int keepCols = std::min({n, nCols, pEntries.Size()});
        for (int i = 0; i < keepRows; ++i) std::copy(pEntries[i], pEntries[i] + keepCols, fresh[i]);
        pEntries = std::move(fresh);
        nAllocRows = nAllocCols = n;
    }
    nRows = nCols = n;
}

void CMatrix::Free()
{
    pEntries = OwnedRows<double>();
    nRows = nCols = nAllocRows = nAllocCols = 0;
}
