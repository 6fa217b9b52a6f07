/*
 * Puts a Win32-style window, dialog and control interface on top of Qt widgets. A wrapper reaches
 * its widget through m_p->widget, and the widget leads back through a stored property, so the link
 * has to be cut on both sides before either goes. A form owns a top window holding a menu bar and
 * a Surface; its handlers paint into an image buffer, and the Surface copies that buffer to the
 * screen. Qt events become handler calls inside a Dispatch guard, which records the running form
 * and puts off its deletion until its handlers have returned. DoModal runs a nested event loop
 * with the owner disabled, while Create returns at once and leaves the form to the running loop.
 */
#include "QtInternal.h"

#include "EditRules.h"

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionMenuItem>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <vector>

using namespace platform::detail;

namespace {
std::vector<CDialog*> g_dispatchStack;  // forms whose handlers run now, innermost last
std::vector<CDialog*> g_modalStack;     // forms running a modal loop, innermost last
// The window that last called SetCapture. The CWnd destructor clears it, so it does not outlive
// its window.
CWnd* g_capture = nullptr;
// Takes the commands a form's own OnCommand turns down; null means there is no such fallback.
CDialog::CommandRouter g_router = nullptr;
constexpr int kCaptionAllowance = 20;  // of the 50 pixels the forms add for caption and menu
}  // namespace

// ---------------------------------------------------------------- dispatch bookkeeping
namespace platform::detail {
CDialog* InnermostModalForm() { return g_modalStack.empty() ? nullptr : g_modalStack.back(); }

// A null form, or one without its window data, is accepted and simply not counted. Controls rely
// on this, since their form pointer may be null.
Dispatch::Dispatch(CDialog* d) : m_d(d)
{
    if (m_d && m_d->m_d) {
        ++m_d->m_d->depth;
        g_dispatchStack.push_back(m_d);
    }
}
Dispatch::~Dispatch()
{
    if (!m_d || !m_d->m_d) return;
    auto it = std::find(g_dispatchStack.rbegin(), g_dispatchStack.rend(), m_d);
    // The same form can be on the stack more than once, so the innermost entry is the one removed.
    // With A, B, A the reverse search stops at the last A, and next(it).base() turns that reverse
    // iterator into a forward one on the same element.
    if (it != g_dispatchStack.rend()) g_dispatchStack.erase(std::next(it).base());
    // The outermost guard carries out a deletion that DeleteWhenIdle put off, so a handler may ask
    // for its form's end and still return through valid members.
    if (--m_d->m_d->depth == 0 && m_d->m_d->pendingDelete) delete m_d;
}
CDialog* CurrentDispatchForm() { return g_dispatchStack.empty() ? nullptr : g_dispatchStack.back(); }

// Climbs the parents, so a widget with no link of its own still finds its owner: the Surface
// carries no property and resolves to the form through the form window above it.
CWnd* WndFromWidget(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("orva_cwnd");
        // A stored zero marks a widget whose wrapper has let go of it; the search passes over it
        // to the parent.
        if (v.isValid() && v.value<quintptr>()) return reinterpret_cast<CWnd*>(v.value<quintptr>());
    }
    return nullptr;
}
// The pointer is stored as an integer and cast straight back to CWnd*. It must therefore be
// converted to CWnd* before it is stored, which the parameter type sees to. Null unlinks the
// widget.
void SetWidgetWnd(QWidget* w, CWnd* wnd)
{
    if (w) w->setProperty("orva_cwnd", QVariant::fromValue(reinterpret_cast<quintptr>(wnd)));
}

// Packs the held buttons and modifiers into one word: the left button held with Ctrl gives
// MK_LBUTTON | MK_CONTROL.
UINT MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    UINT f = 0;
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (b & Qt::MiddleButton) f |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}
}  // namespace platform::detail

// ---------------------------------------------------------------- the form's client surface
Surface::Surface(CDialog* d, QWidget* parent) : QWidget(parent), dlg(d)
{
    // Without tracking, Qt sends move events only while a button is down, and OnMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    // The buffer covers the whole surface, so Qt need not clear the background before a paint;
    // clearing it would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click takes the focus away from a control, but Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
}
// Copies the exposed part of the buffer and calls no form handler. The form's own painting happens
// earlier, in PaintPending.
void Surface::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (dlg && dlg->m_d) p.drawImage(e->rect(), dlg->m_d->buffer, e->rect());
}
// Only the left and right buttons have messages the forms answer; the middle and extra buttons send none.
static int FormButton(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 0; }
void Surface::mousePressEvent(QMouseEvent* e) { Mouse(e, FormButton(e->button()), false); }
void Surface::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dlg) return;
    // The form is held in a local because its destructor clears dlg, and a handler may bring that
    // about.
    CDialog* d = dlg;
    Dispatch g(d);
    CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    // On a release, Qt's buttons() no longer holds the button that went up, so OnLButtonUp gets
    // flags without MK_LBUTTON unless something else sets it.
    UINT f = MouseFlags(e->buttons(), e->modifiers());
    if (e->button() == Qt::LeftButton)
        d->OnLButtonUp(f, p);
    else if (e->button() == Qt::RightButton)
        d->OnRButtonUp(f, p);
}
void Surface::mouseDoubleClickEvent(QMouseEvent* e) { Mouse(e, FormButton(e->button()), true); }
void Surface::mouseMoveEvent(QMouseEvent* e)
{
    if (!dlg) return;
    CDialog* d = dlg;
    Dispatch g(d);
    d->OnMouseMove(MouseFlags(e->buttons(), e->modifiers()),
                   CPoint(e->position().toPoint().x(), e->position().toPoint().y()));
}
void Surface::wheelEvent(QWheelEvent* e)
{
    if (!dlg) return;
    CDialog* d = dlg;
    Dispatch g(d);
    QPoint gp = e->globalPosition().toPoint();
    // Qt counts the wheel in eighths of a degree, so a usual 15-degree notch gives 120, the same
    // as a Win32 wheel step. The point is in screen coordinates, unlike the client points of the
    // other mouse handlers.
    d->OnMouseWheel(MouseFlags(e->buttons(), e->modifiers()), static_cast<short>(e->angleDelta().y()),
                    CPoint(gp.x(), gp.y()));
}
// Shared by press and double click. Button is FormButton's result: 1 is left, 2 is right, and 0 is
// dropped before a Dispatch is opened.
void Surface::Mouse(QMouseEvent* e, int button, bool dbl)
{
    if (!dlg || button == 0) return;
    CDialog* d = dlg;
    Dispatch g(d);
    CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
    UINT f = MouseFlags(e->buttons(), e->modifiers());
    if (button == 1)
        dbl ? d->OnLButtonDblClk(f, p) : d->OnLButtonDown(f, p);
    else
        dbl ? d->OnRButtonDblClk(f, p) : d->OnRButtonDown(f, p);
}

FormWindow::FormWindow(CDialog* d) : QWidget(nullptr), dlg(d) {}
void FormWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();                       // the form decides: it closes through its own handlers
    if (!dlg || !isEnabled()) return;  // a modal form over it blocks its close box too
    CDialog* d = dlg;
    Dispatch g(d);
    d->OnClose();
}
void FormWindow::resizeEvent(QResizeEvent*)
{
    // The form's destructor clears dlg before the window itself is deleted, so a late resize finds
    // nothing to lay out.
    if (dlg) LayoutForm(dlg);
}

