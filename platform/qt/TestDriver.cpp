/*
 * Turns a test's requests into Qt input on the widgets behind the program's windows, and reads
 * back what those widgets show. Most calls fetch the widget through a small lookup and do nothing,
 * or return an empty answer, when it is gone. Keys first wait for an active window, and a wait
 * that fails goes to the one failure handler. Actions queued for later run from timers, so they
 * can act inside a modal loop; their shared counters tell the watch on forms whether anything is
 * left to drive the open one. The print dialog and the message box are found anew among the
 * visible top-level widgets at each call.
 */
#include "TestDriver.h"

#include "QtInternal.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace platform::detail;

namespace platform::test {

// Null for a null control, one without its Qt part, or one whose widget has been destroyed: the
// QPointer clears itself then. Callers have to test the result before they use it.
static QWidget* W(CWnd* c) { return c && c->m_p ? c->m_p->widget.data() : nullptr; }
// A form's input goes to its surface and not to its top-level window, so that the coordinates
// count from the client area, below the menu bar.
static QWidget* S(CDialog* f) { return f && f->m_d ? f->m_d->surface.data() : nullptr; }
static Qt::KeyboardModifiers Mods(UINT m)
{
    // Only these three bits carry over; a button bit such as MK_LBUTTON in the same mask is
    // dropped.
    Qt::KeyboardModifiers k;
    if (m & MK_SHIFT) k |= Qt::ShiftModifier;
    if (m & MK_CONTROL) k |= Qt::ControlModifier;
    if (m & MK_ALT) k |= Qt::AltModifier;
    return k;
}
// The keys the tests press; Key_unknown for any other.
static Qt::Key QtKey(UINT vk)
{
    switch (vk) {
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_F1: return Qt::Key_F1;
    case VK_F5: return Qt::Key_F5;
    case VK_F6: return Qt::Key_F6;
    case VK_F10: return Qt::Key_F10;
    case VK_MENU: return Qt::Key_Alt;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    default:
        // Qt gives the letter and digit keys their ASCII codes, as the virtual keys have them, so
        // the number is taken over as it is: 'A' is 65 in both.
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<Qt::Key>(vk);
        return Qt::Key_unknown;
    }
}
static Qt::MouseButton B(int b)
{
    // Any number but 2, 3 and 4 means the left button, 0 included.
    return b == 2 ? Qt::RightButton : b == 3 ? Qt::MiddleButton : b == 4 ? Qt::BackButton : Qt::LeftButton;
}

// A state the driver waits for (a window active) is awaited this long at most: far longer than a busy
// machine takes, far shorter than a test's time limit.
constexpr int kAwaitMs = 15000;

static std::function<void(const CString&)> g_onFailure;

static void Failed(const QString& what)
{
    const CString text = FromQString(what);
    if (g_onFailure)
        g_onFailure(text);
    else
        std::fprintf(stderr, "test driver: %s\n", text.GetString());
}

void SetFailureHandler(std::function<void(const CString& what)> onFailure) { g_onFailure = std::move(onFailure); }

bool WaitFor(const std::function<bool()>& state, int ms) { return QTest::qWaitFor(state, ms); }

// Keys reach a control only once its window is active, as from a keyboard. A window just shown (a modal
// form over the owner it disables) is activated by an event of its own, after the show; a focus given
// before then brings no focus-in, and the keys would meet the control as if it had none. So while no
// window that takes keys is active, the target's window is asked to be (as the user's click into it
// would) and waited for. A disabled window, or one beside the active one, is left as the test finds it.
// One that never becomes active is reported once.
static void AwaitActive(QWidget* w, bool activating = false)
{
    // Only the last window given up on is remembered. The QPointer goes null when that window is
    // destroyed, so a new window at the same address gets its own wait.
    static QPointer<QWidget> given_up;
    QWidget* top = w ? w->window() : nullptr;
    if (!top || top->isActiveWindow() || !top->isEnabled() || top == given_up) return;
    // A caller that is activating a window on purpose has already asked for it and wants the wait
    // even while another window is active, so it skips this part.
    if (!activating) {
        QWidget* active = QApplication::activeWindow();
        if (active && active->isEnabled()) return;
        top->activateWindow();
    }
    if (QTest::qWaitFor([top] { return top->isActiveWindow(); }, kAwaitMs)) return;
    given_up = top;
    Failed(QString("the window \"%1\" was not active after %2 s: the keys meant for it would miss their control")
               .arg(top->windowTitle())
               .arg(kAwaitMs / 1000));
}

CDialog* ModalForm() { return InnermostModalForm(); }

void Click(CWnd* control)
{
    if (QWidget* w = W(control)) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
void ClickAt(CWnd* control, int x, int y)
{
    if (QWidget* w = W(control)) QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, y));
}
void DoubleClick(CWnd* control)
{
    // A user's double click: a click, then the second press (the double-click event) and its release; the
    // double-click event alone leaves a button held down without ever clicking it.
    QWidget* w = W(control);
    if (!w) return;
    const QPoint c = w->rect().center();
    // The widget sees press, release, double click, release, all at the same point.
    QTest::mouseClick(w, Qt::LeftButton, {}, c);
    QTest::mouseDClick(w, Qt::LeftButton, {}, c);
    QTest::mouseRelease(w, Qt::LeftButton, {}, c);
}
void TypeText(CWnd* edit, const CString& text)
{
    if (QWidget* w = W(edit)) {
        // Activation has to come before the focus, and the focus before the keys. The text goes in
        // at the edit's caret or over its selection: nothing is cleared first.
        AwaitActive(w);
        w->setFocus();
        QTest::keyClicks(w, ToQString(text));
    }
}
void KeyPress(CWnd* target, UINT vk)
{
    QWidget* w = nullptr;
    // The form is tested for first because it is a CWnd too: the other branch would accept it and
    // send the key to its own widget instead of the surface.
    if (auto* d = dynamic_cast<CDialog*>(target))
        w = S(d);
    else
        w = W(target);
    if (!w) return;
    AwaitActive(w);
    w->setFocus();
    // A key without a Qt counterpart sends nothing, though the target has the focus by now.
    if (const Qt::Key k = QtKey(vk); k != Qt::Key_unknown) QTest::keyClick(w, k);
}
void SelectEntry(CComboBox* combo, int index)
{
    auto* c = qobject_cast<QComboBox*>(W(combo));
    if (!c) return;
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand. It comes even when the index was the current one already, as when a
    // user picks the same entry again.
    c->setCurrentIndex(index);
    emit c->activated(index);
}
void Scroll(CScrollBar* bar, UINT code, int pos)
{
    auto* b = qobject_cast<QScrollBar*>(W(bar));
    if (!b) return;
    // triggerAction moves the bar by its own step and page sizes and emits the signals a user's
    // action would, which setting the value alone would not.
    switch (code) {
    case SB_LINEDOWN: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_LINEUP: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_PAGEDOWN: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_PAGEUP: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_TOP: b->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: b->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBTRACK:
        // The position has to change while the slider is down, as sliderMoved comes only then.
        // Letting go emits sliderReleased and, on a bar without tracking, is what makes the new
        // position its value. Qt holds pos within the bar's range.
        b->setSliderDown(true);
        b->setSliderPosition(pos);
        b->setSliderDown(false);
        break;
    default: break;
    }
}
void MousePress(CDialog* f, int b, int x, int y, UINT m)
{
    if (QWidget* s = S(f)) QTest::mousePress(s, B(b), Mods(m), QPoint(x, y));
}
void MouseRelease(CDialog* f, int b, int x, int y, UINT m)
{
    if (QWidget* s = S(f)) QTest::mouseRelease(s, B(b), Mods(m), QPoint(x, y));
}
void MouseDoubleClick(CDialog* f, int b, int x, int y)
{
    QWidget* s = S(f);
    if (!s) return;
    // Sends the double-click event alone, with the button counted as held: the press and release
    // before it and the release after it are the test's to send.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), B(b), B(b), {});
    QApplication::sendEvent(s, &e);
}
void MouseMove(CDialog* f, int x, int y, UINT buttons)
{
    QWidget* s = S(f);
    if (!s) return;
    // A move has no button of its own, so the event carries NoButton and the held ones go in this
    // set. Only the left and right bits are looked at here; MouseMoveOn takes the middle one too.
    Qt::MouseButtons bs;
    if (buttons & MK_LBUTTON) bs |= Qt::LeftButton;
    if (buttons & MK_RBUTTON) bs |= Qt::RightButton;
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), Qt::NoButton, bs, {});
    QApplication::sendEvent(s, &e);
}
void MouseMoveOn(CWnd* control, int x, int y, UINT buttons)
{
    QWidget* w = W(control);
    if (!w) return;
    Qt::MouseButtons bs;
    if (buttons & MK_LBUTTON) bs |= Qt::LeftButton;
    if (buttons & MK_RBUTTON) bs |= Qt::RightButton;
    if (buttons & MK_MBUTTON) bs |= Qt::MiddleButton;
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, bs, {});
    QApplication::sendEvent(w, &e);
}
void Wheel(CDialog* f, int x, int y, int delta)
{
    QWidget* s = S(f);
    if (!s) return;
    // The delta goes in as the vertical angle, in Qt's eighths of a degree: 120 is 15 degrees, one
    // notch of a usual wheel, and a positive value turns it away from the user. The pixel distance
    // stays empty.
    QWheelEvent e(QPointF(x, y), s->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
}
void CloseBox(CDialog* f)
{
    // close() sends the window a close event that its handler may refuse, so the form can still be
    // open afterwards.
    if (f && f->m_d && f->m_d->top) f->m_d->top->close();
}
void MenuCommand(CDialog* f, int id)
{
    if (!f || !f->m_d || !f->m_d->menu) return;
    // Each item's command id is kept in its action's data. The first match wins, and an action
    // without data counts as id 0.
    for (QAction* a : f->m_d->menu->actions())
        if (a->data().toInt() == id) {
            // Fires the action without the mouse, so the item's place on the bar plays no part;
            // ClickMenu is the way to test that. The return follows at once because the command
            // may have changed the menu or closed the form.
            a->trigger();
            return;
        }
}
void ClickMenu(CDialog* f, int id)
{
    if (!f || !f->m_d || !f->m_d->menu) return;
    QMenuBar* bar = f->m_d->menu;
    for (QAction* a : bar->actions())
        if (a->data().toInt() == id) {
            // The click lands where the bar has laid the item out, so the bar itself has to find
            // the item under the mouse.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            return;
        }
}
bool GrabMenuItem(CDialog* f, int id, CImage& out)
{
    if (!f || !f->m_d || !f->m_d->menu) return false;
    QMenuBar* bar = f->m_d->menu;
    for (QAction* a : bar->actions())
        if (a->data().toInt() == id) {
            // grab() has the widget draw itself into a picture, cut here to the item's rectangle,
            // and so needs no real display.
            out.m_data->image = bar->grab(bar->actionGeometry(a)).toImage();
            return !out.IsNull();
        }
    return false;
}
std::vector<std::pair<int, CString>> MenuItems(CDialog* f)
{
    std::vector<std::pair<int, CString>> items;
    if (f && f->m_d && f->m_d->menu)
        for (QAction* a : f->m_d->menu->actions()) {
            // As the bar shows it: the mnemonic's mark is no character of the text.
            QString shown = a->text();
            // After a removal the step forward passes over the character that moved into the gap,
            // so a doubled mark leaves one. "&File" gives "File"; in "A&&B" the mark at 1 goes, i
            // moves on to 2, which is now 'B', and "A&B" is left.
            for (int i = 0; i < shown.size(); ++i)
                if (shown[i] == '&') shown.remove(i, 1);
            items.push_back({a->data().toInt(), FromQString(shown)});
        }
    return items;
}
void WatchForStrayDialogs(int graceMs, std::function<void(const CString& text)> onStray)
{
    // The timer below needs the application object, so the toolkit has to be up first.
    platform::InitGui();
    static QPointer<QTimer> timer;
    // At most one watch runs: a new call drops the earlier timer and, with it, the times it had
    // noted. An empty handler ends here with no watch at all.
    delete timer;
    if (!onStray) return;
    timer = new QTimer(qApp);
    // The list and the clock are shared pointers because the timer's function holds its captures
    // by value and as constants, yet has to keep changes from one tick to the next.
    auto seen = std::make_shared<std::vector<std::pair<QPointer<QDialog>, qint64>>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The program's own forms are plain widgets and not QDialogs, so this cast passes over
            // them.
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible()) continue;
            auto it = std::find_if(seen->begin(), seen->end(), [d](const auto& e) { return e.first == d; });
            if (it == seen->end()) {
                // The first sight only notes the time. With a grace of 1000 ms, a dialog first
                // seen at 300 is reported at the first tick from 1300 on.
                seen->push_back({d, clock->elapsed()});
                continue;
            }
            if (clock->elapsed() - it->second < graceMs) continue;
            QString text = d->windowTitle();
            for (QLabel* l : d->findChildren<QLabel*>())
                if (!l->text().isEmpty()) text += " | " + l->text();
            // The entry goes before the handler is called: a handler that runs events could let
            // another tick change the list and leave the iterator dangling.
            seen->erase(it);
            onStray(FromQString(text));
            d->reject();
        }
        // Entries whose dialog has been destroyed hold a null pointer by now and are dropped.
        seen->erase(std::remove_if(seen->begin(), seen->end(), [](const auto& e) { return !e.first; }), seen->end());
    });
    timer->start(100);
}

