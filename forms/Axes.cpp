/*
 * Chooses tidy axis ranges and paints the grid, ticks, labels and titles of a plot around a data
 * rectangle. A caller first scales its range, linearly or to whole decades, and then passes the
 * resulting minimum, maximum and division count to the painters, which trust them to agree. The
 * painters turn each division into a pixel position and a value, and the formatting functions turn
 * the value into text. Only the reason of a failed scaling outlives a call; pens and fonts are put
 * back before a painter returns.
 */
#include "Axes.h"

#include "DrawingHelpers.h"

#include <algorithm>
#include <cmath>

namespace {
// A successful scaling does not clear this, so it means something only right after a call that
// returned 0.
CString g_sScaleError;

// More divisions than this are not lines a person can tell apart: such a grid or axis is left undrawn
// rather than looping for a count that a bad record or caller may hold.
constexpr int kMaxDivisions = 1000;
bool Drawable(int n) { return n >= 1 && n <= kMaxDivisions; }

// Step sizes in units of a power of ten, in rising order; the closing 0 ends the searches in
// AdjustScale.
const double kSteps[] = {1, 1.5, 2, 2.5, 3, 4, 5, 7.5, 8, 10, 12.5, 15, 20, 25, 30, 40, 50, 75, 80, 100, 0};

// Rounds by truncating v + 0.5, which is right for the non-negative tick sizes passed here.
int Nearest(double v) { return static_cast<int>(v + 0.5); }

struct Geometry {
    int l, t, r, b;
    double w, h;
    explicit Geometry(const RECT& rc)
        : l(rc.left), t(rc.top), r(rc.right), b(rc.bottom), w(rc.right - rc.left), h(rc.bottom - rc.top)
    {
    }
};

// Selects the label font for the life of the object, with a one-pixel tick pen and transparent text.
class LabelState {
public:
    LabelState(CDC* dc, const CxAxis& a) : m_dc(dc), m_pen(PS_SOLID, 1, a.tick)
    {
        CreateFontByIndex(m_font, std::max(1, a.fontHeight), a.face, a.weight, a.italic);
        m_oldFont = dc->SelectObject(&m_font);
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldMode = dc->SetBkMode(TRANSPARENT);
    }
    // This body runs before the font and pen members are destroyed, so neither is still selected
    // into the context when it goes.
    ~LabelState()
    {
        m_dc->SelectObject(m_oldFont);
        m_dc->SelectObject(m_oldPen);
        m_dc->SetBkMode(m_oldMode);
    }
    LabelState(const LabelState&) = delete;
    LabelState& operator=(const LabelState&) = delete;

private:
    CDC* m_dc;
    CFont m_font;
    CPen m_pen;
    CFont* m_oldFont;
    CPen* m_oldPen;
    int m_oldMode;
};

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void CentredBelow(CDC* dc, int x, int top, const CString& text)
{
    dc->TextOut(x - dc->GetTextExtent(text).cx / 2, top, text);
}

void BesideY(CDC* dc, const CxAxis& a, const Geometry& g, int y, int offset, const CString& text)
{
    CSize e = dc->GetTextExtent(text);
    // On the left axis the text ends at the offset from the edge, so labels of different widths
    // line up on their right; on the right axis they line up on their left.
    int x = a.side == 0 ? g.l - offset - e.cx : g.r + offset;
    dc->TextOut(x, y - e.cy / 2, text);
}

void XTitle(CDC* dc, const CxAxis& a, const Geometry& g, int top)
{
    if (a.title.IsEmpty()) return;
    int w = dc->GetTextExtent(a.title).cx;
    DrawScriptText(dc, (g.l + g.r - w) / 2, top, a.title);
}

// A vertical title reading upwards, centred on the axis height, with its top edge at x.
void YTitle(CDC* dc, const CxAxis& a, const Geometry& g, int x)
{
    if (a.title.IsEmpty()) return;
    int pitch, weight;
    CString face;
    GetFontByIndex(a.face, a.weight, pitch, weight, face);
    CFont font;
    // The angles are in tenths of a degree: 900 turns the text a quarter turn to read upwards. The
    // height is kept at 1 or more because 0 would ask for a default size.
    font.CreateFont(std::max(1, a.fontHeight), 0, 900, 900, weight, static_cast<BYTE>(a.italic & 0xFF), 0, 0,
                    ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, static_cast<BYTE>(pitch),
                    face.GetString());
    CFont* old = dc->SelectObject(&font);
    int w = dc->GetTextExtent(a.title).cx;
    // The text runs upwards from its start, so it starts half its width below the middle: between
    // 100 and 500 a title 200 wide starts at 400 and ends at 200.
    DrawScriptTextVertical(dc, x, (g.t + g.b + w) / 2, a.title);
    dc->SelectObject(old);
}

// Minor positions inside decade j of n across a span from `start`, as the grid draws them.
int MinorX(double left, double dw, int j, int k)
{
    // The decade's start is cut to a whole pixel first and the logarithmic part added after. With
    // left = 100, dw = 200, j = 1 and k = 2 that is 300 + 60.2, drawn at 360.
    return static_cast<int>(std::log10(k) * dw + static_cast<int>(j * dw + left));
}
// Counts upwards from the bottom, so the offsets are subtracted; the start of the decade is cut to
// a whole pixel here too.
int MinorY(double bottom, double dh, int j, int k)
{
    return static_cast<int>(static_cast<int>(bottom - j * dh) - std::log10(k) * dh);
}
}  // namespace