// F10 opens the menu bar for the keyboard, as Alt pressed and released alone does: the toolkit's menu bar
// watches for exactly that, so it is what F10 gives it.
static void OpenMenuBarFromKeyboard(QWidget* target)
{
    // The order matters: the menu bar arms itself on the shortcut override of Alt and opens on the
    // release that follows with no other key between. The events also pass through KeyFilter,
    // which lets Alt through because its key table has no entry for it.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    over.ignore();
    QApplication::sendEvent(target, &over);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Keys reach the form before its controls, as the dialog's message pre-translation does.
class KeyFilter : public QObject {
public:
    // Returning true swallows the key, false leaves it to Qt. A key from the table below is
    // offered first to the form's PreTranslateKeyDown; what the form declines gets the fixed
    // treatment of F1, Esc and Enter, and the rest goes on to the focus widget.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // Keys in windows that are not forms, such as Qt's own popups, are left alone.
        auto* top = dynamic_cast<FormWindow*>(w->window());
        if (!top || !top->dlg) return false;
        // A form that a modal form blocks takes no keys: this filter runs before the toolkit's own check.
        if (!top->isEnabled()) return true;
        // The menu bar, opened from the keyboard, takes its own keys (the arrows, Enter, Esc).
        if (qobject_cast<QMenuBar*>(QApplication::focusWidget())) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->key() == Qt::Key_F10 && ke->modifiers() == Qt::NoModifier) {
            // The key is handled at the focus widget. Without a focus widget, whichever widget
            // receives it first opens the menu bar.
            if (w != QApplication::focusWidget() && QApplication::focusWidget()) return false;
            OpenMenuBarFromKeyboard(w);
            return true;
        }
        UINT vk = 0;
        switch (ke->key()) {
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own. Both come out as VK_TAB, so the direction is
        // not part of what the form is handed.
        case Qt::Key_Backtab: vk = VK_TAB; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = VK_RETURN; break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        case Qt::Key_Home: vk = VK_HOME; break;
        case Qt::Key_End: vk = VK_END; break;
        case Qt::Key_PageUp: vk = VK_PRIOR; break;
        case Qt::Key_PageDown: vk = VK_NEXT; break;
        case Qt::Key_Delete: vk = VK_DELETE; break;
        case Qt::Key_F1: vk = VK_F1; break;
        case Qt::Key_F5: vk = VK_F5; break;
        case Qt::Key_F6: vk = VK_F6; break;
        // Letters, digits and other keys outside the table go straight to the focused control;
        // PreTranslateKeyDown does not see them.
        default: return false;
        }
        // One delivery per key press: the event travels from the focus widget up to its parents.
        if (w != QApplication::focusWidget() && QApplication::focusWidget() &&
            QApplication::focusWidget()->window() == top)
            return false;
        CDialog* d = top->dlg;
        CWnd* focus = WndFromWidget(QApplication::focusWidget());
        // With the focus on the surface, the upward search ends at the form itself. The form is
        // told null, meaning that none of its controls has the focus.
        if (focus == d) focus = nullptr;
        {
            Dispatch g(d);
            if (d->PreTranslateKeyDown(vk, focus)) return true;
            if (vk == VK_F1) {
                // An F1 the form did not take becomes command 57670, offered to the form and then
                // to the router just as a menu command is. It is swallowed whether or not one of
                // them answers.
                if (!d->OnCommand(57670) && g_router) g_router(d, 57670);
                return true;
            }
            // Esc cancels a sub-form or a modeless form, never the main window; Enter closes nothing.
            if (vk == VK_ESCAPE) {
                if (!d->IsModal() || d->IsSubForm()) d->OnCancel();
                return true;
            }
            // Enter is swallowed in a single-line edit. A multi-line edit is not a QLineEdit, so
            // it still receives the key and can break the line.
            if (vk == VK_RETURN && dynamic_cast<QLineEdit*>(QApplication::focusWidget())) return true;
        }
        return false;
    }
};

namespace platform::detail {
// Gives the widget whose origin is the client origin: for a form the surface below the menu bar,
// not the top window, and for a control its own widget. Null when there is no widget yet.
QWidget* ClientWidget(CWnd* w)
{
    if (auto* d = dynamic_cast<CDialog*>(w)) return d->m_d ? d->m_d->surface.data() : nullptr;
    return w && w->m_p ? w->m_p->widget.data() : nullptr;
}

// Puts the menu bar across the top, gives the surface the rest and keeps the buffer the same size
// as the surface. The form's window data must exist. A window of 640 by 400 plus the menu height
// gets a buffer of 640 by 400.
void LayoutForm(CDialog* d)
{
    auto* top = d->m_d->top.data();
    if (!top) return;
    int mh = d->m_d->menu ? d->m_d->menu->sizeHint().height() : 0;
    if (d->m_d->menu) d->m_d->menu->setGeometry(0, 0, top->width(), mh);
    // At least one pixel each way: a QImage of zero size is null and cannot be painted on.
    QSize cs(std::max(1, top->width()), std::max(1, top->height() - mh));
    if (d->m_d->surface) d->m_d->surface->setGeometry(0, mh, cs.width(), cs.height());
    if (d->m_d->buffer.size() != cs) {
        QImage img(cs, QImage::Format_RGB32);
        // The new image starts in the face colour and takes the old picture at its top left, so a
        // grown window shows plain face colour in the new strip until the form paints it.
        img.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
        // Has to come before the buffer is read and replaced, since no painter may stay open on an
        // image that is being swapped out.
        CloseOpenPainters();
        if (!d->m_d->buffer.isNull()) {
            QPainter p(&img);
            p.drawImage(0, 0, d->m_d->buffer);
        }
        d->m_d->buffer = img;
        // m_hWnd is set when RunInit starts, so sizing done while the window is being built stays
        // silent, and sizing from OnInitDialog on reaches OnSize.
        if (d->m_hWnd) {
            Dispatch g(d);
            d->OnSize(0, cs.width(), cs.height());
        }
    }
}

// Runs from the event loop after InvalidateRect queued it. It lets the form erase and paint the
// collected region into the buffer, then asks the surface to show that region.
void PaintPending(CDialog* d)
{
    auto& m = *d->m_d;
    // Cleared before the handlers run, so that an Invalidate made while painting queues a fresh
    // paint. A form that is not running keeps its pending region for a later call.
    m.paintPosted = false;
    if (!d->m_hWnd || m.pending.isEmpty()) return;
    QRegion region = m.pending;
    bool erase = m.pendingErase;
    // The region is taken and emptied first. Rectangles added by OnPaint then belong to the next
    // paint instead of being wiped after this one.
    m.pending = QRegion();
    m.pendingErase = false;
    {
        Dispatch g(d);
        CDC dc;
        MakeWindowDC(&dc, d);
        SetPaintClip(&dc, region);
        // The erase comes before OnPaint, under the same clip, so neither touches pixels outside
        // the region.
        if (erase) d->OnEraseBkgnd(&dc);
        d->OnPaint(&dc);
        FlushWindowDC(&dc);
        if (d->m_d && d->m_d->surface) d->m_d->surface->update(region);
    }
}

// Brings the buffer to the screen at once when the surface is visible, so that drawing done
// through GetDC shows without waiting for the event loop. A hidden surface only gets an update
// request.
void FlushSurface(CDialog* d)
{
    if (!d->m_d || !d->m_d->surface) return;
    if (d->m_d->surface->isVisible())
        d->m_d->surface->repaint();
    else
        d->m_d->surface->update();
}
}  // namespace platform::detail

