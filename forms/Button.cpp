/*
 * Turns a button record of a form into a live window and paints it on screen and on paper.
 * ReadRecord has to succeed first, since Create and Draw refuse while m_bValid is 0, and Create in
 * turn needs m_pParent set. Draw then fits the window and its fonts to the given transform. On
 * screen it leaves the painting to the window, with DrawItem for the owner-drawn styles; for print
 * it paints into the given context itself. Both routes take their colours from CtlColor and share
 * DrawFace for owner-drawn faces.
 */
#include "Button.h"

#include "Dialog.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"

#include <algorithm>

bool CxButton::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindButton, 2)) return false;
    ReadBox(r, true);
    m_crBackground = r.Colour(9);
    m_crText = r.Colour(11);
    m_iStyle = r.Word(13);
    m_iEdgeStyle = r.Word(14);
    m_iFace = r.Word(15);
    m_iWeight = r.Word(16);
    m_iAlign = r.Word(17);
    int flags = r.Word(18);
    m_bItalic = flags & 1;
    m_bPlainColours = (flags >> 1) & 1;
    // Bit 1 of the flags overrides the background just read from the record; flags of 3 give
    // italic text and the system face colour.
    if (m_bPlainColours) m_crBackground = GetSysColor(COLOR_BTNFACE);
    int pos = 19;
    r.String(pos, m_sCaption);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxButton::Create()
{
    if (!m_bValid) return false;
    m_brOwn.CreateSolidBrush(m_crBackground);
    m_brGrey.CreateSolidBrush(0xC0C0C0);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    switch (m_iStyle) {
    case 1: style |= BS_AUTOCHECKBOX; break;
    // Style 2 opens a new radio group and the style 3 buttons created after it join it, so the
    // order of creation matters.
    case 2: style |= BS_AUTORADIOBUTTON | WS_GROUP; break;
    case 3: style |= BS_AUTORADIOBUTTON; break;
    default: style |= BS_OWNERDRAW; break;
    }
    // The 1 by 1 box is only a start; Draw moves the window to its place. OnClicked reports this
    // same id sum to the dialog.
    if (!CButton::Create(m_sCaption, style, CRect(0, 0, 1, 1), m_pParent, kControlIdBase + m_iId)) return false;
    SetCheck(m_iCheck);
    return true;
}

void CxButton::CtlColor(COLORREF& text, COLORREF& background, bool& platformDefault) const
{
    bool enabled = m_bEnabled != 0;
    platformDefault = m_bPlainColours != 0;
    if (platformDefault) {
        text = enabled ? m_crText : 0x808080;
        background = GetSysColor(COLOR_BTNFACE);
        return;
    }
    // A disabled button is grey on the button face throughout, never in two background colours.
    text = enabled ? m_crText : 0x808080;
    background = enabled ? m_crBackground : GetSysColor(COLOR_BTNFACE);
}

void CxButton::MakeFonts(int height)
{
    height = std::max(1, height);
    // Only the height is compared, so a new face, weight or italic setting at the same height does
    // not remake the fonts.
    if (height == m_iFontHeight && m_font.IsCreated()) return;
    m_iFontHeight = height;
    CreateFontByIndex(m_font, height, m_iFace, m_iWeight, m_bItalic);
    m_iScriptFontHeight = std::max(1, static_cast<int>(0.75 * height));
    CreateFontByIndex(m_fontScript, m_iScriptFontHeight, m_iFace, m_iWeight, m_bItalic);
}

