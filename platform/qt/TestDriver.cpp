#include "TestDriver.h"

#include "QtInternal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace platform::detail;

namespace platform::test {

static QWidget* W(CWnd* c) { return c && c->m_p ? c->m_p->widget.data() : nullptr; }
static QWidget* S(CDialog* f) { return f && f->m_d ? f->m_d->surface.data() : nullptr; }
static Qt::KeyboardModifiers Mods(UINT m)
{
    Qt::KeyboardModifiers k;
    if (m & MK_SHIFT) k |= Qt::ShiftModifier;
    if (m & MK_CONTROL) k |= Qt::ControlModifier;
    return k;
}
static Qt::MouseButton B(int b)
{
    return b == 2 ? Qt::RightButton : b == 3 ? Qt::MiddleButton : b == 4 ? Qt::BackButton : Qt::LeftButton;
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
    QTest::mouseClick(w, Qt::LeftButton, {}, c);
    QTest::mouseDClick(w, Qt::LeftButton, {}, c);
    QTest::mouseRelease(w, Qt::LeftButton, {}, c);
}
void TypeText(CWnd* edit, const CString& text)
{
    if (QWidget* w = W(edit)) {
        w->setFocus();
        QTest::keyClicks(w, ToQString(text));
    }
}
void KeyPress(CWnd* target, UINT vk)
{
    QWidget* w = nullptr;
    if (auto* d = dynamic_cast<CDialog*>(target))
        w = S(d);
    else
        w = W(target);
    if (!w) return;
    w->setFocus();
    Qt::Key k = Qt::Key_unknown;
    switch (vk) {
    case VK_TAB: k = Qt::Key_Tab; break;
    case VK_RETURN: k = Qt::Key_Return; break;
    case VK_ESCAPE: k = Qt::Key_Escape; break;
    case VK_UP: k = Qt::Key_Up; break;
    case VK_DOWN: k = Qt::Key_Down; break;
    case VK_DELETE: k = Qt::Key_Delete; break;
    case VK_BACK: k = Qt::Key_Backspace; break;
    case VK_END: k = Qt::Key_End; break;
    case VK_F1: k = Qt::Key_F1; break;
    case VK_F5: k = Qt::Key_F5; break;
    case VK_F6: k = Qt::Key_F6; break;
    default: return;
    }
    QTest::keyClick(w, k);
}
void SelectEntry(CComboBox* combo, int index)
{
    auto* c = qobject_cast<QComboBox*>(W(combo));
    if (!c) return;
    c->setCurrentIndex(index);
    emit c->activated(index);
}
void Scroll(CScrollBar* bar, UINT code, int pos)
{
    auto* b = qobject_cast<QScrollBar*>(W(bar));
    if (!b) return;
    switch (code) {
    case SB_LINEDOWN: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_LINEUP: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_PAGEDOWN: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_PAGEUP: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_TOP: b->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: b->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBTRACK:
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
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), B(b), B(b), {});
    QApplication::sendEvent(s, &e);
}
void MouseMove(CDialog* f, int x, int y, UINT buttons)
{
    QWidget* s = S(f);
    if (!s) return;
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
    QWheelEvent e(QPointF(x, y), s->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
}
void CloseBox(CDialog* f)
{
    if (f && f->m_d && f->m_d->top) f->m_d->top->close();
}
void MenuCommand(CDialog* f, int id)
{
    if (!f || !f->m_d || !f->m_d->menu) return;
    for (QAction* a : f->m_d->menu->actions())
        if (a->data().toInt() == id) {
            a->trigger();
            return;
        }
}
std::vector<std::pair<int, CString>> MenuItems(CDialog* f)
{
    std::vector<std::pair<int, CString>> items;
    if (f && f->m_d && f->m_d->menu)
        for (QAction* a : f->m_d->menu->actions()) items.push_back({a->data().toInt(), FromQString(a->text())});
    return items;
}
void WatchForStrayDialogs(int graceMs, std::function<void(const CString& text)> onStray)
{
    platform::InitGui();
    static QPointer<QTimer> timer;
    delete timer;
    if (!onStray) return;
    timer = new QTimer(qApp);
    auto seen = std::make_shared<std::vector<std::pair<QPointer<QDialog>, qint64>>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible()) continue;
            auto it = std::find_if(seen->begin(), seen->end(), [d](const auto& e) { return e.first == d; });
            if (it == seen->end()) {
                seen->push_back({d, clock->elapsed()});
                continue;
            }
            if (clock->elapsed() - it->second < graceMs) continue;
            QString text = d->windowTitle();
            for (QLabel* l : d->findChildren<QLabel*>())
                if (!l->text().isEmpty()) text += " | " + l->text();
            seen->erase(it);
            onStray(FromQString(text));
            d->reject();
        }
        seen->erase(std::remove_if(seen->begin(), seen->end(), [](const auto& e) { return !e.first; }), seen->end());
    });
    timer->start(100);
}

void Later(int ms, std::function<void()> fn)
{
    platform::InitGui();
    QTimer::singleShot(ms, qApp, std::move(fn));
}
COLORREF Background(CWnd* control)
{
    QWidget* w = W(control);
    return w ? FromQColor(w->palette().color(QPalette::Active, QPalette::Base)) : 0xFFFFFFFF;
}
bool HasFocus(CWnd* control)
{
    QWidget* w = W(control);
    return w && QApplication::focusWidget() == w;
}

bool GrabWindow(CDialog* f, CImage& out)
{
    if (!f || !f->m_d || !f->m_d->top) return false;
    out.m_data->image = f->m_d->top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !out.IsNull();
}

}  // namespace platform::test