// ---------------------------------------------------------------- CWnd
CWnd::CWnd() : m_p(std::make_unique<Impl>()) {}
CWnd::~CWnd()
{
    if (g_capture == this) g_capture = nullptr;
    if (QWidget* w = m_p->widget.data()) {
        // The widget lives on until the event loop handles deleteLater. Unlinking it first keeps
        // WndFromWidget from returning this object once it is gone.
        SetWidgetWnd(w, nullptr);
        w->hide();
        w->deleteLater();
    }
}

// The rectangle given for a form includes the caption allowance, which is taken off the top.
// MoveWindow(100, 50, 400, 300) puts the Qt window at 100, 70 with size 400 by 280, and
// GetWindowRect adds the 20 back to give 100, 50, 500, 350.
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL)
{
    m_p->outer = RECT{x, y, x + w, y + h};
    if (auto* d = dynamic_cast<CDialog*>(this)) {
        if (!d->m_d || !d->m_d->top) return;
        d->m_d->top->setGeometry(x, y + kCaptionAllowance, std::max(1, w), std::max(1, h - kCaptionAllowance));
        // Qt holds back the resize event of a hidden window until it is shown. Laying out here
        // makes the client size and the buffer right at once.
        LayoutForm(d);
        return;
    }
    if (QWidget* wd = m_p->widget.data()) wd->setGeometry(x, y, std::max(0, w), std::max(0, h));
}
void CWnd::GetWindowRect(RECT* r) const
{
    // A form window's frame is where the window is now: the user or the window system may have moved or
    // resized it since it was placed. The caption allowance above the window's own area counts in.
    if (auto* d = dynamic_cast<const CDialog*>(this); d && d->m_d && d->m_d->top) {
        const QRect g = d->m_d->top->geometry();
        *r = RECT{g.x(), g.y() - kCaptionAllowance, g.x() + g.width(), g.y() + g.height()};
        return;
    }
    *r = m_p->outer;
}
// The result starts at 0, 0 and, for a form, leaves out the menu bar. Without a widget the
// rectangle is empty.
void CWnd::GetClientRect(RECT* r) const
{
    QWidget* w = ClientWidget(const_cast<CWnd*>(this));
    *r = w ? RECT{0, 0, w->width(), w->height()} : RECT{};
}
// Returns whether the window was visible before, except during set-up, when the result is TRUE
// whatever the state.
BOOL CWnd::ShowWindow(int cmd)
{
    QWidget* w = m_p->widget.data();
    if (auto* d = dynamic_cast<CDialog*>(this)) {
        w = d->m_d ? d->m_d->top.data() : nullptr;
        if (d->m_d && d->m_d->initialising) {
            // During OnInitDialog the wish is only noted, and the last call counts. DoModal and
            // Create show the window afterwards unless it was SW_HIDE.
            d->m_d->hiddenInInit = cmd == SW_HIDE;
            return TRUE;
        }
    }
    if (!w) return FALSE;
    bool was = w->isVisible();
    w->setVisible(cmd != SW_HIDE);
    return was;
}
BOOL CWnd::SetForegroundWindow()
{
    QWidget* w = m_p->widget.data();
    // A form that has ended, or has not started, has no m_hWnd and is not brought back to the
    // screen.
    if (auto* d = dynamic_cast<CDialog*>(this)) w = d->m_d && d->m_hWnd ? d->m_d->top.data() : nullptr;
    if (!w) return FALSE;
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
    return TRUE;
}
BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = m_p->widget.data();
    if (auto* d = dynamic_cast<const CDialog*>(this)) w = d->m_d ? d->m_d->top.data() : nullptr;
    // Asks whether the widget itself is hidden, not whether it is on screen: a control set visible
    // in a form that is not shown yet counts as visible.
    return w && !w->isHidden();
}
BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* w = m_p->widget.data();
    if (auto* d = dynamic_cast<CDialog*>(this)) w = d->m_d ? d->m_d->top.data() : nullptr;
    if (!w) return FALSE;
    // The result follows Win32 and is the reverse of what one might expect: TRUE means the window
    // was disabled before the call.
    bool was = !w->isEnabled();
    w->setEnabled(enable != 0);
    return was;
}
BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = m_p->widget.data();
    if (auto* d = dynamic_cast<const CDialog*>(this)) w = d->m_d ? d->m_d->top.data() : nullptr;
    return w && w->isEnabled();
}
// Sets a form's title or a button's caption; other widgets are left as they are. CEdit has its own
// version for its text.
void CWnd::SetWindowText(const CString& text)
{
    if (auto* d = dynamic_cast<CDialog*>(this)) {
        if (d->m_d && d->m_d->top) d->m_d->top->setWindowTitle(ToQString(text));
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(m_p->widget.data())) b->setText(ToQString(text));
}
CString CWnd::GetWindowText() const
{
    if (auto* d = dynamic_cast<const CDialog*>(this))
        return d->m_d && d->m_d->top ? FromQString(d->m_d->top->windowTitle()) : CString();
    if (auto* b = qobject_cast<QAbstractButton*>(m_p->widget.data())) return FromQString(b->text());
    return CString();
}
void CWnd::SetFont(CFont* font, BOOL)
{
    if (QWidget* w = m_p->widget.data(); w && font) {
        QFont f = MakeQFont(*font);
        // Setting an equal font would still cost Qt a change event and a repaint.
        if (w->font() != f) w->setFont(f);
    }
}
void CWnd::Invalidate(BOOL erase)
{
    QWidget* c = ClientWidget(this);
    if (!c) return;
    RECT r{0, 0, c->width(), c->height()};
    InvalidateRect(&r, erase);
}
// On a form nothing is painted here: the rectangle joins the pending region and one PaintPending
// call is queued. A control's widget is just asked to update as a whole.
void CWnd::InvalidateRect(const RECT* r, BOOL erase)
{
    auto* d = dynamic_cast<CDialog*>(this);
    if (!d) {
        if (m_p->widget) m_p->widget->update();
        return;
    }
    if (!d->m_d || !d->m_d->surface) return;
    // RECT excludes its right and bottom edges while QRect built from two points includes them,
    // hence the minus one: left 10 and right 20 become the pixels 10 to 19. A null rectangle means
    // the whole buffer.
    QRect q =
        r ? QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)).normalized() : d->m_d->buffer.rect();
    d->m_d->pending += q.intersected(d->m_d->buffer.rect());
    // Once one request asks for erasing, the whole collected region is erased; a later request
    // without erase does not take that back.
    if (erase) d->m_d->pendingErase = true;
    // However many rectangles arrive before the event loop runs, they share a single queued paint.
    if (!d->m_d->paintPosted) {
        d->m_d->paintPosted = true;
        // The weak pointer and the dlg test let the queued call do nothing if the surface or the
        // form has gone by then.
        QPointer<Surface> s = d->m_d->surface;
        QMetaObject::invokeMethod(
            s.data(),
            [s] {
                if (s && s->dlg) PaintPending(s->dlg);
            },
            Qt::QueuedConnection);
    }
}
// Only forms give out a DC; a control gets null. The caller owns the DC and hands it back through
// ReleaseDC, which shows the drawing and deletes it.
CDC* CWnd::GetDC()
{
    auto* d = dynamic_cast<CDialog*>(this);
    if (!d || !d->m_d) return nullptr;
    auto* dc = new CDC;
    MakeWindowDC(dc, d);
    return dc;
}
int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc) return 0;
    FlushWindowDC(dc);
    if (auto* d = dynamic_cast<CDialog*>(this)) FlushSurface(d);
    delete dc;
    return 1;
}
BOOL CWnd::DestroyWindow()
{
    if (QWidget* w = m_p->widget.data()) {
        // Unlinked first, because the widget outlasts this call until the event loop deletes it.
        SetWidgetWnd(w, nullptr);
        w->hide();
        w->deleteLater();
    }
    m_hWnd = nullptr;
    return TRUE;
}
// Without a client widget the point is left unchanged.
void CWnd::ScreenToClient(POINT* p) const
{
    if (QWidget* w = ClientWidget(const_cast<CWnd*>(this))) {
        QPoint q = w->mapFromGlobal(QPoint(p->x, p->y));
        p->x = q.x();
        p->y = q.y();
    }
}
void CWnd::ClientToScreen(POINT* p) const
{
    if (QWidget* w = ClientWidget(const_cast<CWnd*>(this))) {
        QPoint q = w->mapToGlobal(QPoint(p->x, p->y));
        p->x = q.x();
        p->y = q.y();
    }
}
void CWnd::SetFocus()
{
    if (QWidget* w = m_p->widget.data()) w->setFocus(Qt::OtherFocusReason);
}
// Records the capture even where the mouse is not really grabbed: a hidden widget, or Qt's
// offscreen platform, gets no grab. Returns the previous holder, which may be null.
CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    g_capture = this;
    if (QWidget* w = ClientWidget(this); w && w->isVisible() && QGuiApplication::platformName() != "offscreen")
        w->grabMouse();
    return old;
}
CWnd* CWnd::GetCapture() { return g_capture; }
BOOL ReleaseCapture()
{
    // The grab is released before the pointer is cleared, because the pointer is what leads to the
    // grabbing widget.
    if (g_capture && QGuiApplication::platformName() != "offscreen")
        if (QWidget* w = ClientWidget(g_capture)) w->releaseMouse();
    g_capture = nullptr;
    return TRUE;
}
// Text colour is set for the active, inactive and disabled states alike, so a disabled control
// does not turn grey by itself. With platformDefault the background argument is ignored.
void CWnd::SetColours(COLORREF text, COLORREF background, bool platformDefault)
{
    QWidget* w = m_p->widget.data();
    if (!w) return;
    // Starting from the application's palette drops a background set by an earlier call; starting
    // from the widget's own palette keeps its other roles.
    QPalette pal = platformDefault ? QApplication::palette(w) : w->palette();
    QColor t = ToQColor(text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, t);
        pal.setColor(QPalette::Inactive, role, t);
        pal.setColor(QPalette::Disabled, role, t);
    }
    if (!platformDefault) {
        QColor b = ToQColor(background);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(g, role, b);
    }
    if (pal != w->palette()) w->setPalette(pal);
    // Qt's check boxes and radio buttons paint no background of their own, so a chosen colour
    // shows only when the widget fills itself first.
    bool fill = !platformDefault && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w));
    if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
}

