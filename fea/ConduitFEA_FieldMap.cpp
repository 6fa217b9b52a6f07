// The colour map of a solution in the cross-section view: gradient-shaded triangles and a title.
#include "ConduitFEA.h"

#include "FeaTriangle.h"
#include "Viewport.h"

#include "platform/qt/DC.h"

#include <vector>

// Paints the solution as a blue-green-red map: DrawFieldMap stores the quantity's range in the
// colour members, and GetFieldMapColour reads them back for each triangle corner. Below the middle
// blue gives way to green, above it green gives way to red, and values outside the range take pure
// blue or pure red. With a range of 0 to 2 and a channel maximum of 65000, the value 1.5 gives red
// 32500, green 32500 and blue 0.
void CConduitFEA::GetFieldMapColour(double v, unsigned short rgb[3]) const
{
    const double m = m_dColourMinimum, c = m_dColourMiddle, M = m_dColourMaximum;
    const double C = m_iColourChannelMax;
    double red = 0, green = 0, blue = 0;
    if (v >= M)
        red = C;
    else if (v >= c)
        red = (v - c) * C / (M - c);
    if (v >= m && v < c)
        green = (v - m) * C / (c - m);
    else if (v >= c && v < M)
        green = C - (v - c) * C / (M - c);
    if (v < m)
        blue = C;
    else if (v < c)
        blue = C - (v - m) * C / (c - m);
    rgb[0] = static_cast<unsigned short>(red);
    rgb[1] = static_cast<unsigned short>(green);
    rgb[2] = static_cast<unsigned short>(blue);
}

void CConduitFEA::DrawFieldMap(CViewport* view)
{
    const std::vector<CFeaTriangle*>& triangles =
        m_iDisplayQuantity == kQuantityCurrentDensity ? m_vConductingTriangles : m_vTriangles;
    double minimum, maximum;
    // A quantity without a range (relative permeability, permittivity) has nothing to map.
    if (!GetQuantityRange(minimum, maximum) || !(maximum - minimum >= 1e-12)) return;
    m_dColourMinimum = minimum;
    m_dColourMaximum = maximum;
    m_dColourMiddle = (minimum + maximum) / 2;
    // Stays below 65535, so that the truncated channel values fit the unsigned short fields of
    // TRIVERTEX.
    m_iColourChannelMax = 65000;

    // Corners are not shared between triangles, so neighbours may show different values at a
    // common node. Triangle 2 owns vertices 6, 7 and 8.
    std::vector<TRIVERTEX> vertices(3 * triangles.size());
    std::vector<GRADIENT_TRIANGLE> mesh(triangles.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        const CFeaTriangle& tri = *triangles[t];
        for (int k = 0; k < 3; ++k) {
            TRIVERTEX& v = vertices[3 * t + k];
            v.x = CViewport::Truncate(view->PixelX(tri.m_pVertex[k]->m_dX));
            v.y = CViewport::Truncate(view->PixelY(tri.m_pVertex[k]->m_dY));
            unsigned short rgb[3];
            GetFieldMapColour(tri.GetVertexValue(k), rgb);
            v.Red = rgb[0];
            v.Green = rgb[1];
            v.Blue = rgb[2];
            v.Alpha = 0;
        }
        mesh[t] = {UINT(3 * t), UINT(3 * t + 1), UINT(3 * t + 2)};
    }
    CDC* dc = view->m_pDC;
    dc->GradientFill(vertices.data(), int(vertices.size()), mesh.data(), int(mesh.size()), GRADIENT_FILL_TRIANGLE);

    CString title, label, unit;
    double scale;
    GetQuantityLabels(title, label, unit, scale);
    const RECT& box = view->GetDrawingRect();
    const int h = box.bottom - box.top;
    CFont font;
    font.CreateFont(h / 24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, CLIP_DEFAULT_PRECIS, 0, FF_SWISS, nullptr);
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(box.left + h / 48, box.top + h / 48, title);
    // The old font goes back before the local CFont is destroyed, as a font must not be deleted
    // while selected.
    dc->SelectObject(old);
    m_bFieldMapDrawn = 1;
}