// The test's actions that are still to run, and the form whose modal loop ran when each of those running
// now began (innermost last): a modal form is driven while an action waits, or one runs inside its loop.
static int g_actionsDue = 0;
// The forms in here are only compared, never followed, so an entry may outlive its form.
static std::vector<CDialog*> g_actionsRunning;
static int g_undrivenGraceMs = 0;
static QPointer<QTimer> g_undrivenWatch;

static void WatchUndriven()
{
    // The timer is made by the first Later call after a grace time was set; setting the time alone
    // starts nothing. The grace time is read afresh at each tick, so a new one also holds for a
    // running watch.
    if (g_undrivenGraceMs <= 0 || g_undrivenWatch) return;
    g_undrivenWatch = new QTimer(qApp);
    auto watched = std::make_shared<CDialog*>(nullptr);
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(g_undrivenWatch, &QTimer::timeout, [=] {
        CDialog* f = InnermostModalForm();
        // An action that is still running counts only for the form whose loop it began in. If one
        // begun in form A opens form B and nothing is due, the last entry is A while B is
        // innermost: B is undriven, since the action cannot go on until B closes.
        const bool driven = !f || g_actionsDue > 0 || (!g_actionsRunning.empty() && g_actionsRunning.back() == f);
        if (driven || f != *watched) {
            *watched = driven ? nullptr : f;
            // The time counts from the tick that first finds this form undriven; a new action or
            // another innermost form starts it again.
            since->start();
            return;
        }
        // Once the time is up the form is forgotten before it is cancelled, so one that stays open
        // gets a full grace time before the next report.
        if (since->elapsed() < g_undrivenGraceMs) return;
        *watched = nullptr;
        const QString title = f->m_d && f->m_d->top ? f->m_d->top->windowTitle() : QString();
        Failed(QString("the form \"%1\" stayed open %2 s after the last of the test's actions in it: it is "
                       "cancelled, as nothing was left to close it")
                   .arg(title)
                   .arg(g_undrivenGraceMs / 1000));
        f->EndDialog(IDCANCEL);
    });
    g_undrivenWatch->start(100);
}

