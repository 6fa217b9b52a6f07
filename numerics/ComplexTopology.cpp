/*
 * Prepares a complex sparse pattern for topology::Raster by supplying the row mapping and two
 * callbacks, one for factor rows and one for input rows. Each callback passes a slot's column,
 * stored or renumbered, and whether its value is zero.
 */
#include "ComplexTopology.h"

#include "TopologyRaster.h"

int DrawTopologyComplex(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bShowFactors, bool bStoredOrder,
                        int iHighlightRow, const ComplexSparsePattern& m, double zoom, double ox)
{
    const int N = m.nDimension;
    if (static_cast<int>(m.vInputRows.size()) < N) return 1;
    // Entry numbering: stored row of display row j, and display column of a stored input column.
    std::vector<int> newToOld(N);
    auto oldToNew = [&](int j) { return m.vRowOldToNew.empty() ? j : m.vRowOldToNew[j]; };
    // Inverts the row permutation, which must hold each of 0 to N-1 once: old to new {2, 0, 1}
    // gives {1, 2, 0}.
    for (int j = 0; j < N; ++j) newToOld[oldToNew(j)] = j;
    auto colPerm = [&](int c) { return m.vColumnPermutation.empty() ? c : m.vColumnPermutation[c]; };
    const bool factors = bShowFactors && static_cast<int>(m.vFactorRows.size()) >= N;
    // hypot does not underflow as a sum of squares would, so 1e-200 still counts as nonzero.
    auto zero = [](std::complex<double> z) { return std::hypot(z.real(), z.imag()) == 0.0; };
    topology::Raster(
        target, oy, bWhiteBackground, factors, bStoredOrder, iHighlightRow, N, m.krow, zoom, ox, oldToNew,
        [&](int r, auto paint) {
            for (const auto& s : m.vFactorRows[r]) paint(bStoredOrder ? s.column : colPerm(s.column), zero(s.value));
        },
        [&](int r, auto paint) {
            for (const auto& s : m.vInputRows[r]) paint(bStoredOrder ? s.column : newToOld[s.column], zero(s.value));
        });
    return 1;
}
