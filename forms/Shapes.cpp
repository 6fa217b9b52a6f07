/*
 * Loads rectangles, ellipses and polygons from form records and paints them with GDI calls.
 * ReadRecord takes fields from fixed word positions and sets m_bValid only if every read lay
 * inside the record; Draw refuses to paint until that has happened. Draw then maps the stored
 * coordinates through the transform it is given and leaves the covered pixel area in m_rcPixel. A
 * hidden item reports success without painting and keeps its previous m_rcPixel.
 */
#include "Shapes.h"

#include "RecordReader.h"

#include <algorithm>

namespace {
// Indexed by m_iEdgeStyle, so only styles 0 to 3 may be looked up here.
const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};

// The transform may yield a box with its corners swapped: (10,50)-(40,20) becomes (10,20)-(40,50),
// so left <= right and top <= bottom hold for the drawing calls.
CRect OrderedBox(const CxObject& o, const CxTransform& t)
{
    CRect b = o.PixelBox(t);
    b.NormalizeRect();
    return b;
}
}  // namespace

bool CxRectangle::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindRectangle, 2)) return false;
    ReadBox(r, false);
    // A colour takes two words, low word first: the fill is words 9 and 10, so the line colour
    // starts at 11.
    m_crFill = r.Colour(9);
    m_crLine = r.Colour(11);
    m_iEdgeStyle = r.Word(13);
    m_bFilled = r.Word(14);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxRectangle::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc || !t) return false;
    CRect box = OrderedBox(*this, *t);
    m_rcPixel = box;
    if (m_bFilled) dc->FillSolidRect(box, m_crFill);
    // Styles 0 to 3 draw a 3-D edge and style 4 a one-pixel outline in m_crLine; with other
    // values, such as the default 5, there is no border.
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    } else if (m_iEdgeStyle == 4) {
        CPen pen(PS_SOLID, 1, m_crLine);
        dc->SelectObject(&pen);
        // The null brush keeps Rectangle from painting over the fill made above.
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(box);
        // The pen must leave the DC before it is destroyed at the end of this block.
        dc->SelectStockObject(BLACK_PEN);
        dc->SelectStockObject(WHITE_BRUSH);
    }
    m_rcPixel.InflateRect(2, 2);
    return true;
}

bool CxEllipse::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindEllipse, 4)) return false;
    ReadBox(r, false);
    m_dStartX = r.Word(9);
    m_dStartY = r.Word(10);
    m_dEndX = r.Word(11);
    m_dEndY = r.Word(12);
    m_crFill = r.Colour(13);
    m_crLine = r.Colour(15);
    m_iUnused = r.Word(17);
    m_bFilled = r.Word(18);
    m_bPartial = r.Word(19);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxEllipse::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc || !t) return false;
    CRect box = OrderedBox(*this, *t);
    m_rcPixel = box;
    // These points only give the directions from the centre at which the arc or chord starts and
    // ends; they need not lie on the curve.
    int x1 = t->X(m_dStartX), y1 = t->Y(m_dStartY), x2 = t->X(m_dEndX), y2 = t->Y(m_dEndY);
    CPen pen(PS_SOLID, 1, m_crLine);
    CBrush brush(m_crFill);
    dc->SelectObject(&pen);
    if (m_bFilled) {
        dc->SelectObject(&brush);
        if (m_bPartial)
            dc->Chord(box.left, box.top, box.right, box.bottom, x1, y1, x2, y2);
        else
            dc->Ellipse(box);
    } else {
        // Without a brush Ellipse draws just its outline, so what lies beneath stays visible.
        dc->SelectStockObject(NULL_BRUSH);
        if (m_bPartial)
            dc->Arc(box.left, box.top, box.right, box.bottom, x1, y1, x2, y2);
        else
            dc->Ellipse(box);
    }
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    m_rcPixel.InflateRect(2, 2);
    return true;
}

