/*
 * Draws the program's Windows-style device-context calls with QPainter, onto an image, a form's
 * back buffer, a printer document or a painter lent by a paint event. The context keeps pen,
 * brush, font, colours, modes and clips as plain values; a drawing method hands its arguments to
 * Record, then asks Prep for a painter with those values applied. Because nothing lasting is kept
 * in the painter, image contexts can close and reopen theirs freely, and g_openPainters lets one
 * context take over pixels another was painting. Printer contexts differ: their painter opens in
 * StartDoc and stays open until EndDoc, AbortDoc or destruction.
 */
#include "QtInternal.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace platform::detail;

// None is the state of a context not yet attached to a target: P gives it no painter, so drawing
// on it paints nothing.
enum class DCKind { None, Image, Window, Printer, External };

// The state behind a context. The painter is declared after the printer, so it is destroyed before
// the device it paints on.
struct CDC::Impl {
    DCKind kind = DCKind::None;
    // Not owned: it points into a CImage's data, a form's buffer or ownImage, so that image has to
    // outlive its use here.
    QImage* image = nullptr;       // Image, Window: the pixels drawn on
    CImage ownImage;               // Recording: its own image
    CDialog* window = nullptr;     // Window: the form whose back buffer this is
    QPainter* external = nullptr;  // External: the painter of a widget's paint event
    QRect externalRect;
    std::unique_ptr<QPrinter> printer;
    CString failAt;
    bool docStarted = false;
    int pagesStarted = 0;
    QPageLayout::Orientation docOrientation = QPageLayout::Portrait;  // as the print dialog left it
    QPainter painter;  // opened lazily on image targets, for the document on printers
    bool open = false;

    CPen pen{PS_SOLID, 1, 0};
    CBrush brush{0xFFFFFF};
    CFont font;
    // A deque, because push_back leaves the addresses of its elements valid; the pointers
    // SelectObject has handed out would dangle in a growing vector.
    std::deque<CPen> keptPens;  // states before selections (SelectObject returns one of them)
    std::deque<CBrush> keptBrushes;
    std::deque<CFont> keptFonts;
    COLORREF text = 0, bk = 0xFFFFFF;
    int bkMode = OPAQUE, rop = R2_COPYPEN, stretch = BLACKONWHITE;
    // The clip the program sets through IntersectClipRect and drops with SelectClipRgn. It is kept
    // apart from baseClip, the outer limit from a paint event or an overlay's area, so that
    // dropping it cannot widen drawing beyond that limit.
    std::optional<QRect> appClip;
    std::optional<QRegion> baseClip;
    QPoint cur;
    struct State {
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF text, bk;
        int bkMode, rop, stretch;
    };
    std::vector<State> saved;
    bool recording = false;
    std::vector<DCRecord> records;
    std::vector<DCRecord>* sink = &records;  // an overlay records into its target's list

