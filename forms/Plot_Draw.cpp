// Drawing the plot: frame, ranges, grid, curves (lines, markers, bars or contours), axes, title, legend.
#include "Axes.h"
#include "DrawingHelpers.h"
#include "MemoDC.h"
#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
// Polylines go to the platform in pieces of at most this many points, overlapping by one.
constexpr int kPolylineChunk = 256;

// Draws with the pen and brush the caller selected; a is the half size. Any kind other than 1 to 4
// gives a T shape, which also covers kinds raised beyond 4 by a marker step.
void DrawMarker(CDC* dc, POINT p, int kind, int a)
{
    const int x = p.x, y = p.y;
    switch (kind) {
    // Rectangle and Ellipse leave out their right and bottom edges; the extra 1 keeps the marker
    // centred. With x = 10 and a = 2 it covers 8 to 12.
    case 1: dc->Rectangle(x - a, y - a, x + a + 1, y + a + 1); break;
    case 2: dc->Ellipse(x - a, y - a, x + a + 1, y + a + 1); break;
    case 3:
        dc->MoveTo(x - a, y);
        dc->LineTo(x + a, y);
        dc->MoveTo(x, y - a);
        dc->LineTo(x, y + a);
        break;
    case 4:
        dc->MoveTo(x - a, y - a);
        dc->LineTo(x + a, y + a);
        dc->MoveTo(x - a, y + a);
        dc->LineTo(x + a, y - a);
        break;
    default:
        dc->MoveTo(x - a, y - a);
        dc->LineTo(x + a, y - a);
        dc->MoveTo(x, y - a);
        dc->LineTo(x, y + a);
        break;
    }
}

void DrawRun(CDC* dc, const POINT* pts, int n)
{
    // The step is one less than the piece, so neighbouring pieces share a point and the line has
    // no gap. 600 points go out as 0 to 255, 255 to 510 and 510 to 599. A run of fewer than two
    // points draws nothing.
    for (int s = 0; s < n - 1; s += kPolylineChunk - 1) dc->Polyline(pts + s, std::min(kPolylineChunk, n - s));
}

CPen CurvePen(int code, COLORREF colour, double printRatio)
{
    // The style codes are one-pixel pens on paper too; only widths scale with the print ratio.
    switch (code) {
    case -1: return CPen(PS_DOT, 1, colour);
    case -2: return CPen(PS_DASH, 1, colour);
    case -3: return CPen(PS_DASHDOT, 1, colour);
    // A width of 2 at a print ratio of 6 becomes 12. Width 0, which other negative codes also end
    // up with, is a one-pixel line to the platform.
    default: return CPen(PS_SOLID, std::max(0, static_cast<int>(code * printRatio)), colour);
    }
}
}  // namespace

// Maps v from the range a0 to a1 onto the pixels p0 to p1. p0 may be the larger one: y axes pass
// bottom and top, so 2.5 in 0 to 10 on 300 to 100 gives 300 - 50 = 250. On false the pixel is left
// untouched, which callers such as CursorPixelOfX rely on for their default.
bool CxPlot::MapValue(double v, double a0, double a1, bool log, int p0, int p1, int& pixel)
{
    double p;
    if (log) {
        // Written as negated comparisons so that NaN fails as well.
        if (!(v > 0) || !(a0 > 0) || !(a1 > 0)) return false;
        p = p0 + std::log(v / a0) * (p1 - p0) / std::log(a1 / a0);
    } else {
        p = p0 + (v - a0) * (p1 - p0) / (a1 - a0);
    }
    // Catches an empty range, where the division gives infinity or NaN.
    if (!std::isfinite(p)) return false;
    // Far outside the rectangle all points look alike; the limit keeps the integer conversion defined.
    p = std::clamp(p, -1e8, 1e8);
    pixel = static_cast<int>(p + 0.5);
    return true;
}

// An invisible plot counts as drawn. False means that the plot is not valid, an argument is
// missing or the ranges could not be computed.
bool CxPlot::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc || !t) return false;
    if (t->m_bPrinting) {
        // A copy or a printout draws the plot elsewhere: the screen keeps its rectangles and its cursor,
        // which the mouse and the next erase rely on.
        const CRect pixel = m_rcPixel, data = m_rcData;
        const int cursorX = m_iCursorX, cursorY = m_iCursorY, tracking = m_bTracking;
        int curveY[kMaxCurves];
        std::copy(std::begin(m_iCursorCurveY), std::end(m_iCursorCurveY), curveY);
        const bool ok = DrawOnce(dc, *t);
        m_rcPixel = pixel;
        m_rcData = data;
        m_iCursorX = cursorX;
        m_iCursorY = cursorY;
        m_bTracking = tracking;
        std::copy(std::begin(curveY), std::end(curveY), m_iCursorCurveY);
        return ok;
    }
    return DrawOnce(dc, *t);
}

