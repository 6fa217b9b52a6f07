// Windows and controls: CWnd, the form window CDialog (top-level window with a menu bar and a client
// surface with a back buffer) and the child controls CButton, CEdit and CComboBox. Windows behaviours the
// forms rely on are kept: modal loops nested inside callbacks that disable only the owner, drawing at once
// outside paint events, change notifications of program-set edit text, radio groups in creation order,
// deletion of a modeless window deferred until its handlers have returned.
#pragma once

#include "DC.h"
#include "Gdi.h"
#include "platform/CString.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

class CDialog;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;  // not null while the window exists
    HWND GetSafeHwnd() const { return m_hWnd; }
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
    void MoveWindow(const RECT& r, BOOL repaint = TRUE)
    {
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    // The outer rectangle (screen pixels): for a form window where it is now, for a control as last set.
    void GetWindowRect(RECT* r) const;
    void GetClientRect(RECT* r) const;
    BOOL ShowWindow(int cmd);
    // Shows the window (restored when minimised) in front of the others and makes it the active one.
    BOOL SetForegroundWindow();
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled() const;
    virtual void SetWindowText(const CString& text);
    virtual CString GetWindowText() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* r, BOOL erase = TRUE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    virtual BOOL DestroyWindow();
    CWnd* GetParent() const { return m_pParentWnd; }
    int GetDlgCtrlID() const { return m_iCtrlId; }
    void ScreenToClient(POINT* p) const;
    void ClientToScreen(POINT* p) const;
    void SetFocus();
    // Mouse capture: the window receives the mouse until released.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Colours of a control's text and background (the answer to the platform's colour query).
    void SetColours(COLORREF text, COLORREF background, bool platformDefault = false);

    struct Impl;
    std::unique_ptr<Impl> m_p;

protected:
    CWnd* m_pParentWnd = nullptr;
    int m_iCtrlId = 0;
    friend struct CWndAccess;
};

BOOL ReleaseCapture();

// The form window. Menu commands, paint, size, mouse, keys and timers arrive at the virtual handlers.
class CDialog : public CWnd {
public:
    explicit CDialog(int templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the window modally in a nested loop; only the window that owns it (the form whose handler
    // opened it) is disabled meanwhile. Returns the EndDialog result (IDOK, IDCANCEL).
    virtual INT_PTR DoModal();
    // Creates the window modelessly (shown, no parent); TRUE on success.
    BOOL Create(int templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL DestroyWindow() override;

    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Called when the window is gone; deleting the object here is safe, the platform defers the deletion
    // (see DeleteWhenIdle) until the window's handlers have returned.
    virtual void PostNcDestroy() {}
    virtual void OnClose() { OnCancel(); }
    virtual void OnPaint(CDC* paintDC) {}
    virtual BOOL OnEraseBkgnd(CDC* dc);  // default: fills with the button-face colour
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnTimer(UINT_PTR id) {}
    virtual BOOL OnCommand(int id) { return FALSE; }  // menu commands; FALSE routes it on
    virtual void OnLButtonDown(UINT flags, CPoint p) {}
    virtual void OnLButtonUp(UINT flags, CPoint p) {}
    virtual void OnLButtonDblClk(UINT flags, CPoint p) {}
    virtual void OnRButtonDown(UINT flags, CPoint p) {}
    virtual void OnRButtonUp(UINT flags, CPoint p) {}
    virtual void OnRButtonDblClk(UINT flags, CPoint p) {}
    virtual void OnMouseMove(UINT flags, CPoint p) {}
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) { return FALSE; }
    // Key-down before the window's own handling; TRUE swallows the key. focus is the control that has the
    // keyboard focus (null when none of the form's controls has it).
    virtual BOOL PreTranslateKeyDown(UINT key, CWnd* focus) { return FALSE; }
    virtual LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) { return 0; }

    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds);
    BOOL KillTimer(UINT_PTR id);
    // Queued delivery of a private message to OnMessage.
    BOOL PostMessage(UINT message, WPARAM w = 0, LPARAM l = 0);
    // A command of the window's menu bar; an '&' in the text marks its mnemonic letter.
    void AddMenuCommand(int id, const CString& text);
    void SetCaption(const CString& text) { SetWindowText(text); }
    // Deletes this object once no handler of this window is running any more (at once when none is).
    void DeleteWhenIdle();
    BOOL IsModal() const { return m_bInModalLoop; }
    // TRUE when DoModal ran while another modal form was open (a sub-form, as against the main window).
    BOOL IsSubForm() const { return m_bSubForm; }

