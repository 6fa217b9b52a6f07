// The plot's data: defaults, form record, curve storage and the ranges of a draw.
#include "Plot.h"

#include "Axes.h"
#include "DrawingHelpers.h"
#include "RecordReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

// The data side of the plot: default settings, loading from a form record, the curve arrays and
// the axis ranges of a draw. AllocateCurves gives each used slot its arrays from the counts set
// beforehand, and ComputeRanges later reads those arrays to find, scale and check the x, left y
// and right y ranges. CurveRange then picks the y range a curve is mapped on. AllocateCurves holds
// this lock while it replaces the arrays, so code that holds it too cannot meet a freed or
// half-filled slot.
CCriticalSection g_csPlotLock;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// Leaves three inverted ranges (+inf, -inf). Merging with one changes nothing, since min(3, +inf)
// is 3 and max(8, -inf) is 8, so no separate "nothing remembered" flag is needed.
void EmptyKept(double* kept)
{
    for (int i = 0; i < 6; i += 2) {
        kept[i] = kInf;
        kept[i + 1] = -kInf;
    }
}

// Null means either no elements or no memory, as new is the non-throwing form. A caller has to
// look at n to tell the two apart.
template <class T>
T* MakeArray(int n)
{
    return n > 0 ? new (std::nothrow) T[static_cast<size_t>(n)] : nullptr;
}

// Decades between two powers of ten (or any positive ends), at least one.
int DecadesOf(double min, double max) { return std::max(1, static_cast<int>(std::lround(std::log10(max / min)))); }
}  // namespace

CxPlot::CxPlot()
{
    m_iKind = kKindPlot;
    static const COLORREF kColours[6] = {RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 192, 0),
                                         RGB(128, 128, 0), RGB(0, 128, 128), RGB(128, 0, 128)};
    for (int k = 0; k < kMaxCurves; ++k) {
        m_crCurve[k] = k < 6 ? kColours[k] : 0;
        m_iCurveWidth[k] = 2;
        m_iHighlight[k] = -1;
        m_iCurveTextBox[k] = -1;
        m_iCursorCurveY[k] = -1;
        m_sCurveName[k].Format("Curve#%d", k + 1);
    }
    // m_dKept has no initialiser in the class, and ComputeRanges merges it into the ranges even on
    // the first draw.
    EmptyKept(m_dKept);
}

CxPlot::~CxPlot() { FreeCurves(); }

// m_nCurves is public and set by callers, so loops over the slots take their bound from here to
// stay inside the 64-element arrays.
int CxPlot::CurveCount() const { return std::clamp(m_nCurves, 0, kMaxCurves); }

void CxPlot::FreeCurves()
{
    // Goes through all slots, not CurveCount(), because m_nCurves may have been lowered since the
    // arrays were made. Unused slots hold null, which delete[] accepts, and resetting the pointers
    // lets this run again.
    for (int k = 0; k < kMaxCurves; ++k) {
        delete[] m_pX[k];
        delete[] m_pY[k];
        delete[] m_pMarkerStep[k];
        delete[] m_pBarColor[k];
        m_pX[k] = m_pY[k] = nullptr;
        m_pMarkerStep[k] = nullptr;
        m_pBarColor[k] = nullptr;
    }
}

bool CxPlot::AllocateCurves()
{
    std::lock_guard<CCriticalSection> lock(g_csPlotLock);
    FreeCurves();
    bool ok = true;
    for (int k = 0; k < CurveCount(); ++k) {
        int n = std::max(0, m_nPoints[k]);
        m_pX[k] = MakeArray<double>(n);
        m_pY[k] = MakeArray<double>(n);
        m_pMarkerStep[k] = MakeArray<int>(n);
        // Colour arrays are made only here, so m_bBarColors has to be set before the call.
        if (m_bBarColors) m_pBarColor[k] = MakeArray<COLORREF>(n);
        // A curve of zero points has null arrays too but is no failure, hence the test of n. If
        // one array is missing the whole slot is given up, and its zero count makes HasData false;
        // the remaining curves are still made.
        if (n > 0 && (!m_pX[k] || !m_pY[k] || !m_pMarkerStep[k] || (m_bBarColors && !m_pBarColor[k]))) {
            delete[] m_pX[k];
            delete[] m_pY[k];
            delete[] m_pMarkerStep[k];
            delete[] m_pBarColor[k];
            m_pX[k] = m_pY[k] = nullptr;
            m_pMarkerStep[k] = nullptr;
            m_pBarColor[k] = nullptr;
            m_nPoints[k] = 0;
            ok = false;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            m_pX[k][i] = m_pY[k][i] = i;
            m_pMarkerStep[k][i] = 0;
            if (m_pBarColor[k]) m_pBarColor[k][i] = 0;
        }
    }
    return ok;
}