// ---------------------------------------------------------------- CDialog
static KeyFilter* g_keyFilter = nullptr;

// Makes no window. DoModal, Create, the first menu command or the first child control does that
// through CreateFormWindow.
CDialog::CDialog(int, CWnd* parent) { m_pParentWnd = parent; }
CDialog::~CDialog()
{
    if (m_d) {
        for (auto& [id, t] : m_d->timers) {
            t->stop();
            t->deleteLater();
        }
        // The widgets are deleted later by the event loop. With both dlg pointers cleared, events,
        // queued paints and posted messages that still arrive find no form and do nothing.
        if (m_d->surface) m_d->surface->dlg = nullptr;
        if (m_d->top) {
            m_d->top->dlg = nullptr;
            m_d->top->hide();
            m_d->top->deleteLater();
        }
        if (m_d->loop) m_d->loop->quit();
        CloseOpenPainters();
        delete m_d;
        m_d = nullptr;
    }
    // The base destructor runs next and would hide and delete the same top window a second time if
    // this pointer still led to it.
    m_p->widget.clear();
}

namespace {
// The menu bar marks the item the keyboard is on (after F10 or Alt) as it marks the one clicked: the
// toolkit's style marks an item only while its menu is pressed open.
class MenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected))
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                // The option comes in as const, so the added state goes on a copy.
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
QStyle* TheMenuBarStyle()
{
    // One style serves the menu bars of all forms. A widget does not own the style set on it, so
    // the application is made its parent, and the weak pointer lets a new one be made if that
    // application has gone.
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuBarStyle;
        style->setParent(qApp);
    }
    return style;
}
}  // namespace

// Builds the hidden window once and does nothing more on later calls. Menu commands and controls
// can therefore be added before the form runs, and a form run again keeps the window it has.
static bool CreateFormWindow(CDialog* d)
{
    platform::InitGui();
    if (!g_keyFilter) {
        // A single filter on the application serves all forms; it finds the form from the widget
        // that gets the key.
        g_keyFilter = new KeyFilter;
        qApp->installEventFilter(g_keyFilter);
    }
    if (d->m_d) return true;
    d->m_d = new CDialog::DialogImpl;
    auto* top = new FormWindow(d);
    top->setAttribute(Qt::WA_DeleteOnClose, false);
    d->m_d->top = top;
    d->m_d->menu = new QMenuBar(top);
    d->m_d->menu->setStyle(TheMenuBarStyle());
    d->m_d->surface = new Surface(d, top);
    SetWidgetWnd(top, d);
    d->m_p->widget = top;
    d->m_p->form = d;
    top->resize(640, 400 + d->m_d->menu->sizeHint().height());
    // The hidden window has had no resize event yet, so this call is what creates the first
    // buffer.
    LayoutForm(d);
    return true;
}

// A window owned by another stays above it, as the platform's owned windows do: the window system keeps a
// transient window over the one it belongs to, also when that one is clicked and raised. The toolkit
// tells the window system of the owner (WM_TRANSIENT_FOR on X11) only for windows of the dialog type.
static void SetOwnerWindow(CDialog* d, CDialog* owner)
{
    QWidget* top = d->m_d ? d->m_d->top.data() : nullptr;
    // A form cannot own itself, and an owner without a window counts as none.
    QWidget* ownerTop = owner && owner != d && owner->m_d ? owner->m_d->top.data() : nullptr;
    if (!top) return;
    const Qt::WindowType type = ownerTop ? Qt::Dialog : Qt::Window;
    // Only a hidden window changes its type, since setWindowFlags would hide one that is on
    // screen.
    if (top->windowType() != type && !top->isVisible()) {
        // A new window type would move the window by its frame: it keeps the place it was given.
        const QRect placed = top->geometry();
        top->setWindowFlags((top->windowFlags() & ~Qt::WindowType_Mask) | type);
        top->setGeometry(placed);
    }
    top->winId();  // the native window, which carries the owner
    if (QWindow* w = top->windowHandle()) {
        // The owner needs its native window as well; until then windowHandle() may be null. With
        // no owner, the link from an earlier run is removed.
        if (ownerTop) ownerTop->winId();
        w->setTransientParent(ownerTop ? ownerTop->windowHandle() : nullptr);
    }
}

