/*
 * Draws the integration path and lets the mouse move it. Two points describe both shapes: the ends
 * of a line, or the centre of a circle and a point on its rim. HitTest stores what was grabbed in
 * m_iDragMode, which also selects the pen colour and tells DragTo which points to move. BeginDrag
 * must run between the two, because DragTo adds the offsets it records.
 */
#include "FeaPath.h"

#include "Viewport.h"

#include "numerics/Constants.h"
#include "platform/qt/DC.h"
#include "platform/qt/Gdi.h"

#include <cmath>

namespace {

// The pen of the path (bright while dragged) and white markers; the old pen comes back at the end and a
// hollow brush is left selected.
class PathPen {
public:
    PathPen(CDC* dc, int dragMode)
        : m_dc(dc), m_pen(PS_SOLID, 2, dragMode != 0 ? RGB(255, 0, 0) : RGB(180, 0, 0)), m_white(RGB(255, 255, 255))
    {
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldBrush = dc->SelectObject(&m_white);
    }
    ~PathPen()
    {
        // This body runs before the members are destroyed, so the pen and brush are out of the
        // device context by the time they go.
        m_dc->SelectObject(m_oldPen);
        m_dc->SelectObject(m_oldBrush);
        m_dc->SelectStockObject(HOLLOW_BRUSH);
    }
    PathPen(const PathPen&) = delete;
    PathPen& operator=(const PathPen&) = delete;
    void Marker(const CViewport* v, double x, double y) const
    {
        const int px = v->ToPixelX(x), py = v->ToPixelY(y);
        m_dc->Ellipse(px - 4, py - 4, px + 5, py + 5);
    }
    void HollowBrush() { m_dc->SelectStockObject(HOLLOW_BRUSH); }
    void WhiteBrush() { m_dc->SelectObject(&m_white); }

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_white;
    CPen* m_oldPen;
    CBrush* m_oldBrush;
};

bool Finite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}
}  // namespace

double CFeaPath::Length() const { return std::hypot(m_dX2 - m_dX1, m_dY2 - m_dY1); }

void CFeaPath::DrawSegment(CViewport* view) const
{
    if (!view || !view->m_pDC || !Finite(m_dX1, m_dY1, m_dX2, m_dY2)) return;
    PathPen pen(view->m_pDC, m_iDragMode);
    view->DrawLine(m_dX1, m_dY1, m_dX2, m_dY2);
    pen.Marker(view, m_dX1, m_dY1);
    pen.Marker(view, m_dX2, m_dY2);
    const double len = Length();
    // Coincident ends give no direction, so the arrow and cursor are skipped rather than dividing
    // by zero.
    if (len > 0 && view->m_dScale > 0) {
        const double dx = (m_dX2 - m_dX1) / len, dy = (m_dY2 - m_dY1) / len;
        const double mx = 0.5 * (m_dX1 + m_dX2), my = 0.5 * (m_dY1 + m_dY2);
        // Dividing by the scale keeps the arrow 15 pixels long at any zoom.
        const double shaft = 15 / view->m_dScale;
        view->DrawArrow(mx, my, mx + shaft * dx, my + shaft * dy);
        if (m_dCursor >= 0 && m_dCursor <= len) pen.Marker(view, m_dX1 + m_dCursor * dx, m_dY1 + m_dCursor * dy);
    }
}

void CFeaPath::DrawCircle(CViewport* view) const
{
    if (!view || !view->m_pDC || !Finite(m_dX1, m_dY1, m_dX2, m_dY2)) return;
    PathPen pen(view->m_pDC, m_iDragMode);
    const double r = Length();
    // The circle must not paint over what lies inside it; the white brush returns for the markers.
    pen.HollowBrush();
    const int cx = view->ToPixelX(m_dX1), cy = view->ToPixelY(m_dY1), rp = view->ToPixels(r);
    view->m_pDC->Ellipse(cx - rp, cy - rp, cx + rp + 1, cy + rp + 1);
    pen.WhiteBrush();
    pen.Marker(view, m_dX1, m_dY1);
    pen.Marker(view, m_dX2, m_dY2);
    if (view->m_dScale > 0) {
        // Counter-clockwise is the positive direction: leftwards on top, rightwards at the bottom.
        const double shaft = 20 / view->m_dScale;
        view->DrawArrow(m_dX1 + 0.5 * shaft, m_dY1 + r, m_dX1 - 0.5 * shaft, m_dY1 + r);
        view->DrawArrow(m_dX1 - 0.5 * shaft, m_dY1 - r, m_dX1 + 0.5 * shaft, m_dY1 - r);
    }
    // On a circle the cursor is an angle in radians, on a line a distance from the first point; a
    // value outside the range hides it.
    if (m_dCursor >= 0 && m_dCursor <= kTwoPi)
        pen.Marker(view, m_dX1 + r * std::cos(m_dCursor), m_dY1 + r * std::sin(m_dCursor));
}

int CFeaPath::HitTest(CViewport* view, int px, int py, int pathType)
{
    // An unknown path type leaves the drag mode untouched, while an unusable view clears it.
    if (pathType != 0 && pathType != 1) return 0;
    if (!view || !view->IsUsable()) {
        m_iDragMode = 0;
        return 0;
    }
    const double wx = view->ToWorldX(px), wy = view->ToWorldY(py);
    const double tol = 10 / view->m_dScale;
    // The points are tested before the body, so they win where both are in reach, and the first
    // point wins over the second.
    if (std::hypot(wx - m_dX1, wy - m_dY1) < tol) {
        m_iDragMode = 1;
    } else if (std::hypot(wx - m_dX2, wy - m_dY2) < tol) {
        m_iDragMode = 2;
    } else {
        double distance;
        if (pathType == 0) {
            const double ex = m_dX1 - m_dX2, ey = m_dY1 - m_dY2, l2 = ex * ex + ey * ey;
            double t = 0;
            // t runs from 0 at the second point to 1 at the first, clamped to the segment. For
            // ends (0,0) and (4,0) and a click at (1,1), t is 12/16 = 0.75, the nearest point
            // (1,0) and the distance 1. A segment too short to divide by keeps t at 0.
            if (l2 > 1e-8) t = std::fmax(0.0, std::fmin(1.0, ((wx - m_dX2) * ex + (wy - m_dY2) * ey) / l2));
            distance = std::hypot(wx - (m_dX2 + t * ex), wy - (m_dY2 + t * ey));
        } else {
            // Only the rim counts, so a click well inside the circle misses.
            distance = std::fabs(std::hypot(wx - m_dX1, wy - m_dY1) - Length());
        }
        m_iDragMode = distance < tol ? 3 : 0;
    }
    return m_iDragMode != 0 ? 1 : 0;
}

void CFeaPath::BeginDrag(double x, double y)
{
    m_dGrabX1 = m_dX1 - x;
    m_dGrabY1 = m_dY1 - y;
    m_dGrabX2 = m_dX2 - x;
    m_dGrabY2 = m_dY2 - y;
}

void CFeaPath::DragTo(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Mode 3 moves both points and keeps the shape; moving one point of a circle changes its
    // radius.
    if (m_iDragMode == 1 || m_iDragMode == 3) {
        m_dX1 = x + m_dGrabX1;
        m_dY1 = y + m_dGrabY1;
    }
    if (m_iDragMode == 2 || m_iDragMode == 3) {
        m_dX2 = x + m_dGrabX2;
        m_dY2 = y + m_dGrabY2;
    }
}