bool CxPlot::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindPlot, 2)) return false;
    ReadBox(r, true);
    m_crText = r.Colour(9);
    m_crPlotArea = r.Colour(11);
    m_crAxis = r.Colour(13);
    m_crGrid = r.Colour(15);
    m_iEdgeStyle = r.Word(17);
    m_iFace = r.Word(18);
    m_iWeight = r.Word(19);
    m_iFontStep = std::clamp(r.Word(20), 0, 5);  // the font height divides by 6 - step
    m_bItalic = r.Word(21);
    m_bGrid = r.Word(22);
    m_iReserved = r.Word(23);
    m_iXAxis = r.Word(24);
    m_iYAxis = r.Word(25);
    m_iY2Axis = r.Word(26);
    m_iCursorTextBox = r.Word(27);
    // Only the first four curves have their text box in the fixed part; the fifth follows the
    // titles, and later slots keep the -1 of the constructor.
    for (int k = 0; k < 4; ++k) m_iCurveTextBox[k] = r.Word(28 + k);
    int pos = 32;
    for (CString* s : {&m_sXTitle, &m_sYTitle, &m_sY2Title, &m_sTitle})
        if (!r.String(pos, *s)) break;
    // The titles vary in length, so everything after them is placed relative to their end. If they
    // end at word 40, the legend is word 40, the fifth text box 41, the spans start at 42, 44 and
    // 46, and the cursor flag is 48.
    const int k = pos;
    m_iLegend = r.Word(k);
    m_iCurveTextBox[4] = r.Word(k + 1);
    double* spans[3] = {&m_dMinSpanX, &m_dMinSpanY, &m_dMinSpanY2};
    for (int i = 0; i < 3; ++i) {
        double v = r.Float(k + 2 + 2 * i);
        // Raised to 1e-8 when smaller; a value that is no number at all gets the same.
        *spans[i] = std::isfinite(v) && v >= 1e-8 ? v : 1e-8;
    }
    // A record that ends before this word leaves the flag at its present value.
    if (k + 8 < r.Length()) m_bCursorAnyHeight = r.Word(k + 8);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

void CxPlot::FillDemo()
{
    m_nCurves = 1;
    m_nPoints[0] = 100;
    m_iMarker[0] = 0;
    AllocateCurves();
    if (!m_pX[0]) return;
    // The growth rate gives a factor of 1e6 over 100 points. The loop fills the curve from both
    // ends: points i and 99 - i always add up to 0.002 * exp(49.5 * a), about 1.87, which makes an
    // S shape that is symmetric about its middle.
    const double a = std::log(1e6) / 100;
    for (int i = 0; i < 50; ++i) {
        m_pX[0][i] = i;
        m_pY[0][i] = 0.001 * std::exp(a * i);
        m_pX[0][99 - i] = 99 - i;
        m_pY[0][99 - i] = 0.002 * std::exp(49.5 * a) - 0.001 * std::exp(a * i);
    }
    m_sCurveName[0] = "dContVal";
    m_sCurveName[1] = "Current";
}

void CxPlot::AxisUnitTitle(CString& title, const CString& unit, double& min, double& max)
{
    // Without a unit there is nothing to put a prefix on, so the range must stay unscaled as well.
    if (unit.IsEmpty()) return;
    struct Prefix {
        double below;
        const char* text;
        double factor;
    };
    // Ascending order matters, as the first limit above the value wins. The limits lie 1% above
    // the round powers, so a range up to 1000 keeps the plain unit, while one up to 1 becomes 1000
    // with "m".
    static const Prefix kPrefixes[] = {{1.01e-9, "p", 1e12}, {1.01e-6, "n", 1e9}, {0.00101, "u", 1e6},
                                       {1.01, "m", 1000},    {1010, "", 1},       {1.01e6, "k", 0.001},
                                       {1.01e9, "M", 1e-6},  {1.01e12, "G", 1e-9}};
    // The end of larger magnitude decides for both: -5000 to 10 becomes -5 to 0.01 with "k".
    double a = std::max(std::fabs(min), std::fabs(max));
    const char* prefix = "T";
    double factor = 1e-12;
    for (const Prefix& p : kPrefixes)
        if (a < p.below) {
            prefix = p.text;
            factor = p.factor;
            break;
        }
    min *= factor;
    max *= factor;
    title += CString(" (") + prefix + unit + ")";
}