// Marks the form as running and calls OnInitDialog. The handler may end the form, so callers test
// the flags or m_hWnd before they go on to show it.
static void RunInit(CDialog* d)
{
    d->m_hWnd = d->m_d->top.data();
    // Controls made again in OnInitDialog must not join the radio group of the previous run.
    d->m_d->radioGroup.clear();
    d->m_d->initialising = true;
    d->m_d->hiddenInInit = false;
    {
        Dispatch g(d);
        d->m_d->initialising = true;
        d->OnInitDialog();
        if (d->m_d) d->m_d->initialising = false;
    }
}

// Sets the form up, shows it, disables the owner and stays in a nested event loop until EndDialog
// quits it. Afterwards the owner is restored. The window data is kept, so the same form can run
// again.
INT_PTR CDialog::DoModal()
{
    CreateFormWindow(this);
    // Read before this form is pushed on the stack, so it says whether another modal form was
    // already running.
    m_bSubForm = !g_modalStack.empty();
    // The owner is the form whose handler made this call, or else the innermost modal form. A form
    // is not made its own owner.
    CDialog* owner = CurrentDispatchForm();
    if (owner == this) owner = nullptr;
    if (!owner && !g_modalStack.empty()) owner = g_modalStack.back();
    // The result if the loop ends without EndDialog having set another one.
    m_iModalResult = IDCANCEL;
    // Set before OnInitDialog runs, so an EndDialog made there is taken as ending the modal run.
    // It clears the flag, and the test after RunInit then skips the loop.
    m_bInModalLoop = TRUE;
    RunInit(this);
    if (!m_d || !m_bInModalLoop) {  // closed during its own set-up
        m_bInModalLoop = FALSE;
        if (m_d && m_d->top) { m_d->top->hide(); }
        m_hWnd = nullptr;
        return m_iModalResult;
    }
    SetOwnerWindow(this, owner);
    // The modal window is the active one, with the keyboard focus on its first control, as a dialog is.
    if (!m_d->hiddenInInit) {
        m_d->top->show();
        m_d->top->activateWindow();
    }
    Invalidate(TRUE);
    // Held weakly because the owner may be destroyed while the nested loop runs.
    QPointer<QWidget> ownerTop = owner && owner->m_d ? owner->m_d->top.data() : nullptr;
    // The control that opened the window (or had the focus when it opened) takes the focus back after it:
    // disabling the owner moves its focus on.
    QPointer<QWidget> ownerFocus = ownerTop ? ownerTop->focusWidget() : nullptr;
    // A disabled owner also ignores its close box and its keys: FormWindow::closeEvent and
    // KeyFilter both test isEnabled.
    if (ownerTop) ownerTop->setEnabled(false);
    g_modalStack.push_back(this);
    QEventLoop loop;
    // EndDialog reaches the loop through this pointer. The loop lives on this stack frame, so the
    // pointer is cleared again below.
    m_d->loop = &loop;
    CloseOpenPainters();
    loop.exec();
    g_modalStack.erase(std::remove(g_modalStack.begin(), g_modalStack.end(), this), g_modalStack.end());
    if (ownerTop) {
        // Back to the window it was opened from, which takes the keyboard again.
        ownerTop->setEnabled(true);
        QWidget* active = QApplication::activeWindow();
        // The owner is activated only when no window is active or this one still is, so that a
        // third window the user has moved to keeps the keyboard.
        if (!active || (m_d && active == m_d->top.data())) ownerTop->activateWindow();
        if (ownerFocus && ownerFocus->window() == ownerTop && ownerFocus->isVisible() && ownerFocus->isEnabled())
            ownerFocus->setFocus(Qt::OtherFocusReason);
    }
    if (m_d) {
        m_d->loop = nullptr;
        // Timers are stopped but kept; a later SetTimer with the same id starts the same object
        // again.
        for (auto& [id, t] : m_d->timers) t->stop();
        if (m_d->top) m_d->top->hide();
    }
    if (g_capture == this) ReleaseCapture();
    m_bInModalLoop = FALSE;
    m_hWnd = nullptr;
    return m_iModalResult;
}

BOOL CDialog::Create(int, CWnd* parent)
{
    m_pParentWnd = parent;
    CreateFormWindow(this);
    RunInit(this);
    // OnInitDialog may have destroyed the window again. That still counts as created, but nothing
    // is shown.
    if (!m_d || !m_hWnd) return m_d != nullptr;
    // Without a parent the window belongs to the program's main window (the one whose modal loop runs
    // outermost), as the platform's modeless dialogs do.
    CDialog* owner = dynamic_cast<CDialog*>(parent);
    // A parent that is a control stands for the form it sits on.
    if (!owner && parent && parent->m_p) owner = parent->m_p->form;
    if (!owner && !g_modalStack.empty()) owner = g_modalStack.front();
    SetOwnerWindow(this, owner);
    if (!m_d->hiddenInInit) m_d->top->show();
    Invalidate(TRUE);
    return TRUE;
}

// A modal form only has its loop stopped and its window hidden here; DoModal does the rest once
// the loop returns. A modeless form is destroyed outright.
void CDialog::EndDialog(int result)
{
    m_iModalResult = result;
    if (m_bInModalLoop) {
        m_bInModalLoop = FALSE;
        if (m_d && m_d->loop) m_d->loop->quit();
        if (m_d && m_d->top) m_d->top->hide();
        return;
    }
    DestroyWindow();
}

// For a modal form this means cancelling it, and PostNcDestroy is not called on that path. The
// widgets are only hidden; the destructor deletes them.
BOOL CDialog::DestroyWindow()
{
    if (m_bInModalLoop) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (!m_hWnd) return FALSE;
    if (g_capture == this) ReleaseCapture();
    for (auto& [id, t] : m_d->timers) t->stop();
    if (m_d->top) m_d->top->hide();
    // Cleared before PostNcDestroy, so a second call returns FALSE. Nothing touches the object
    // after PostNcDestroy, which leaves an override free to delete the form.
    m_hWnd = nullptr;
    PostNcDestroy();
    return TRUE;
}

// The form must have been made with new. While one of its handlers runs, the last Dispatch to
// leave does the deleting; otherwise the object is gone when this returns, so callers must not use
// it afterwards.
void CDialog::DeleteWhenIdle()
{
    if (m_d && m_d->depth > 0) {
        m_d->pendingDelete = true;
        return;
    }
    delete this;
}