void WatchForUndrivenForms(int graceMs)
{
    g_undrivenGraceMs = graceMs;
    // Deleting the timer also clears the QPointer, which lets a later call of Later start a new
    // watch.
    if (graceMs <= 0) delete g_undrivenWatch;
}

void Later(int ms, std::function<void()> fn)
{
    platform::InitGui();
    WatchUndriven();
    ++g_actionsDue;
    // With the application as its context, the call is dropped if the application object goes
    // before the time is up.
    QTimer::singleShot(ms, qApp, [fn = std::move(fn)] {
        // The action stops being due before it runs; otherwise a modal form that it opens itself
        // would look driven for as long as it stayed open.
        --g_actionsDue;
        g_actionsRunning.push_back(InnermostModalForm());
        fn();
        // Actions nest: one that opens a modal loop stays on the list while others run inside that
        // loop, and those return first, so the last entry is this action's own.
        g_actionsRunning.pop_back();
    });
}

// The full name is needed, as the plain one would call this function itself.
int DocumentOpenersRunning() { return platform::detail::DocumentOpenersRunning(); }

COLORREF Background(CWnd* control)
{
    QWidget* w = W(control);
    // The colour is read from the active group whether or not the window is active. The value for
    // a missing widget has its top byte set, which no plain RGB COLORREF has.
    return w ? FromQColor(w->palette().color(QPalette::Active, QPalette::Base)) : 0xFFFFFFFF;
}
bool HasFocus(CWnd* control)
{
    QWidget* w = W(control);
    // Qt has one focus widget for the whole program, and none while no window of it is active. The
    // focus in a child of the control does not count.
    return w && QApplication::focusWidget() == w;
}