    Impl() { font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial"); }
    ~Impl();
    QPaintDevice* Device();
    QPainter* P();
    QPainter* Prep(bool usePen, bool useBrush);
    void Close();
    void Record(const char* op, std::initializer_list<int> args, const CString& text = CString());
    QRect Bounds() const;
};

namespace {
// The image and window contexts whose painter is open now. P adds to it and Close removes; printer
// and external contexts are not entered.
std::vector<CDC::Impl*> g_openPainters;

// Turns the kept pen into a Qt pen. A width of 0 or less counts as 1. Such a thin pen is cosmetic,
// so it stays one device pixel wide even under a scaled painter, and has a flat cap, which LineTo
// relies on for leaving out the end pixel; wider pens get round caps and joins.
QPen MakePen(const CPen& p)
{
    if (p.m_null || p.m_style == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(ToQColor(p.m_colour));
    int w = std::max(1, p.m_width);
    pen.setWidth(w);
    if (w > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    }
    if (p.m_style == PS_DASH) pen.setStyle(Qt::DashLine);
    if (p.m_style == PS_DOT) pen.setStyle(Qt::DotLine);
    if (p.m_style == PS_DASHDOT) pen.setStyle(Qt::DashDotLine);
    return pen;
}
}  // namespace

CDC::Impl::~Impl() { Close(); }

QPaintDevice* CDC::Impl::Device()
{
    switch (kind) {
    case DCKind::Image:
    case DCKind::Window: return image;
    case DCKind::Printer: return printer.get();
    default: return nullptr;
    }
}

// The drawable area with its origin at (0, 0). For a printer only the size of the printable
// rectangle is taken, since its own offset is that of the margins on the paper.
QRect CDC::Impl::Bounds() const
{
    if (kind == DCKind::External) return externalRect;
    if (image) return image->rect();
    if (printer) return QRect(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    return QRect();
}

// Ends painting on an image so that its pixels can be read, copied or painted by another context.
// It may be called at any time: the next drawing call reopens the painter through P, and Prep
// applies the state again.
void CDC::Impl::Close()
{
    if (kind == DCKind::Printer) return;  // the document's painter lives until EndDoc
    if (open) {
        painter.end();
        open = false;
        g_openPainters.erase(std::remove(g_openPainters.begin(), g_openPainters.end(), this), g_openPainters.end());
    }
}

// Gives the painter to draw with, or null when there is nothing to draw on: no image, an empty
// one, or a printer whose document has not been started. Image painters are opened here on first
// use. The loop walks a copy of the list because Close erases from the list itself.
QPainter* CDC::Impl::P()
{
    if (kind == DCKind::External) return external;
    if (kind == DCKind::Printer) return open ? &painter : nullptr;
    if (!image || image->isNull()) return nullptr;
    if (!open) {
        // One painter per image at a time: another context on the same pixels gives its painter up.
        for (auto* other : std::vector<CDC::Impl*>(g_openPainters))
            if (other->image == image) other->Close();
        if (!painter.begin(image)) return nullptr;
        open = true;
        g_openPainters.push_back(this);
    }
    return &painter;
}

// Must be called anew by each drawing method: the painter may have been reopened since, or left
// with another clip, brush or composition mode by the last call. It sets all of these from the
// kept values, so methods may change the painter afterwards without undoing it.
QPainter* CDC::Impl::Prep(bool usePen, bool useBrush)
{
    QPainter* p = P();
    if (!p) return nullptr;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setPen(usePen ? MakePen(pen) : QPen(Qt::NoPen));
    if (useBrush && !brush.m_null)
        p->setBrush(ToQColor(brush.m_colour));
    else
        p->setBrush(Qt::NoBrush);
    // The raster operations work on existing pixels, as in XOR drawing where a second pass
    // restores the first. Printers are left out and keep the painter's normal mode.
    if (kind != DCKind::Printer) {
        switch (rop) {
        case R2_NOTXORPEN: p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
        case R2_XORPEN: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        default: p->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
        }
    }
    // Both clips apply together: drawing reaches only their intersection. With neither set,
    // clipping is switched off, or a clip left by an earlier call would go on applying.
    QRegion clip;
    bool hasClip = false;
    if (baseClip) {
        clip = *baseClip;
        hasClip = true;
    }
    if (appClip) {
        clip = hasClip ? clip.intersected(*appClip) : QRegion(*appClip);
        hasClip = true;
    }
    if (hasClip)
        p->setClipRegion(clip);
    else
        p->setClipping(false);
    return p;
}

// Notes one call together with the pen, brush, font and text state in force, so a test can check
// what was asked for without reading pixels. The entry goes to sink, which for an overlay is its
// target's list, keeping the calls of both in one order.
void CDC::Impl::Record(const char* op, std::initializer_list<int> args, const CString& t)
{
    if (!recording) return;
    DCRecord r;
    r.op = op;
    r.args = args;
    r.text = t;
    r.pen = pen.m_colour;
    r.nullPen = pen.m_null || pen.m_style == PS_NULL;
    r.penWidth = pen.m_width;
    r.brush = brush.m_colour;
    r.nullBrush = brush.m_null;
    r.textColour = text;
    r.fontHeight = font.m_height;
    r.fontWeight = font.m_weight;
    r.fontEscapement = font.m_escapement;
    r.face = font.m_face;
    r.bkMode = bkMode;
    sink->push_back(std::move(r));
}

namespace platform::detail {
// Iterates over a copy, since each Close removes its context from the list.
void CloseOpenPainters()
{
    for (auto* i : std::vector<CDC::Impl*>(g_openPainters)) i->Close();
}
// Keeps the address of the form's buffer, not a copy of the image, so a buffer assigned anew in
// the same place is the one drawn on.
void MakeWindowDC(CDC* dc, CDialog* d)
{
    dc->m_p->kind = DCKind::Window;
    dc->m_p->window = d;
    dc->m_p->image = &d->m_d->buffer;
}
void MakeExternalDC(CDC* dc, QPainter* painter, const QRect& device)
{
    dc->m_p->kind = DCKind::External;
    dc->m_p->external = painter;
    dc->m_p->externalRect = device;
}
void FlushWindowDC(CDC* dc) { dc->m_p->Close(); }
// Replaces the outer limit as a whole; a clip the program has set stays and is intersected with it
// in Prep.
void SetPaintClip(CDC* dc, const QRegion& r) { dc->m_p->baseClip = r; }
}  // namespace platform::detail

CDC::CDC() : m_p(std::make_unique<Impl>()) {}
// Close leaves printers alone, so a document still open is ended here, while the printer it paints
// on still exists.
CDC::~CDC()
{
    if (m_p->kind == DCKind::Printer && m_p->open) {
        m_p->painter.end();
        m_p->open = false;
    }
}

// Directs the context to the image's own pixels. The detach gives the image its pixels unshared
// first, so that drawing does not show in other QImage copies of it. The context keeps a pointer
// into the image, which must stay alive while it is drawn on.
BOOL CDC::CreateMemory(CImage& image)
{
    if (image.IsNull()) return FALSE;
    m_p->Close();
    m_p->kind = DCKind::Image;
    image.m_data->image.detach();
    m_p->image = &image.m_data->image;
    return TRUE;
}

// Sets up a context that draws on the target's surface but only inside the area. It starts with
// copies of the target's pen, brush, font, colours, background mode and stretch mode; later
// changes on either side do not reach the other. The raster operation and the current position are
// not taken over. The target must outlive the overlay, which borrows its surface and record list.
BOOL CDC::CreateOverlay(CDC* target, const RECT& area)
{
    if (!target) return FALSE;
    Impl& t = *target->m_p;
    m_p->Close();
    switch (t.kind) {
    case DCKind::Image:
    case DCKind::Window:
        m_p->kind = DCKind::Image;
        m_p->image = t.image;
        break;
    // A printer's document can have just one painter, so the overlay borrows it as an external
    // one. That painter exists only between StartDoc and the document's end, hence the refusal
    // when it is not open.
    case DCKind::Printer:
        if (!t.open) return FALSE;
        m_p->kind = DCKind::External;
        m_p->external = &t.painter;
        m_p->externalRect = t.Bounds();
        break;
    case DCKind::External:
        m_p->kind = DCKind::External;
        m_p->external = t.external;
        m_p->externalRect = t.externalRect;
        break;
    default: return FALSE;
    }
    m_p->pen = t.pen;
    m_p->brush = t.brush;
    m_p->font = t.font;
    m_p->text = t.text;
    m_p->bk = t.bk;
    m_p->bkMode = t.bkMode;
    m_p->stretch = t.stretch;
    // QRect built from two points includes both corners, while the area excludes its right and
    // bottom edges: an area from 10 to 20 becomes the pixels 10 to 19. The target's clips are cut
    // in now, so clips it sets later do not affect the overlay.
    QRegion clip(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
    if (t.baseClip) clip = clip.intersected(*t.baseClip);
    if (t.appClip) clip = clip.intersected(*t.appClip);
    m_p->baseClip = clip;
    m_p->recording = t.recording;
    m_p->sink = t.sink;
    m_bPrinting = target->m_bPrinting;
    return TRUE;
}

// Draws on a white image of its own and records the calls as well, so both the pixels and the list
// can be examined.
BOOL CDC::CreateRecording(int width, int height)
{
    m_p->ownImage.Create(width, height, 0xFFFFFF);
    CreateMemory(m_p->ownImage);
    m_p->recording = true;
    return TRUE;
}

const std::vector<DCRecord>& CDC::GetRecords() const { return m_p->records; }
void CDC::ClearRecords() { m_p->records.clear(); }
CImage* CDC::GetImage()
{
    // The painter is closed before the image is handed out, so that the pixels are finished and no
    // longer being painted.
    if (m_p->recording) {
        m_p->Close();
        return &m_p->ownImage;
    }
    return nullptr;
}

// A form's context reports the size of the screen, not of its buffer, and 96 dots per inch. A
// printer reports its printable area in its own pixels, and its resolution for the remaining
// indexes. Images and external painters report their bounds.
int CDC::GetDeviceCaps(int index) const
{
    if (m_p->kind == DCKind::Window) {
        SIZE s = platform::GetScreenSize();
        if (index == HORZRES) return s.cx;
        if (index == VERTRES) return s.cy;
        if (index == LOGPIXELSX || index == LOGPIXELSY) return 96;
        if (index == BITSPIXEL) return platform::ScreenDepth();
        return 0;
    }
    if (m_p->kind == DCKind::Printer) {
        QRect r = m_p->printer->pageLayout().paintRectPixels(m_p->printer->resolution());
        if (index == HORZRES) return r.width();
        if (index == VERTRES) return r.height();
        if (index == BITSPIXEL) return m_p->printer->depth();
        return m_p->printer->resolution();
    }
    QRect b = m_p->Bounds();
    if (index == HORZRES) return b.width();
    if (index == VERTRES) return b.height();
    if (index == BITSPIXEL) {
        if (m_p->image) return m_p->image->depth();
        return platform::ScreenDepth();
    }
    return 96;
}

namespace {
bool Same(const CPen& a, const CPen& b)
{
    return a.m_style == b.m_style && a.m_width == b.m_width && a.m_colour == b.m_colour && a.m_null == b.m_null;
}
bool Same(const CBrush& a, const CBrush& b) { return a.m_colour == b.m_colour && a.m_null == b.m_null; }
bool Same(const CFont& a, const CFont& b)
{
    return a.m_height == b.m_height && a.m_escapement == b.m_escapement && a.m_weight == b.m_weight &&
           a.m_italic == b.m_italic && a.m_pitchAndFamily == b.m_pitchAndFamily && a.m_face == b.m_face;
}
// The state before a selection, kept by the context, so that selecting the returned object restores it
// whatever became of the object selected before (or when the state came from a stock object). Equal
// states share one copy, so the list stays as short as the number of distinct states.
template <class T>
T* Keep(std::deque<T>& kept, const T& state)
{
    for (T& k : kept)
        if (Same(k, state)) return &k;
    kept.push_back(state);
    return &kept.back();
}
}  // namespace

// Returns the level to pass to RestoreDC, counted from 1. Clips and the current position are not
// part of what is saved.
int CDC::SaveDC()
{
    Impl& m = *m_p;
    m.saved.push_back({m.pen, m.brush, m.font, m.text, m.bk, m.bkMode, m.rop, m.stretch});
    return static_cast<int>(m.saved.size());
}

// A positive number is a level from SaveDC, a negative one counts back from the latest. With three
// states saved, -1 gives index 2 and 1 gives index 0, which also discards the two later ones.
// Going back too far, such as -5, wraps round to a huge unsigned index and is refused by the same
// test as a number too large.
BOOL CDC::RestoreDC(int saved)
{
    Impl& m = *m_p;
    size_t n = m.saved.size();
    size_t i = saved < 0 ? n + saved : static_cast<size_t>(saved) - 1;
    if (saved == 0 || i >= n) return FALSE;
    // Copied before the resize, which destroys the entry along with those above it.
    const Impl::State st = m.saved[i];
    m.saved.resize(i);
    m.pen = st.pen;
    m.brush = st.brush;
    m.font = st.font;
    m.text = st.text;
    m.bk = st.bk;
    m.bkMode = st.bkMode;
    m.rop = st.rop;
    m.stretch = st.stretch;
    return TRUE;
}

// The pen is copied into the context, so the caller may change or destroy it afterwards without
// effect here. Null selects nothing and just returns the present state. The returned pointer
// belongs to the context and is valid as long as it is.
CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = Keep(m_p->keptPens, m_p->pen);
    if (pen) m_p->pen = *pen;
    return old;
}
CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = Keep(m_p->keptBrushes, m_p->brush);
    if (brush) m_p->brush = *brush;
    return old;
}
CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = Keep(m_p->keptFonts, m_p->font);
    if (font) m_p->font = *font;
    return old;
}
// The null pen and null brush only set a flag and leave the other values standing; the coloured
// ones replace the whole object, which clears the flag of an earlier null one.
void CDC::SelectStockObject(int stock)
{
    switch (stock) {
    case NULL_PEN: m_p->pen.m_null = true; break;
    case BLACK_PEN: m_p->pen = CPen(PS_SOLID, 1, 0); break;
    case WHITE_PEN: m_p->pen = CPen(PS_SOLID, 1, 0xFFFFFF); break;
    case NULL_BRUSH: m_p->brush.m_null = true; break;
    case BLACK_BRUSH: m_p->brush = CBrush(0); break;
    case WHITE_BRUSH: m_p->brush = CBrush(0xFFFFFF); break;
    default: break;
    }
}
COLORREF CDC::SetTextColor(COLORREF c)
{
    // After the swap the parameter holds the former value, which is what the caller gets back to
    // restore later; the other setters work the same way.
    std::swap(c, m_p->text);
    return c;
}
COLORREF CDC::GetTextColor() const { return m_p->text; }
COLORREF CDC::SetBkColor(COLORREF c)
{
    std::swap(c, m_p->bk);
    return c;
}
int CDC::SetBkMode(int mode)
{
    std::swap(mode, m_p->bkMode);
    return mode;
}
int CDC::SetROP2(int mode)
{
    std::swap(mode, m_p->rop);
    return mode;
}
int CDC::SetStretchBltMode(int mode)
{
    std::swap(mode, m_p->stretch);
    return mode;
}
int CDC::GetStretchBltMode() const { return m_p->stretch; }

// Can only narrow the clip; SelectClipRgn is the way to widen it again. Right and bottom are
// excluded, so one is taken off for QRect's inclusive corners. The result is 2 even when nothing
// is left to draw in.
int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    QRect q(QPoint(l, t), QPoint(r - 1, b - 1));
    m_p->appClip = m_p->appClip ? m_p->appClip->intersected(q) : q;
    return 2;
}
// The argument is not looked at: the call removes the program's clip, while the outer limit in
// baseClip stays in force.
int CDC::SelectClipRgn(const void*)
{
    m_p->appClip.reset();
    return 2;
}
// Gives the smallest rectangle around what can be drawn on, so a clip of several pieces is
// reported by its bounding box. Left plus width turns Qt's inclusive right edge into the exclusive
// one of a RECT.
int CDC::GetClipBox(RECT* r) const
{
    QRect b = m_p->Bounds();
    if (m_p->baseClip) b = b.intersected(m_p->baseClip->boundingRect());
    if (m_p->appClip) b = b.intersected(*m_p->appClip);
    *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return 2;
}

