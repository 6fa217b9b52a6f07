// The plot's cursor with its readouts, the fixed cursors of F5 and F6, wheel zoom, right-button pan, the
// click pick, and the form's routing of those events to its plots.
#include "Plot.h"

#include "DrawingHelpers.h"
#include "TextBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace {
// Passed to the cursor callback as x, together with a null point, when the cursor is taken off a
// plot.
constexpr double kInf = std::numeric_limits<double>::infinity();

// All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
bool InBox(const CRect& r, CPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }
bool SpansX(const CRect& r, int x) { return x >= r.left && x <= r.right; }
}  // namespace

// Narrows lo and hi by bisection to two neighbouring indices whose values enclose x. On entry they
// must be the first and last valid index, and the array must run in one direction; its two end
// values decide which. In 0, 10, 20, 30 with x = 20 the search ends at lo = 2, hi = 3, because an
// exact hit moves lo. With a single point lo equals hi and only an exact match succeeds.
bool CxPlot::FindBracket(const double* v, int& lo, double x, int& hi)
{
    if (!v) {
        lo = hi = -1;
        return false;
    }
    const bool rising = v[lo] < v[hi];
    if (rising ? (x < v[lo] || x > v[hi]) : (x > v[lo] || x < v[hi])) return false;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (rising ? x < v[mid] : x > v[mid])
            hi = mid;
        else
            lo = mid;
    }
    return true;
}

// Returns false for a bad index, a curve without data, an x outside the curve's range or a result
// that is not finite; y must not be used then.
bool CxPlot::InterpolateCurve(int k, double x, double& y)
{
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    if (k < 0 || k >= CurveCount() || !HasData(k) || !std::isfinite(x)) return false;
    int lo = 0, hi = m_nPoints[k] - 1;
    if (!FindBracket(m_pX[k], lo, x, hi)) return false;
    const double* px = m_pX[k];
    const double* py = m_pY[k];
    // Repeated x values and a curve of one point would divide by zero below.
    if (px[hi] == px[lo]) {
        y = py[lo];
        return true;
    }
    double t = (x - px[lo]) / (px[hi] - px[lo]);
    // Bars have no values between them, so the nearer one is taken. At t = 0.5 that is the upper
    // one, the same tie rule as in CursorDataX, so value and reported index belong to the same
    // bar.
    if (m_bBars)
        y = t < 0.5 ? py[lo] : py[hi];
    else
        y = (1 - t) * py[lo] + t * py[hi];
    return std::isfinite(y);
}

// Turns the pixel m_iCursorX into a data value. On a logarithmic axis from 1 to 100 the middle
// pixel gives 10. With bars it also sets m_iCursorIndex, which TrackCursor reports, so it has to
// run before the callback.
double CxPlot::CursorDataX()
{
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    const CRect& d = m_rcData;
    if (d.Width() <= 0) return 0;
    double f = static_cast<double>(m_iCursorX - d.left) / d.Width();
    double x =
        IsLogX() ? m_dXMin * std::exp(std::log(m_dXMax / m_dXMin) * f) : m_dXViewMin + f * (m_dXViewMax - m_dXViewMin);
    if (m_bBars && HasData(0)) {
        // Bars snap to the nearest x of curve 0, ties to the upper point.
        const double* px = m_pX[0];
        const int n = m_nPoints[0];
        int lo = 0, hi = n - 1;
        // Positions before the first or after the last bar take that end bar; x data that do not
        // rise from first to last fall back to index 0.
        if (n == 1 || !(px[0] < px[n - 1]) || x <= px[0])
            m_iCursorIndex = 0;
        else if (x >= px[n - 1])
            m_iCursorIndex = n - 1;
        else if (FindBracket(px, lo, x, hi))
            m_iCursorIndex = x - px[lo] < px[hi] - x ? lo : hi;
        else
            m_iCursorIndex = 0;
        return px[m_iCursorIndex];
    }
    return x;
}

// Pixel rows grow downwards, so the fraction is measured from the bottom edge. The value is always
// on the left axis's scale.
double CxPlot::CursorDataY()
{
    const CRect& d = m_rcData;
    if (d.Height() <= 0) return 0;
    double f = static_cast<double>(d.bottom - m_iCursorY) / d.Height();
    if (m_iYAxis == 2) return m_dYMin * std::exp(std::log(m_dYMax / m_dYMin) * f);
    return m_dYMin + f * (m_dYMax - m_dYMin);
}