bool CxPlot::DrawOnce(CDC* dc, const CxTransform& t)
{
    // The whole plot is drawn anew: no cursor is left on it.
    m_iCursorX = m_iCursorY = -1;
    std::fill(std::begin(m_iCursorCurveY), std::end(m_iCursorCurveY), -1);
    m_bTracking = 0;
    m_rcPixel = PixelBox(t);
    m_rcPixel.NormalizeRect();
    if (m_bDoubleBuffer) {
        CMemoDC mem(dc, &m_rcPixel, GetSysColor(COLOR_BTNFACE));
        return DrawPlot(&mem, t);
    }
    return DrawPlot(dc, t);
}

// Lays out the margins, then paints from back to front: area, paint callback, grid, curves,
// labels, title, legend. It also sets m_rcData and the visible x range, which the cursor, pick and
// zoom code use until the next draw.
bool CxPlot::DrawPlot(CDC* dc, const CxTransform& t)
{
    const CRect item = m_rcPixel;
    const int w = item.Width(), h = item.Height();
    auto outline = [&] {
        dc->SelectStockObject(BLACK_PEN);
        dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Rectangle(item);
        return true;
    };
    if (w < 50 || h < 50) return outline();

    // Font height, on which all margins are built. A 600 by 400 box gives min(150, 100) = 100, so
    // step 0 yields 100 / 6 = 16 and step 5 yields 100. The clamp keeps the divisor between 1 and
    // 6, and 12 is the smallest height.
    const int L = std::max(12, std::min(w / 4, h / 4) / (6 - std::clamp(m_iFontStep, 0, 5)));
    const int legendRow = m_iLegend == 5 && CurveCount() > 0 ? LegendRowHeight(L) : 0;
    // A side with an axis gets 5.5 font heights for labels and title, a bare side 1.5: 88 and 24
    // pixels at L = 16.
    CRect area(item.left + static_cast<int>(m_iYAxis > 0 ? 5.5 * L : 1.5 * L),
               item.top + (m_sTitle.IsEmpty() ? L : 2 * L) + legendRow,
               item.right - static_cast<int>(m_iY2Axis > 0 ? 5.5 * L : 1.5 * L),
               item.bottom - static_cast<int>(IsLogX()        ? 3 * L
                                              : m_iXAxis == 1 ? 2.5 * L
                                                              : 1.5 * L));
    CRect data = area;
    data.DeflateRect(L / 4, L / 4);
    // Bars are centred on their x, so the groups at the first and last x need room on both sides,
    // more with every curve.
    if (m_bBars) data.DeflateRect(static_cast<int>(CurveCount() * 10 * t.m_dPrintRatio), 0);
    // A box too small for its margins has no data rectangle to map on.
    if (data.Width() < 2 || data.Height() < 2) return outline();
    m_rcData = data;

    CBrush fill(m_crPlotArea);
    CBrush* oldBrush = dc->SelectObject(&fill);
    dc->Rectangle(area);
    // The brush must be out of the context before it is destroyed at the end of the function.
    dc->SelectObject(oldBrush);
    // Runs after m_rcData is set but before the ranges are computed and the lock is taken;
    // whatever it paints lies under the grid and the curves.
    if (m_pOnPaint) m_pOnPaint(dc, m_pDialog, m_pUserData, this);
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (m_iEdgeStyle >= 0 && m_iEdgeStyle <= 3) {
        RECT e = item;
        dc->DrawEdge(&e, kEdges[m_iEdgeStyle], BF_RECT);
    }
    RECT e = area;
    dc->DrawEdge(&e, EDGE_SUNKEN, BF_RECT);

    // Held from the ranges to the last curve, so the limits and the points drawn come from the
    // same data. The drawing functions called below rely on it and do not lock themselves.
    std::unique_lock<CCriticalSection> lock(g_csPlotLock);
    if (!ComputeRanges()) {
        lock.unlock();
        // The context carries whatever font and colour the item before it left: the label font and
        // colour keep the message readable and inside the plot.
        CFont font;
        CreateFontByIndex(font, L, m_iFace, m_iWeight, m_bItalic);
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetTextColor(m_crText);
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(data.left + 8, data.top + 8, m_sMessage);
        dc->SelectObject(oldFont);
        return false;
    }
    if (m_bGrid) {
        // With a right axis the horizontal grid lines follow its divisions and scale, not those of
        // the left one.
        bool right = m_iY2Axis != 0;
        DrawPlotGrid(dc, m_nXDivisions, data, right ? m_nY2Divisions : m_nYDivisions, m_crGrid, IsLogX(),
                     right ? m_iY2Axis == 2 : m_iYAxis == 2, m_bBars);
    }
    // Zoom needs double buffering and a linear x axis. The flag set here is what Wheel, StartPan
    // and Pan test, so none of them acts before the first draw.
    if (m_bZoom && m_bDoubleBuffer && !IsLogX()) {
        m_bZoomActive = 1;
        // The negated test also catches NaN.
        if (!(m_dZoomFactor >= 1)) m_dZoomFactor = 1;
        if (m_dZoomFactor > 256) m_dZoomFactor = 256;
        double half = (m_dXMax - m_dXMin) / 2, hv = half / m_dZoomFactor;
        // The centre is an offset from m_dXMin, kept half a view away from both ends. For 0 to 100
        // at factor 4, hv is 12.5: a centre of 5 becomes 12.5 and the view 0 to 25. At factor 1
        // only the middle is left, which shows the full range.
        m_dZoomCentre = std::clamp(std::isfinite(m_dZoomCentre) ? m_dZoomCentre : hv, hv, 2 * half - hv);
        m_dXViewMin = m_dXMin + m_dZoomCentre - hv;
        m_dXViewMax = m_dXMin + m_dZoomCentre + hv;
    } else {
        m_bZoomActive = 0;
        // Without zoom the view equals the full range, so mapping code can use the view limits in
        // either case.
        m_dXViewMin = m_dXMin;
        m_dXViewMax = m_dXMax;
    }
    // Curves stay inside the frame: data beyond the axis range (a logarithmic axis spans a limited number
    // of decades) would otherwise run over the labels and the form.
    CRect inside = area;
    inside.DeflateRect(2, 2);
    dc->IntersectClipRect(inside);
    if (m_pContourGrid) {
        DrawContours(dc);
    } else {
        for (int k = 0; k < CurveCount(); ++k) {
            if (!HasData(k)) continue;
            if (m_bBars)
                DrawBars(dc, k);
            else
                DrawCurve(dc, k, t.m_dPrintRatio);
        }
    }
    // The labels, title and legend lie outside the clipped area. This removes the whole clip
    // region, so a caller that set one of its own has to set it again.
    dc->SelectClipRgn(nullptr);
    lock.unlock();

    dc->SetTextColor(m_crText);
    dc->SetBkMode(TRANSPARENT);
    DrawLabels(dc, area, L);
    if (!m_sTitle.IsEmpty())
        DrawTextFit(dc, CRect(item.left, item.top, item.right, item.top + static_cast<int>(1.6 * L)), m_sTitle, m_iFace,
                    m_iWeight, m_bItalic, 1);
    DrawLegend(dc, L);
    return true;
}