const CString& ScaleError() { return g_sScaleError; }

// Tries tidy steps from the smallest that can span the data and takes the first whose range,
// started on a multiple of the step, reaches the maximum. For 3 to 97 in 5 segments the raw step
// is 18.8, the tidy one 20, and the range becomes 0 to 100.
int AdjustScale(double* min, double* max, int segments)
{
    if (segments < 1) {
        g_sScaleError = "nseg < 1 in AdjustScale()";
        return 0;
    }
    double delta = (*max - *min) / segments;
    // Written as a negation so that NaN is refused along with an empty or reversed range.
    if (!(delta > 0)) {
        g_sScaleError = "delta <= 0.0 in AdjustScale()";
        return 0;
    }
    if (!std::isfinite(delta) || !std::isfinite(*min) || !std::isfinite(*max)) {
        g_sScaleError = "AdjustScale() Failed";
        return 0;
    }
    // f is the power of ten at or below the raw step, which leaves a ratio from 1 up to 10 to look
    // up in the table.
    double f = std::pow(10.0, std::floor(std::log10(delta)));
    double ratio = delta / f;
    int k = 0;
    while (kSteps[k + 1] != 0 && kSteps[k] < ratio) ++k;
    for (; kSteps[k] != 0; ++k) {
        double h = kSteps[k] * f;
        // Truncation goes towards zero, which would put a negative start above the data, so one
        // more step is taken off: -25 with a step of 10 starts at -30. A negative minimum already
        // on a multiple also gets the extra step.
        double b = *min >= 0 ? h * std::trunc(*min / h) : h * std::trunc(*min / h - 1);
        double top = b + segments * h;
        // A positive maximum may stand about 0.1 per cent above the top, so that a hair's excess
        // does not force the next larger step.
        if (!(*max * 0.999 > top)) {
            *min = b;
            *max = top;
            return 1;
        }
    }
    g_sScaleError = "AdjustScale() Failed";
    return 0;
}

int AdjustLScale(double* min, double* max, int* decades)
{
    // The negated tests also refuse NaN. Nothing has been written yet, so a refused range keeps
    // its values.
    if (!(*min > 0) || !(*min < *max) || !std::isfinite(*max)) {
        g_sScaleError = "Range error in AdjustLScale()";
        return 0;
    }
    // For 1e-9 to 3 the minimum is raised to 1.5e-5; the ends then go to 1e-5 and 10, which makes
    // 6 decades.
    if (*min < *max * kLogAxisLowestRatio) *min = *max * kLogAxisLowestRatio;
    double lo = std::floor(std::log10(*min)), hi = std::ceil(std::log10(*max));
    if (hi <= lo) hi = lo + 1;  // two ends within rounding of one power of ten
    *min = std::pow(10.0, lo);
    *max = std::pow(10.0, hi);
    *decades = static_cast<int>(hi - lo + 0.5);
    return 1;
}