// A printer context measures against the printer's resolution, so that extents are in the page's
// pixels; others use the screen's metrics.
static QFontMetrics Metrics(const CDC::Impl& p)
{
    QFont f = MakeQFont(p.font);
    if (p.kind == DCKind::Printer) return QFontMetrics(f, p.printer.get());
    return QFontMetrics(f);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    QFontMetrics m = Metrics(*m_p);
    // The text goes through the same conversion as in TextOut, Symbol mapping included, so the
    // width measured is that of the glyphs drawn.
    QString s = ToQString(text, IsSymbolFace(m_p->font));
    return CSize(m.horizontalAdvance(s), m.height());
}
int CDC::GetTextHeight() const { return Metrics(*m_p).height(); }
int CDC::GetTextAscent() const { return Metrics(*m_p).ascent(); }

void CDC::FillSolidRect(const RECT& r, COLORREF c)
{
    m_p->Record("FillRect", {r.left, r.top, r.right, r.bottom});
    // Record has noted the context's brush, but the fill uses the colour passed in, so the entry
    // just added is corrected. Without recording there may be no entry to change.
    if (m_p->recording) m_p->sink->back().brush = c;
    if (QPainter* p = m_p->Prep(false, false))
        if (r.right > r.left && r.bottom > r.top)
            p->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQColor(c));
}

