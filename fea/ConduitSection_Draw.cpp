// The conduit in the cross-section view: hit test on its wall ring and drawing with labels.
#include "ConduitSection.h"

#include "ConduitFEA.h"
#include "Viewport.h"

#include "common/NumberFormat.h"
#include "platform/qt/DC.h"

#include <cmath>

// Point tests and drawing for the wall ring. ContainsPoint works in model coordinates and counts
// both edges as inside; HitTest works in pixels with a margin, so a click deep in the bore misses
// the conduit.
int CConduitSection::ContainsPoint(double x, double y) const
{
    const double d = std::hypot(x - m_dCenterX, y - m_dCenterY);
    return m_dRadius <= d && d <= m_dRadius + m_dThickness;
}

int CConduitSection::HitTest(const CViewport* view, int px, int py) const
{
    const int cx = CViewport::Round(m_dCenterX * view->m_dScale + view->m_dOriginX);
    // Model y grows upward and pixel y downward, hence the subtraction from the origin.
    const int cy = CViewport::Round(view->m_dOriginY - m_dCenterY * view->m_dScale);
    const int d = CViewport::Truncate(std::hypot(double(px) - cx, double(py) - cy));
    const int inner = view->ToPixels(m_dRadius);
    // With inner 40 and outer 50, whole distances 36 to 54 hit, as both comparisons are strict.
    const int outer = view->ToPixels(m_dRadius + m_dThickness);
    // The wall ring widened by 5 pixels on both sides.
    return inner - 5 < d && d < outer + 5;
}

void CConduitSection::Draw(CViewport* view, int bLabels)
{
    CDC* dc = view->m_pDC;
    const bool fill = FillsShown();
    int penWidth;
    unsigned penColour;
    GetOutlinePen(penWidth, penColour);
    CPen pen(PS_SOLID, penWidth, penColour);
    CBrush outline, wall(RGB(192, 192, 192)), bore(RGB(220, 220, 220));
    // Stays selected when fills are off, so the discs are drawn as bare circles.
    outline.m_null = true;
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&outline);
    if (!DrawAsMarkers(view)) {
        if (fill) dc->SelectObject(&wall);
        // The larger disc goes first: the bore disc then covers its middle, leaving only the ring
        // in the wall colour.
        DrawDisc(view, m_dCenterX, m_dCenterY, m_dRadius + m_dThickness);
        if (fill) dc->SelectObject(&bore);
        DrawDisc(view, m_dCenterX, m_dCenterY, m_dRadius);
    }
    if (bLabels) {
        const double cx = m_dCenterX, cy = m_dCenterY, r = m_dRadius;
        view->DrawLine(cx, cy + r, cx, cy + 1.4 * r);
        view->DrawCenteredText(cx, cy + 1.5 * r, -0.5, m_sPhaseName);
        view->DrawCenteredText(cx, cy + 1.5 * r, 0.5, m_sSecondName);
        view->DrawCenteredText(cx, cy + 1.5 * r, 1.5, m_sGroupName);
        if (std::abs(m_cPhasorCurrent) > 1e-4)
            view->DrawCenteredText(cx, cy + 1.5 * r, 2.5, FormatSIPrefixed(std::abs(m_cPhasorCurrent)) + "A");
    }
    // The pen and brushes are locals, so the old ones go back before these are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