    // The order in which Tab (Shift+Tab backwards) moves the keyboard focus among these controls of the
    // window; hidden and disabled ones are passed over.
    void SetTabOrder(const std::vector<CWnd*>& controls);
    // The window cannot be made smaller than this client area (its menu bar comes on top).
    void SetLeastClientSize(int width, int height);
    // Copies the client area's current pixels (the back buffer).
    BOOL GrabClient(CImage& out) const;

    // Handles menu commands the window does not (Help, Options, About): set by the application.
    using CommandRouter = BOOL (*)(CDialog* form, int id);
    static void SetCommandRouter(CommandRouter router);
    static CommandRouter GetCommandRouter();

    struct DialogImpl;
    DialogImpl* m_d = nullptr;
    BOOL m_bInModalLoop = FALSE;
    BOOL m_bSubForm = FALSE;
    int m_iModalResult = 0;
};

// Child controls. Notifications arrive at virtual handlers of the control object itself, so each reaches
// exactly the item that owns it.
class CButton : public CWnd {
public:
    BOOL Create(const CString& caption, DWORD style, const RECT& r, CWnd* parent, int id);
    void SetCheck(int state);
    int GetCheck() const;
    void SetWindowText(const CString& text) override;
    virtual void OnClicked() {}
    // Owner-drawn buttons paint themselves here (dc over the button's own pixels, its rectangle and state).
    virtual void DrawItem(CDC* dc, const RECT& r, BOOL pressed) {}
    DWORD m_dwStyle = 0;
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, int id);
    // Sets the text and raises the change notification at once, as a program-set text does (single-line
    // edits, even when the text is unchanged; multi-line edits raise none). Before the window exists the
    // text is only kept, and the window shows it when Create makes it.
    void SetWindowText(const CString& text) override;
    // The text as the program reads it: in a single-line edit a minus sign (U+2212) is '-' and a blank
    // character of any kind (a no-break space) ' '; a character Windows-1252 lacks otherwise is '?'.
    CString GetWindowText() const override;
    // The text as the user typed it, for a message to quote: a character Windows-1252 lacks is kept
    // (kForeignMark), a minus sign or no-break space as it is.
    CString GetTypedText() const;
    // Whether a text was set while no window existed (GetWindowText gives it).
    bool HasPendingText() const { return m_bPendingText; }
    // The most characters the user may type; a text the program sets is never cut to it.
    void LimitText(int n);
    // The longest text a single-line edit takes from the user, where its limit is none or longer.
    static constexpr int kLongestLine = 30000;
    // Selects characters start to end (-1: to the end) and scrolls the caret into view.
    void SetSel(int start, int end);
    void ShowScrollBar(int bar, BOOL show = TRUE);
    virtual void OnChange() {}
    // The user left the edit: the keyboard focus went to another control, by Tab, a click or the program.
    // Not raised while only its window loses the activation or a menu takes the keys: the caret comes back
    // to the edit then, and the typing goes on.
    virtual void OnKillFocus() {}
    // What the user typed or pasted would have left more than limit characters: it was taken back whole,
    // the edit holds its text as before. Told once the key or the paste is done; text as typed or pasted
    // (a character Windows-1252 lacks kept, see GetTypedText).
    virtual void OnTextRefused(const CString& text, int limit) {}
    DWORD m_dwStyle = 0;
    int m_iTextLimit = 0;  // most characters the user may type (a line break counts two); 0 = no limit

private:
    CString m_sPendingText;
    bool m_bPendingText = false;
};

// A scroll bar that, like the platform's, does not move its own thumb: each user action arrives at OnScroll
// with its scroll code (SB_LINEUP ... SB_BOTTOM) and, for the thumb, the position dragged to; the owner
// decides the new position with SetScrollPos.
class CScrollBar : public CWnd {
public:
    static constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1;
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, int id);
    // The range with a page size: the thumb's position runs from min to max - page + 1.
    void SetScrollInfo(int min, int max, int page);
    int SetScrollPos(int pos);  // kept within the range; returns the previous position
    int GetScrollPos() const;
    virtual void OnScroll(UINT code, int pos) {}
};

// A window with no look of its own over an area the form draws itself (a table): a stop of Tab that takes
// the keyboard focus and shows a focus frame along its edge while it has it. The mouse goes through it to
// the form beneath; its keys reach the form's PreTranslateKeyDown with it as the focus.
class CFocusArea : public CWnd {
public:
    BOOL Create(const RECT& r, CWnd* parent, int id);
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& r, CWnd* parent, int id);
    void ResetContent();
    int AddString(const CString& s);
    int SetCurSel(int i);  // no notification
    int GetCurSel() const;
    int GetCount() const;
    CString GetWindowText() const override;
    void SetDropHeight(int pixels);
    virtual void OnSelChange() {}  // user changes only
};