int CDC::FillRect(const RECT& r, CBrush* brush)
{
    FillSolidRect(r, brush ? brush->m_colour : m_p->brush.m_colour);
    return 1;
}

// Right and bottom are excluded, and corners given in reverse are swapped after recording, so the
// record shows them as passed. Qt strokes an outline one pixel beyond the width it is given, hence
// the 1 taken off: for 0 to 10 a width of 9 is passed and the outline covers pixels 0 to 9.
BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    m_p->Record("Rectangle", {l, t, r, b});
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    QPainter* p = m_p->Prep(true, true);
    if (!p) return !m_p->recording ? FALSE : TRUE;
    bool nullPen = m_p->pen.m_null || m_p->pen.m_style == PS_NULL;
    if (nullPen) {
        // A rectangle without a pen fills one pixel less on the right and bottom.
        if (!m_p->brush.m_null && r - l > 1 && b - t > 1)
            p->fillRect(QRect(l, t, r - l - 1, b - t - 1), ToQColor(m_p->brush.m_colour));
        return TRUE;
    }
    if (r - l < 1 || b - t < 1) return TRUE;
    // The half pixel puts the centre line of a wide pen in the middle of the edge pixels, so the
    // stroke spreads evenly to both sides.
    int w = std::max(1, m_p->pen.m_width);
    if (w == 1)
        p->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    else
        p->drawRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    m_p->Record("Ellipse", {l, t, r, b});
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (QPainter* p = m_p->Prep(true, true)) {
        // Prep has switched smoothing off; it comes back for printers only, so on images the edge
        // pixels keep the exact pen and brush colours.
        p->setRenderHint(QPainter::Antialiasing, m_p->kind == DCKind::Printer);
        p->drawEllipse(QRectF(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1)));
    }
    return TRUE;
}

