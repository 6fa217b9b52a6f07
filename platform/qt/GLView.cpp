/*
 * Gives a form a child window that draws with OpenGL where a compatibility context can be made and
 * shows one flat colour elsewhere. Create chooses the widget kind from a probe whose answer is
 * kept, and both kinds hold a plain pointer to their owner, through which mouse events and
 * painting reach it. A frame goes from Render through the toolkit's paint to OnRenderGL, so Render
 * itself draws nothing.
 */
#include "GLView.h"

#include "QtInternal.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QWheelEvent>

using namespace platform::detail;

namespace {
QSurfaceFormat ViewFormat()
{
    // The probe and the real widget both ask for this format, so the probe's answer holds for the
    // widget too.
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(8);
    f.setDepthBufferSize(16);
    f.setStencilBufferSize(0);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return f;
}

// The mouse of a view: moves to the view's owner, the wheel to the form, as the form moves every view.
template <class Base>
class ViewWidget : public Base {
public:
    // Without mouse tracking Qt sends moves only while a button is held.
    ViewWidget(CGLWnd* owner, QWidget* parent) : Base(parent), m_owner(owner) { this->setMouseTracking(true); }
    CGLWnd* m_owner;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_owner) return;
        CDialog* f = m_owner->m_p->form;
        Dispatch g(f);
        QPoint p = e->position().toPoint();
        m_owner->OnMouseMove(MouseFlags(e->buttons(), e->modifiers()), p.x(), p.y());
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!m_owner) return;
        CDialog* f = m_owner->m_p->form;
        if (!f) return;
        Dispatch g(f);
        // The form gets screen coordinates here, while OnMouseMove gets the view's own.
        QPoint gp = e->globalPosition().toPoint();
        // Qt counts the wheel in eighths of a degree: a usual notch of 15 degrees gives 120, the
        // same as a Windows wheel step.
        f->OnMouseWheel(MouseFlags(e->buttons(), e->modifiers()), static_cast<short>(e->angleDelta().y()),
                        CPoint(gp.x(), gp.y()));
    }
};

class GLWidget : public ViewWidget<QOpenGLWidget> {
public:
    using ViewWidget::ViewWidget;

protected:
    void paintGL() override
    {
        if (!m_owner) return;
        CDialog* f = m_owner->m_p->form;
        Dispatch g(f);
        m_owner->OnRenderGL(width(), height());
    }
};

class PlainWidget : public ViewWidget<QWidget> {
public:
    using ViewWidget::ViewWidget;
    QColor colour = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), colour);
    }
};
}  // namespace

bool CGLWnd::ContextAvailable()
{
    // Runs on the first call only, so that call must come after the application object exists;
    // otherwise false stays the answer.
    static const bool available = [] {
        if (!QGuiApplication::instance()) return false;
        const QString name = QGuiApplication::platformName();
        if (name == "offscreen" || name == "minimal") return false;
        QOpenGLContext context;
        context.setFormat(ViewFormat());
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        // The driver may grant another profile than the one asked for, and a core profile has no
        // fixed-function pipeline.
        const bool fixedFunction = context.format().profile() != QSurfaceFormat::CoreProfile;
        context.doneCurrent();
        return fixedFunction;
    }();
    return available;
}

CGLWnd::~CGLWnd()
{
    // The widget goes later than this object: it must not call back into it meanwhile.
    if (auto* gl = dynamic_cast<GLWidget*>(m_p->widget.data())) gl->m_owner = nullptr;
    if (auto* plain = dynamic_cast<PlainWidget*>(m_p->widget.data())) plain->m_owner = nullptr;
}

BOOL CGLWnd::Create(const RECT& r, CWnd* parent, int id)
{
    QWidget* pw = CWndAccess::BeginControl(this, parent, id);
    if (!pw) return FALSE;
    QWidget* w = nullptr;
    m_bGL = ContextAvailable();
    if (m_bGL) {
        auto* gl = new GLWidget(this, pw);
        // Must be set before the widget is first shown, because its context is made then.
        gl->setFormat(ViewFormat());
        w = gl;
    } else {
        auto* plain = new PlainWidget(this, pw);
        plain->colour = ToQColor(m_crClear);
        w = plain;
    }
    // A reversed rectangle becomes empty: left 10 and right 4 give width 0, not -6.
    w->setGeometry(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    SetWidgetWnd(w, this);
    m_p->widget = w;
    w->setVisible(true);
    m_hWnd = w;
    return TRUE;
}

void CGLWnd::SetClearColour(COLORREF c)
{
    // Kept even without a widget, since Create reads it for the plain one.
    m_crClear = c;
    if (auto* plain = dynamic_cast<PlainWidget*>(m_p->widget.data()); plain && plain->colour != ToQColor(c)) {
        plain->colour = ToQColor(c);
        plain->update();
    }
}

void CGLWnd::Render()
{
    // Only schedules a paint, so several calls before the next one give a single frame.
    if (QWidget* w = m_p->widget.data()) w->update();
}

bool CGLWnd::GrabFrame(CImage& out)
{
    QWidget* w = m_p->widget.data();
    if (!w) return false;
    QImage img;
    if (auto* gl = dynamic_cast<GLWidget*>(w))
        img = gl->grabFramebuffer();
    else
        img = w->grab().toImage();
    if (img.isNull()) return false;
    out.Create(img.width(), img.height());
    // Replaces the blank image just made; RGB32 drops the alpha and matches what CImage::Load
    // holds.
    out.m_data->image = img.convertToFormat(QImage::Format_RGB32);
    return true;
}