// An id out of range or an empty slot is ignored, so callers can pass the id of a plot without a
// box. Without a context the text is still stored, just not drawn.
void CxPlot::SetBox(CxTextBox* const* boxes, int count, int id, const CString& text, CDC* dc)
{
    if (id < 0 || id >= count || !boxes[id]) return;
    boxes[id]->m_sText = text;
    if (dc) boxes[id]->Draw(dc, nullptr);
}

void CxPlot::CursorCallback(CDC* dc, double x, const POINT* p)
{
    if (m_pOnCursor) m_pOnCursor(dc, m_pDialog, m_pUserData, x, p);
}

// Inverts the pixels under the cursor, so a second call with the same state restores the picture.
// Every move therefore goes: draw at the old position, change the members, draw again. Changing
// m_iCursorX, m_iCursorY or m_iCursorCurveY without the first call leaves a stale line behind.
void CxPlot::DrawCursor(CDC* dc)
{
    if (!dc || (m_iCursorX < 0 && m_iCursorY < 0)) return;
    const CRect& d = m_rcData;
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(HOLLOW_BRUSH);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    if (m_iCursorY >= 0) line(d.left, m_iCursorY, d.right, m_iCursorY);
    if (m_iCursorX >= 0) line(m_iCursorX, d.top, m_iCursorX, d.bottom);
    // With two y axes, each curve gets a small circle and an arrow towards the axis it is read on.
    if (m_iCursorX >= 0 && m_iCursorY < 0 && m_iYAxis != 0 && m_iY2Axis != 0) {
        const int x = m_iCursorX;
        for (int k = 0; k < CurveCount(); ++k) {
            const int y = m_iCursorCurveY[k];
            // A value beyond the axis range has no mark: it would land on the labels.
            if (y < 0 || y < d.top || y > d.bottom) continue;
            const bool left = m_iCurveAxis[k] == 0;
            const int edge = left ? d.left : d.right, end = left ? edge + 10 : edge - 10;
            // The previous curve's arrow left a null pen and a black brush selected.
            dc->SelectStockObject(HOLLOW_BRUSH);
            dc->SelectStockObject(BLACK_PEN);
            line(x, y, end, y);
            dc->Ellipse(x - 3, y - 3, x + 4, y + 4);
            POINT tri[3] = {{edge, y}, {end, y - 5}, {end, y + 5}};
            dc->SelectStockObject(NULL_PEN);
            dc->SelectStockObject(BLACK_BRUSH);
            dc->Polygon(tri, 3);
        }
    }
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(HOLLOW_BRUSH);
    dc->SetROP2(oldRop);
}

// Moves the vertical cursor to the point and fills the text boxes; a null point ends the drag and
// removes the cursor. The order is erase, compute the new position and curve marks, draw, then
// report.
void CxPlot::TrackCursor(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count)
{
    const CRect& d = m_rcData;
    if (!point) {
        // Must come before the reset, as it erases the line and marks at the positions still
        // stored.
        DrawCursor(dc);
        m_iCursorX = -1;
        std::fill(std::begin(m_iCursorCurveY), std::end(m_iCursorCurveY), -1);
        m_bTracking = 0;
        CursorCallback(dc, kInf, nullptr);
        return;
    }
    if (d.IsRectEmpty()) return;
    // The caller's point serves the form's other items too: only a copy is clamped.
    POINT q = *point;
    // A drag must begin inside the plot, but once begun it follows the mouse beyond the edges and
    // stops at the nearest one.
    if (m_bTracking && m_iCursorX >= 0)
        q.x = std::clamp(q.x, static_cast<int>(d.left), static_cast<int>(d.right));
    else if (!SpansX(d, q.x) || (!m_bCursorAnyHeight && (q.y < d.top || q.y > d.bottom)))
        return;

    DrawCursor(dc);
    m_iCursorX = q.x;
    m_bTracking = 1;
    const double x = CursorDataX();
    const int n = CurveCount();
    double values[kMaxCurves];
    bool has[kMaxCurves];
    for (int k = 0; k < n; ++k) {
        has[k] = InterpolateCurve(k, x, values[k]);
        double y0, y1;
        CurveRange(k, y0, y1);
        // -1 means no mark. The pixels are kept because the next erase has to hit exactly the same
        // marks.
        int py = -1;
        if (!has[k] || !MapValue(values[k], y0, y1, AxisCode(k) == 2, d.bottom, d.top, py)) py = -1;
        m_iCursorCurveY[k] = py;
    }
    DrawCursor(dc);

    if (m_iCursorTextBox >= 0) SetBox(boxes, count, m_iCursorTextBox, FormatValue(x), dc);
    // Curves may share a text box, so boxes are emptied only after all values are written. If
    // curves 0 and 1 share a box and only curve 0 has a value here, that value stays; a single
    // pass would wipe it.
    std::vector<bool> filled(static_cast<size_t>(std::max(0, count)), false);
    for (int k = 0; k < n; ++k) {
        int id = m_iCurveTextBox[k];
        if (id < 0 || id >= count || !has[k]) continue;
        SetBox(boxes, count, id, FormatValue(values[k]), dc);
        filled[static_cast<size_t>(id)] = true;
    }
    for (int k = 0; k < n; ++k) {
        int id = m_iCurveTextBox[k];
        if (id >= 0 && id < count && !filled[static_cast<size_t>(id)]) SetBox(boxes, count, id, "", dc);
    }
    // Bars report the index of the bar under the cursor.
    CursorCallback(dc, m_bBars ? m_iCursorIndex : x, &q);
}