// The angle, on the ellipse's own parameter, of the ray from the centre through (x, y), counter-clockwise.
static double ParamAngle(const QRectF& box, int x, int y)
{
    double cx = box.center().x(), cy = box.center().y();
    // The lower limit avoids a division by zero for a box without width or height.
    double a = std::max(1e-9, box.width() / 2), b = std::max(1e-9, box.height() / 2);
    // The y difference is negated because device y grows downwards. Dividing by the half axes
    // makes the ellipse a circle: in a box 20 wide and 10 high the point straight above the centre
    // gives 90 degrees.
    return std::atan2(-(y - cy) / b, (x - cx) / a) * 180.0 / M_PI;
}

// Shared by Arc and Chord: both run counter-clockwise from the ray through the first point to the
// ray through the second. The points give directions only and need not lie on the ellipse.
static BOOL ArcPath(CDC::Impl& m, bool chord, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    QPainter* p = m.Prep(true, chord);
    if (!p) return TRUE;
    QRectF box(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
    double a1 = ParamAngle(box, x1, y1), a2 = ParamAngle(box, x2, y2);
    double sweep = a2 - a1;
    // Keeps the direction counter-clockwise: from 90 to 0 degrees the difference of -90 becomes a
    // sweep of 270. Equal angles give 360, the whole ellipse.
    if (sweep <= 0) sweep += 360;
    QPainterPath path;
    path.arcMoveTo(box, a1);
    path.arcTo(box, a1, sweep);
    // Closing the path adds the straight line back to the start, and the brush set by Prep fills
    // the inside.
    if (chord) {
        path.closeSubpath();
        p->drawPath(path);
    } else {
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
    return TRUE;
}

BOOL CDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    m_p->Record("Chord", {l, t, r, b, x1, y1, x2, y2});
    return ArcPath(*m_p, true, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    m_p->Record("Arc", {l, t, r, b, x1, y1, x2, y2});
    return ArcPath(*m_p, false, l, t, r, b, x1, y1, x2, y2);
}

static void RecordPoints(CDC::Impl& m, const char* op, const POINT* pts, int n)
{
    if (!m.recording) return;
    // The number of points is known only at run time, so the entry is made without arguments and
    // the coordinates are appended to it as x, y pairs.
    m.Record(op, {});
    for (int i = 0; i < n; ++i) {
        m.sink->back().args.push_back(pts[i].x);
        m.sink->back().args.push_back(pts[i].y);
    }
}

// The call is recorded even when it is refused for having fewer than two points. Where the outline
// crosses itself, the odd-even rule leaves areas enclosed twice unfilled.
BOOL CDC::Polygon(const POINT* pts, int n)
{
    RecordPoints(*m_p, "Polygon", pts, n);
    if (n < 2) return FALSE;
    if (QPainter* p = m_p->Prep(true, true)) {
        QPolygon poly;
        for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
        p->drawPolygon(poly, Qt::OddEvenFill);
    }
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n)
{
    RecordPoints(*m_p, "Polyline", pts, n);
    if (n < 2) return FALSE;
    if (QPainter* p = m_p->Prep(true, false)) {
        QPolygon poly;
        for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
        p->drawPolyline(poly);
    }
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old(m_p->cur.x(), m_p->cur.y());
    m_p->cur = QPoint(x, y);
    return old;
}

// Draws from the current position and makes the end point the new one, even when there is no
// painter, so a chain of calls stays connected in the records too.
BOOL CDC::LineTo(int x, int y)
{
    m_p->Record("LineTo", {m_p->cur.x(), m_p->cur.y(), x, y});
    if (QPainter* p = m_p->Prep(true, false)) {
        QPointF from = m_p->cur, to(x, y);
        // A one-pixel pen leaves out the end pixel, as the program expects of a line. Qt's flat cap leaves
        // out the pixel at the larger coordinate of the main axis: a line running towards smaller ones is
        // moved one step back along itself, so that its start pixel is drawn and its end pixel is not.
        if (m_p->pen.m_width <= 1) {
            const double dx = to.x() - from.x(), dy = to.y() - from.y();
            const double major = std::max(std::abs(dx), std::abs(dy));
            if (major > 0 && (std::abs(dx) >= std::abs(dy) ? dx < 0 : dy < 0)) {
                // One pixel along the main axis and the matching fraction on the other, so the
                // slope is kept. From (10, 5) to (4, 5) the step is (1, 0) and the line drawn runs
                // from 11 to 5: with the larger end left out, pixels 5 to 10 appear, the start
                // included and 4 not.
                const QPointF back(-dx / major, -dy / major);
                from += back;
                to += back;
            }
        }
        p->drawLine(from, to);
    }
    m_p->cur = QPoint(x, y);
    return TRUE;
}

// Builds the 3D border from up to two nested frames, one pixel each: the outer at the rectangle's
// edge, the inner one pixel further in. If both raised and sunken are asked for in a frame, raised
// wins.
BOOL CDC::DrawEdge(RECT* rc, UINT edge, UINT flags)
{
    m_p->Record("DrawEdge", {rc->left, rc->top, rc->right, rc->bottom, static_cast<int>(edge)});
    QPainter* p = m_p->Prep(false, false);
    if (!p) return TRUE;
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), light = GetSysColor(COLOR_3DLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    auto band = [&](int inset, COLORREF tl, COLORREF br) {
        // The far edges are excluded from the rectangle: for 0 to 10 the outer frame runs from 0
        // to 9 and the inner from 1 to 8. A rectangle too small for a frame gets none.
        int l = rc->left + inset, t = rc->top + inset, r = rc->right - 1 - inset, b = rc->bottom - 1 - inset;
        if (r < l || b < t) return;
        p->setPen(QPen(ToQColor(tl), 1));
        if (flags & BF_TOP) p->drawLine(l, t, r, t);
        if (flags & BF_LEFT) p->drawLine(l, t, l, b);
        // Bottom and right come second, so the corners they share with the top and left lines end
        // up in their colour.
        p->setPen(QPen(ToQColor(br), 1));
        if (flags & BF_BOTTOM) p->drawLine(l, b, r, b);
        if (flags & BF_RIGHT) p->drawLine(r, t, r, b);
    };
    if (edge & BDR_RAISEDOUTER)
        band(0, light, dark);
    else if (edge & BDR_SUNKENOUTER)
        band(0, shadow, hi);
    if (edge & BDR_RAISEDINNER)
        band(1, hi, shadow);
    else if (edge & BDR_SUNKENINNER)
        band(1, dark, light);
    return TRUE;
}

// Takes (x, y) as the top left of the text and adds the ascent, because Qt places text by its
// baseline. The callers have already painted the background of unrotated text; for rotated text it
// is filled here, where the rotation applies to it too.
static void DrawTextAt(CDC::Impl& m, QPainter* p, int x, int y, const QString& s, const QFontMetrics& fm)
{
    p->setFont(MakeQFont(m.font));
    p->setPen(ToQColor(m.text));
    if (m.font.m_escapement != 0) {
        p->save();
        p->translate(x, y);
        // Escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise for
        // positive angles: 900 becomes -90 and the text reads upwards.
        p->rotate(-m.font.m_escapement / 10.0);
        if (m.bkMode == OPAQUE) p->fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), ToQColor(m.bk));
        p->drawText(QPoint(0, fm.ascent()), s);
        p->restore();
        return;
    }
    p->drawText(QPoint(x, y + fm.ascent()), s);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    m_p->Record("TextOut", {x, y}, text);
    QPainter* p = m_p->Prep(false, false);
    if (!p) return TRUE;
    QString s = ToQString(text, IsSymbolFace(m_p->font));
    QFontMetrics fm = Metrics(*m_p);
    // The background has to go down before the glyphs, or it would cover them.
    if (m_p->bkMode == OPAQUE && m_p->font.m_escapement == 0)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_p->bk));
    DrawTextAt(*m_p, p, x, y, s, fm);
    return TRUE;
}

