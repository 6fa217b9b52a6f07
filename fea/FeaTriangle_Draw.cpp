// Drawing of a mesh triangle in the cross-section view: outline, centre square, vertex numbers and
// contour lines.
#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "Viewport.h"

#include "platform/qt/DC.h"

#include <algorithm>
#include <cmath>

// The outline uses whole pixels, while the size tests below use the world coordinates, so
// truncation has no say in which details appear.
void CFeaTriangle::DrawMesh(CViewport* view) const
{
    CDC* dc = view->m_pDC;
    POINT corner[3];
    for (int k = 0; k < 3; ++k)
        corner[k] = {CViewport::Truncate(view->PixelX(m_pVertex[k]->m_dX)),
                     CViewport::Truncate(view->PixelY(m_pVertex[k]->m_dY))};
    const POINT centre = {CViewport::Truncate(view->PixelX(m_dCentroid[0])),
                          CViewport::Truncate(view->PixelY(m_dCentroid[1]))};
    const bool marked = m_iMark == 2;
    if (marked) {
        CBrush pink(RGB(255, 192, 192));
        CBrush* old = dc->SelectObject(&pink);
        dc->Polygon(corner, 3);
        // The caller's brush goes back before pink leaves scope, because GDI must not destroy a
        // brush that is still selected.
        dc->SelectObject(old);
    } else {
        dc->Polygon(corner, 3);
    }
    // Twice the area in pixels.
    const CFeaVertex &a = *m_pVertex[0], &b = *m_pVertex[1], &c = *m_pVertex[2];
    const double f = std::fabs((b.m_dX - a.m_dX) * (c.m_dY - a.m_dY) - (c.m_dX - a.m_dX) * (b.m_dY - a.m_dY)) *
                     view->m_dScale * view->m_dScale;
    if (f >= 250) dc->Rectangle(centre.x - 2, centre.y - 2, centre.x + 3, centre.y + 3);
    if (f > 2000 && marked) {
        // The label grows with the triangle's linear size: f = 40000 gives 0.08 x 200 = 16 pixels.
        const int height = CViewport::Truncate(0.08 * std::sqrt(f));
        for (int k = 0; k < 3; ++k) {
            CString label;
            label.Format("V%d", m_pVertex[k]->m_iIndex);
            DrawRotatedText(dc, corner[k], centre, label.GetString(), height);
        }
    }
}

void CFeaTriangle::DrawContours(CViewport* view) const
{
    const RECT& area = view->GetDrawingRect();
    const int left = CViewport::Round(view->PixelX(m_dBox[0])), right = CViewport::Round(view->PixelX(m_dBox[1]));
    // Pixel y grows downwards, so the box's largest y gives the top edge.
    const int top = CViewport::Round(view->PixelY(m_dBox[3])), bottom = CViewport::Round(view->PixelY(m_dBox[2]));
    if (left >= area.right || right < area.left || top >= area.bottom || bottom < area.top) return;
    double minimum, maximum;
    if (!m_pEngine || !m_pEngine->Engine().GetQuantityRange(minimum, maximum)) return;
    // Twenty levels including both ends leave 19 steps: a range of 0 to 38 gives levels 0, 2, 4 up
    // to 38.
    const double step = (maximum - minimum) / 19;
    struct Corner {
        double v, x, y;
    } c[3];
    for (int k = 0; k < 3; ++k) c[k] = {GetVertexValue(k), m_pVertex[k]->m_dX, m_pVertex[k]->m_dY};
    std::sort(c, c + 3, [](const Corner& p, const Corner& q) { return p.v < q.v; });
    const Corner &low = c[0], &mid = c[1], &high = c[2];
    // The point at level L on the side from u to w.
    const auto at = [](const Corner& u, const Corner& w, double level, double& x, double& y) {
        // The branches below come here only with u.v < w.v, so the divisor is positive.
        const double t = (level - u.v) / (w.v - u.v);
        x = u.x + t * (w.x - u.x);
        y = u.y + t * (w.y - u.y);
    };
    for (int i = 0; i < 20; ++i) {
        const double level = minimum + i * step;
        double x1, y1, x2, y2;
        // The half-open ranges give a level equal to the middle value to one branch only, and a
        // triangle with three equal values draws nothing. With corner values 1, 3 and 5, level 2
        // cuts the low-high side at t = 0.25 and the low-mid side at t = 0.5.
        if (low.v <= level && level < mid.v) {
            at(low, high, level, x1, y1);
            at(low, mid, level, x2, y2);
        } else if (mid.v <= level && level < high.v) {
            at(low, high, level, x1, y1);
            at(mid, high, level, x2, y2);
        } else {
            continue;
        }
        view->DrawLine(x1, y1, x2, y2);
    }
}

void DrawRotatedText(CDC* dc, POINT from, POINT towards, const char* text, int height)
{
    // The y difference is negated because pixel y points down; theta is then counter-clockwise on
    // the screen, as the font's escapement expects, in tenths of a degree: straight up gives 900.
    const double theta = std::atan2(-double(towards.y - from.y), double(towards.x - from.x));
    const int escapement = CViewport::Round(theta * 10 * 57.29577951308232);
    CFont font;
    font.CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, CLIP_DEFAULT_PRECIS, 0,
                    FF_SWISS, nullptr);
    CFont* old = dc->SelectObject(&font);
    const double h = dc->GetTextHeight();
    dc->SetBkMode(TRANSPARENT);
    // TextOut places the text's top left corner, so the start is shifted half a height across the
    // direction. With h = 10 and theta = 0 the text starts at (from.x + 10, from.y - 5).
    dc->TextOut(CViewport::Truncate(from.x + h * std::cos(theta) - (h / 2) * std::sin(theta)),
                CViewport::Truncate(from.y - h * std::sin(theta) - (h / 2) * std::cos(theta)), text);
    dc->SelectObject(old);
    font.DeleteObject();
}
