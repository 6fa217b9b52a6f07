// The conductor in the cross-section view: hit test and drawing with insulation, strands and labels.
#include "ConductorSection.h"

#include "ConduitFEA.h"
#include "Viewport.h"

#include "common/NumberFormat.h"
#include "numerics/Constants.h"
#include "platform/qt/DC.h"

#include <algorithm>
#include <cmath>

namespace {
// Strands per layer, from the centre out.
constexpr int kStrandLayers[] = {1, 6, 11, 17, 24, 32, 41};
// Must equal the number of entries in kStrandLayers, which both strand loops index up to this
// count.
constexpr int kLayerCount = 7;
}  // namespace

int CConductorSection::ContainsPoint(double x, double y) const
{
    return std::hypot(x - m_dCenterX, y - m_dCenterY) <= m_dRadius;
}

int CConductorSection::HitTest(const CViewport* view, int px, int py) const
{
    const int cx = CViewport::Round(m_dCenterX * view->m_dScale + view->m_dOriginX);
    const int cy = CViewport::Round(view->m_dOriginY - m_dCenterY * view->m_dScale);
    const int r = view->ToPixels(GetOuterRadius());
    const double d = std::hypot(double(px) - cx, double(py) - cy);
    // The least reach of 5 pixels matches the limit in DrawAsMarkers, so a component shown only as
    // markers can still be picked with the mouse.
    return CViewport::Truncate(d) < std::max(r, 5);
}

void CConductorSection::Draw(CViewport* view, int bLabels)
{
    CDC* dc = view->m_pDC;
    const bool fill = FillsShown();
    const COLORREF metal = m_sTypeName.Find("COP") >= 0 ? RGB(225, 192, 128) : RGB(128, 192, 192);
    int penWidth;
    unsigned penColour;
    GetOutlinePen(penWidth, penColour);
    CPen pen(PS_SOLID, penWidth, penColour);
    CBrush outline, black(RGB(0, 0, 0)), white(RGB(255, 255, 255)), core(RGB(192, 192, 192)), main(metal);
    outline.m_null = true;
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&outline);
    // There is no early return after the markers: the labels below are drawn for small conductors
    // too, and the old pen and brush must still be put back.
    if (!DrawAsMarkers(view)) {
        const double r = m_dRadius;
        if (m_dThickness > 0) {
            // The insulation is a full disc, not a ring. The metal's disc is drawn over it next,
            // so the order matters.
            if (fill) dc->SelectObject(&black);
            DrawDisc(view, m_dCenterX, m_dCenterY, r + m_dThickness);
        }
        dc->SelectObject(fill ? &white : &outline);
        DrawDisc(view, m_dCenterX, m_dCenterY, r);
        const int n = m_nMainStrands + m_nCoreStrands;
        if (n > 0) {
            // Strand size: the layers that n needs, each one strand diameter further out.
            double rho = 0;
            // Here rho is the distance from the centre to the outermost layer's strand centres, in
            // strand radii. For n = 7 the first layer is too few, rho becomes sqrt(3 + 1) = 2 and
            // the strand radius is r / 3; for n = 1 it stays 0 and the strand fills the metal.
            for (int i = 0, total = 0; i < kLayerCount; ++i) {
                total += kStrandLayers[i];
                if (total < n) rho = std::sqrt((std::sqrt(3.0) + rho) * (std::sqrt(3.0) + rho) + 1);
            }
            const double s = r / (rho + 1);
            dc->SelectObject(!fill ? &outline : m_nCoreStrands > 0 ? &core : &main);
            const double cx = m_dCenterX, cy = m_dCenterY;
            double layerRadius = 0;
            // A layer once begun is drawn in full: 19 strands need four layers and show 1 + 6 + 11
            // + 17 = 35 discs. The core colour likewise changes to the main one only between
            // layers.
            for (int i = 0, drawn = 0; i < kLayerCount && drawn < n; ++i) {
                const int m = kStrandLayers[i];
                const double offset = i % 2 == 1 ? 0.0 : 0.5;
                for (int j = 0; j < m; ++j) {
                    const double a = (j + offset) * 2 * kPi / m;
                    DrawDisc(view, cx + layerRadius * std::cos(a), cy + layerRadius * std::sin(a), s);
                }
                drawn += m;
                if (fill && drawn >= m_nCoreStrands) dc->SelectObject(&main);
                // The same step as in the sizing loop, scaled by s, so that the last layer's
                // strands end at the metal's radius.
                layerRadius =
                    std::sqrt((std::sqrt(3.0) * s + layerRadius) * (std::sqrt(3.0) * s + layerRadius) + s * s);
            }
        }
    }
    if (bLabels) {
        // Leader from the centre towards the label anchor, stopping 1.25 label offsets short of it; the
        // text lines a little beyond the leader's end.
        const double dx = m_dCenterX - m_dLabelX, dy = m_dCenterY - m_dLabelY;
        const double d = std::hypot(dx, dy);
        // With the label anchor on the centre the leader has no direction, and dividing by d would
        // give NaN; leader and texts are then left out.
        if (d > 0) {
            const double ex = m_dLabelX + 1.25 * m_dLabelOffset * dx / d;
            const double ey = m_dLabelY + 1.25 * m_dLabelOffset * dy / d;
            view->DrawLine(m_dCenterX, m_dCenterY, ex, ey);
            const double tx = m_dCenterX + 1.15 * (ex - m_dCenterX);
            const double ty = m_dCenterY + 1.15 * (ey - m_dCenterY);
            // k is the line position of the text, lowered by one per line. With a current the four
            // lines stand at 1.5, 0.5, -0.5 and -1.5; without one the three names move up and
            // start at 1.5.
            double k = 1.5;
            if (std::abs(m_cPhasorCurrent) > 1e-4) {
                view->DrawCenteredText(tx, ty, k, FormatSIPrefixed(std::abs(m_cPhasorCurrent)) + "A");
                k -= 1;
            }
            view->DrawCenteredText(tx, ty, k, m_sGroupName);
            view->DrawCenteredText(tx, ty, k - 1, m_sSecondName);
            view->DrawCenteredText(tx, ty, k - 2, m_sPhaseName);
        }
    }
    // The pen and brushes are locals, so the device context must let go of them before they are
    // destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
