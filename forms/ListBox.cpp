/*
 * Keeps a drop-down list's entries and selection in members and mirrors them into the combo box
 * window. ReadRecord must succeed before Create, which makes the window and fills it; Draw then
 * places it on the screen. Printing paints the current text as a picture and leaves the window
 * where it is.
 */
#include "ListBox.h"

#include "Dialog.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"

#include <algorithm>

bool CxListBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindListBox, 2)) return false;
    ReadBox(r, true);
    m_crText = r.Colour(9);
    m_crBackground = r.Colour(11);
    // The stored light grey is replaced by the system's button face colour, so the list matches
    // the desktop's scheme.
    if (m_crBackground == 0xC0C0C0) m_crBackground = GetSysColor(COLOR_BTNFACE);
    m_iFace = r.Word(13);
    m_iWeight = r.Word(14);
    m_bItalic = r.Word(15);
    m_iPrintAlign = r.Word(16);
    GetFontByIndex(m_iFace, m_iWeight, m_iPitchAndFamily, m_iWeightValue, m_sFaceName);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxListBox::Create()
{
    if (!m_bValid) return false;
    m_brOwn.CreateSolidBrush(m_crBackground);
    m_brFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    // The window starts one pixel in size; the first screen drawing finds its box differing from
    // m_rcPlaced and moves it.
    if (!CComboBox::Create(m_dwWindowStyle, CRect(0, 0, 1, 1), m_pParent, kControlIdBase + m_iId)) return false;
    FillList();
    SetCurSel(m_iSelection);
    EnableWindow(m_bListEnabled);
    return true;
}

void CxListBox::FillList()
{
    // Without a window the entries just wait in m_vEntries until Create calls this again.
    if (!m_hWnd) return;
    // Emptying the combo box also drops its selection, so a caller has to set that afterwards, as
    // Create does.
    ResetContent();
    for (const CString& e : m_vEntries) AddString(" " + e);
}

void CxListBox::FillDemo()
{
    m_vEntries.clear();
    for (int i = 1; i <= 10; ++i) m_vEntries.push_back(FormatString("Entry %d", i));
    m_iSelection = 0;
}

bool CxListBox::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bValid || !t || !dc) return false;
    if (!m_bVisible) {
        EnableWindow(FALSE);
        ShowWindow(SW_HIDE);
        return true;
    }
    ShowWindow(SW_SHOW);
    EnableWindow(m_bListEnabled);
    // The font takes 85 percent of the box height: 20 units at scale 1.5 give 25 pixels, truncated
    // from 25.5. At least 1 is kept for tiny boxes.
    int h = std::max(1, static_cast<int>((m_dY2 - m_dY1) * 0.85 * t->m_dScaleY));
    if (h != m_iFontHeight || !m_font.IsCreated()) {
        m_iFontHeight = h;
        CreateFontByIndex(m_font, h, m_iFace, m_iWeight, m_bItalic);
    }
    CRect box = PixelBox(*t);
    m_rcPixel = box;
    if (!t->m_bPrinting) {
        // The colour query is answered at every drawing, as the platform asks it at every paint.
        SetColours(m_crText, m_bListEnabled ? m_crBackground : GetSysColor(COLOR_BTNFACE));
        // The window moves only when its box changed; pictures for copy and print are always drawn.
        if (box == m_rcPlaced) return true;
        m_rcPlaced = box;
        SetFont(&m_font);
        MoveWindow(box);
        SetDropHeight(box.Height() + dc->GetDeviceCaps(VERTRES) / 2);
    } else {
        CString text = m_hWnd ? GetWindowText() : CString();
        DrawComboText(dc, box, text, m_iFace, m_iWeight, m_bItalic, m_crText, m_crBackground, 0xC0C0C0, m_iPrintAlign);
    }
    return true;
}

void CxListBox::OnSelChange()
{
    if (m_pDialog) m_pDialog->OnComboSelChange(kControlIdBase + m_iId);
}
