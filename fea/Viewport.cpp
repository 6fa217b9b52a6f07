/*
 * Maps world points to pixels and back, for the screen or a printed page, and draws simple marks
 * through the same mapping. Origin and scale are shared state: a screen paint, the start of a
 * print and the mouse wheel change them, and the primitives read them. A print saves the screen
 * transform and the next screen paint puts it back. Conversions to integer pixels go through one
 * clamp.
 */
#include "Viewport.h"

#include "platform/qt/DC.h"

#include <algorithm>
#include <cmath>

namespace {
// Far beyond any drawing box, well inside the integer range.
constexpr double kPixelLimit = 1 << 27;

double HoldInRange(double v)
{
    // NaN fails every comparison, so the clamp would hand it on to the integer conversion.
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kPixelLimit, kPixelLimit);
}
}  // namespace

int CViewport::Round(double v) { return static_cast<int>(std::lround(HoldInRange(v))); }

int CViewport::Truncate(double v) { return static_cast<int>(HoldInRange(v)); }

bool CViewport::IsUsable() const
{
    return std::isfinite(m_dScale) && m_dScale > 0 && std::isfinite(m_dOriginX) && std::isfinite(m_dOriginY);
}

bool CViewport::GetWorldRange(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    if (!IsUsable() || IsRectEmpty(m_rcScreen)) return false;
    xmin = ToWorldX(m_rcScreen.left);
    xmax = ToWorldX(m_rcScreen.right);
    // Pixel y grows downwards, so the bottom edge gives the least world y.
    ymin = ToWorldY(m_rcScreen.bottom);
    ymax = ToWorldY(m_rcScreen.top);
    return true;
}

void CViewport::SetScreenRect(const RECT& screen)
{
    m_rcScreen = screen;
    if (m_bPrinting) {
        m_dOriginX = m_dSavedOriginX;
        m_dOriginY = m_dSavedOriginY;
        m_dScale = m_dSavedScale;
        m_bPrinting = 0;
    }
}

void CViewport::BeginPrinting(const RECT& page)
{
    m_rcPage = page;
    // A second page finds the page's transform in place; saving that would lose the screen's.
    if (!m_bPrinting) {
        m_dSavedOriginX = m_dOriginX;
        m_dSavedOriginY = m_dOriginY;
        m_dSavedScale = m_dScale;
    }
    m_bPrinting = 1;
    const int screenWidth = m_rcScreen.right - m_rcScreen.left;
    // Without a screen paint there is no width to compare with: the page takes the screen's pixels.
    const double k = screenWidth > 0 ? double(page.right - page.left) / screenWidth : 1.0;
    // A screen 800 pixels wide and a page 4000 wide give k = 5: an origin 400 pixels in from the
    // screen's left lies 2000 in from the page's.
    m_dScale = m_dSavedScale * k;
    m_dOriginX = (m_dSavedOriginX - m_rcScreen.left) * k + page.left;
    m_dOriginY = (m_dSavedOriginY - m_rcScreen.top) * k + page.top;
}

void CViewport::SetZoomLimits(double fittedScale)
{
    m_dMinScale = 0.1 * fittedScale;
    m_dMaxScale = 100 * fittedScale;
}

void CViewport::DrawPointMarker(double x, double y) const
{
    const int px = ToPixelX(x), py = ToPixelY(y);
    m_pDC->Ellipse(px - 4, py - 4, px + 5, py + 5);
}

void CViewport::DrawCrossMarker(double x, double y) const
{
    const int px = ToPixelX(x), py = ToPixelY(y);
    m_pDC->MoveTo(px - 7, py);
    m_pDC->LineTo(px + 8, py);
    m_pDC->MoveTo(px, py - 7);
    m_pDC->LineTo(px, py + 8);
}

void CViewport::DrawLine(double x1, double y1, double x2, double y2) const
{
    m_pDC->MoveTo(ToPixelX(x1), ToPixelY(y1));
    m_pDC->LineTo(ToPixelX(x2), ToPixelY(y2));
}

void CViewport::DrawArrow(double bx, double by, double tx, double ty) const
{
    const double pbx = PixelX(bx), pby = PixelY(by), ptx = PixelX(tx), pty = PixelY(ty);
    const double dx = ptx - pbx, dy = pty - pby;
    // The base corners lie square to the shaft: for a shaft of 11 pixels, 4 to either side.
    const POINT corners[3] = {
        {Truncate(ptx + 0.5), Truncate(pty + 0.5)},
        {Truncate(pbx + dy / 2.75 + 0.5), Truncate(pby - dx / 2.75 + 0.5)},
        {Truncate(pbx - dy / 2.75 + 0.5), Truncate(pby + dx / 2.75 + 0.5)},
    };
    m_pDC->Polygon(corners, 3);
}

void CViewport::DrawCenteredText(double x, double y, double k, const CString& text) const
{
    const CSize extent = m_pDC->GetTextExtent(text);
    const int px = ToPixelX(x), py = ToPixelY(y);
    m_pDC->TextOut(Truncate(px - extent.cx / 2), Truncate(py - (k + 0.5) * extent.cy), text);
}

void CViewport::ZoomByWheel(short delta, POINT p)
{
    if (delta == 0 || !IsUsable()) return;
    double f = 1 + delta * 0.001;
    double limit = 0;
    // A step that would reach or pass a limit is shortened to end on it; at the limit f is 1 and
    // the view stays.
    if (delta > 0 && m_dMaxScale > 0 && f >= m_dMaxScale / m_dScale) limit = m_dMaxScale;
    if (delta < 0 && m_dMinScale > 0 && f <= m_dMinScale / m_dScale) limit = m_dMinScale;
    if (limit > 0) f = limit / m_dScale;
    // Before the first fit there is no lower limit: a turn of more than 1000 would flip or null the scale.
    if (!(f > 0)) return;
    // With the mouse at 300, the origin at 100 and f = 1.12, the origin moves to 76: the distance
    // of 200 becomes 224.
    m_dOriginX = p.x - (p.x - m_dOriginX) * f;
    m_dOriginY = p.y + (m_dOriginY - p.y) * f;
    m_dScale = limit > 0 ? limit : m_dScale * f;
}