// Counterpart of TrackCursor for a horizontal line: it moves m_iCursorY, and the callback receives
// the y value instead of x.
void CxPlot::TrackCursorAlt(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count)
{
    const CRect& d = m_rcData;
    if (!point) {
        DrawCursor(dc);
        m_iCursorY = -1;
        m_bTracking = 0;
        CursorCallback(dc, kInf, nullptr);
        return;
    }
    if (d.IsRectEmpty()) return;
    POINT q = *point;
    if (m_bTracking && m_iCursorY >= 0)
        q.y = std::clamp(q.y, static_cast<int>(d.top), static_cast<int>(d.bottom));
    else if (q.y < d.top || q.y > d.bottom || (!m_bCursorAnyHeight && !SpansX(d, q.x)))
        return;
    DrawCursor(dc);
    m_iCursorY = q.y;
    m_bTracking = 1;
    DrawCursor(dc);
    UpdateReadoutsAlt(dc, boxes, count, 0);
    CursorCallback(dc, CursorDataY(), &q);
}

// Reads the position from m_iCursorY; the last parameter is ignored, so the fixed x of F5 and F6
// does not move a horizontal cursor. Without a cursor nothing changes.
void CxPlot::UpdateReadoutsAlt(CDC* dc, CxTextBox* const* boxes, int count, double)
{
    if (m_iCursorY < 0) return;
    const double y = CursorDataY();
    SetBox(boxes, count, m_iCursorTextBox, FormatValue(y), dc);
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    for (int k = 0; k < CurveCount(); ++k) {
        int id = m_iCurveTextBox[k];
        if (id < 0 || id >= count) continue;
        CString text;
        // The search needs y between the curve's first and last y values; otherwise the text stays
        // empty and clears the box.
        int lo = 0, hi = m_nPoints[k] - 1;
        // Where the curve's y data cross the line: bracketed on the y array, x interpolated.
        if (HasData(k) && FindBracket(m_pY[k], lo, y, hi)) {
            const double* px = m_pX[k];
            const double* py = m_pY[k];
            // Between the points (10, 2) and (20, 6) the line y = 3 gives x = 10 + 1/4 * 10 =
            // 12.5. A flat piece takes its first x.
            double x = py[hi] == py[lo] ? px[lo] : px[lo] + (y - py[lo]) / (py[hi] - py[lo]) * (px[hi] - px[lo]);
            if (std::isfinite(x)) text = FormatValue(x);
        }
        SetBox(boxes, count, id, text, dc);
    }
}