BOOL CDialog::OnEraseBkgnd(CDC* dc)
{
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// A known id reuses its timer, and start() begins afresh with the new interval. Returns 0 when the
// form has no window data yet.
UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT ms)
{
    if (!m_d) return 0;
    QTimer*& t = m_d->timers[id];
    if (!t) {
        // The surface is the parent, so the timer goes with it at the latest.
        t = new QTimer(m_d->surface.data());
        QPointer<Surface> s = m_d->surface;
        QObject::connect(t, &QTimer::timeout, t, [s, id] {
            if (!s || !s->dlg) return;
            CDialog* d = s->dlg;
            Dispatch g(d);
            d->OnTimer(id);
        });
    }
    t->start(static_cast<int>(ms));
    return id;
}
// Returns FALSE for an unknown id and for a timer that is already stopped. The stopped timer stays
// in the map for reuse.
BOOL CDialog::KillTimer(UINT_PTR id)
{
    if (!m_d) return FALSE;
    auto it = m_d->timers.find(id);
    if (it == m_d->timers.end() || !it->second->isActive()) return FALSE;
    it->second->stop();
    return TRUE;
}
// Returns before the message is handled: OnMessage runs from the event loop, a nested modal one
// included. A message whose form is deleted meanwhile is dropped.
BOOL CDialog::PostMessage(UINT message, WPARAM w, LPARAM l)
{
    if (!m_d || !m_d->surface) return FALSE;
    QPointer<Surface> s = m_d->surface;
    QMetaObject::invokeMethod(
        s.data(),
        [s, message, w, l] {
            if (!s || !s->dlg) return;
            CDialog* d = s->dlg;
            Dispatch g(d);
            d->OnMessage(message, w, l);
        },
        Qt::QueuedConnection);
    return TRUE;
}
void CDialog::AddMenuCommand(int id, const CString& text)
{
    CreateFormWindow(this);
    QAction* a = m_d->menu->addAction(ToQString(text));
    a->setData(id);
    QPointer<Surface> s = m_d->surface;
    QObject::connect(a, &QAction::triggered, a, [s, id] {
        if (!s || !s->dlg) return;
        CDialog* d = s->dlg;
        Dispatch g(d);
        // The form has the first say; the router gets the command only when OnCommand returns
        // false.
        if (!d->OnCommand(id) && g_router) g_router(d, id);
    });
    // The new item can change the menu bar's height, which moves the surface and resizes the
    // buffer.
    LayoutForm(this);
}
// Takes a deep copy of the buffer, so later painting does not alter it. It does not run a pending
// paint, so invalidated parts show their earlier picture.
BOOL CDialog::GrabClient(CImage& out) const
{
    if (!m_d) return FALSE;
    CloseOpenPainters();
    out.m_data->image = m_d->buffer.copy();
    return !out.IsNull();
}
void CDialog::SetLeastClientSize(int width, int height)
{
    if (!m_d || !m_d->top) return;
    // The minimum is set on the whole window, so the menu height is added: 300 by 200 with a menu
    // bar 22 high makes 300 by 222.
    const int menu = m_d->menu ? m_d->menu->sizeHint().height() : 0;
    m_d->top->setMinimumSize(std::max(1, width), std::max(1, height) + menu);
}
void CDialog::SetTabOrder(const std::vector<CWnd*>& controls)
{
    QWidget* before = nullptr;
    for (CWnd* c : controls) {
        QWidget* w = c && c->m_p ? c->m_p->widget.data() : nullptr;
        // Null entries, controls without a widget and those in another window are skipped without
        // breaking the chain: A, null, B still links A to B.
        if (!w || !m_d || w->window() != m_d->top.data()) continue;
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}
void CDialog::SetCommandRouter(CommandRouter r) { g_router = r; }
CDialog::CommandRouter CDialog::GetCommandRouter() { return g_router; }

// ---------------------------------------------------------------- controls
namespace {
CDialog* FormOf(CWnd* parent)
{
    if (auto* d = dynamic_cast<CDialog*>(parent)) return d;
    return parent && parent->m_p ? parent->m_p->form : nullptr;
}
// Builds the form's window if it has none, so controls can be created before DoModal or Create. A
// control as parent gives its own widget, which may be null.
QWidget* ParentWidget(CWnd* parent)
{
    if (auto* d = dynamic_cast<CDialog*>(parent)) {
        CreateFormWindow(d);
        return d->m_d->surface.data();
    }
    return parent ? parent->m_p->widget.data() : nullptr;
}

// Leaves the face to CButton::DrawItem, which draws through a DC wrapped round Qt's painter, and
// adds the focus frame on top.
class OwnerButton : public QAbstractButton {
public:
    OwnerButton(CButton* b, QWidget* parent) : QAbstractButton(parent), owner(b) {}
    CButton* owner;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        {
            // The inner scope ends the DC before the same painter goes on to draw the focus frame.
            CDC dc;
            MakeExternalDC(&dc, &p, rect());
            if (owner) owner->DrawItem(&dc, RECT{0, 0, width(), height()}, isDown());
        }
        // The keyboard focus shows as the style's focus frame inside the face, as on the check boxes and
        // radio buttons; the owner's drawing knows nothing of it (nor does a printed picture of the button).
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            // An eighth of the shorter side, but at least 2 pixels: a button of 80 by 24 gets 3,
            // one 12 high gets 2.
            const int inset = std::max(2, std::min(width(), height()) / 8);
            o.rect = rect().adjusted(inset, inset, -inset, -inset);
            o.backgroundColor = palette().color(QPalette::Button);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
};
}  // namespace

// A control made again (a modal form run a second time) gives up the window it had.
static void DropOldWindow(CWnd* c)
{
    if (QWidget* w = c->m_p->widget.data()) {
        SetWidgetWnd(w, nullptr);
        w->hide();
        w->deleteLater();
    }
    c->m_p->widget.clear();
    c->m_hWnd = nullptr;
}

// The common first half of the controls' Create methods. On null the control is unchanged, since
// the parent is checked before the old window is dropped. On success the caller still has to make
// the widget, link it both ways and set m_hWnd.
QWidget* CWndAccess::BeginControl(CWnd* self, CWnd* parent, int id)
{
    QWidget* pw = ParentWidget(parent);
    if (!pw) return nullptr;
    DropOldWindow(self);
    self->m_pParentWnd = parent;
    self->m_iCtrlId = id;
    self->m_p->form = FormOf(parent);
    return pw;
}

namespace {
// Radio buttons answer a click anywhere in their window, as the platform's do, not only on the mark and
// the caption's text (a short caption in a wide box would otherwise be hard to hit).
template <class Base>
class WholeAreaButton : public Base {
public:
    using Base::Base;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
}  // namespace

// The style picks the widget: a check box, a radio button, or for the remaining types a button
// that draws itself through DrawItem.
BOOL CButton::Create(const CString& caption, DWORD style, const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    m_dwStyle = style;
    QAbstractButton* b = nullptr;
    DWORD type = style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX)
        b = new QCheckBox(pw);
    else if (type == BS_AUTORADIOBUTTON) {
        auto* rb = new WholeAreaButton<QRadioButton>(pw);
        // Qt would otherwise make all radio buttons under one parent exclude each other; the
        // button group sets the limits instead.
        rb->setAutoExclusive(false);
        CDialog* f = m_p->form;
        if (f && f->m_d) {
            // Radio groups follow creation order: a group-style radio starts a group, later radios join it.
            if ((style & WS_GROUP) || !f->m_d->radioGroup) {
                // Of five radios with WS_GROUP on the first and the fourth, the first three form
                // one group and the last two another. A first radio without the flag starts a
                // group too.
                f->m_d->radioGroup = new QButtonGroup(pw);
                f->m_d->radioGroup->setExclusive(true);
            }
            f->m_d->radioGroup->addButton(rb);
        }
        b = rb;
    } else {
        auto* ob = new OwnerButton(this, pw);
        b = ob;
    }
    b->setText(ToQString(caption));
    b->setFocusPolicy(Qt::StrongFocus);
    // A radio joining a group whose button is on is no stop of Tab (see SetCheck).
    if (QButtonGroup* g = b->group(); g && g->checkedButton() && g->checkedButton() != b)
        b->setFocusPolicy(Qt::ClickFocus);
    b->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    SetWidgetWnd(b, this);
    m_p->widget = b;
    // Qt sends clicked for a click, not for setChecked, so SetCheck does not lead to OnClicked.
    QObject::connect(b, &QAbstractButton::clicked, b, [this] {
        CDialog* f = m_p->form;
        Dispatch g(f);
        OnClicked();
    });
    b->setVisible((style & WS_VISIBLE) != 0);
    m_hWnd = b;
    return TRUE;
}
void CButton::SetCheck(int state)
{
    auto* b = qobject_cast<QAbstractButton*>(m_p->widget.data());
    if (!b || !b->isCheckable()) return;
    if ((state != 0) == b->isChecked()) return;
    QButtonGroup* g = b->group();
    // An exclusive group refuses to uncheck its checked button, so exclusion is lifted for the
    // change and put back after it.
    if (g) g->setExclusive(false);
    {
        QSignalBlocker block(b);
        b->setChecked(state != 0);
    }
    if (g) {
        g->setExclusive(true);
        // Tab comes to a radio group at its checked button, as the platform's dialogs do.
        if (state != 0)
            for (QAbstractButton* other : g->buttons())
                other->setFocusPolicy(other == b ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
int CButton::GetCheck() const
{
    auto* b = qobject_cast<QAbstractButton*>(m_p->widget.data());
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
void CButton::SetWindowText(const CString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(m_p->widget.data())) {
        QString s = ToQString(text);
        if (b->text() != s) b->setText(s);
    }
}

namespace {
// Tells an edit that the user left it (CEdit::OnKillFocus). The window a control belongs to is looked up
// on the widget itself at the time, so that a control that is going (its window unlinked) hears nothing.
class EditLeaveFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(ev)->reason();
        // Switching to another window, a popup or the menu bar does not count as leaving the edit;
        // the focus is expected back.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || why == Qt::MenuBarFocusReason)
            return false;
        auto* edit = dynamic_cast<CEdit*>(reinterpret_cast<CWnd*>(obj->property("orva_cwnd").value<quintptr>()));
        if (!edit) return false;
        // Left, it shows a long text's start, not the part about the caret.
        if (auto* e = qobject_cast<QLineEdit*>(obj); e && !(edit->m_dwStyle & ES_NOHIDESEL))
            ShowLineStart(e, e->cursorPosition());
        Dispatch g(edit->m_p->form);
        edit->OnKillFocus();
        // False lets the edit handle its own loss of focus as well.
        return false;
    }
};
EditLeaveFilter* TheEditLeaveFilter()
{
    static auto* filter = new EditLeaveFilter;  // lives as long as the toolkit
    return filter;
}
}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    m_dwStyle = style;
    QWidget* w = nullptr;
    Qt::Alignment align = (style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (style & ES_MULTILINE) {
        auto* e = MakeTextEdit(pw);
        e->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both bars stay off until ShowScrollBar allows them.
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setFrameShape(QFrame::NoFrame);
        e->setTabChangesFocus(true);
        // textChanged also fires when the program sets the text, which is why the setters block
        // signals. If the rules check returns false, nothing is stored and OnChange is not called.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e] {
            if (!KeepMultiLineRules(this, e, m_p->keptText)) return;
            m_p->keptText = e->toPlainText();
            CDialog* f = m_p->form;
            Dispatch g(f);
            OnChange();
        });
        w = e;
    } else {
        auto* e = MakeLineEdit(pw);
        e->setAlignment(align | Qt::AlignVCenter);
        e->setFrame(false);
        e->setMaxLength(32767);
        // textEdited fires for the user's editing but not for setText. keptText holds the last
        // accepted text, which the next check is given.
        QObject::connect(e, &QLineEdit::textEdited, e, [this, e] {
            if (!KeepSingleLineRules(this, e, m_p->keptText)) return;
            m_p->keptText = e->text();
            CDialog* f = m_p->form;
            Dispatch g(f);
            OnChange();
        });
        w = e;
    }
    w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    SetWidgetWnd(w, this);
    w->installEventFilter(TheEditLeaveFilter());
    m_p->widget = w;
    w->setVisible((style & WS_VISIBLE) != 0);
    m_hWnd = w;
    // A text the program set before the window existed shows now, silently (the owner decides whether
    // making the window notifies).
    if (m_bPendingText) {
        m_bPendingText = false;
        QString s = ToQString(m_sPendingText);
        m_sPendingText.Empty();
        QSignalBlocker b(w);
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setText((style & ES_UPPERCASE) ? s.toUpper() : s);
            ShowLineStart(le, static_cast<int>(le->text().size()));
            m_p->keptText = le->text();
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
            // Qt's editor works with single line feeds; GetWindowText turns them back into pairs.
            pe->setPlainText(s.replace("\r\n", "\n"));
            m_p->keptText = pe->toPlainText();
        }
    }
    return TRUE;
}