// Draws the tick labels and titles of up to three axes. Each axis rectangle takes its extent along
// the axis from the data and its outer edge from the frame, so ticks line up with the points while
// the labels stay outside.
void CxPlot::DrawLabels(CDC* dc, const CRect& area, int L)
{
    // min and max are references so that a change made by AxisUnitTitle reaches the labels: a.max
    // is copied only after that call, and the callers pass on their min afterwards. They hand in
    // copies, which keeps the plot's own limits as they are.
    auto axis = [&](RECT rc, const CString& title, const CString& unit, double& min, double& max, int side) {
        CxAxis a;
        a.rc = rc;
        a.title = title;
        AxisUnitTitle(a.title, unit, min, max);
        a.max = max;
        a.side = side;
        a.tick = m_crAxis;
        a.fontHeight = L;
        a.face = m_iFace;
        a.weight = m_iWeight;
        a.italic = m_bItalic;
        a.integerLabels = m_bIntegerXLabels;
        return a;
    };
    if (m_iXAxis == 1 || m_iXAxis == 2) {
        CRect rc = m_rcData;
        rc.bottom = area.bottom;
        double min = m_dXViewMin, max = m_dXViewMax;
        CxAxis a = axis(rc, m_sXTitle, m_sXUnit, min, max, 0);
        if (IsLogX())
            DrawXTickLabelsLog(dc, m_nXDivisions, a, min);
        else
            DrawXTickLabels(dc, m_nXDivisions, a, min);
    }
    auto yAxis = [&](int code, int side, const CString& title, const CString& unit, double min, double max, int n) {
        // Code 1 is a linear axis and 2 a logarithmic one; with any other code no labels are
        // drawn.
        if (code != 1 && code != 2) return;
        CRect rc = m_rcData;
        (side == 0 ? rc.left : rc.right) = side == 0 ? area.left : area.right;
        CxAxis a = axis(rc, title, unit, min, max, side);
        if (code == 2)
            DrawYTickLabelsLog(dc, n, a, min);
        else
            DrawYTickLabels(dc, n, a, min);
    };
    yAxis(m_iYAxis, 0, m_sYTitle, m_sYUnit, m_dYMin, m_dYMax, m_nYDivisions);
    yAxis(m_iY2Axis, 1, m_sY2Title, m_sY2Unit, m_dY2Min, m_dY2Max, m_nY2Divisions);
}

