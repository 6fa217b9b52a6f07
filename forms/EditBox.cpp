/*
 * Reads an edit control from its form record, creates the window and keeps it in step with the
 * form. ReadRecord must succeed before Create, since it builds the window style and sets the
 * validity flag that Create and Draw test. Create makes the window at a token size, and Draw then
 * gives it font, colours and place at each screen paint. When printing, Draw paints the window's
 * text as a picture and does not move the window. Change and focus notices go to the dialog under
 * the control's id, and FieldName finds a name for messages.
 */
#include "EditBox.h"

#include "Dialog.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"
#include "TextBox.h"
#include "common/NumberFormat.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>

bool CxEditBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindEditBox, 2)) return false;
    ReadBox(r, true);
    m_crText = r.Colour(9);
    m_crNormalBackground = r.Colour(11);
    m_iEdgeStyle = r.Word(13);
    m_iUnused = r.Word(14);
    m_iAlign = r.Word(15);
    m_iFace = r.Word(16);
    m_iWeight = r.Word(17);
    m_bItalic = r.Word(18);
    // Both cases follow the system's button colour instead of the colour stored in the record.
    if (m_crNormalBackground == 0xC0C0C0 || m_iEdgeStyle == 1) m_crNormalBackground = GetSysColor(COLOR_BTNFACE);
    m_crBackground = m_crNormalBackground;
    // Optional words, read only when the record holds them.
    int n = r.Length();
    // Words count from 0, so word 19 exists only in a record of at least 20 words. Shorter records
    // get the defaults: no length limit, one line and no options.
    m_iMaxChars = n >= 20 ? r.Word(19) : 0;
    m_nLines = n >= 21 ? r.Word(20) : 1;
    m_bHScroll = n >= 22 ? r.Word(21) : 0;
    m_bVScroll = n >= 23 ? r.Word(22) : 0;
    m_bShowScrollBars = n >= 24 ? r.Word(23) : 0;
    m_bUpperCase = n >= 25 ? r.Word(24) : 0;
    m_bKeepSelection = n >= 26 ? r.Word(25) : 0;
    GetFontByIndex(m_iFace, m_iWeight, m_iPitchAndFamily, m_iWeightValue, m_sFaceName);
    DWORD style = m_iAlign == 1 ? ES_CENTER : m_iAlign == 2 ? ES_RIGHT : ES_LEFT;
    if (m_nLines > 1) style |= ES_MULTILINE | ES_WANTRETURN;
    if (m_bHScroll) style |= ES_AUTOHSCROLL;
    if (m_bVScroll) style |= ES_AUTOVSCROLL;
    if (m_bUpperCase) style |= ES_UPPERCASE;
    if (m_bKeepSelection) style |= ES_NOHIDESEL;
    m_dwWindowStyle = style;
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxEditBox::Create()
{
    if (!m_bValid) return false;
    // A text the opener set through the window before it existed wins over the preset one; the set below
    // then raises the change notification it could not raise then.
    if (HasPendingText()) m_sText = GetWindowText();
    m_brNormal.CreateSolidBrush(m_crNormalBackground);
    m_brFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    m_brRed.CreateSolidBrush(kHighlightBackground);
    // The one-pixel rectangle is a placeholder; Draw moves the window to its box once the scale is
    // known.
    if (!CEdit::Create(m_dwWindowStyle | WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 1, 1), m_pParent,
                       kControlIdBase + m_iId))
        return false;
    SetWindowText(m_sText);
    if (m_iMaxChars > 0) LimitText(m_iMaxChars);
    EnableWindow(m_bEditEnabled);
    if (m_bShowScrollBars) {
        if (m_bHScroll && m_bVScroll)
            ShowScrollBar(SB_BOTH);
        else if (m_bHScroll)
            ShowScrollBar(SB_HORZ);
        else if (m_bVScroll)
            ShowScrollBar(SB_VERT);
    }
    return true;
}

// The highlight is tested first, so a refused value stays marked even while the edit is disabled.
void CxEditBox::CtlColor(COLORREF& text, COLORREF& background) const
{
    text = m_crText;
    if (m_bHighlight)
        background = kHighlightBackground;
    else if (m_bEditEnabled)
        background = m_crBackground;
    else
        background = GetSysColor(COLOR_BTNFACE);
}