int CaretPosition(CWnd* edit)
{
    auto* e = qobject_cast<QLineEdit*>(W(edit));
    return e ? e->cursorPosition() : -1;
}

bool GrabWindow(CDialog* f, CImage& out)
{
    if (!f || !f->m_d || !f->m_d->top) return false;
    // The widget draws itself and its children, without the frame the window system puts round it.
    // RGB32 leaves out transparency, so the picture's pixels are opaque.
    out.m_data->image = f->m_d->top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !out.IsNull();
}

std::vector<CString> ClippedTexts(CDialog* f)
{
    std::vector<CString> clipped;
    QWidget* surface = S(f);
    if (!surface) return clipped;
    // The search takes in children at every depth, so a control inside another one is measured
    // too.
    for (QWidget* w : surface->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0) continue;
        const QFontMetrics fm = w->fontMetrics();
        QString text;
        int need = 0, room = w->width();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            // The size hint of a check box or radio button already includes its mark and the gap
            // beside it. For other buttons the bare caption is measured without '~' and '^', plus
            // 4 pixels; the marks are taken out of a copy, so the reported text keeps them.
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                need = b->sizeHint().width();
            else
                need = fm.horizontalAdvance(QString(text).remove('~').remove('^')) + 4;
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            text = e->text();
            need = fm.horizontalAdvance(text) + 4;
            room = e->contentsRect().width();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            text = c->currentText();
            // The style is asked for the part of the box that shows the text, as the drop-down
            // arrow takes up some of the width.
            QStyleOptionComboBox o;
            o.initFrom(c);
            need = fm.horizontalAdvance(text) + 4;
            room = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width();
        } else
            continue;
        // A text that just fits is not reported: 76 pixels of text plus 4 need 80, which a room of
        // 80 gives and one of 79 does not.
        if (!text.isEmpty() && need > room) clipped.push_back(FromQString(text));
    }
    return clipped;
}

