/*
 * Reads a draw box from its form record and paints it: fill, edge, background picture, an optional
 * value indicator, then the owner's paint callbacks on top. ReadRecord must succeed before Draw
 * does anything for a visible box. Draw works out the pixel rectangle and the inner one, which the
 * content, the callbacks and the form's mouse routing all share, so mouse hits follow the last
 * drawing. Content goes either through a buffer context or straight to the target, clipped to the
 * inner rectangle.
 */
#include "DrawBox.h"

#include "DrawingHelpers.h"
#include "MemoDC.h"
#include "RecordReader.h"
#include "numerics/Constants.h"

#include <cmath>

bool CxDrawBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    // The record does not hold this rectangle; it stays empty until Draw computes it.
    m_rcInner.SetRectEmpty();
    if (!ReadFrame(r, kKindDrawBox, 2)) return false;
    ReadBox(r, false);
    m_crFill = r.Colour(9);
    m_iEdgeStyle = r.Word(11);
    m_bFilled = r.Word(12);
    // Asked once, after the last read, so the fields may already have been assigned when false is
    // returned.
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxDrawBox::Draw(CDC* dc, CxTransform* t)
{
    // A hidden box counts as drawn, while an invalid one or a missing context is a failure.
    if (!m_bVisible) return true;
    if (!m_bValid || !t || !dc) return false;
    CRect box = PixelBox(*t);
    // The inset below and the widths taken later need left <= right and top <= bottom.
    box.NormalizeRect();
    CRect bmp = box;
    // Only the picture is moved and scaled; frame and inner rectangle stay put. With scale 0.5 and
    // offset 10, a left edge of 100 becomes 60.
    if (m_bMapBackground) {
        bmp = CRect(static_cast<int>(box.left * m_dMapScale + m_dMapOffsetX),
                    static_cast<int>(box.top * m_dMapScale + m_dMapOffsetY),
                    static_cast<int>(box.right * m_dMapScale + m_dMapOffsetX),
                    static_cast<int>(box.bottom * m_dMapScale + m_dMapOffsetY));
    }
    // Three pixels on each side are kept for the edge: 10 to 110 becomes 13 to 107.
    m_rcInner = CRect(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    m_rcPixel = box;
    // Style 4 takes the system colour afresh at each drawing and, being outside the table of four
    // edges, gets no edge.
    if (m_iEdgeStyle == 4) m_crFill = GetSysColor(COLOR_BTNFACE);
    if (m_bFilled && !m_bDoubleBuffer) dc->FillSolidRect(box, m_crFill);
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    if (m_bDoubleBuffer) {
        CMemoDC memo(dc, &m_rcInner, m_crFill);
        DrawContent(&memo, bmp);
    } else {
        // Keeps content and callbacks off the edge. The null region afterwards removes all
        // clipping from dc, including any the caller had set.
        dc->IntersectClipRect(m_rcInner);
        DrawContent(dc, bmp);
        dc->SelectClipRgn(nullptr);
    }
    return true;
}

void CxDrawBox::DrawContent(CDC* dc, const CRect& bitmapRect)
{
    if (m_hBackground && !m_hBackground->IsNull()) {
        int old = dc->SetStretchBltMode(HALFTONE);
        CRect r(bitmapRect.left + 1, bitmapRect.top + 1, bitmapRect.right - 1, bitmapRect.bottom - 1);
        dc->DrawImage(*m_hBackground, r.left, r.top, r.Width(), r.Height(), 0, 0, m_hBackground->GetWidth(),
                      m_hBackground->GetHeight());
        dc->SetStretchBltMode(old);
    }
    if (m_bIndicator) DrawIndicator(dc);
    // Both callbacks run if both are set, and neither without user data. They get the inner
    // rectangle, not the outer box.
    if (m_pUserData) {
        if (m_pOnPaint)
            m_pOnPaint(dc, m_pDialog, m_pUserData, m_rcInner.left, m_rcInner.top, m_rcInner.right, m_rcInner.bottom);
        if (m_pOnPaintId)
            m_pOnPaintId(dc, m_pDialog, m_pUserData, m_rcInner.left, m_rcInner.top, m_rcInner.right, m_rcInner.bottom,
                         m_iId);
    }
}

void CxDrawBox::DrawIndicator(CDC* dc)
{
    const double L = m_rcInner.left, R = m_rcInner.right, T = m_rcInner.top, B = m_rcInner.bottom;
    // A margin of 6% at each end keeps the mark off the sides. For L = 0 and R = 100, m is 6 and v
    // = 0.5 gives x = 6 + 88 * 0.5 = 50. Types 0 to 2 do not limit v.
    const double m = (R - L) * 0.06, v = m_dIndicatorValue;
    const COLORREF red = RGB(200, 0, 0), grey = 0x808080;
    CBrush redBrush(red), greyBrush(grey);
    dc->SelectStockObject(NULL_PEN);
    switch (m_iIndicatorType) {
    case 0:
        // The bar starts at L, not after the margin, so any positive value shows at least the
        // margin's width; zero and below draw nothing.
        if (v > 0)
            dc->FillSolidRect(CRect(static_cast<int>(L), static_cast<int>(T),
                                    static_cast<int>(L + m + (R - L - 2 * m) * v), static_cast<int>(B)),
                              red);
        break;
    case 1: {
        double x = L + m + (R - L - 2 * m) * v;
        int y0 = static_cast<int>(T + static_cast<int>(0.2 * (B - T)));
        // The grey bar is a shadow and goes first; the red one covers it, shifted 2 pixels left
        // and 3 up.
        dc->FillSolidRect(CRect(static_cast<int>(x - 3), y0, static_cast<int>(x + 3), static_cast<int>(B)), grey);
        dc->FillSolidRect(CRect(static_cast<int>(x - 3) - 2, y0 - 3, static_cast<int>(x + 3) - 2, static_cast<int>(B)),
                          red);
        break;
    }
    case 2: {
        double x = L + m + (R - L - 2 * m) * v;
        // A triangle pointing down from the top edge, its tip at half height on the value and its
        // base reaching m / 3 to each side.
        auto tri = [&](double dx, CBrush& brush) {
            POINT p[3] = {{static_cast<int>(x + dx), static_cast<int>((T + B) / 2)},
                          {static_cast<int>(x - m / 3 + dx), static_cast<int>(T)},
                          {static_cast<int>(x + m / 3 + dx), static_cast<int>(T)}};
            dc->SelectObject(&brush);
            dc->Polygon(p, 3);
        };
        tri(-2, greyBrush);
        tri(0, redBrush);
        break;
    }
    case 3: {
        const double px = L + 5, py = (T + B) / 2;
        const double lx = (R - L) * 0.83 / 1.1, ly = (B - T) * 0.83 * 0.5;
        // Values from -1 to 1 swing the needle from straight down to straight up: 0 points right
        // and 0.5 is 45 degrees. Beyond that it stops at the end and a label tells why.
        double angle = v * kPi / 2;
        CString label;
        if (v > 1) {
            angle = kPi / 2;
            label = "Overflow";
        } else if (v < -1) {
            angle = -kPi / 2;
            label = "Underflow";
        }
        // The sine is negated because y grows downwards on screen. Separate lengths for x and y
        // make the tip follow an ellipse fitted to the box.
        double tx = std::cos(angle) * lx, ty = -std::sin(angle) * ly;
        CPen shadow(PS_SOLID, 2, 0xC0C0C0), needle(PS_SOLID, 3, red);
        dc->SelectObject(&shadow);
        dc->MoveTo(static_cast<int>(px + 0.3 * tx + 5), static_cast<int>(py + 0.3 * ty + 5));
        dc->LineTo(static_cast<int>(px + tx + 5), static_cast<int>(py + ty + 5));
        dc->SelectObject(&needle);
        dc->MoveTo(static_cast<int>(px), static_cast<int>(py));
        dc->LineTo(static_cast<int>(px + tx), static_cast<int>(py + ty));
        double hub = 0.1 * lx;
        CBrush hubBrush(grey);
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&hubBrush);
        dc->Ellipse(static_cast<int>(px - hub), static_cast<int>(py - hub), static_cast<int>(px + hub),
                    static_cast<int>(py + hub));
        if (!label.IsEmpty()) {
            int d = static_cast<int>((R - L) / 20);
            // Overflow is written a quarter of the height above the middle, Underflow as far below
            // it.
            double cx = (L + R) / 2, o = v > 1 ? -(B - T) / 4 : (B - T) / 4;
            CFont font;
            CreateFontByIndex(font, std::max(1, 2 * d), 0, 0, 0);
            CFont* old = dc->SelectObject(&font);
            dc->SetTextColor(red);
            dc->SetBkMode(TRANSPARENT);
            CRect lr(static_cast<int>(cx - 7 * d), static_cast<int>(py + o - d), static_cast<int>(cx + d),
                     static_cast<int>(py + o + d));
            DrawTextInRect(dc, lr, label, 0);
            // The local font must leave the context before it is destroyed at the end of this
            // block.
            dc->SelectObject(old);
        }
        break;
    }
    default: break;
    }
    dc->SelectStockObject(BLACK_PEN);
    m_dIndicatorLast = v;
}
