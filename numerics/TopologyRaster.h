// The rasteriser behind the topology pictures of real and complex sparse matrices: bands of pixel rows
// and columns per entry, the background, the highlighted and partial-refactorisation rows, and the factor
// and input slots that the caller walks.
#pragma once

#include "Spatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace topology {

// Truncates a pixel coordinate after clamping it just outside 0 .. limit, which keeps every rule of
// the band arithmetic (below 0, at or beyond the limit) and avoids converting huge values at large zoom.
// A coordinate without a value (0 * inf at infinite zoom, a NaN offset) lies before the picture.
inline int PixelCoordinate(double x, int limit)
{
    if (std::isnan(x)) return -1;
    return static_cast<int>(std::clamp(x, -1.0, static_cast<double>(limit) + 1.0));
}

// Pixel range [first, last) of band k of width step from offset; false when nothing of it is visible.
inline bool Band(int k, double step, double offset, int limit, int& first, int& last)
{
    first = PixelCoordinate(k * step + offset, limit);
    last = PixelCoordinate((k + 1) * step + offset, limit);
    if (last == first) last = first + 1;
    last = std::min(last, limit);
    if (first < 1) first = 0;
    return first < last;
}

// Draws a pattern of dimension N. rowOldToNew(j) gives the stored row of display row j in entry order;
// factorSlots(r, paint) and inputSlots(r, paint) call paint(shown column, value is zero) for each slot of
// stored row r, the column already in the numbering asked for (stored order or not).
template <class RowOldToNew, class FactorSlots, class InputSlots>
void Raster(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bFactors, bool bStoredOrder,
            int iHighlightRow, int N, int krow, double zoom, double ox, RowOldToNew rowOldToNew,
            FactorSlots factorSlots, InputSlots inputSlots)
{
    const int W = target.nWidth, H = target.nHeight;
    if (N <= 0 || W <= 0 || H <= 0 || !target.pBits) return;
    const int bpp = target.nBitsPerPixel / 8;
    const double g = H * zoom / N;
    const double h = W * zoom / N;
    auto pixel = [&](int x, int y) { return target.pBits + static_cast<size_t>(y) * target.nLineBytes + x * bpp; };

    std::memset(target.pBits, 192, static_cast<size_t>(H) * target.nLineBytes);
    const int y0 = std::max(0, PixelCoordinate(oy, H)), y1 = std::min(H, PixelCoordinate(N * g + oy, H));
    const int x0 = std::max(0, PixelCoordinate(ox, W)), x1 = std::min(W, PixelCoordinate(N * h + ox, W));
    const unsigned char background = bWhiteBackground ? 255 : 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned char* p = pixel(x, y);
            p[0] = p[1] = p[2] = background;
        }

    int highlight = iHighlightRow;
    if (!bStoredOrder && highlight >= 0 && highlight < N) highlight = rowOldToNew(highlight);

    for (int j = 0; j < N; ++j) {
        int v, u;
        const int first = PixelCoordinate(j * g + oy, H);
        if (first >= H) break;
        if (!Band(j, g, oy, H, v, u)) continue;
        const int r = bStoredOrder ? j : rowOldToNew(j);
        int A = 127;
        if (r == highlight) {
            for (int y = v; y < u; ++y)
                for (int x = 0; x < W; ++x) {
                    unsigned char* p = pixel(x, y);
                    p[0] = p[1] = 64;
                }
            A = 255;
        }
        if (r == krow) {
            for (int y = v; y < u; ++y)
                for (int x = 0; x < W; ++x) pixel(x, y)[0] = 127;
            A = 127;
        }
        // Paints the column band of k into the bytes b1 and b2 of each pixel.
        auto paint = [&](int k, bool zero, int b1, int b2) {
            int a, b;
            if (!Band(k, h, ox, W, a, b)) return;
            const unsigned char level = static_cast<unsigned char>(zero ? A / 2 : A);
            for (int y = v; y < u; ++y)
                for (int x = a; x < b; ++x) {
                    unsigned char* p = pixel(x, y);
                    p[b1] = p[b2] = level;
                }
        };
        if (bFactors) factorSlots(r, [&](int k, bool zero) { paint(k, zero, 0, 1); });
        inputSlots(r, [&](int k, bool zero) { paint(k, zero, 1, 2); });
    }
}

}  // namespace topology