// Moves a crosshair over the contour grid. The cursor box shows x, the box of curve 0 shows y and
// the box of curve 1 the grid value there; the callback receives y.
void CxPlot::TrackCursorContour(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count)
{
    const CRect& d = m_rcData;
    if (!point) {
        DrawCursor(dc);
        m_iCursorX = m_iCursorY = -1;
        m_bTracking = 0;
        CursorCallback(dc, kInf, nullptr);
        return;
    }
    if (d.IsRectEmpty()) return;
    POINT q = *point;
    if (m_bTracking && m_iCursorX >= 0) {
        q.x = std::clamp(q.x, static_cast<int>(d.left), static_cast<int>(d.right));
        q.y = std::clamp(q.y, static_cast<int>(d.top), static_cast<int>(d.bottom));
    } else if (!SpansX(d, q.x) || q.y < d.top || q.y > d.bottom) {
        return;
    }
    DrawCursor(dc);
    m_iCursorX = q.x;
    m_iCursorY = q.y;
    m_bTracking = 1;
    DrawCursor(dc);
    const double x = CursorDataX(), y = CursorDataY();
    SetBox(boxes, count, m_iCursorTextBox, FormatValue(x), dc);
    SetBox(boxes, count, m_iCurveTextBox[0], FormatValue(y), dc);
    const int nx = m_nContourNx, ny = m_nContourNy;
    if (m_pContourGrid && nx >= 2 && ny >= 2) {
        // Bilinear in the cell under the cursor; the last cell serves the upper edges.
        double fx = (q.x - d.left) * (nx - 1) / static_cast<double>(d.Width());
        double fy = (d.bottom - q.y) * (ny - 1) / static_cast<double>(d.Height());
        int i = std::clamp(static_cast<int>(fx), 0, nx - 2), j = std::clamp(static_cast<int>(fy), 0, ny - 2);
        double s = fx - i, u = fy - j;
        double** g = m_pContourGrid;
        double v = (1 - s) * (1 - u) * g[i][j] + s * (1 - u) * g[i + 1][j] + s * u * g[i + 1][j + 1] +
                   (1 - s) * u * g[i][j + 1];
        SetBox(boxes, count, m_iCurveTextBox[1], FormatValue(v), dc);
    }
    CursorCallback(dc, y, &q);
}

// The inverse of CursorDataX. The pixel is returned even when it lies outside the data rectangle,
// so callers must check inside; -1 also stands for a value that cannot be mapped.
int CxPlot::CursorPixelOfX(double x, bool& inside) const
{
    inside = false;
    const CRect& d = m_rcData;
    if (d.IsRectEmpty()) return -1;
    int px = -1;
    bool ok = IsLogX() ? MapValue(x, m_dXMin, m_dXMax, true, d.left, d.right, px)
                       : MapValue(x, m_dXViewMin, m_dXViewMax, false, d.left, d.right, px);
    inside = ok && SpansX(d, px);
    return px;
}

// Shows the values at a given x and places a fixed vertical line there. Without a context, or on a
// contour plot, only the texts change.
void CxPlot::UpdateReadouts(CDC* dc, CxTextBox* const* boxes, int count, double x)
{
    SetBox(boxes, count, m_iCursorTextBox, FormatValue(x), dc);
    for (int k = 0; k < CurveCount(); ++k) {
        double y;
        // A curve without a value at x leaves its box as it was.
        if (InterpolateCurve(k, x, y)) SetBox(boxes, count, m_iCurveTextBox[k], FormatValue(y), dc);
    }
    if (!dc || m_pContourGrid) return;
    // Erases the old cursor while its marks are still stored; clearing them first would leave them
    // on the screen.
    DrawCursor(dc);
    // The fixed cursor is a line only: marks left from an earlier drag would reappear at the next erase.
    std::fill(std::begin(m_iCursorCurveY), std::end(m_iCursorCurveY), -1);
    m_bTracking = 0;
    bool inside;
    int px = CursorPixelOfX(x, inside);
    // Outside the visible range the line would land on the labels or other items.
    m_iCursorX = inside ? px : -1;
    DrawCursor(dc);
}