bool CxPolygon::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    // Cleared first, so that an early return leaves the item invalid and a second read does not
    // append to old vertices.
    m_bValid = 0;
    m_vX.clear();
    m_vY.clear();
    m_vPoints.clear();
    if (r.Length() < 5) return false;
    m_iGroup = r.Word(2);
    m_iId = r.Word(3);
    int n = r.Word(4);
    if (r.Word(1) != kKindPolygon || n < 2) return false;
    // Every vertex and the five fields after them must lie inside the record.
    if (12 + 2 * n > r.Length()) return false;
    for (int j = 0; j < n; ++j) {
        m_vX.push_back(r.Word(5 + 2 * j));
        m_vY.push_back(r.Word(6 + 2 * j));
    }
    // The trailing fields move with the vertex count: with n = 3 the vertices fill words 5 to 10,
    // the fill colour is at 11 and the last field at 17, so the record needs 18 words.
    m_crFill = r.Colour(5 + 2 * n);
    m_crLine = r.Colour(7 + 2 * n);
    m_iLineWidth = r.Word(9 + 2 * n);
    m_bFilled = r.Word(10 + 2 * n);
    m_bEngraved = r.Word(11 + 2 * n);
    m_dX1 = *std::min_element(m_vX.begin(), m_vX.end());
    m_dX2 = *std::max_element(m_vX.begin(), m_vX.end());
    m_dY1 = *std::min_element(m_vY.begin(), m_vY.end());
    m_dY2 = *std::max_element(m_vY.begin(), m_vY.end());
    // Draw takes its vertex count from this vector and overwrites the elements in place.
    m_vPoints.resize(static_cast<size_t>(n));
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxPolygon::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc || !t || m_vPoints.empty()) return false;
    int n = static_cast<int>(m_vPoints.size());
    // Starts inside out, so that the first vertex replaces all four sides.
    CRect bb(1 << 30, 1 << 30, -(1 << 30), -(1 << 30));
    for (int j = 0; j < n; ++j) {
        m_vPoints[j] = POINT{t->X(m_vX[j]), t->Y(m_vY[j])};
        bb.left = std::min(bb.left, m_vPoints[j].x);
        bb.right = std::max(bb.right, m_vPoints[j].x);
        bb.top = std::min(bb.top, m_vPoints[j].y);
        bb.bottom = std::max(bb.bottom, m_vPoints[j].y);
    }
    m_rcPixel = bb;
    m_rcPixel.InflateRect(2, 2);
    if (m_bEngraved) {
        // The engraved look is a grey outline with a white one shifted a pixel right and down.
        // Nothing is filled here: m_bFilled only decides whether the outline is closed.
        dc->SelectStockObject(NULL_BRUSH);
        CPen grey(PS_SOLID, 1, 0x808080), white(PS_SOLID, 1, 0xFFFFFF);
        dc->SelectObject(&grey);
        if (m_bFilled)
            dc->Polygon(m_vPoints.data(), n);
        else
            dc->Polyline(m_vPoints.data(), n);
        // Shifts the pixel points themselves; the next Draw computes them afresh from m_vX and
        // m_vY.
        for (POINT& p : m_vPoints) {
            ++p.x;
            ++p.y;
        }
        dc->SelectObject(&white);
        if (m_bFilled)
            dc->Polygon(m_vPoints.data(), n);
        else
            dc->Polyline(m_vPoints.data(), n);
    } else {
        // The scaled width is cut to a whole number but kept at 1 or more: width 3 at ratio 0.2
        // gives 0.6, hence 1.
        CPen pen(PS_SOLID, std::max(1, static_cast<int>(m_iLineWidth * t->m_dPrintRatio)), m_crLine);
        dc->SelectObject(&pen);
        if (m_bFilled) {
            CBrush brush(m_crFill);
            dc->SelectObject(&brush);
            dc->Polygon(m_vPoints.data(), n);
        } else {
            dc->Polyline(m_vPoints.data(), n);
        }
    }
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    return true;
}