CString FormatXLabel(double v, int integerLabels)
{
    CString s;
    double a = std::fabs(v);
    if (integerLabels)
        s.Format("%.0f", v);
    else if (a == 0)
        s = "     0.00";
    else if (a < 1e-4)
        s.Format("%.3e", v);
    else if (a < 0.001)
        s.Format("%.7f", v);
    else if (a < 0.01)
        s.Format("%.6f", v);
    else if (a < 0.1)
        s.Format("%.5f", v);
    else if (a < 1)
        s.Format("%.4f", v);
    else if (a < 10)
        s.Format("%.3f", v);
    else if (a < 100)
        s.Format("%.2f", v);
    else if (a < 1000)
        s.Format("%.1f", v);
    else if (a < 100000)
        s.Format("%.0f", v);
    else
        s.Format("%9.3e", v);
    return s.Trim();
}

CString FormatYLabel(double v)
{
    // The thresholds are single precision: 0.09999999999999999 reads as 0.1.
    float a = std::fabs(static_cast<float>(v));
    // Each decade from 1e-5 to 0.1 drops a decimal: 0.05 reads 0.050, 5 reads 5.00 and 50 reads
    // 50.0. Magnitudes under 1e-5 read as zero, and those from 100000 up, like NaN, as asterisks.
    CString s;
    if (a < 1e-5f)
        s = "0.00";
    else if (a < 1e-4f)
        s.Format("%9.6f", v);
    else if (a < 0.001f)
        s.Format("%9.5f", v);
    else if (a < 0.01f)
        s.Format("%9.4f", v);
    else if (a < 0.1f)
        s.Format("%9.3f", v);
    else if (a < 10.0f)
        s.Format("%9.2f", v);
    else if (a < 100.0f)
        s.Format("%9.1f", v);
    else if (a < 100000.0f)
        s.Format("%9.0f", v);
    else
        s = "***";
    return s.Trim();
}

double LinearLabel(double min, double max, int n, int i)
{
    // Divides by n, so n must not be 0; the painters make sure of that through Drawable before
    // they call.
    double v = min + i * (max - min) / n;
    // min + i * step leaves a residue of the order of the rounding of min where the label is 0.
    if (std::fabs(v) < 1e-9 * std::fabs(max - min)) v = 0;
    return v;
}

double DecadeLabel(double min, int i)
{
    double e = std::log10(min);
    double re = std::round(e);
    // min x 10^i falls just below a power of ten (1e-11 x 100 = 9.99e-10) and under a prefix threshold.
    if (std::fabs(e - re) < 1e-9) return std::pow(10.0, re + i);
    // Any other minimum keeps its leading digits: 2 gives 2, 20, 200.
    return min * std::pow(10.0, i);
}

void DrawPlotGrid(CDC* dc, int xDivisions, const RECT& r, int yDivisions, COLORREF colour, int logX, int logY,
                  int allLines)
{
    if (!Drawable(xDivisions) || !Drawable(yDivisions)) return;
    const Geometry g(r);
    // With a logarithmic direction the main lines are 2 pixels wide, to stand out from the thin
    // lines within the decades.
    CPen main(PS_SOLID, logX || logY ? 2 : 0, colour);
    CPen* old = dc->SelectObject(&main);
    // allLines adds the left and right edges of the rectangle; the horizontal lines below are the
    // inner ones in either case.
    for (int i = allLines ? 0 : 1; i <= (allLines ? xDivisions : xDivisions - 1); ++i) {
        int x = static_cast<int>(g.l + i * g.w / xDivisions);
        Line(dc, x, g.t, x, g.b);
    }
    for (int j = 1; j < yDivisions; ++j) {
        int y = static_cast<int>(g.t + j * g.h / yDivisions);
        Line(dc, g.l, y, g.r, y);
    }
    CPen minor(PS_SOLID, 0, colour);
    if (logX || logY) dc->SelectObject(&minor);
    if (logX) {
        double dw = g.w / xDivisions;
        for (int j = 0; j < xDivisions; ++j)
            for (int k = 2; k <= 9; ++k) {
                int x = MinorX(g.l, dw, j, k);
                Line(dc, x, g.t, x, g.b);
            }
    }
    if (logY) {
        double dh = g.h / yDivisions;
        for (int j = 0; j < yDivisions; ++j)
            for (int k = 2; k <= 9; ++k) {
                int y = MinorY(g.b, dh, j, k);
                Line(dc, g.l, y, g.r, y);
            }
    }
    // Both pens are locals, so the caller's pen must be back before they are destroyed.
    dc->SelectObject(old);
}

