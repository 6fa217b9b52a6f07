// The form window's events: notifications of its window items, the mouse routed to its draw boxes, keys,
// timer, private messages and help.
#include "Button.h"
#include "Dialog.h"
#include "DrawBox.h"
#include "EditBox.h"
#include "ListBox.h"
#include "platform/MessageBox.h"

#include <memory>

namespace {
// The right and bottom edges count as inside here, while PtInRect, used for the wheel, leaves them
// out: with r.right at 100, a click at x = 100 hits and a wheel turn there does not.
bool Inside(const CRect& r, CPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// A device context of the form's window for the length of one handler.
class HandlerDC {
public:
    // The destructor gives the context back, so a handler may return from anywhere. The dialog is
    // held by plain pointer and must outlive this object.
    explicit HandlerDC(CxDialog* d) : m_d(d), m_dc(d->GetDC()) {}
    ~HandlerDC()
    {
        if (m_dc) m_d->ReleaseDC(m_dc);
    }
    CDC* get() const { return m_dc; }

private:
    CxDialog* m_d;
    CDC* m_dc;
};
}  // namespace

// Copies what the windows show into the item fields. OnButton runs this first, so click callbacks
// can read the fields without asking the windows.
void CxDialog::UpdateValues()
{
    // Only items that have a window: an invalid item keeps what the opener preset.
    for (CxButton* b : m_vButtons)
        if (b->m_hWnd) b->m_iCheck = b->GetCheck();
    for (CxEditBox* e : m_vEditBoxes)
        if (e->m_hWnd) e->m_sText = e->GetWindowText();
    for (CxListBox* l : m_vListBoxes)
        if (l->m_hWnd) l->m_iSelection = l->GetCurSel();
    if (const KindHandler* h = FindKind(kKindEditTable); h && h->updateValues) h->updateValues(*this);
}

// iSelected is a position in ids, not a button id, and a negative entry ends the list. With ids
// {3, 5, 8, -1} and iSelected 1, button 5 is checked and 3 and 8 are cleared; an iSelected of -1
// clears the whole group. A null ids does nothing.
void CxDialog::SetRadioGroup(const int* ids, int iSelected)
{
    for (int k = 0; ids && ids[k] >= 0; ++k) {
        // An id beyond the form's buttons is skipped but still counts as a position, so iSelected
        // keeps its meaning.
        if (ids[k] >= m_nButtons) continue;
        CxButton* b = m_vButtons[ids[k]];
        b->m_iCheck = k == iSelected ? 1 : 0;
        b->Redraw(0);
    }
}

// Acts on the fixed ids 6 and 7 only. A form with seven buttons has just id 6 changed, and a
// smaller one is left alone.
void CxDialog::SetButtonsEnabled(BOOL bEnable)
{
    for (int id : {6, 7}) {
        if (id >= m_nButtons) continue;
        m_vButtons[id]->m_bEnabled = bEnable ? 1 : 0;
        m_vButtons[id]->Redraw(0);
    }
}

void CxDialog::OnButton(int controlId)
{
    // CheckIds has made sure that ids equal list positions, so the number left after subtracting
    // the base indexes the vector directly.
    int id = controlId - kControlIdBase;
    m_iLastButton = id;
    // Must come before the style tests: OnOK and OnCancel may end the dialog, and its windows
    // could then no longer be read.
    UpdateValues();
    if (id < 0 || id >= m_nButtons) {
        AfxMessageBox(FormatString("Invalid Button ID = %d", id), MB_OK);
        return;
    }
    CxButton* b = m_vButtons[id];
    // Styles 4 and 5 end the form and return, so a click callback set on such a button is not
    // called from here.
    if (b->m_iStyle == 4) {
        OnOK();
        return;
    }
    if (b->m_iStyle == 5) {
        OnCancel();
        return;
    }
    if (b->m_pOnClick && m_pUserData) b->m_pOnClick(this, m_pUserData);
    // The callback may have closed the form, so the window is tested again before it is
    // invalidated.
    if (m_hWnd && b->m_bRedrawAfterClick) Invalidate(TRUE);
}

// Refreshes the text of this one box before its callback. Other items still hold what the last
// UpdateValues stored, and a box without a callback keeps its old m_sText until then.
void CxDialog::OnEditChange(int controlId)
{
    int id = controlId - kControlIdBase;
    if (id < 0 || id >= m_nEditBoxes) return;
    CxEditBox* e = m_vEditBoxes[id];
    if (!e->m_pOnChange || !m_pUserData) return;
    e->m_sText = e->GetWindowText();
    e->m_pOnChange(this, m_pUserData);
}

void CxDialog::OnEditKillFocus(int controlId)
{
    int id = controlId - kControlIdBase;
    if (id < 0 || id >= m_nEditBoxes) return;
    CxEditBox* e = m_vEditBoxes[id];
    if (!e->m_pOnKillFocus || !m_pUserData) return;
    e->m_sText = e->GetWindowText();
    e->m_pOnKillFocus(this, m_pUserData);
}

void CxDialog::OnComboSelChange(int controlId)
{
    int id = controlId - kControlIdBase;
    if (id < 0 || id >= m_nListBoxes) return;
    CxListBox* l = m_vListBoxes[id];
    if (l->m_pOnChange && m_pUserData) l->m_pOnChange(this, m_pUserData);
}

// A zero flag suppresses exactly one erase: TRUE reports the background as done and the flag is
// set again. ParseForm clears it, so the first erase after a load is skipped.
BOOL CxDialog::OnEraseBkgnd(CDC* dc)
{
    if (m_bEraseBkgnd == 0) {
        m_bEraseBkgnd = 1;
        return TRUE;
    }
    return CDialog::OnEraseBkgnd(dc);
}

// The callback runs even when m_pUserData is null, unlike those of buttons, edit boxes and lists,
// so it has to cope with that itself.
void CxDialog::OnTimer(UINT_PTR)
{
    if (m_pOnTimer) m_pOnTimer(this, m_pUserData);
}

void CxDialog::OnHelp()
{
    if (m_pOnHelp) m_pOnHelp(m_iHelpId, m_sHelpTopic.GetString());
}

LRESULT CxDialog::OnUserMessage(WPARAM w, LPARAM l)
{
    if (m_pOnMessage) m_pOnMessage(this, m_pUserData, w, l);
    return 0;
}

LRESULT CxDialog::OnTrayNotify(WPARAM, LPARAM l)
{
    if (l == WM_LBUTTONUP) ShowWindow(SW_SHOW);  // no notification-area icon exists to remove here
    return 0;
}

LRESULT CxDialog::OnMessage(UINT message, WPARAM w, LPARAM l)
{
    if (message == kMsgUser110) return OnUserMessage(w, l);
    if (message == kMsgTrayNotify) return OnTrayNotify(w, l);
    return 0;
}

BOOL CxDialog::OnCommand(int id)
{
    switch (id) {
    case ID_FORM_COPY: OnCopy(); return TRUE;
    case ID_FORM_PRINT: OnPrint(); return TRUE;
    case ID_PLATFORM_HELP: OnHelp(); return TRUE;
    // Accepted without any action; TRUE marks the command as handled.
    case 1226: return TRUE;
    default: return FALSE;
    }
}

// Every mouse event goes, in this order, to the plots, the draw boxes, the tables and the grids.
void CxDialog::RouteMouse(MouseEvent event, UINT flags, CPoint p)
{
    HandlerDC dc(this);
    // A kind is passed over when nothing is registered for it, its handler takes no mouse events,
    // or the form has no item of that kind.
    auto others = [&](int kind) {
        if (const KindHandler* h = FindKind(kind); h && h->mouse && !m_vByKind[kind].empty())
            h->mouse(*this, event, dc.get(), flags, p);
    };
    others(kKindPlot);
    // Read after the plots have had the event, so a capture they take or release in handling it
    // already counts for the draw boxes.
    const bool captured = GetCapture() == this;
    // The loop does not stop at the first hit: where boxes overlap, each one with a callback for
    // the event gets it, in id order.
    for (CxDrawBox* b : m_vDrawBoxes) {
        CxMouseCallback cb = nullptr;
        bool needsInside = false;
        switch (event) {
        case kLButtonDown:
            cb = b->m_pOnLButtonDown;
            // A press must land in the box. Releases, double clicks and moves also arrive from
            // outside while the window holds the capture, so a drag that leaves the box can still
            // be finished.
            needsInside = true;
            break;
        case kRButtonDown:
            cb = b->m_pOnRButtonDown;
            needsInside = true;
            break;
        case kLButtonUp: cb = b->m_pOnLButtonUp; break;
        case kRButtonUp: cb = b->m_pOnRButtonUp; break;
        case kLButtonDblClk: cb = b->m_pOnLButtonDblClk; break;
        case kRButtonDblClk: cb = b->m_pOnRButtonDblClk; break;
        case kMouseMove: cb = b->m_pOnMouseMove; break;
        }
        if (!cb) continue;
        // The coordinates passed on are those of the form's client area, not relative to the box.
        if (Inside(b->m_rcInner, p) || (!needsInside && captured)) cb(dc.get(), this, b->m_pUserData, flags, p.x, p.y);
    }
    others(kKindPinax);
    others(kKindEditTable);
}

void CxDialog::OnLButtonDown(UINT flags, CPoint p) { RouteMouse(kLButtonDown, flags, p); }
void CxDialog::OnLButtonUp(UINT flags, CPoint p) { RouteMouse(kLButtonUp, flags, p); }
void CxDialog::OnLButtonDblClk(UINT flags, CPoint p) { RouteMouse(kLButtonDblClk, flags, p); }
void CxDialog::OnRButtonDown(UINT flags, CPoint p) { RouteMouse(kRButtonDown, flags, p); }
void CxDialog::OnRButtonUp(UINT flags, CPoint p) { RouteMouse(kRButtonUp, flags, p); }
void CxDialog::OnRButtonDblClk(UINT flags, CPoint p) { RouteMouse(kRButtonDblClk, flags, p); }
void CxDialog::OnMouseMove(UINT flags, CPoint p) { RouteMouse(kMouseMove, flags, p); }

// The first handler that returns true consumes the key. Enter therefore reaches the default button
// only when no grid, plot or table wanted it.
BOOL CxDialog::PreTranslateKeyDown(UINT key, CWnd* focus)
{
    for (int kind : {kKindEditTable, kKindPlot, kKindPinax})
        if (const KindHandler* h = FindKind(kind); h && h->key && !m_vByKind[kind].empty() && h->key(*this, key, focus))
            return TRUE;
    if (key == VK_RETURN) return PressDefaultButton(focus) ? TRUE : FALSE;
    return FALSE;
}

bool CxDialog::PressDefaultButton(CWnd* focus)
{
    auto usable = [](const CxButton* b) {
        return b->m_bValid && b->m_bVisible && b->m_bEnabled && b->IsWindowEnabled();
    };
    // A push button with the keyboard focus is the one Enter presses, as Space does.
    if (auto* b = dynamic_cast<CxButton*>(focus); b && !b->IsCheckable() && usable(b)) {
        b->OnClicked();
        return true;
    }
    // Elsewhere Enter presses the form's OK. Not in the program's main window, which Enter must not close
    // while the user types.
    if (IsModal() && !IsSubForm()) return false;
    // The list is sorted by id, so among several usable buttons of style 4 the one with the lowest
    // id is pressed. Style 4 is the one OnButton answers with OnOK.
    for (CxButton* b : m_vButtons)
        if (b->m_iStyle == 4 && usable(b)) {
            b->OnClicked();
            return true;
        }
    return false;
}

BOOL CxDialog::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    POINT p = screenPoint;
    // Wheel positions arrive in screen coordinates, while m_rcInner and the callbacks use client
    // coordinates.
    ScreenToClient(&p);
    HandlerDC dc(this);
    for (CxDrawBox* b : m_vDrawBoxes)
        if (b->m_pOnMouseWheel && CRect(b->m_rcInner).PtInRect(p))
            b->m_pOnMouseWheel(dc.get(), this, b->m_pUserData, flags, delta, p.x, p.y);
    // The wheel goes to plots and OpenGL views; tables and grids are not offered it here.
    for (int kind : {kKindPlot, kKindOglBox})
        if (const KindHandler* h = FindKind(kind); h && h->wheel && !m_vByKind[kind].empty())
            h->wheel(*this, dc.get(), flags, delta, CPoint(p.x, p.y));
    return TRUE;
}