// A single-line edit reports the new text through OnChange, while a multi-line one is set
// silently. Callers that need a reaction in the multi-line case have to bring it about themselves.
void CEdit::SetWindowText(const CString& text)
{
    QWidget* w = m_p->widget.data();
    if (!w) {
        // No window yet: keep the text for it (the window's owner notifies when it makes the window).
        m_sPendingText = text;
        m_bPendingText = true;
        return;
    }
    QString s = ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        {
            QSignalBlocker b(e);
            e->setText((m_dwStyle & ES_UPPERCASE) ? s.toUpper() : s);
            // An edit without the focus shows a long text's start, as one the user left does.
            if (!e->hasFocus()) ShowLineStart(e, static_cast<int>(e->text().size()));
            // The kept text has to follow what the program sets, or the next edit would be checked
            // against a stale one.
            m_p->keptText = e->text();
        }
        CDialog* f = m_p->form;
        Dispatch g(f);
        OnChange();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QSignalBlocker b(pe);
        s.replace("\r\n", "\n");
        pe->setPlainText(s);
        m_p->keptText = pe->toPlainText();
    }
}
CString CEdit::GetWindowText() const
{
    QWidget* w = m_p->widget.data();
    if (!w) return m_bPendingText ? m_sPendingText : CString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return LineTextAsRead(e->text());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QString s = pe->toPlainText();
        // Callers get Win32 line ends: a break held as one line feed comes back as carriage return
        // and line feed.
        s.replace("\n", "\r\n");
        return FromQString(s);
    }
    return CString();
}
// Reads the same text as GetWindowText but through another conversion, FromQStringAsTyped. Before
// the window exists the two give the same answer.
CString CEdit::GetTypedText() const
{
    QWidget* w = m_p->widget.data();
    if (!w) return GetWindowText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQStringAsTyped(e->text());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return FromQStringAsTyped(pe->toPlainText().replace("\n", "\r\n"));
    return CString();
}
// Only stores the number, with negative values stored as 0; text already in the edit is not cut
// here.
void CEdit::LimitText(int n) { m_iTextLimit = n > 0 ? n : 0; }
// Positions are clamped to the text, and a negative end means its end: in a text of 5, SetSel(0,
// -1) selects all 5 characters. An end before the start selects backwards, so SetSel(4, 1) leaves
// the caret at 1.
void CEdit::SetSel(int start, int end)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_p->widget.data())) {
        int n = static_cast<int>(e->text().size());
        int a = std::clamp(start, 0, n), b = end < 0 ? n : std::clamp(end, 0, n);
        e->setSelection(a, b - a);
        KeepLineCaret(e);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_p->widget.data())) {
        QTextCursor c(pe->document());
        // Qt counts the closing paragraph mark as a character, so the last valid position is one
        // less than the count.
        int n = pe->document()->characterCount() - 1;
        c.setPosition(std::clamp(start, 0, n));
        c.setPosition(end < 0 ? n : std::clamp(end, 0, n), QTextCursor::KeepAnchor);
        pe->setTextCursor(c);
        pe->ensureCursorVisible();
    }
}
void CEdit::ShowScrollBar(int bar, BOOL show)
{
    if (auto* pe = qobject_cast<QPlainTextEdit*>(m_p->widget.data())) {
        // Showing means as needed: the bar appears once the text does not fit. A single-line edit
        // ignores the call.
        auto pol = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        if (bar == SB_HORZ || bar == SB_BOTH) pe->setHorizontalScrollBarPolicy(pol);
        if (bar == SB_VERT || bar == SB_BOTH) pe->setVerticalScrollBarPolicy(pol);
    }
}