// Returns the index of the point nearest to the mouse, or -1 if none is closer than best, which is
// lowered on success. Passing the same best from curve to curve makes the search cover them all;
// on a tie the earlier point wins. The caller holds the lock.
int CxPlot::FindNearestPoint(int k, CPoint mouse, int& best)
{
    if (!HasData(k)) return -1;
    const CRect& d = m_rcData;
    double y0, y1;
    CurveRange(k, y0, y1);
    const bool logY = AxisCode(k) == 2;
    int found = -1;
    for (int i = 0; i < m_nPoints[k]; ++i) {
        int px, py;
        if (!MapValue(m_pX[k][i], m_dXViewMin, m_dXViewMax, IsLogX(), d.left, d.right, px)) continue;
        if (!MapValue(m_pY[k][i], y0, y1, logY, d.bottom, d.top, py)) continue;
        // MapValue limits pixels to 1e8 either way, so this sum stays within an int.
        int dist = std::abs(px - mouse.x) + std::abs(py - mouse.y);
        if (dist < best) {
            best = dist;
            found = i;
        }
    }
    return found;
}

// Returns a point index within its own curve, without saying which curve that is. A valid
// m_iPickCurve limits the search to that one curve.
int CxPlot::PickPoint(CPoint mouse)
{
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    // Only points less than 10 pixels away, across plus down, are picked: 4 across and 5 down
    // counts, 5 and 5 does not.
    int best = 10, index = -1;
    const int n = CurveCount();
    const bool one = m_iPickCurve >= 0 && m_iPickCurve < n;
    for (int k = one ? m_iPickCurve : 0; k < (one ? m_iPickCurve + 1 : n); ++k) {
        int i = FindNearestPoint(k, mouse, best);
        if (i >= 0) index = i;
    }
    return index;
}

// Changes only the factor; the view grows or shrinks about m_dZoomCentre, not about the pointer,
// and DrawPlot brings the centre back into range on the redraw.
void CxPlot::Wheel(short delta, CPoint p)
{
    if (!m_bZoomActive || !SpansX(m_rcData, p.x) || p.x == m_rcData.right) return;
    if (!m_bCursorAnyHeight && (p.y < m_rcData.top || p.y >= m_rcData.bottom)) return;
    // A notch of 120 multiplies the factor by 1.06, a notch back by 0.94. The clamp also catches
    // the negative product of a very large backward delta.
    m_dZoomFactor = std::clamp(m_dZoomFactor * (1 + 0.0005 * delta), 1.0, 256.0);
    Redraw(0);
}

// Remembers where the drag began, in pixels and in data; m_iPanAnchor stays negative while no pan
// is under way.
void CxPlot::StartPan(CPoint p)
{
    if (!m_bZoomActive || !SpansX(m_rcPixel, p.x)) return;
    m_iPanAnchor = p.x;
    m_dPanStart = m_dZoomCentre;
}

void CxPlot::Pan(UINT flags, CPoint p)
{
    if (!m_bZoomActive || m_iPanAnchor < 0) return;
    // A right button released outside the window sends no button up: a move without it ends the pan.
    if (!(flags & MK_RBUTTON)) {
        EndPan();
        return;
    }
    if (m_rcData.Width() <= 0) return;
    // Worked out from the start of the drag, so rounding does not add up over many moves. With a
    // range of 100, a width of 500 and factor 4, moving 50 pixels right lowers the centre by 100 *
    // 50 / 2000 = 2.5, and the data follow the mouse.
    m_dZoomCentre = m_dPanStart - (m_dXMax - m_dXMin) * (p.x - m_iPanAnchor) / (m_rcData.Width() * m_dZoomFactor);
    Redraw(0);
}

void CxPlot::EndPan()
{
    m_iPanAnchor = -1;
    m_dPanStart = 0;
}

// Routing -------------------------------------------------------------------------------------------------

