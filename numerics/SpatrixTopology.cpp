// Rasterisation of the pattern of a CSpatrix into a plain 24 or 32 bits-per-pixel buffer (blue, green,
// red byte order) for the matrix topology viewer.
#include "Spatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Truncates a pixel coordinate after clamping it just outside 0 .. limit, which keeps every rule of
// the band arithmetic (below 0, at or beyond the limit) and avoids converting huge values at large zoom.
// A coordinate without a value (0 * inf at infinite zoom, a NaN offset) lies before the picture.
int PixelCoordinate(double x, int limit)
{
    if (std::isnan(x))
        return -1;
    return static_cast<int>(std::clamp(x, -1.0, static_cast<double>(limit) + 1.0));
}

// Pixel range [first, last) of band k of width step from offset; false when nothing of it is visible.
bool Band(int k, double step, double offset, int limit, int& first, int& last)
{
    first = PixelCoordinate(k * step + offset, limit);
    last = PixelCoordinate((k + 1) * step + offset, limit);
    if (last == first)
        last = first + 1;
    last = std::min(last, limit);
    if (first < 1)
        first = 0;
    return first < last;
}

}  // namespace

int DrawTopology(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bShowFactors, bool bStoredOrder,
                 int iHighlightRow, const CSpatrix& matrix, double zoom, double ox)
{
    const int N = matrix.nDimension;
    const int W = target.nWidth, H = target.nHeight;
    if (N <= 0 || W <= 0 || H <= 0 || !target.pBits)
        return 1;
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
    if (!bStoredOrder && highlight >= 0 && highlight < N)
        highlight = matrix.RowOldToNew(highlight);
    const bool factors = bShowFactors && matrix.bLUPointersProcessed && matrix.HasFactorStorage();

    for (int j = 0; j < N; ++j) {
        int v, u;
        const int first = PixelCoordinate(j * g + oy, H);
        if (first >= H)
            break;
        if (!Band(j, g, oy, H, v, u))
            continue;
        const int r = bStoredOrder ? j : matrix.RowOldToNew(j);
        int A = 127;
        if (r == highlight) {
            for (int y = v; y < u; ++y)
                for (int x = 0; x < W; ++x) {
                    unsigned char* p = pixel(x, y);
                    p[0] = p[1] = 64;
                }
            A = 255;
        }
        if (r == matrix.krow) {
            for (int y = v; y < u; ++y)
                for (int x = 0; x < W; ++x)
                    pixel(x, y)[0] = 127;
            A = 127;
        }
        // Paints the column band of k with intensity a into the bytes b1 and b2 of each pixel.
        auto paint = [&](int k, double value, int b1, int b2) {
            int a, b;
            if (!Band(k, h, ox, W, a, b))
                return;
            const unsigned char level = static_cast<unsigned char>(value == 0.0 ? A / 2 : A);
            for (int y = v; y < u; ++y)
                for (int x = a; x < b; ++x) {
                    unsigned char* p = pixel(x, y);
                    p[b1] = p[b2] = level;
                }
        };
        if (factors)
            for (int s = matrix.FactorRowHead(r); s >= 0; s = matrix.FactorNextInRow(s)) {
                const int c = matrix.FactorColumn(s);
                paint(bStoredOrder ? c : matrix.ColumnPermutation(c), matrix.FactorValue(s), 0, 1);
            }
        for (int s = matrix.InputRowHead(r); s >= 0; s = matrix.InputNext(s)) {
            const int c = matrix.InputColumn(s);
            paint(bStoredOrder ? c : matrix.RowNewToOld(c), matrix.InputValue(s), 1, 2);
        }
    }
    return 1;
}