std::vector<CString> CutMarks(CDialog* f)
{
    std::vector<CString> cut;
    QWidget* surface = S(f);
    if (!surface) return cut;
    for (QAbstractButton* b : surface->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->width() <= 0) continue;
        QStyle::PixelMetric mark;
        if (qobject_cast<QCheckBox*>(b))
            mark = QStyle::PM_IndicatorHeight;
        else if (qobject_cast<QRadioButton*>(b))
            mark = QStyle::PM_ExclusiveIndicatorHeight;
        else
            continue;
        // The mark's height comes from the button's own style. With a mark of 16 pixels, a button
        // 16 high passes and one 15 high is listed.
        if (b->height() < b->style()->pixelMetric(mark, nullptr, b)) cut.push_back(FromQString(b->text()));
    }
    return cut;
}

bool GrabScreen(CImage& out)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // The offscreen platform has no display to take a picture of.
    if (!s || QGuiApplication::platformName() == "offscreen") return false;
    out.m_data->image = s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    return !out.IsNull();
}

// The gap between the outer height and the widget's own is kept. With an outer height of 330 round
// a widget of 300, asking for 400 gives 300 + 400 - 330 = 370. The width is taken as it is.
void ResizeWindow(CDialog* f, int width, int height)
{
    RECT r;
    f->GetWindowRect(&r);
    QWidget* top = f && f->m_d ? f->m_d->top.data() : nullptr;
    if (!top) return;
    // The outer size counts the caption above the window's own area, as the form's placement does.
    top->resize(width, top->height() + height - (r.bottom - r.top));
}

void ActivateWindow(CDialog* f)
{
    if (QWidget* top = f && f->m_d ? f->m_d->top.data() : nullptr) {
        top->raise();
        top->activateWindow();
        // Tells Qt directly which window is active, besides the request to the window system
        // above; the wait that follows returns at once if that was enough or if the window is
        // disabled.
        QApplication::setActiveWindow(top);
        AwaitActive(top, true);
    }
}

