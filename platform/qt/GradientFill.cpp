// Gouraud shading of triangles, which the painter cannot do itself: a linear gradient has one direction,
// three corner colours need an affine function per channel. The triangles are rasterised by pixel centre
// into images of at most a few million pixels, so that a page at printer resolution stays affordable.
#include "QtInternal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long kBandPixels = 1L << 22;

struct Corner {
    double x, y;
    double c[3];
};

}  // namespace

namespace platform::detail {

void PaintGradientTriangles(QPainter* painter, const QRect& area, const TRIVERTEX* vertices,
                            const GRADIENT_TRIANGLE* triangles, int triangleCount)
{
    // The pixels that any triangle can touch, within the area.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int i = 0; i < triangleCount; ++i)
        for (UINT k : {triangles[i].Vertex1, triangles[i].Vertex2, triangles[i].Vertex3}) {
            minX = std::min(minX, vertices[k].x);
            maxX = std::max(maxX, vertices[k].x);
            minY = std::min(minY, vertices[k].y);
            maxY = std::max(maxY, vertices[k].y);
        }
    const QRect cover = QRect(QPoint(minX, minY), QPoint(maxX, maxY)).intersected(area);
    if (cover.isEmpty()) return;
    const int rowsPerBand = std::max<long>(1, kBandPixels / cover.width());
    for (int top = cover.top(); top <= cover.bottom(); top += rowsPerBand) {
        const int bottom = std::min(cover.bottom(), top + rowsPerBand - 1);
        QImage band(cover.width(), bottom - top + 1, QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        bool painted = false;
        for (int i = 0; i < triangleCount; ++i) {
            Corner c[3];
            const UINT index[3] = {triangles[i].Vertex1, triangles[i].Vertex2, triangles[i].Vertex3};
            for (int k = 0; k < 3; ++k) {
                const TRIVERTEX& v = vertices[index[k]];
                c[k] = {double(v.x), double(v.y), {double(v.Red), double(v.Green), double(v.Blue)}};
            }
            const double twiceArea = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
            if (twiceArea == 0) continue;
            const int x0 = std::max(cover.left(), int(std::min({c[0].x, c[1].x, c[2].x})));
            const int x1 = std::min(cover.right(), int(std::max({c[0].x, c[1].x, c[2].x})));
            const int y0 = std::max(top, int(std::min({c[0].y, c[1].y, c[2].y})));
            const int y1 = std::min(bottom, int(std::max({c[0].y, c[1].y, c[2].y})));
            for (int y = y0; y <= y1; ++y) {
                auto* line = reinterpret_cast<QRgb*>(band.scanLine(y - top));
                const double py = y + 0.5;
                for (int x = x0; x <= x1; ++x) {
                    const double px = x + 0.5;
                    // Edge functions of the pixel centre, exact for integer corners and half-integer centres,
                    // so that a centre on a shared side is never lost to rounding; then the barycentric weights.
                    const double e0 = (c[2].x - c[1].x) * (py - c[1].y) - (c[2].y - c[1].y) * (px - c[1].x);
                    const double e1 = (c[0].x - c[2].x) * (py - c[2].y) - (c[0].y - c[2].y) * (px - c[2].x);
                    const double e2 = (c[1].x - c[0].x) * (py - c[0].y) - (c[1].y - c[0].y) * (px - c[0].x);
                    if (twiceArea > 0 ? (e0 < 0 || e1 < 0 || e2 < 0) : (e0 > 0 || e1 > 0 || e2 > 0)) continue;
                    const double w0 = e0 / twiceArea, w1 = e1 / twiceArea, w2 = e2 / twiceArea;
                    int rgb[3];
                    for (int ch = 0; ch < 3; ++ch) {
                        const double v = w0 * c[0].c[ch] + w1 * c[1].c[ch] + w2 * c[2].c[ch];
                        rgb[ch] = std::clamp(int(v), 0, 65535) >> 8;
                    }
                    line[x - cover.left()] = qRgb(rgb[0], rgb[1], rgb[2]);
                    painted = true;
                }
            }
        }
        if (painted) painter->drawImage(QPoint(cover.left(), top), band);
    }
}

}  // namespace platform::detail