void CxPlot::OnFormMouse(CxDialog& form, CxDialog::MouseEvent event, CDC* dc, UINT flags, CPoint p)
{
    CxTextBox* const* boxes = form.m_vTextBoxes.data();
    const int count = static_cast<int>(form.m_vTextBoxes.size());
    // Contour plots come first, whatever m_bHorizontalCursor says; FixedCursors keeps the same
    // precedence.
    auto track = [&](CxPlot* plot, const POINT* point) {
        if (plot->m_pContourGrid)
            plot->TrackCursorContour(dc, point, boxes, count);
        else if (plot->m_bHorizontalCursor)
            plot->TrackCursorAlt(dc, point, boxes, count);
        else
            plot->TrackCursor(dc, point, boxes, count);
    };
    // The loops run over a copy, so a callback that adds or removes plots does not upset the
    // iteration. The plots themselves must stay alive until the event is done.
    std::vector<CxPlot*> plots = form.m_vPlots;
    switch (event) {
    case CxDialog::kLButtonDown:
        for (CxPlot* plot : plots) track(plot, &p);
        for (CxPlot* plot : plots) {
            if (plot->m_pOnClick && CRect(plot->m_rcData).PtInRect(p)) {
                // Held across the pick and the callback, so the index still fits the data when the
                // callback uses it. PickPoint takes the same lock again, so it must allow re-entry
                // by its own thread.
                std::lock_guard<CCriticalSection> lock(g_csPlotLock);
                plot->m_pOnClick(plot->m_pDialog, plot->m_pUserData, plot->PickPoint(p));
            }
            if (plot->m_pOnMouseDown && InBox(plot->m_rcPixel, p))
                plot->m_pOnMouseDown(dc, plot->m_pDialog, plot->m_pUserData, flags, p.x, p.y);
        }
        break;
    case CxDialog::kMouseMove:
        if (flags & MK_LBUTTON)
            for (CxPlot* plot : plots) track(plot, &p);
        for (CxPlot* plot : plots) {
            // A pan pauses while the mouse is left or right of the plot and resumes from the same
            // anchor when it returns.
            if (!SpansX(plot->m_rcPixel, p.x)) continue;
            plot->Pan(flags, p);
            if (plot->m_pOnMouseMove && InBox(plot->m_rcPixel, p))
                plot->m_pOnMouseMove(dc, plot->m_pDialog, plot->m_pUserData, flags, p.x, p.y);
        }
        break;
    case CxDialog::kLButtonUp:
        // Every plot is told, also one that was not being dragged: a fixed vertical line goes too,
        // and its callback receives infinity.
        for (CxPlot* plot : plots) track(plot, nullptr);
        for (CxPlot* plot : plots)
            if (plot->m_pOnMouseUp && InBox(plot->m_rcPixel, p))
                plot->m_pOnMouseUp(dc, plot->m_pDialog, plot->m_pUserData, flags, p.x, p.y);
        break;
    case CxDialog::kRButtonDown:
        for (CxPlot* plot : plots) plot->StartPan(p);
        break;
    case CxDialog::kRButtonUp:
        for (CxPlot* plot : plots)
            if (plot->m_bZoomActive) plot->EndPan();
        break;
    default: break;
    }
}

void CxPlot::OnFormWheel(CxDialog& form, CDC*, UINT, short delta, CPoint p)
{
    std::vector<CxPlot*> plots = form.m_vPlots;
    for (CxPlot* plot : plots) plot->Wheel(delta, p);
}

namespace {
// Puts all plots on the same x. The callback receives x with a null point, which tells a fixed
// cursor from a removed one, where x is infinite. With bars, too, it gets x here and not the bar
// index that TrackCursor reports.
void FixedCursors(CxDialog& form, double x)
{
    CDC* dc = form.GetDC();
    CxTextBox* const* boxes = form.m_vTextBoxes.data();
    const int count = static_cast<int>(form.m_vTextBoxes.size());
    std::vector<CxPlot*> plots = form.m_vPlots;
    for (CxPlot* plot : plots) {
        if (plot->m_bHorizontalCursor && !plot->m_pContourGrid)
            plot->UpdateReadoutsAlt(dc, boxes, count, x);
        else
            plot->UpdateReadouts(dc, boxes, count, x);
        if (plot->m_pOnCursor) plot->m_pOnCursor(dc, plot->m_pDialog, plot->m_pUserData, x, nullptr);
    }
    if (dc) form.ReleaseDC(dc);
}
}  // namespace

BOOL CxPlot::OnFormKey(CxDialog& form, UINT key, CWnd*)
{
    // F5 and F6 put every plot's cursor on the two power frequencies; the key then goes on.
    if (key == VK_F5 || key == VK_F6) FixedCursors(form, key == VK_F5 ? 50 : 60);
    return FALSE;
}

// A plot not drawn yet has no data rectangle, so only its text boxes are filled; DrawOnce forgets
// cursor lines in any case.
void CxPlot::OnFormInitialised(CxDialog& form)
{
    if (form.m_bInitialCursor) FixedCursors(form, form.m_dCursorX);
}