bool IsActiveWindow(CDialog* f)
{
    QWidget* top = f && f->m_d ? f->m_d->top.data() : nullptr;
    return top && top->isActiveWindow();
}

CDialog* WindowAt(int x, int y)
{
    // Another kind of top-level window at that point, such as a message box, fails the cast and
    // gives null, even with a form beneath it.
    auto* top = dynamic_cast<FormWindow*>(QApplication::topLevelAt(QPoint(x, y)));
    return top ? top->dlg : nullptr;
}

CDialog* OwnerOf(CDialog* form)
{
    QWidget* top = form && form->m_d ? form->m_d->top.data() : nullptr;
    // A widget has a window handle only once its native window is made, so a form never shown has
    // no owner here. The owner comes as a QWindow, and the loop finds the form window with that
    // handle.
    QWindow* owner = top && top->windowHandle() ? top->windowHandle()->transientParent() : nullptr;
    if (!owner) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<FormWindow*>(w); f && f->windowHandle() == owner) return f->dlg;
    return nullptr;
}

void PressKey(UINT vk, UINT modifiers)
{
    // The window the key goes to is the active one, which must be one the user can type in: a window just
    // opened over its owner (which it disables) takes the keyboard only once its activation has come.
    static bool given_up = false;
    auto ready = [] {
        QWidget* active = QApplication::activeWindow();
        return active && active->isEnabled();
    };
    // The wait is given up for good after its first failure, so a run loses those seconds once and
    // not at each key.
    if (!ready() && !given_up && !QTest::qWaitFor(ready, kAwaitMs)) {
        given_up = true;
        QWidget* active = QApplication::activeWindow();
        Failed(QString("no window that takes keys was active after %1 s (%2): the key went nowhere")
                   .arg(kAwaitMs / 1000)
                   .arg(active ? "\"" + active->windowTitle() + "\" is disabled" : QString("none active")));
    }
    // With the focus on no widget the key goes to the active window itself; with neither there is
    // nothing to send it to.
    QWidget* w = QApplication::focusWidget();
    if (!w) w = QApplication::activeWindow();
    Qt::Key k = QtKey(vk);
    if (!w || k == Qt::Key_unknown) return;
    // Shift+Tab comes as its own key, as from a keyboard.
    if (k == Qt::Key_Tab && (modifiers & MK_SHIFT)) k = Qt::Key_Backtab;
    if (k == Qt::Key_Alt) {
        // Alt alone, as a keyboard gives it: pressed with its own modifier on, released with it off.
        QTest::sendKeyEvent(QTest::Press, w, k, QString(), Mods(modifiers) | Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, QString(), Mods(modifiers));
        return;
    }
    QTest::keyClick(w, k, Mods(modifiers));
}

CWnd* FocusedControl()
{
    CWnd* c = WndFromWidget(QApplication::focusWidget());
    // A form that has the focus itself is no control and counts as none.
    return dynamic_cast<CDialog*>(c) ? nullptr : c;
}

bool ShowsFocusMark(CWnd* control)
{
    QWidget* w = W(control);
    if (!w || !w->hasFocus()) return false;
    // The control is drawn with the focus and again without it, and any differing pixel counts as
    // a mark. Both focus changes are real, so their handlers run. The focus returns with the Tab
    // reason, since a widget may treat focus from the keyboard differently.
    const QImage focused = w->grab().toImage();
    w->clearFocus();
    const QImage unfocused = w->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    return focused != unfocused;
}

static QPrintDialog* OpenPrintDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

PrintDialogView ReadPrintDialog()
{
    PrintDialogView v;
    QPrintDialog* d = OpenPrintDialog();
    if (!d) return v;
    v.open = true;
    // The list and the file field are found by the object names Qt's own print dialog gives them.
    // Where one is missing, its part of the view keeps its defaults while open is still true.
    if (auto* list = d->findChild<QComboBox*>("printers")) {
        for (int i = 0; i < list->count(); ++i)
            if (!list->itemText(i).isEmpty()) v.printers.push_back(FromQString(list->itemText(i)));
        v.chosen = FromQString(list->currentText());
    }
    if (auto* file = d->findChild<QLineEdit*>("filename")) {
        v.file = FromQString(file->text());
        v.fileEnabled = file->isEnabled();
    }
    return v;
}

