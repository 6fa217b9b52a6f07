/*
 * Paints through a QPainter opened on the image's own QImage, so the polylines change its pixels
 * in place, later ones over earlier ones.
 */
#include "DirectPainter.h"

#include "QtInternal.h"

#include <QPainter>
#include <QPolygon>

using namespace platform::detail;

void DrawPolylinesDirect(CImage& image, const std::vector<DirectPolyline>& lines)
{
    if (image.IsNull()) return;
    QImage& img = image.m_data->image;
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPolygon poly;
    for (const DirectPolyline& l : lines) {
        QPen pen(ToQColor(l.colour));
        pen.setWidth(std::max(1, l.width));
        // A width of 0 or less becomes 1 and takes the cosmetic branch below.
        if (l.width > 1) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        } else {
            pen.setCosmetic(true);
        }
        p.setPen(pen);
        // The polygon is reused, so resizing also drops points left from a longer polyline before.
        poly.resize(static_cast<int>(l.points.size()));
        for (size_t i = 0; i < l.points.size(); ++i) poly[static_cast<int>(i)] = QPoint(l.points[i].x, l.points[i].y);
        p.drawPolyline(poly);
    }
}