// Recorded as a plain TextOut; the rectangle and the options do not appear in the record.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text)
{
    m_p->Record("TextOut", {x, y}, text);
    QPainter* p = m_p->Prep(false, false);
    if (!p) return TRUE;
    QString s = ToQString(text, IsSymbolFace(m_p->font));
    QFontMetrics fm = Metrics(*m_p);
    if (rect && (options & ETO_CLIPPED)) {
        QRect c(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        // Narrows the clip that Prep has set, or becomes the clip if there is none. It holds for
        // this call only, since the next Prep sets the clip afresh.
        p->setClipRect(c, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (rect && (options & ETO_OPAQUE))
        p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                    ToQColor(m_p->bk));
    else if (m_p->bkMode == OPAQUE && m_p->font.m_escapement == 0)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_p->bk));
    DrawTextAt(*m_p, p, x, y, s, fm);
    return TRUE;
}

// Checks the mode, the counts and the vertex numbers before recording or painting, so a refused
// call leaves neither a record nor a half-painted area.
BOOL CDC::GradientFill(const TRIVERTEX* vertices, int vertexCount, const GRADIENT_TRIANGLE* triangles,
                       int triangleCount, UINT mode)
{
    if (mode != GRADIENT_FILL_TRIANGLE || vertexCount < 0 || triangleCount < 0 || (vertexCount > 0 && !vertices) ||
        (triangleCount > 0 && !triangles))
        return FALSE;
    for (int i = 0; i < triangleCount; ++i) {
        const GRADIENT_TRIANGLE& t = triangles[i];
        // The comparison is unsigned; the count is known not to be negative by now, so the cast
        // keeps its value.
        if (t.Vertex1 >= UINT(vertexCount) || t.Vertex2 >= UINT(vertexCount) || t.Vertex3 >= UINT(vertexCount))
            return FALSE;
    }
    if (m_p->recording) {
        m_p->Record("GradientFill", {vertexCount, triangleCount});
        // The list holds the two counts, then six numbers per vertex and three per triangle: three
        // vertices and one triangle make 2 + 18 + 3 = 23.
        std::vector<int>& a = m_p->sink->back().args;
        for (int i = 0; i < vertexCount; ++i) {
            const TRIVERTEX& v = vertices[i];
            a.insert(a.end(), {v.x, v.y, v.Red, v.Green, v.Blue, v.Alpha});
        }
        for (int i = 0; i < triangleCount; ++i) {
            const GRADIENT_TRIANGLE& t = triangles[i];
            a.insert(a.end(), {int(t.Vertex1), int(t.Vertex2), int(t.Vertex3)});
        }
    }
    QPainter* p = m_p->Prep(false, false);
    if (!p || triangleCount == 0) return TRUE;
    // Limits the work to pixels that can show: the surface, cut down to the bounding box of the
    // clip.
    QRect area = m_p->Bounds();
    if (p->hasClipping()) area = area.intersected(p->clipBoundingRect().toAlignedRect());
    // Replaces a raster operation Prep may have set, so the gradient's colours are painted over
    // the surface and not combined with it.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintGradientTriangles(p, area, vertices, triangles, triangleCount);
    return TRUE;
}

