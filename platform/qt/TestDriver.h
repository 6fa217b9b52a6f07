// Drives windows as a user would, for tests under the offscreen platform: real input events delivered to
// the real widgets, so the same notification paths run as with a person at the screen.
#pragma once

#include "Wnd.h"

#include <functional>
#include <utility>
#include <vector>

namespace platform::test {

void Click(CWnd* control);  // left click in the middle of a control
// A left click at a point of a control, in its own pixels: a radio button or check box takes a click only
// on its mark and caption, which a short caption leaves short of the control's middle.
void ClickAt(CWnd* control, int x, int y);
void DoubleClick(CWnd* control);  // press, release, press (double click), release in the middle
// The keys of these go to a window once it is active, as from a keyboard (see SetFailureHandler).
void TypeText(CWnd* edit, const CString& text);  // key by key into an edit (user input)
void KeyPress(CWnd* target, UINT virtualKey);    // to a control, or to a form's client surface
void SelectEntry(CComboBox* combo, int index);   // as the user picks an entry of the opened list
// A scroll-bar action: the code SB_LINEUP ... SB_BOTTOM; SB_THUMBTRACK drags the thumb to pos.
void Scroll(CScrollBar* bar, UINT code, int pos = 0);
// Mouse on a form's client surface, in client pixels; button 1 left, 2 right, 3 middle, 4 back; modifiers
// MK_SHIFT/MK_CONTROL.
void MousePress(CDialog* form, int button, int x, int y, UINT modifiers = 0);
void MouseRelease(CDialog* form, int button, int x, int y, UINT modifiers = 0);
void MouseDoubleClick(CDialog* form, int button, int x, int y);
void MouseMove(CDialog* form, int x, int y, UINT buttons = 0);
// A mouse move over a child window in its own pixels (buttons MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held).
void MouseMoveOn(CWnd* control, int x, int y, UINT buttons = 0);
void Wheel(CDialog* form, int x, int y, int delta);
void CloseBox(CDialog* form);             // the window's close box
void MenuCommand(CDialog* form, int id);  // a menu item chosen
// A menu item clicked with the mouse on the window's menu bar.
void ClickMenu(CDialog* form, int id);
// The menu bar's items in their order: command id and text as the bar shows it (without the mnemonic's mark).
std::vector<std::pair<int, CString>> MenuItems(CDialog* form);
// A picture of a menu bar item's place on the bar as it shows now (marked or not); false without the item.
bool GrabMenuItem(CDialog* form, int id, CImage& out);
// Runs fn from the event loop after ms milliseconds (to act inside a modal loop).
void Later(int ms, std::function<void()> fn);
// Watches the program's modal forms: one left open for graceMs with none of the test's Later actions
// running inside its loop or still to run (they ended short of closing it) is reported as a failure and
// cancelled, so that the test fails instead of waiting until its time limit. 0 stops the watch.
void WatchForUndrivenForms(int graceMs);
// Where the driver reports what it could not do as a user would (a window that never became active), in
// words: tests make it a failure of the running test. Without a handler it goes to the standard error.
void SetFailureHandler(std::function<void(const CString& what)> onFailure);
// Processes events until state() holds, for at most ms milliseconds; whether it holds.
bool WaitFor(const std::function<bool()>& state, int ms);
// The desktop openers that the program started and that outlived its wait for them, still to answer.
int DocumentOpenersRunning();
// Watches for the toolkit's own dialogs (a message box, a print or file dialog): one that stays open longer
// than graceMs is handed to onStray with its title and texts and then closed, so that a test that did not
// drive it fails instead of waiting. An empty onStray stops the watch.
void WatchForStrayDialogs(int graceMs, std::function<void(const CString& text)> onStray);
// The form whose modal loop runs now (a form opened by the program under test), or null.
CDialog* ModalForm();
bool HasFocus(CWnd* control);
// The background colour a control paints with (its answer to the colour query).
COLORREF Background(CWnd* control);
// Where the caret of a single-line edit is in its text (-1 for another control): the edit scrolls its
// text to show it, so at 0 the text shows from its start.
int CaretPosition(CWnd* edit);
// The whole window as it shows on the screen, controls included.
bool GrabWindow(CDialog* form, CImage& out);
// The texts of the window's controls that do not fit in their controls (check box and radio captions,
// push-button captions, edit and drop-down texts), each as "caption: text"; empty when every text shows.
std::vector<CString> ClippedTexts(CDialog* form);
// The captions of the window's check boxes and radio buttons that are lower than their style's mark,
// which then shows cut.
std::vector<CString> CutMarks(CDialog* form);
// The whole screen as the display shows it (a real display only; false under the offscreen platform).
bool GrabScreen(CImage& out);
// Resizes the window as a user dragging its border would (the outer size, screen pixels).
void ResizeWindow(CDialog* form, int width, int height);
// Makes the window the active one, as a click on it would (waiting for the window system to make it so).
void ActivateWindow(CDialog* form);
bool IsActiveWindow(CDialog* form);
// The program's window showing at a screen point (the topmost one there), or null.
CDialog* WindowAt(int x, int y);

// The program's window that a window belongs to and stays above, or null.
CDialog* OwnerOf(CDialog* form);
// A key pressed with the keyboard focus where it is (the control that has it, else the active window),
// once a window that takes keys is active.
void PressKey(UINT virtualKey, UINT modifiers = 0);
// The control that has the keyboard focus, or null (also when the focus is on no control of a form).
CWnd* FocusedControl();
// Whether the control, which has the keyboard focus, shows it: it looks different without the focus.
bool ShowsFocusMark(CWnd* control);

// The toolkit's print dialog while it is open (to be called from a Later callback): the entries of its
// printer list, the chosen entry and the output file's field.
struct PrintDialogView {
    bool open = false;
    std::vector<CString> printers;
    CString chosen;
    CString file;
    bool fileEnabled = false;
};
PrintDialogView ReadPrintDialog();
// Chooses an entry of its printer list with the arrow keys; false when the list has no such entry.
bool ChoosePrinter(const CString& entry);
// Replaces the output file's path as a user would: select all, type.
bool TypePrintFile(const CString& path);
// Presses its Print (or Cancel) button with the mouse.
bool PressPrintButton(bool print = true);
// A picture of the print dialog.
bool GrabPrintDialog(CImage& out);

// The real message box while it is open (to be called from a Later callback): its frame and the screen's
// room for windows (screen pixels), whether its buttons lie within both, whether its text is in a scrolled
// view, and the text it holds.
struct MessageBoxView {
    bool open = false;
    RECT frame{};
    RECT screen{};
    bool buttonsShown = false;
    bool scrolled = false;
    CString text;
};
MessageBoxView ReadMessageBox();
// Presses its button of that answer (IDOK, IDCANCEL, IDYES, IDNO) with the mouse; false without one.
bool PressMessageBoxButton(int answer);
// A picture of the message box.
bool GrabMessageBox(CImage& out);

}  // namespace platform::test
