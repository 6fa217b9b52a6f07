// Rasterisation of the pattern of a CSpatrix into a plain 24 or 32 bits-per-pixel buffer (blue, green,
// red byte order) for the matrix topology viewer.
#include "Spatrix.h"
#include "TopologyRaster.h"

int DrawTopology(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bShowFactors, bool bStoredOrder,
                 int iHighlightRow, const CSpatrix& matrix, double zoom, double ox)
{
    const bool factors = bShowFactors && matrix.bLUPointersProcessed && matrix.HasFactorStorage();
    topology::Raster(
        target, oy, bWhiteBackground, factors, bStoredOrder, iHighlightRow, matrix.nDimension, matrix.krow, zoom, ox,
        [&](int j) { return matrix.RowOldToNew(j); },
        [&](int r, auto paint) {
            for (int s = matrix.FactorRowHead(r); s >= 0; s = matrix.FactorNextInRow(s)) {
                const int c = matrix.FactorColumn(s);
                paint(bStoredOrder ? c : matrix.ColumnPermutation(c), matrix.FactorValue(s) == 0.0);
            }
        },
        [&](int r, auto paint) {
            for (int s = matrix.InputRowHead(r); s >= 0; s = matrix.InputNext(s)) {
                const int c = matrix.InputColumn(s);
                paint(bStoredOrder ? c : matrix.RowNewToOld(c), matrix.InputValue(s) == 0.0);
            }
        });
    return 1;
}