// Cuts the source part out, scales it to the target size and then paints it. Empty images and
// sizes of zero or less are refused, but only after the call is recorded; negative sizes do not
// mirror.
BOOL CDC::DrawImage(const CImage& image, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                    bool transparentWhite)
{
    m_p->Record("Blt", {dx, dy, dw, dh, sx, sy, sw, sh, transparentWhite ? 1 : 0});
    if (image.IsNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return FALSE;
    QPainter* p = m_p->Prep(false, false);
    if (!p) return TRUE;
    const QImage& src = image.m_data->image;
    bool smooth = m_p->stretch == HALFTONE;
    // A printer page scales the painter: half-tone asks for a smooth resampling there too.
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    QImage part = src.copy(sx, sy, sw, sh);
    if (part.size() != QSize(dw, dh))
        part = part.scaled(dw, dh, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // White is made transparent after scaling, so only pixels still exactly white disappear;
    // smooth scaling can leave nearly white ones at the edges, and these are painted.
    if (transparentWhite) {
        // The loop below reads each pixel as 32 bits and needs an alpha channel to clear, which
        // the source's format may not have.
        part = part.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
        }
    }
    p->drawImage(QPoint(dx, dy), part);
    return TRUE;
}

// Works only from a source that has an image, so printer and external contexts are refused. The
// source's painter is closed before its pixels are shared with the temporary image. DrawImage
// copies the part out before painting, so overlapping areas of one surface do not disturb each
// other.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy)
{
    if (!src || !src->m_p->image) return FALSE;
    src->m_p->Close();
    CImage tmp;
    tmp.m_data->image = *src->m_p->image;
    return DrawImage(tmp, x, y, w, h, sx, sy, w, h, false);
}

// Opens the painter for the whole document; until then drawing calls on the printer context paint
// nothing. Returns -1 for other contexts, a document already started, or a painter that cannot
// begin.
int CDC::StartDoc(const CString& name)
{
    if (m_p->kind != DCKind::Printer || m_p->docStarted) return -1;
    if (m_p->failAt == "StartDoc") return -1;
    m_p->printer->setDocName(ToQString(name));
    // Remembered before any page is turned, so that TurnPages can go back to the orientation
    // chosen for the document.
    m_p->docOrientation = m_p->printer->pageLayout().orientation();
    if (!m_p->painter.begin(m_p->printer.get())) return -1;
    m_p->open = true;
    m_p->docStarted = true;
    return 1;
}
int CDC::StartPage()
{
    if (!m_p->docStarted) return -1;
    if (m_p->failAt == "StartPage") return -1;
    // Starting the painter has already begun the first page, so only later pages ask the printer
    // for a new one; otherwise the document would open with a blank page.
    if (m_p->pagesStarted++ > 0 && !m_p->printer->newPage()) return -1;
    return 1;
}
// Does not advance the paper: the change of page happens in the next StartPage, so no empty page
// follows the last one.
int CDC::EndPage()
{
    if (!m_p->docStarted) return -1;
    if (m_p->failAt == "EndPage") return -1;
    return 1;
}
int CDC::EndDoc()
{
    if (!m_p->docStarted) return -1;
    m_p->painter.end();
    m_p->open = false;
    m_p->docStarted = false;
    return 1;
}
// The job is cancelled while the painter is still active; ending the painter first would complete
// the document as EndDoc does.
int CDC::AbortDoc()
{
    if (!m_p->docStarted) return -1;
    m_p->printer->abort();
    m_p->painter.end();
    m_p->open = false;
    m_p->docStarted = false;
    return 1;
}

// False means back to the document's own orientation, not to portrait: in a document started in
// landscape it keeps landscape. Call it before StartPage, as the page already begun keeps its
// layout. Returns false when the orientation wanted cannot be had.
bool CDC::TurnPages(bool landscape)
{
    if (m_p->kind != DCKind::Printer || !m_p->docStarted) return false;
    QPrinter& printer = *m_p->printer;
    const QPageLayout::Orientation wanted = landscape ? QPageLayout::Landscape : m_p->docOrientation;
    if (printer.pageLayout().orientation() == wanted) return true;
    // Only the PDF engine (files, and the print system's jobs on this platform) takes a new page layout
    // in the middle of a document; the next page started has it.
    QPaintEngine* engine = printer.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf) return false;
    return printer.setPageOrientation(wanted);
}

