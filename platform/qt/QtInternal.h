// Private to the Qt layer: the Qt objects behind the windows, contexts and images.
#pragma once

#include "App.h"
#include "DC.h"
#include "Gdi.h"
#include "Wnd.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>

struct CImage::Data {
    QImage image;
};

struct CWnd::Impl {
    QPointer<QWidget> widget;
    CDialog* form = nullptr;  // the form window a control belongs to (the form itself for a dialog)
    RECT outer{};             // the outer rectangle last requested
    bool platformColours = false;
    QString keptText;  // an edit's text before the user's change (a multi-line one with bare line breaks)
};

// What making any control starts with: a parent that has a window, the earlier window dropped, and the
// control's parent, id and form noted. Returns the widget to make the control in (null: no parent window).
struct CWndAccess {
    static QWidget* BeginControl(CWnd* self, CWnd* parent, int id);
};

class QMouseEvent;
class QWheelEvent;
class QCloseEvent;

// The client area of a form window: shows the back buffer and hands the mouse to the form.
class Surface : public QWidget {
public:
    Surface(CDialog* d, QWidget* parent);
    CDialog* dlg;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Mouse(QMouseEvent* e, int button, bool dbl);
};

// The top-level window of a form: menu bar and surface; the close box goes to the form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(CDialog* d);
    CDialog* dlg;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

struct CDialog::DialogImpl {
    QPointer<FormWindow> top;
    QPointer<Surface> surface;
    QPointer<QMenuBar> menu;
    QImage buffer;
    QRegion pending;
    bool pendingErase = false;
    bool paintPosted = false;
    QEventLoop* loop = nullptr;
    int depth = 0;  // handlers of this window running now
    bool pendingDelete = false;
    bool hiddenInInit = false;
    bool initialising = false;
    QPointer<QButtonGroup> radioGroup;
    std::map<UINT_PTR, QTimer*> timers;
    CDialog* owner = nullptr;  // disabled while this one runs modally
};

namespace platform::detail {

// Keeps a window's handler depth while it runs, and deletes a window whose deletion was asked for once
// the outermost handler has returned.
class Dispatch {
public:
    explicit Dispatch(CDialog* d);
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    CDialog* m_d;
};

CDialog* CurrentDispatchForm();
CDialog* InnermostModalForm();  // the form whose modal loop runs now, or null
int DocumentOpenersRunning();   // desktop openers past OpenDocument's wait whose answer is still due
void CloseOpenPainters();       // before any nested event loop
QString ToQString(const CString& s, bool symbolFace = false);
CString FromQString(const QString& s);  // a character Windows-1252 lacks becomes '?'
// Keeps such a character for a message to quote (see kForeignMark).
CString FromQStringAsTyped(const QString& s);
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
QFont MakeQFont(const CFont& f);
bool IsSymbolFace(const CFont& f);
CWnd* WndFromWidget(QWidget* w);
void SetWidgetWnd(QWidget* w, CWnd* wnd);
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
void PaintPending(CDialog* d);   // the queued paint of a form window
void LayoutForm(CDialog* d);     // places the menu and surface in the top-level window
QWidget* ClientWidget(CWnd* w);  // the widget children are placed in (a form's surface)
void MakeWindowDC(CDC* dc, CDialog* d);
void MakeExternalDC(CDC* dc, QPainter* painter, const QRect& device);
void FlushWindowDC(CDC* dc);
void FlushSurface(CDialog* d);  // shows the back buffer on the screen at once
void SetPaintClip(CDC* dc, const QRegion& r);
// Paints the triangles into images of the area's pixels (in bands) and draws them with the painter.
void PaintGradientTriangles(QPainter* painter, const QRect& area, const TRIVERTEX* vertices,
                            const GRADIENT_TRIANGLE* triangles, int triangleCount);
void MakePrinterDC(CDC* dc, std::unique_ptr<QPrinter> printer, const CString& failAt);

}  // namespace platform::detail