// Used for the margin in DrawPlot as well as for drawing, so the reserved space and the row agree.
int CxPlot::LegendRowHeight(int L) { return static_cast<int>(1.3 * L); }

void CxPlot::DrawLegend(CDC* dc, int L)
{
    if (m_iLegend == 5) {
        DrawLegendRow(dc, L);
        return;
    }
    if (m_iLegend < 1 || m_iLegend > 4) return;
    const int lh = LegendRowHeight(L), n = CurveCount();
    // Modes 1 and 2 start at the top of the data, 3 and 4 are stacked so that the last name ends
    // at the bottom: three rows of 20 above 300 start at 240.
    int y = m_iLegend <= 2 ? m_rcData.top : m_rcData.bottom - n * lh;
    const int align = m_iLegend == 1 || m_iLegend == 3 ? 0 : 2;
    for (int k = 0; k < n; ++k, y += lh) {
        dc->SetTextColor(m_crCurve[k]);
        DrawTextFit(dc, CRect(m_rcData.left, y, m_rcData.right, y + lh), m_sCurveName[k], m_iFace, m_iWeight, m_bItalic,
                    align);
    }
    dc->SetTextColor(m_crText);
}

void CxPlot::DrawLegendRow(CDC* dc, int L)
{
    const int lh = LegendRowHeight(L), n = CurveCount();
    if (n <= 0) return;
    // The names side by side, a font height apart, centred over the data; a row too long for the data's
    // width is drawn in a smaller font rather than over the axis titles.
    const int gap = L;
    int height = static_cast<int>(0.8 * lh);
    std::vector<int> widths(static_cast<size_t>(n));
    int total = 0;
    // Fills widths and total for the current height, so it must be called again after each change
    // of height. The gaps do not shrink with the font.
    auto measure = [&] {
        CFont font;
        CreateFontByIndex(font, std::max(1, height), m_iFace, m_iWeight, m_bItalic);
        CFont* old = dc->SelectObject(&font);
        total = gap * (n - 1);
        for (int k = 0; k < n; ++k) total += widths[static_cast<size_t>(k)] = dc->GetTextExtent(m_sCurveName[k]).cx;
        dc->SelectObject(old);
    };
    measure();
    const int room = m_rcData.Width();
    if (total > room && total > 0) {
        // Text widths do not follow the font height exactly: the first guess, then a pixel less until the
        // row fits.
        height = std::max(1, height * room / total);
        measure();
        while (total > room && height > 1) {
            --height;
            measure();
        }
    }
    CFont font;
    CreateFontByIndex(font, std::max(1, height), m_iFace, m_iWeight, m_bItalic);
    CFont* old = dc->SelectObject(&font);
    const int top = m_rcData.top - L / 4 - lh;  // the row ends where the plot area's frame begins
    // A row still too wide at height 1 starts at the left edge instead of left of it.
    int x = m_rcData.left + std::max(0, (room - total) / 2);
    for (int k = 0; k < n; ++k) {
        dc->SetTextColor(m_crCurve[k]);
        const CRect r(x, top, x + widths[static_cast<size_t>(k)], top + lh);
        dc->ExtTextOut(x, top + (lh - height) / 2, ETO_CLIPPED, &r, m_sCurveName[k]);
        x += widths[static_cast<size_t>(k)] + gap;
    }
    dc->SelectObject(old);
    dc->SetTextColor(m_crText);
}