// Returns the reason printing cannot work in words for the user, or an empty text when none is
// found. It only looks and starts nothing.
CString CDC::GetPrintProblem() const
{
    if (m_p->kind != DCKind::Printer || !m_p->printer) return CString();
    const QPrinter& printer = *m_p->printer;
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
    const CString useFile =
        "No printer is installed: choose \"Print to File (PDF)\" in the print dialog to print to a file";
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Without printers the toolkit turns a printer's document into a file's, with no file named.
        const QString file = printer.outputFileName();
        if (file.isEmpty()) return noPrinter ? useFile : CString("No file was given to print to");
        // A file that does not exist yet is acceptable as long as its folder can be written to; a
        // folder's name, or an existing file that is write-protected, is not.
        QFileInfo info(file);
        if (info.isDir() || (info.exists() && !info.isWritable()) || !QFileInfo(info.absolutePath()).isWritable())
            return "The file " + FromQString(QDir::toNativeSeparators(info.absoluteFilePath())) + " cannot be written";
        return CString();
    }
    // Tested before the printer's name, since without printers the advice to print to a file helps
    // more than a message that one is missing.
    if (noPrinter) return useFile;
    if (!QPrinterInfo::availablePrinterNames().contains(printer.printerName()))
        return "The printer " + FromQString(printer.printerName()) + " is not installed";
    return CString();
}

namespace platform::detail {
// Takes over the printer, which then lives as long as the context. No painter is opened yet; that
// is left to StartDoc.
void MakePrinterDC(CDC* dc, std::unique_ptr<QPrinter> printer, const CString& failAt)
{
    dc->m_p->kind = DCKind::Printer;
    dc->m_p->printer = std::move(printer);
    dc->m_p->failAt = failAt;
    dc->m_bPrinting = TRUE;
}
}  // namespace platform::detail

CWindowDC::CWindowDC(CWnd* wnd)
{
    // For a window that is not a dialog, or a dialog without its inner data, the context keeps no
    // target and its drawing calls paint nothing.
    auto* d = dynamic_cast<CDialog*>(wnd);
    if (d && d->m_d) MakeWindowDC(this, d);
}
CWindowDC::~CWindowDC()
{
    // The painter is ended first so that the buffer is complete and free when FlushSurface gets
    // the form. The form must therefore still exist when this context goes away.
    if (m_p->kind == DCKind::Window && m_p->window) {
        FlushWindowDC(this);
        FlushSurface(m_p->window);
    }
}