bool CxButton::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bValid || !dc || !m_hWnd) return false;
    if (m_bEnabled && m_bVisible) {
        m_pCurrentBrush = &m_brOwn;
        EnableWindow(TRUE);
    } else {
        EnableWindow(FALSE);
        // A hidden button is shrunk to nothing, and Draw then reports success without needing a
        // transform; MoveWindow(box) below brings it back once it is visible.
        if (!m_bVisible) MoveWindow(0, 0, 0, 0);
    }
    if (!m_bVisible) return true;
    if (!t) return false;
    CRect box = PixelBox(*t);
    m_rcPixel = box;
    double k = m_iEdgeStyle == 3 ? 0.8 : 0.7;
    // A box 40 units high at scale 1 gives a font height of 28, or 32 with edge style 3. Printing
    // at another scale remakes the same fonts, and the next screen drawing makes them again.
    MakeFonts(static_cast<int>(k * (m_dY2 - m_dY1) * t->m_dScaleY + 0.5));
    if (!t->m_bPrinting) {
        SetWindowText(m_sCaption);
        SetFont(&m_font);
        COLORREF text, back;
        bool plain;
        CtlColor(text, back, plain);
        SetColours(text, back, plain);
        MoveWindow(box);
        if (!IsCheckable()) InvalidateRect(nullptr);
    } else {
        // The picture shows the state the window has: a disabled button grey on the button face.
        COLORREF text, back;
        bool plain;
        CtlColor(text, back, plain);
        CBrush face(back);
        dc->SelectObject(&m_font);
        dc->SetTextColor(text);
        dc->SetBkColor(back);
        dc->SelectObject(m_bEnabled ? &m_brOwn : &face);
        dc->SelectStockObject(NULL_PEN);
        if (IsCheckable()) {
            double ratio = t->m_dPrintRatio;
            int side = static_cast<int>(15 * ratio);
            // With a ratio of 4 and a box from 100 to 200, the mark is 60 high and runs from 120
            // to 180.
            int top = (box.top + box.bottom - side) / 2;
            CRect mark(box.left, top, box.left + side, top + side);
            const COLORREF ink = m_bEnabled ? 0 : 0x808080;
            CPen outline(PS_SOLID, 1, ink);
            CBrush fill(m_bEnabled ? 0xFFFFFF : GetSysColor(COLOR_BTNFACE));
            dc->SelectObject(&outline);
            dc->SelectObject(&fill);
            if (IsRadio())
                dc->Ellipse(mark);
            else
                dc->Rectangle(mark);
            if (GetCheck()) {
                int in = static_cast<int>(4 * ratio);
                CRect inner(mark.left + in, mark.top + in, mark.right - in, mark.bottom - in);
                if (IsRadio()) {
                    CBrush dot(ink);
                    dc->SelectObject(&dot);
                    dc->Ellipse(inner);
                } else {
                    // A check box shows a tick, as on the screen, not a filled square.
                    CPen tick(PS_SOLID, std::max(1, static_cast<int>(2 * ratio)), ink);
                    dc->SelectObject(&tick);
                    dc->MoveTo(inner.left, inner.top + inner.Height() / 2);
                    dc->LineTo(inner.left + inner.Width() / 3, inner.bottom);
                    dc->LineTo(inner.right, inner.top);
                }
            }
            dc->SetBkMode(TRANSPARENT);
            CRect rest(box.left + 2 * side, box.top, box.right, box.bottom);
            dc->ExtTextOut(rest.left, static_cast<int>(0.15 * box.bottom + 0.85 * box.top), ETO_CLIPPED, &rest,
                           m_sCaption);
            dc->SetBkMode(OPAQUE);
        } else {
            dc->Rectangle(box);
            DrawFace(dc, box, false);
        }
    }
    // m_iCheck wins over the window's own state, so a change of state must reach m_iCheck before
    // the next Draw or it is undone.
    SetCheck(m_iCheck);
    return true;
}

void CxButton::DrawItem(CDC* dc, const RECT& r, BOOL pressed)
{
    if (!m_bVisible) return;
    COLORREF text, back;
    bool plain;
    CtlColor(text, back, plain);
    dc->FillSolidRect(r, back);
    dc->SelectObject(&m_font);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    DrawFace(dc, r, pressed != 0);
}

void CxButton::DrawFace(CDC* dc, const RECT& rc, bool pressed)
{
    RECT edge = rc;
    if (pressed)
        dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    else {
        static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
        if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) dc->DrawEdge(&edge, kEdges[m_iEdgeStyle], BF_RECT);
    }
    int h = rc.bottom - rc.top;
    int e = h / 8;
    int x = m_iAlign == 0 ? rc.left + e : m_iAlign == 2 ? rc.right - e : (rc.left + rc.right) / 2;
    int y = rc.top + e + (pressed ? 2 : 0);
    RECT inner{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
    dc->SelectObject(&m_font);
    // The first '~' starts a subscript, failing that the first '^' a superscript; a sign in first
    // place does not count. "V~1" splits into "V" and "1", and the sign itself is not drawn.
    int sub = m_sCaption.Find('~'), sup = m_sCaption.Find('^');
    int mark = sub >= 1 ? sub : sup >= 1 ? sup : -1;
    if (mark < 0) {
        int w = dc->GetTextExtent(m_sCaption).cx;
        int tx = m_iAlign == 0 ? x : m_iAlign == 2 ? x - w : x - w / 2;
        dc->ExtTextOut(tx + (pressed ? 2 : 0), y, ETO_CLIPPED | ETO_OPAQUE, &inner, m_sCaption);
        return;
    }
    bool subscript = mark == sub;
    CString base = m_sCaption.Left(mark), script = m_sCaption.Mid(mark + 1);
    int wb = dc->GetTextExtent(base).cx, ws = dc->GetTextExtent(script).cx;
    int scriptHeightInCaption = dc->GetTextExtent(script).cy;
    int u = (inner.bottom - inner.top) / 32;
    // Centres base and script as a pair, whatever m_iAlign says. For a box from 0 to 100 and
    // widths of 30 and 10, xs is 60, so the pair spans 30 to 70 before u moves the two parts
    // slightly away from each other.
    int xs = rc.left + (rc.right + wb - ws - rc.left) / 2;
    dc->ExtTextOut(xs - u - wb, y, ETO_CLIPPED | ETO_OPAQUE, &inner, base);
    dc->SelectObject(&m_fontScript);
    // The opaque fill starts at xs so that it does not wipe out the base already drawn.
    RECT right{xs, inner.top, inner.right, inner.bottom};
    int sy = subscript ? y + scriptHeightInCaption / 2 : y - 4 * u;
    dc->ExtTextOut(xs + u, sy, ETO_CLIPPED | ETO_OPAQUE, &right, script);
    dc->SelectObject(&m_font);
}

void CxButton::OnClicked()
{
    if (m_pDialog) m_pDialog->OnButton(kControlIdBase + m_iId);
}