void DrawXTickLabels(CDC* dc, int n, const CxAxis& a, double min)
{
    if (!Drawable(n)) return;
    const Geometry g(a.rc);
    LabelState state(dc, a);
    // Tick sizes follow the plot: with a longer side of 1000 pixels the ticks are 10 long and the
    // gap to the label is 2.
    double m = std::max(g.w, g.h) / 1000;
    int T = Nearest(10 * m), G = Nearest(2 * m);
    for (int i = 0; i <= n; ++i) {
        // Multiplied before dividing, so the last tick falls on the right edge instead of drifting
        // with a rounded step.
        int x = static_cast<int>(i * g.w / n + g.l);
        Line(dc, x, g.b, x, g.b + T);
        CentredBelow(dc, x, g.b + T + G, FormatXLabel(LinearLabel(min, a.max, n, i), a.integerLabels));
    }
    XTitle(dc, a, g, g.b + G + T + a.fontHeight);
}

// Here n counts decades and each label is ten times the one before, so the axis maximum is not
// used. Ticks at the decades are twice as long as those at 2 to 9 times a decade.
void DrawXTickLabelsLog(CDC* dc, int n, const CxAxis& a, double min)
{
    if (!Drawable(n)) return;
    const Geometry g(a.rc);
    LabelState state(dc, a);
    double m = std::min(g.w, g.h) / 750;
    int T = Nearest(10 * m), G = Nearest(2 * m);
    double dw = g.w / n;
    for (int i = 0; i <= n; ++i) {
        int x = static_cast<int>(i * g.w / n + g.l);
        Line(dc, x, g.b, x, g.b + 2 * T);
        CentredBelow(dc, x, g.b + 2 * T + G, FormatEngineering(DecadeLabel(min, i)));
        // The last tick closes the axis; minor ticks after it would lie outside the rectangle.
        if (i == n) break;
        for (int k = 2; k <= 9; ++k) {
            int xm = MinorX(g.l, dw, i, k);
            Line(dc, xm, g.b, xm, g.b + T);
        }
    }
    XTitle(dc, a, g, g.b + 6 * G + T + a.fontHeight);
}

void DrawYTickLabels(CDC* dc, int n, const CxAxis& a, double min)
{
    if (!Drawable(n)) return;
    const Geometry g(a.rc);
    LabelState state(dc, a);
    double m = std::max(g.w, g.h) / 1000;
    int T = Nearest(10 * m), G = Nearest(5 * m);
    // Ticks point away from the data: to the left of a left axis, to the right of a right one.
    int edge = a.side == 0 ? g.l : g.r, out = a.side == 0 ? -T : T;
    for (int i = 0; i <= n; ++i) {
        int y = static_cast<int>(g.b - i * g.h / n);
        Line(dc, edge, y, edge + out, y);
        BesideY(dc, a, g, y, T + G, FormatYLabel(LinearLabel(min, a.max, n, i)));
    }
    YTitle(dc, a, g, a.side == 0 ? g.l - 4 * a.fontHeight : g.r + 3 * a.fontHeight);
}

void DrawYTickLabelsLog(CDC* dc, int n, const CxAxis& a, double min)
{
    if (!Drawable(n)) return;
    const Geometry g(a.rc);
    LabelState state(dc, a);
    double m = std::max(g.w, g.h) / 1000;
    // The gap to the label comes from the font height here, 2 pixels for a font of 12, and not
    // from the plot's size.
    int T = Nearest(10 * m), G = a.fontHeight / 6;
    int edge = a.side == 0 ? g.l : g.r, sign = a.side == 0 ? -1 : 1;
    double dh = g.h / n;
    for (int i = 0; i <= n; ++i) {
        int y = static_cast<int>(g.b - i * g.h / n);
        Line(dc, edge, y, edge + sign * 2 * T, y);
        BesideY(dc, a, g, y, 2 * T + G, FormatEngineering(DecadeLabel(min, i)));
        if (i == n) break;
        for (int k = 2; k <= 9; ++k) {
            int ym = MinorY(g.b, dh, i, k);
            Line(dc, edge, ym, edge + sign * T, ym);
        }
    }
    // The title's distance is a multiple of the font height and does not depend on the measured
    // width of the labels.
    YTitle(dc, a, g, static_cast<int>(a.side == 0 ? g.l - 4.25 * a.fontHeight : g.r + 3.75 * a.fontHeight));
}