BOOL CScrollBar::Create(DWORD style, const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    auto* b = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, pw);
    b->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this, b](int action) {
        UINT code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        // Qt has already moved the slider position when this signal comes, but not yet the value.
        // At value 10 with a page of 5, a page down gives target 15; the thumb goes back to 10 and
        // OnScroll receives 15. The thumb moves when the owner calls SetScrollPos.
        int target = b->sliderPosition();
        b->setSliderPosition(b->value());  // the owner moves the thumb, not the bar
        CDialog* f = m_p->form;
        Dispatch g(f);
        OnScroll(code, target);
    });
    SetWidgetWnd(b, this);
    m_p->widget = b;
    b->setVisible((style & WS_VISIBLE) != 0);
    m_hWnd = b;
    return TRUE;
}
void CScrollBar::SetScrollInfo(int min, int max, int page)
{
    if (auto* b = qobject_cast<QScrollBar*>(m_p->widget.data())) {
        QSignalBlocker block(b);
        page = std::max(1, page);
        // Win32 counts the page within the range, while Qt's maximum is the last position the
        // thumb can take: 0 to 99 with a page of 10 becomes 0 to 90. A page larger than the range
        // leaves the single position min.
        b->setRange(min, std::max(min, max - page + 1));
        b->setPageStep(page);
    }
}
// Returns the earlier position and does not notify. Qt clamps the new one to the range.
int CScrollBar::SetScrollPos(int pos)
{
    auto* b = qobject_cast<QScrollBar*>(m_p->widget.data());
    if (!b) return 0;
    int old = b->value();
    QSignalBlocker block(b);
    b->setValue(pos);
    b->setSliderPosition(b->value());
    return old;
}
int CScrollBar::GetScrollPos() const
{
    auto* b = qobject_cast<QScrollBar*>(m_p->widget.data());
    return b ? b->value() : 0;
}

BOOL CComboBox::Create(DWORD style, const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    auto* c = new QComboBox(pw);
    c->setEditable(false);
    // The height given for a combo box may include its drop-down list, so the box is capped: 200
    // becomes 40, while 24 stays 24. The list's length is set by SetDropHeight.
    c->setGeometry(r.left, r.top, r.right - r.left, std::min(r.bottom - r.top, 40));
    // activated comes from the user's choice, even of the item already selected, and not from
    // SetCurSel.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int) {
        CDialog* f = m_p->form;
        Dispatch g(f);
        OnSelChange();
    });
    SetWidgetWnd(c, this);
    m_p->widget = c;
    c->setVisible((style & WS_VISIBLE) != 0);
    m_hWnd = c;
    return TRUE;
}
void CComboBox::ResetContent()
{
    if (auto* c = qobject_cast<QComboBox*>(m_p->widget.data())) {
        QSignalBlocker b(c);
        c->clear();
    }
}
int CComboBox::AddString(const CString& s)
{
    auto* c = qobject_cast<QComboBox*>(m_p->widget.data());
    if (!c) return -1;
    QSignalBlocker b(c);
    c->addItem(ToQString(s));
    // Qt selects the first item added to an empty box. This undoes that, so nothing is selected
    // until SetCurSel or the user chooses.
    if (c->count() == 1) c->setCurrentIndex(-1);
    return c->count() - 1;
}
int CComboBox::SetCurSel(int i)
{
    auto* c = qobject_cast<QComboBox*>(m_p->widget.data());
    if (!c) return -1;
    QSignalBlocker b(c);
    // An index out of range clears the selection, and the call then returns -1.
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
    return c->currentIndex();
}
int CComboBox::GetCurSel() const
{
    auto* c = qobject_cast<QComboBox*>(m_p->widget.data());
    return c ? c->currentIndex() : -1;
}
int CComboBox::GetCount() const
{
    auto* c = qobject_cast<QComboBox*>(m_p->widget.data());
    return c ? c->count() : 0;
}
CString CComboBox::GetWindowText() const
{
    auto* c = qobject_cast<QComboBox*>(m_p->widget.data());
    return c ? FromQString(c->currentText()) : CString();
}
void CComboBox::SetDropHeight(int pixels)
{
    if (auto* c = qobject_cast<QComboBox*>(m_p->widget.data())) {
        // Qt takes a number of rows, not pixels, so a row is reckoned as the font height plus 4.
        // With a font 16 high, 120 pixels make 6 rows; a very small height still gives 1.
        int item = std::max(1, c->fontMetrics().height() + 4);
        int n = std::max(1, pixels / item);
        if (c->maxVisibleItems() != n) c->setMaxVisibleItems(n);
    }
}

namespace {
// Draws nothing but a frame while it has the focus, so the form's own picture shows through it.
// The focus events ask for the repaint that draws or removes the frame.
class FocusAreaWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus()) return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide lies half on either side of its line; moving the line in by 1 keeps the
        // whole frame inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
};
}  // namespace

// Gives a part of the form's drawn surface a Tab stop. It takes no style and is shown at once.
BOOL CFocusArea::Create(const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    auto* w = new FocusAreaWidget(pw);
    w->setFocusPolicy(Qt::StrongFocus);
    // Mouse events pass through to the widget below, so the form still gets the clicks made on
    // this area.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    SetWidgetWnd(w, this);
    m_p->widget = w;
    w->show();
    m_hWnd = w;
    return TRUE;
}