bool ChoosePrinter(const CString& entry)
{
    QPrintDialog* d = OpenPrintDialog();
    auto* list = d ? d->findChild<QComboBox*>("printers") : nullptr;
    if (!list) return false;
    const int target = list->findText(ToQString(entry));
    if (target < 0) return false;
    AwaitActive(list);
    list->setFocus();
    // One arrow press for each step towards the entry: from 0 to 3 takes three Downs. The limit on
    // the presses ends the loop when the arrows cannot reach the entry, and the comparison after
    // it then gives false.
    for (int i = 0; i <= list->count() && list->currentIndex() != target; ++i)
        QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return list->currentIndex() == target;
}

bool TypePrintFile(const CString& path)
{
    QPrintDialog* d = OpenPrintDialog();
    auto* file = d ? d->findChild<QLineEdit*>("filename") : nullptr;
    if (!file || !file->isEnabled()) return false;
    AwaitActive(file);
    file->setFocus();
    QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(file, Qt::Key_Delete);
    QTest::keyClicks(file, ToQString(path));
    // The field is read back, so a path that it changed or cut while it was typed gives false.
    return file->text() == ToQString(path);
}

bool PressPrintButton(bool print)
{
    QPrintDialog* d = OpenPrintDialog();
    auto* box = d ? d->findChild<QDialogButtonBox*>() : nullptr;
    // The button is looked up by its standard role and not by its caption, so its wording and
    // language do not matter.
    QPushButton* b = box ? box->button(print ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

static bool GrabDialog(QDialog* d, CImage& out)
{
    if (!d) return false;
    out.m_data->image = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !out.IsNull();
}

bool GrabPrintDialog(CImage& out) { return GrabDialog(OpenPrintDialog(), out); }

static QDialog* OpenMessageBox()
{
    // The object name tells the program's message box from other visible dialogs, such as the
    // print dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "messageBox") return d;
    return nullptr;
}

// QRect::right() is the last pixel inside, while a RECT's right edge lies one past it, so the
// edges come from the size: left 10 and width 100 give 110, where right() would give 109.
static RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

MessageBoxView ReadMessageBox()
{
    MessageBoxView v;
    QDialog* d = OpenMessageBox();
    if (!d) return v;
    v.open = true;
    const QRect frame = d->frameGeometry();
    const QScreen* screen = d->screen();
    // The available area leaves out what the desktop keeps for itself, such as a task bar. Without
    // a screen the box's own frame stands in, and the buttons are then measured against that
    // alone.
    const QRect room = screen ? screen->availableGeometry() : frame;
    v.frame = ToRect(frame);
    v.screen = ToRect(room);
    const QList<QAbstractButton*> buttons = d->findChildren<QAbstractButton*>();
    v.buttonsShown = !buttons.isEmpty();
    for (QAbstractButton* b : buttons) {
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        // One button that is hidden, or that sticks out of the frame or the screen's room, makes
        // the answer false for the whole box.
        if (!b->isVisible() || !frame.contains(r) || !room.contains(r)) v.buttonsShown = false;
    }
    // A plain-text view inside the box marks the scrolled form of the message; otherwise the text
    // is read from a QMessageBox.
    if (auto* view = d->findChild<QPlainTextEdit*>()) {
        v.scrolled = true;
        v.text = FromQString(view->toPlainText());
    } else if (auto* box = qobject_cast<QMessageBox*>(d)) {
        v.text = FromQString(box->text());
    }
    return v;
}

bool PressMessageBoxButton(int answer)
{
    QDialog* d = OpenMessageBox();
    if (!d) return false;
    // Any answer but yes, no and cancel looks for the OK button. QMessageBox and QDialogButtonBox
    // give their standard buttons the same values, so one number serves both casts below.
    const int standard = answer == IDYES      ? QDialogButtonBox::Yes
                         : answer == IDNO     ? QDialogButtonBox::No
                         : answer == IDCANCEL ? QDialogButtonBox::Cancel
                                              : QDialogButtonBox::Ok;
    QAbstractButton* b = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(d))
        b = box->button(static_cast<QMessageBox::StandardButton>(standard));
    else if (auto* buttons = d->findChild<QDialogButtonBox*>())
        b = buttons->button(static_cast<QDialogButtonBox::StandardButton>(standard));
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

bool GrabMessageBox(CImage& out) { return GrabDialog(OpenMessageBox(), out); }

}  // namespace platform::test
