// The parts of the cross-section view that both kinds of component share: screen rectangle, dragging,
// pens, markers and discs.
#include "ComponentSection.h"

#include "ConduitFEA.h"
#include "Viewport.h"

#include "platform/qt/DC.h"

#include <algorithm>
#include <cmath>

void CComponentSection::GetScreenRect(const CViewport* view, RECT* rect) const
{
    const double r = GetOuterRadius();
    const double s = view->m_dScale;
    rect->left = CViewport::Round((m_dCenterX - r) * s + view->m_dOriginX);
    rect->right = CViewport::Round((m_dCenterX + r) * s + view->m_dOriginX);
    rect->top = CViewport::Round(view->m_dOriginY - (m_dCenterY + r) * s);
    rect->bottom = CViewport::Round(view->m_dOriginY - (m_dCenterY - r) * s);
}

void CComponentSection::BeginDrag(const CViewport* view, int px, int py)
{
    m_bDragging = 1;
    if (!view->IsUsable()) {
        m_dGrabX = m_dGrabY = 0;
        return;
    }
    m_dGrabX = m_dCenterX - view->ToWorldX(px);
    m_dGrabY = m_dCenterY - view->ToWorldY(py);
}

void CComponentSection::DragTo(const CViewport* view, int px, int py)
{
    // A view that cannot map pixels back would put NaN or infinity into the model.
    if (!view->IsUsable()) return;
    double x = view->ToWorldX(px) + m_dGrabX;
    double y = view->ToWorldY(py) + m_dGrabY;
    // The mouse is captured while dragging and can run far outside the box; a conductor left out of
    // sight could not be grabbed again.
    double xmin, ymin, xmax, ymax;
    if (view->GetWorldRange(xmin, ymin, xmax, ymax)) {
        x = std::clamp(x, xmin, xmax);
        y = std::clamp(y, ymin, ymax);
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    m_dCenterX = x;
    m_dCenterY = y;
}

bool CComponentSection::FillsShown() const { return !(Engine() && Engine()->m_bFieldMapDrawn); }

void CComponentSection::GetOutlinePen(int& width, unsigned& colour) const
{
    width = 0;
    colour = RGB(0, 0, 0);
    if (m_bDragging) {
        colour = RGB(192, 0, 0);
    } else if (m_bSelected) {
        colour = RGB(192, 0, 0);
        width = 2;
    }
}

bool CComponentSection::DrawAsMarkers(const CViewport* view) const
{
    if (view->ToPixels(GetOuterRadius()) >= 5) return false;
    view->DrawPointMarker(m_dCenterX, m_dCenterY);
    view->DrawCrossMarker(m_dCenterX, m_dCenterY);
    return true;
}

void CComponentSection::DrawDisc(const CViewport* view, double x, double y, double radius)
{
    const double s = view->m_dScale;
    view->m_pDC->Ellipse(CViewport::Truncate((x - radius) * s + view->m_dOriginX),
                         CViewport::Truncate(view->m_dOriginY - (y + radius) * s),
                         CViewport::Truncate((x + radius) * s + view->m_dOriginX + 1),
                         CViewport::Truncate(view->m_dOriginY - (y - radius) * s + 1));
}