// Draws either markers or a line, never both: a marker kind above 0 replaces the line.
void CxPlot::DrawCurve(CDC* dc, int k, double printRatio)
{
    const double* x = m_pX[k];
    const double* y = m_pY[k];
    const int n = m_nPoints[k];
    int first = 0, last = n - 1;
    if (m_bZoomActive) {
        // Only the visible part, found by bisection on the ascending x data.
        double margin = 0.001 * (m_dXViewMax - m_dXViewMin);
        // With x = 0, 10, 20, 30, 40 and a view of 10 to 30, first is 1 and last is 3. The small
        // margin keeps points on the edge of the view from being lost to rounding.
        first = static_cast<int>(std::upper_bound(x, x + n, m_dXViewMin - margin) - x);
        if (x[0] >= m_dXViewMin - margin) first = 0;
        last = static_cast<int>(std::upper_bound(x, x + n, m_dXViewMax + margin) - x) - 1;
    }
    // No point lies in the view.
    if (first > last) return;
    double y0, y1;
    CurveRange(k, y0, y1);
    const bool logX = IsLogX(), logY = AxisCode(k) == 2;
    const CRect& d = m_rcData;

    CPen pen = CurvePen(m_iCurveWidth[k], m_crCurve[k], printRatio);
    CBrush brush(m_crCurve[k]);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // A point with a negative pixel row counts as not mappable, so it gets no marker and
    // interrupts the line.
    auto map = [&](int i, POINT& p) {
        return MapValue(x[i], m_dXViewMin, m_dXViewMax, logX, d.left, d.right, p.x) &&
               MapValue(y[i], y0, y1, logY, d.bottom, d.top, p.y) && p.y >= 0;
    };
    if (m_iMarker[k] > 0) {
        const int u = std::max(1, d.Width() / 128);
        POINT p;
        int hi = m_iHighlight[k];
        // The highlighted point gets a marker of twice the size, drawn first so that its normal
        // marker lies on top.
        if (hi >= first && hi <= last && map(hi, p)) DrawMarker(dc, p, m_iMarker[k], 2 * u);
        for (int i = first; i <= last; ++i) {
            if (!map(i, p)) continue;
            // The step changes both kind and size: kind 1 with step 2 is drawn as kind 3 at three
            // times the unit. The array needs an entry for each point.
            int step = m_pMarkerStep[k] ? m_pMarkerStep[k][i] : 0;
            DrawMarker(dc, p, m_iMarker[k] + step, u * (step + 1));
        }
    } else {
        // Kept between calls to reuse its memory, one per thread, hence the clear before use.
        static thread_local std::vector<POINT> run;
        run.clear();
        for (int i = first; i <= last; ++i) {
            POINT p;
            bool ok = map(i, p);
            // Line mode 0 breaks the curve wherever x repeats.
            if (!ok || (m_iLineMode == 0 && i > first && x[i] == x[i - 1])) {
                DrawRun(dc, run.data(), static_cast<int>(run.size()));
                run.clear();
            }
            if (ok) run.push_back(p);
        }
        DrawRun(dc, run.data(), static_cast<int>(run.size()));
    }
    // The old objects go back first, because the local pen and brush are destroyed on return.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// Draws one curve's bars, set beside those of the other curves. Bar width comes from the point
// count of curve 0 for all curves, so the groups keep the same layout.
void CxPlot::DrawBars(CDC* dc, int k)
{
    const int n = CurveCount();
    if (!HasData(0) || m_nPoints[0] < 1) return;
    const CRect& d = m_rcData;
    // Half a bar's width in pixels. For a width of 600, 10 points, 2 curves and both factors 1 it
    // is 600 / 40 - 1 = 14, and the shifts are -15 and +15, so the two bars stand side by side
    // around x.
    double width = m_dZoomFactor * m_dBarScale * d.Width() / (2.0 * m_nPoints[0] * n) - 1;
    const int u = std::max(1, static_cast<int>(std::clamp(width, -1.0, 1e6)));
    const int shift = (2 * k - n + 1) * (u + 1);
    double y0, y1;
    CurveRange(k, y0, y1);
    const bool logY = AxisCode(k) == 2;
    // Bars grow from zero on a linear axis, so negative ones hang down; if zero is out of range
    // they start at the nearer edge. A logarithmic axis has no zero and uses the bottom.
    int base = d.bottom;
    if (!logY && MapValue(0, y0, y1, false, d.bottom, d.top, base)) base = std::clamp(base, d.top, d.bottom);
    dc->SelectStockObject(NULL_PEN);
    for (int i = 0; i < m_nPoints[k]; ++i) {
        int px, py;
        if (!MapValue(m_pX[k][i], m_dXViewMin, m_dXViewMax, IsLogX(), d.left, d.right, px)) continue;
        if (!MapValue(m_pY[k][i], y0, y1, logY, d.bottom, d.top, py) || py < 0) continue;
        // A value below the axis minimum would otherwise hang down from the bottom edge.
        if (logY && m_pY[k][i] < y0) continue;
        CRect bar(px + shift - u, std::min(py, base), px + shift + u + 1, std::max(py, base));
        // Colours per bar need both the switch and the curve's array; otherwise the curve's colour
        // is used.
        CBrush brush(m_bBarColors && m_pBarColor[k] ? m_pBarColor[k][i] : m_crCurve[k]);
        CBrush* old = dc->SelectObject(&brush);
        dc->Rectangle(bar);
        dc->SelectObject(old);
        RECT e = bar;
        dc->DrawEdge(&e, EDGE_RAISED, BF_RECT);
    }
    dc->SelectStockObject(BLACK_PEN);
}

// Goes through every grid cell for each level, finds where the level crosses the cell's edges and
// joins the crossings with straight lines.
void CxPlot::DrawContours(CDC* dc)
{
    const int nx = m_nContourNx, ny = m_nContourNy;
    if (nx < 2 || ny < 2 || m_nContourLevels < 1) return;
    const CRect& d = m_rcData;
    const double cw = d.Width() / static_cast<double>(nx - 1), ch = d.Height() / static_cast<double>(ny - 1);
    CPen pen(PS_SOLID, 2, RGB(192, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // Remembers which way the last line cutting a corner ran; it carries over from cell to cell
    // and decides the ambiguous case with four crossings.
    int direction = 0;
    for (int lev = 0; lev < m_nContourLevels; ++lev) {
        // With base 10, a step of 5 gives 10, 15, 20; in the exponential case a step of 0.5 gives
        // about 10, 16.5, 27.2.
        const double level = m_bContourExponential ? m_dContourBase * std::exp(lev * m_dContourStep)
                                                   : m_dContourBase + lev * m_dContourStep;
        for (int i = 0; i + 1 < nx; ++i)
            for (int j = 0; j + 1 < ny; ++j) {
                // Corners counter-clockwise from the lower left; edge e runs from corner e to corner e + 1.
                const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
                double v[4];
                bool skip = false;
                for (int c = 0; c < 4; ++c) {
                    v[c] = m_pContourGrid[ci[c]][cj[c]];
                    skip = skip || std::isinf(v[c]) || std::isnan(v[c]);
                }
                // One corner that is infinite or NaN leaves the whole cell without lines.
                if (skip) continue;
                POINT cross[4];
                int edges[4], found = 0;
                for (int e = 0; e < 4; ++e) {
                    const double a = v[e], b = v[(e + 1) % 4];
                    // The edge counts when one end is at or below the level and the other above
                    // it. So equal ends never reach the division, a corner exactly on the level is
                    // treated alike by both its edges, and a cell has 0, 2 or 4 crossings.
                    if (!(std::min(a, b) <= level && level < std::max(a, b))) continue;
                    const double f = (level - a) / (b - a);
                    const int c1 = (e + 1) % 4;
                    const double px = d.left + (ci[e] + f * (ci[c1] - ci[e])) * cw;
                    const double py = d.bottom - (cj[e] + f * (cj[c1] - cj[e])) * ch;
                    cross[found] = POINT{static_cast<int>(px + 0.5), static_cast<int>(py + 0.5)};
                    edges[found++] = e;
                }
                auto segment = [&](int a, int b) {
                    dc->MoveTo(cross[a].x, cross[a].y);
                    dc->LineTo(cross[b].x, cross[b].y);
                };
                if (found == 2) {
                    segment(0, 1);
                    // Adjacent edges (0,1), (2,3) run one way, (1,2), (0,3) the other; opposite edges keep it.
                    if ((edges[1] - edges[0]) % 2 == 1)
                        direction = (edges[0] % 2 == 0 && edges[1] == edges[0] + 1) ? 0 : 1;
                } else if (found == 4) {
                    // All four edges are crossed, so the crossings could be paired in two ways.
                    // Following the last direction lets the lines run on as in the cells before.
                    if (direction == 0) {
                        segment(0, 1);
                        segment(2, 3);
                    } else {
                        segment(0, 3);
                        segment(1, 2);
                    }
                }
            }
    }
    dc->SelectObject(old);
}