void CxPlot::CurveRange(int k, double& y0, double& y1) const
{
    if (m_iCurveAxis[k] == 0) {
        y0 = m_dYMin;
        y1 = m_dYMax;
    } else {
        y0 = m_dY2Min;
        y1 = m_dY2Max;
    }
}

// Works on local copies and stores the six axis ends only after the last check, so a refused draw
// leaves the previous ends in place. Curve axes, division counts, the zoom flag and the remembered
// ranges can change before a refusal.
bool CxPlot::ComputeRanges()
{
    m_sMessage.Empty();
    const int n = CurveCount();
    if (n <= 0) {
        m_sMessage = m_sNoCurvesMessage;
        return false;
    }
    bool any = false;
    for (int k = 0; k < n; ++k) any = any || HasData(k);
    if (!any) {
        m_sMessage = "No plot data...";
        return false;
    }

    // Inverted infinite ranges, so that the first array taken sets both ends.
    double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf, z0 = kInf, z1 = -kInf;
    if (m_iY2Axis == 0)
        for (int& axis : m_iCurveAxis) axis = 0;
    // Widens [lo, hi] by the data of one array; false for data that are no numbers.
    auto take = [&](int k, bool isX, double& lo, double& hi) {
        double a, b;
        int res = GetDataRange(isX ? m_pX[k] : m_pY[k], m_nPoints[k], a, b, isX ? m_bAutoRangeX : m_bAutoRangeY);
        if (res == 0) return false;
        if (isX && res == 2) m_bZoom = 0;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        return true;
    };
    if (m_iY2Axis != 0 && n == 2) {
        if (!HasData(0) || !take(0, true, x0, x1)) {
            m_sMessage = "Invalid X-Coordinate Data (Left)";
            return false;
        }
        if (!take(0, false, y0, y1)) {
            m_sMessage = "Invalid Left Y-Axis Data";
            return false;
        }
        if (!HasData(1) || !take(1, true, x0, x1)) {
            m_sMessage = "Invalid X-Coordinate Data (Right)";
            return false;
        }
        if (!take(1, false, z0, z1)) {
            m_sMessage = "Invalid Right Y-Axis Data";
            return false;
        }
        // The data of curve 1 went into the right range, so with both curves on the left axis it
        // would be drawn against the wrong one.
        if (m_iCurveAxis[0] == 0 && m_iCurveAxis[1] == 0) m_iCurveAxis[1] = 1;
    } else {
        // Left-axis curves first, then right-axis ones, all widening the same x range. Curves
        // without data are skipped here, whereas the two-curve case refuses them.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < n; ++k) {
                if ((m_iCurveAxis[k] != 0) != (pass == 1) || !HasData(k)) continue;
                if (!take(k, true, x0, x1)) {
                    m_sMessage = "Invalid X-Coordinate Data";
                    return false;
                }
                bool right = m_iCurveAxis[k] != 0;
                if (!take(k, false, right ? z0 : y0, right ? z1 : y1)) {
                    m_sMessage = "Invalid Y-Coordinate Data";
                    return false;
                }
            }
    }

    // Minimum spans of linear axes, before scaling.
    if (m_iXAxis <= 1 && m_bAutoRangeX && x1 - x0 < m_dMinSpanX) {
        // The minimum span is added at each end: data all at 5 with a span of 0.02 give 4.98 to
        // 5.02.
        x0 -= m_dMinSpanX;
        x1 += m_dMinSpanX;
    }
    if (m_iYAxis < 2 && m_bAutoRangeY && y1 - y0 < m_dMinSpanY) {
        y0 -= m_dMinSpanY;
        y1 += m_dMinSpanY;
    }
    if (m_iY2Axis == 1 && m_bAutoRangeY && z1 - z0 < m_dMinSpanY2) {
        z0 -= m_dMinSpanY2;
        z1 += m_dMinSpanY2;
    }

    // Scaling. A logarithmic axis needs positive ends whether it is scaled or not.
    auto scale = [&](bool log, int autoFlag, double& lo, double& hi, int& divisions, const char* name) {
        bool ok = true;
        if (autoFlag)
            ok = log ? AdjustLScale(&lo, &hi, &divisions) != 0 : AdjustScale(&lo, &hi, divisions) != 0;
        else if (log)
            ok = lo > 0 && hi >= lo;
        if (!ok) m_sMessage.Format(log ? "error in AdjustLScale (%s)" : "error in AdjustScale (%s)", name);
        return ok;
    };
    if (!scale(IsLogX(), m_bAutoRangeX, x0, x1, m_nXDivisions, "X")) return false;
    if (!scale(m_iYAxis == 2, m_bAutoRangeY, y0, y1, m_nYDivisions, "Y1")) return false;
    m_nY2Divisions = m_nYDivisions;
    if (m_iY2Axis != 0 &&
        !scale(m_iY2Axis == 2, m_bAutoRangeY, z0, z1, m_iY2Axis == 2 ? m_nY2Divisions : m_nYDivisions, "Y2"))
        return false;
    if (m_iY2Axis != 2) m_nY2Divisions = m_nYDivisions;

    // Remembered ranges: with m_bKeepRanges the axes only grow from one draw to the next.
    double* ends[6] = {&x0, &x1, &y0, &y1, &z0, &z1};
    // Even entries are minima, odd ones maxima. Remembered 0 to 10 and new 2 to 12 give 0 to 12.
    for (int i = 0; i < 6; ++i) *ends[i] = i % 2 == 0 ? std::min(*ends[i], m_dKept[i]) : std::max(*ends[i], m_dKept[i]);
    if (m_bKeepRanges)
        for (int i = 0; i < 6; ++i) m_dKept[i] = *ends[i];
    else
        EmptyKept(m_dKept);

    // Equal ends: a logarithmic axis by a decade each way, so that it stays positive.
    auto equalEnds = [](bool log, double& lo, double& hi) {
        // On a linear axis 5 to 5 becomes 0 to 10, and 0 to 0 becomes -1 to 1 through the least
        // step of 1. On a logarithmic one 100 becomes 10 to 1000. This runs after the ranges were
        // remembered, so the widening itself is not kept.
        if (lo != hi) return;
        if (log) {
            lo /= 10;
            hi *= 10;
            return;
        }
        double d = std::max(1.0, std::fabs(lo));
        lo -= d;
        hi += d;
    };
    equalEnds(IsLogX(), x0, x1);
    equalEnds(m_iYAxis == 2, y0, y1);
    equalEnds(m_iY2Axis == 2, z0, z1);

    // A range that no curve reached, or that overflowed, has nothing to map on.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !(x1 > x0)) {
        m_sMessage = "Invalid X-Coordinate Data";
        return false;
    }
    // The right range counts only when that axis is on; otherwise no curve has fed it and it may
    // still be infinite.
    if (!std::isfinite(y0) || !std::isfinite(y1) || !(y1 > y0) ||
        (m_iY2Axis != 0 && (!std::isfinite(z0) || !std::isfinite(z1) || !(z1 > z0)))) {
        m_sMessage = "Invalid Y-Coordinate Data";
        return false;
    }
    // The decade count of a logarithmic axis follows its final range: the remembered range or the
    // equal-ends rule may have widened it after the scaling counted.
    if (IsLogX()) m_nXDivisions = DecadesOf(x0, x1);
    // For example 0.01 to 100 is a ratio of 1e4, thus 4 decades.
    if (m_iYAxis == 2) m_nYDivisions = DecadesOf(y0, y1);
    if (m_iY2Axis == 2)
        m_nY2Divisions = DecadesOf(z0, z1);
    else
        m_nY2Divisions = m_nYDivisions;

    m_dXMin = x0;
    m_dXMax = x1;
    m_dYMin = y0;
    m_dYMax = y1;
    m_dY2Min = z0;
    m_dY2Max = z1;
    return true;
}