bool CxEditBox::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bValid || !t || !dc || !m_hWnd) return false;
    if (!m_bVisible) {
        EnableWindow(FALSE);
        ShowWindow(SW_HIDE);
        return true;
    }
    ShowWindow(SW_SHOW);
    EnableWindow(m_bEditEnabled);
    int lines = std::max(1, m_nLines);
    // Each line gets 85 percent of its share of the box, rounded: a box 20 units high at scale 2
    // with 2 lines gives a font height of 17.
    int h = std::max(1, static_cast<int>((m_dY2 - m_dY1) * 0.85 * t->m_dScaleY / lines + 0.5));
    // The font is rebuilt only when its height changes. Printing shares it, so a print at another
    // scale makes the next screen drawing build it again.
    if (h != m_iFontHeight || !m_font.IsCreated()) {
        m_iFontHeight = h;
        CreateFontByIndex(m_font, h, m_iFace, m_iWeight, m_bItalic);
    }
    CRect box = PixelBox(*t);
    m_rcPixel = box;
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    const bool framed = m_bHighlight && !t->m_bPrinting;
    if (framed) {
        // Two pixels wide, where the edge is: the window sits two pixels inside the box.
        const int w = box.right - box.left, h = box.bottom - box.top;
        dc->FillSolidRect(box.left, box.top, w, 2, kHighlightFrame);
        dc->FillSolidRect(box.left, box.bottom - 2, w, 2, kHighlightFrame);
        dc->FillSolidRect(box.left, box.top, 2, h, kHighlightFrame);
        dc->FillSolidRect(box.right - 2, box.top, 2, h, kHighlightFrame);
    } else if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    } else if (m_bFramed && !t->m_bPrinting && m_pDialog) {
        m_pDialog->InvalidateRect(&m_rcPixel, TRUE);  // no edge to paint over the frame: the form's paint
    }
    // Only screen drawings count here: a print paints no frame, and must not make the form forget
    // one that is still on the screen.
    if (!t->m_bPrinting) m_bFramed = framed ? 1 : 0;
    CRect inset(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    if (!t->m_bPrinting) {
        SetFont(&m_font);
        COLORREF text, back;
        CtlColor(text, back);
        SetColours(text, back);
        MoveWindow(inset);
    } else {
        // The window holds what the user typed, so its text is fetched before it is printed.
        m_sText = GetWindowText();
        dc->FillSolidRect(inset, m_crBackground);
        dc->SelectObject(&m_font);
        dc->SetTextColor(m_crText);
        dc->SetBkMode(TRANSPARENT);
        DrawMultilineText(dc, inset, m_sText, m_iAlign, lines);
        dc->SetBkMode(OPAQUE);
    }
    return true;
}

void CxEditBox::OnChange()
{
    if (m_pDialog) m_pDialog->OnEditChange(kControlIdBase + m_iId);
}

void CxEditBox::OnKillFocus()
{
    if (m_pDialog) m_pDialog->OnEditKillFocus(kControlIdBase + m_iId);
}

CString CxEditBox::FieldName() const
{
    if (!m_sFieldName.IsEmpty()) return m_sFieldName;
    // The fixed text nearest to the left of the edit on its line.
    const CxStatBox* label = nullptr;
    const double mid = (m_dY1 + m_dY2) / 2, left = std::min(m_dX1, m_dX2);
    double nearest = 0;
    if (m_pDialog) {
        for (const CxObject* o : m_pDialog->m_vItems) {
            const auto* s = dynamic_cast<const CxStatBox*>(o);
            // A label counts as on the edit's line when the edit's middle height lies within the
            // label's own height.
            if (!s || s->m_sText.IsEmpty() || mid < std::min(s->m_dY1, s->m_dY2) || mid > std::max(s->m_dY1, s->m_dY2))
                continue;
            // The gap runs from the label's right edge to the edit's left edge. For an edit at
            // 100, a label ending at 90 wins over one ending at 60; an overlap of up to 2 units is
            // still accepted.
            const double gap = left - std::max(s->m_dX1, s->m_dX2);
            if (gap >= -2 && (!label || gap < nearest)) {
                label = s;
                nearest = gap;
            }
        }
    }
    if (!label) return "Field";
    CString name = label->m_sText;
    name.Trim();
    // Blanks are trimmed on both sides of this step, so "Voltage : " becomes "Voltage".
    name.TrimRight(":");
    name.Trim();
    return name;
}

void CxEditBox::OnTextRefused(const CString& text, int limit)
{
    AfxMessageBox(FormatString("%s: %s does not fit: the field takes at most %d characters", FieldName().GetString(),
                               QuoteTyped(text).GetString(), limit),
                  MB_OK | MB_ICONWARNING);
}
