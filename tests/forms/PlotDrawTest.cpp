// The plot's drawing on a recording context: refusals, ranges, layout, the curve painter and bad data.
#include "ThreadCpuTime.h"
#include "forms/DrawingHelpers.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using Data = std::vector<std::pair<std::vector<double>, std::vector<double>>>;

void SetCurves(CxPlot& p, const Data& curves)
{
    p.m_nCurves = static_cast<int>(curves.size());
    for (size_t k = 0; k < curves.size(); ++k) p.m_nPoints[k] = static_cast<int>(curves[k].first.size());
    p.AllocateCurves();
    for (size_t k = 0; k < curves.size(); ++k)
        for (size_t i = 0; i < curves[k].first.size(); ++i) {
            p.m_pX[k][i] = curves[k].first[i];
            p.m_pY[k][i] = curves[k].second[i];
        }
}

// A plot over 10..610 x 10..410 pixels of a recording context.
struct Canvas {
    Canvas(int w = 600, int h = 400)
    {
        dc.CreateRecording(w + 20, h + 20);
        plot.m_bValid = 1;
        plot.m_dX1 = 10;
        plot.m_dY1 = 10;
        plot.m_dX2 = 10 + w;
        plot.m_dY2 = 10 + h;
    }
    bool Draw()
    {
        dc.ClearRecords();
        return plot.Draw(&dc, &t);
    }
    std::vector<CString> Texts() const
    {
        std::vector<CString> out;
        for (const DCRecord& r : dc.GetRecords())
            if (r.op == "TextOut") out.push_back(r.text);
        return out;
    }
    int Count(const char* op) const
    {
        int n = 0;
        for (const DCRecord& r : dc.GetRecords()) n += r.op == op;
        return n;
    }
    CDC dc;
    CxTransform t;
    CxPlot plot;
};

bool Contains(const std::vector<CString>& v, const char* s)
{
    for (const CString& c : v)
        if (c == s) return true;
    return false;
}
}  // namespace

TEST(PlotDraw, RefusalsShowTheirMessageAndNoCurves)
{
    const Data good = {{{0, 1, 2}, {1, 2, 3}}};
    struct Case {
        const char* expect;
        std::function<void(CxPlot&)> set;
    };
    const Case cases[] = {
        {"No plot data defined...", [](CxPlot& p) { p.m_nCurves = 0; }},
        {"No plot data defined...", [](CxPlot& p) { p.m_nCurves = -3; }},
        {"No plot data...",
         [](CxPlot& p) {
             p.m_nCurves = 2;
             p.m_nPoints[0] = 0;
             p.m_nPoints[1] = -5;
             p.AllocateCurves();
         }},
        {"Invalid Y-Coordinate Data",
         [](CxPlot& p) {
             SetCurves(p, {{{0, 1, 2}, {1, kInf, 3}}});
         }},
        {"Invalid X-Coordinate Data",
         [](CxPlot& p) {
             SetCurves(p, {{{0, kNan, 2}, {1, 2, 3}}});
         }},
        {"Invalid X-Coordinate Data",
         [](CxPlot& p) {
             SetCurves(p, {{{kNan, kNan}, {kNan, kNan}}});
         }},
        {"Invalid X-Coordinate Data (Left)",
         [](CxPlot& p) {
             p.m_iY2Axis = 1;
             SetCurves(p, {{{kInf, 1}, {1, 2}}, {{0, 1}, {1, 2}}});
         }},
        {"Invalid Left Y-Axis Data",
         [](CxPlot& p) {
             p.m_iY2Axis = 1;
             SetCurves(p, {{{0, 1}, {kNan, 2}}, {{0, 1}, {1, 2}}});
         }},
        {"Invalid X-Coordinate Data (Right)",
         [](CxPlot& p) {
             p.m_iY2Axis = 1;
             SetCurves(p, {{{0, 1}, {1, 2}}, {{}, {}}});
         }},
        {"Invalid Right Y-Axis Data",
         [](CxPlot& p) {
             p.m_iY2Axis = 1;
             SetCurves(p, {{{0, 1}, {1, 2}}, {{0, 1}, {1, kNan}}});
         }},
        {"error in AdjustScale (X)",
         [&](CxPlot& p) {
             SetCurves(p, good);
             p.m_nXDivisions = 0;
         }},
        {"error in AdjustScale (X)",
         [](CxPlot& p) {
             SetCurves(p, {{{-1e308, 1e308}, {1, 2}}});
         }},
        {"error in AdjustLScale (X)",
         [](CxPlot& p) {
             p.m_iXAxis = 2;
             SetCurves(p, {{{0, 1, 2}, {1, 2, 3}}});
         }},
        {"error in AdjustScale (Y1)",
         [&](CxPlot& p) {
             SetCurves(p, good);
             p.m_nYDivisions = -1;
         }},
        // A logarithmic axis needs positive ends also when it is not scaled.
        {"error in AdjustLScale (Y1)",
         [](CxPlot& p) {
             p.m_iYAxis = 2;
             p.m_bAutoRangeY = 0;
             SetCurves(p, {{{0, 1}, {-1, 2}}});
         }},
        {"error in AdjustLScale (Y2)",
         [](CxPlot& p) {
             p.m_iY2Axis = 2;
             SetCurves(p, {{{0, 1}, {1, 2}}, {{0, 1}, {0, 2}}});
         }},
    };
    for (const Case& c : cases) {
        Canvas cv;
        c.set(cv.plot);
        EXPECT_FALSE(cv.Draw()) << c.expect;
        EXPECT_EQ(cv.plot.m_sMessage, c.expect);
        ASSERT_FALSE(cv.dc.GetRecords().empty());
        const DCRecord& last = cv.dc.GetRecords().back();
        EXPECT_EQ(last.op, "TextOut");
        EXPECT_EQ(last.text, c.expect);
        EXPECT_EQ(last.args, (std::vector<int>{cv.plot.m_rcData.left + 8, cv.plot.m_rcData.top + 8}));
        EXPECT_EQ(cv.Count("Polyline"), 0) << c.expect;
    }
}

TEST(PlotDraw, RangesWidenScaleAndKeep)
{
    struct Case {
        const char* what;
        std::function<void(CxPlot&)> set;
        double y0, y1;
        int yDiv;
    };
    const Case cases[] = {
        {"constant 5, auto", [](CxPlot&) {}, 4.4, 6, 4},
        {"constant 5, not auto", [](CxPlot& p) { p.m_bAutoRangeY = 0; }, 0, 10, 4},
        {"constant 5, log, not auto",
         [](CxPlot& p) {
             p.m_bAutoRangeY = 0;
             p.m_iYAxis = 2;
         },
         0.5, 50, 2},
        {"constant 5, log", [](CxPlot& p) { p.m_iYAxis = 2; }, 1, 10, 1},
    };
    for (const Case& c : cases) {
        Canvas cv;
        c.set(cv.plot);
        SetCurves(cv.plot, {{{0, 1, 2}, {5, 5, 5}}});
        ASSERT_TRUE(cv.Draw()) << c.what << ": " << cv.plot.m_sMessage.GetString();
        EXPECT_NEAR(cv.plot.m_dYMin, c.y0, 1e-12) << c.what;
        EXPECT_NEAR(cv.plot.m_dYMax, c.y1, 1e-12) << c.what;
        EXPECT_EQ(cv.plot.m_nYDivisions, c.yDiv) << c.what;
    }

    // Kept ranges only grow; without the flag the axes follow each data set.
    for (int keep : {1, 0}) {
        Canvas cv;
        cv.plot.m_bKeepRanges = keep;
        SetCurves(cv.plot, {{{0, 10}, {0, 100}}});
        ASSERT_TRUE(cv.Draw());
        SetCurves(cv.plot, {{{0, 5}, {0, 20}}});
        ASSERT_TRUE(cv.Draw());
        EXPECT_DOUBLE_EQ(cv.plot.m_dXMax, keep ? 10 : 5);
        EXPECT_DOUBLE_EQ(cv.plot.m_dYMax, keep ? 100 : 20);
    }
    // A kept logarithmic range keeps its decades: 5 of them, though the new data span one.
    Canvas lg;
    lg.plot.m_bKeepRanges = 1;
    lg.plot.m_iYAxis = 2;
    SetCurves(lg.plot, {{{0, 1}, {2e-3, 30}}});
    ASSERT_TRUE(lg.Draw());
    SetCurves(lg.plot, {{{0, 1}, {2, 9}}});
    ASSERT_TRUE(lg.Draw());
    EXPECT_DOUBLE_EQ(lg.plot.m_dYMin, 1e-3);
    EXPECT_DOUBLE_EQ(lg.plot.m_dYMax, 100);
    EXPECT_EQ(lg.plot.m_nYDivisions, 5);
}

TEST(PlotDraw, AxesAndCurveAssignment)
{
    // Two logarithmic y axes count their own decades and label them.
    Canvas two;
    two.plot.m_iYAxis = 2;
    two.plot.m_iY2Axis = 2;
    SetCurves(two.plot, {{{0, 1}, {2e-3, 30}}, {{0, 1}, {2, 9}}});
    ASSERT_TRUE(two.Draw());
    EXPECT_EQ(two.plot.m_iCurveAxis[1], 1);  // both on the left, the second goes right
    EXPECT_EQ(two.plot.m_nYDivisions, 5);
    EXPECT_EQ(two.plot.m_nY2Divisions, 1);
    std::vector<CString> texts = two.Texts();
    for (const char* t : {"1m", "10m", "100m", "1", "10", "100"}) EXPECT_TRUE(Contains(texts, t)) << t;

    // Descending x data draw, and leave the plot without zoom for good.
    Canvas down;
    SetCurves(down.plot, {{{3, 2, 1}, {1, 2, 3}}});
    EXPECT_TRUE(down.Draw());
    EXPECT_EQ(down.plot.m_bZoom, 0);
    EXPECT_EQ(down.plot.m_bZoomActive, 0);
    SetCurves(down.plot, {{{1, 2, 3}, {1, 2, 3}}});
    EXPECT_TRUE(down.Draw());
    EXPECT_EQ(down.plot.m_bZoomActive, 0);

    // Without a right axis every curve is drawn on the left one.
    Canvas left;
    SetCurves(left.plot, {{{0, 1}, {1, 2}}, {{0, 1}, {3, 4}}});
    left.plot.m_iCurveAxis[1] = 1;
    EXPECT_TRUE(left.Draw());
    EXPECT_EQ(left.plot.m_iCurveAxis[1], 0);
    EXPECT_DOUBLE_EQ(left.plot.m_dYMax, 4);
}

TEST(PlotDraw, LayoutOfTheItem)
{
    // Below 50 pixels only the outline.
    Canvas small(49, 300);
    SetCurves(small.plot, {{{0, 1}, {1, 2}}});
    EXPECT_TRUE(small.Draw());
    EXPECT_EQ(small.Count("Rectangle"), 1);
    EXPECT_EQ(small.dc.GetRecords().back().op, "Rectangle");
    EXPECT_EQ(small.Count("TextOut") + small.Count("Polyline") + small.Count("DrawEdge"), 0);

    // 600 x 400: L = max(12, 100 / 5) = 20; without an x axis the bottom margin is 1.5 L.
    struct Case {
        int width, xAxis, fontStep, title;
        int bottom, left, top;
    };
    const Case cases[] = {
        {600, 1, 1, 0, 410 - 50 - 5, 10 + 110 + 5, 10 + 20 + 5},
        {600, 0, 1, 1, 410 - 30 - 5, 10 + 110 + 5, 10 + 40 + 5},
        {600, 2, 1, 0, 410 - 60 - 5, 10 + 110 + 5, 10 + 20 + 5},
        {600, 1, -4, 0, 410 - 40 - 4, 10 + 88 + 4, 10 + 16 + 4},        // step 0: L = 16
        {2000, 0, 5, 0, 410 - 150 - 25, 10 + 550 + 25, 10 + 100 + 25},  // L = 100
        {2000, 0, 6, 0, 410 - 150 - 25, 10 + 550 + 25, 10 + 100 + 25},  // step 6 draws as step 5
    };
    for (const Case& c : cases) {
        Canvas cv(c.width, 400);
        cv.plot.m_iXAxis = c.xAxis;
        cv.plot.m_iFontStep = c.fontStep;
        if (c.title) cv.plot.m_sTitle = "Title";
        SetCurves(cv.plot, {{{1, 2}, {1, 2}}});
        EXPECT_TRUE(cv.Draw());
        EXPECT_EQ(cv.plot.m_rcData.bottom, c.bottom) << c.xAxis << " " << c.fontStep;
        EXPECT_EQ(cv.plot.m_rcData.left, c.left) << c.xAxis << " " << c.fontStep;
        EXPECT_EQ(cv.plot.m_rcData.top, c.top) << c.xAxis << " " << c.fontStep;
    }
    // Margins wider than the item leave no data rectangle: the outline only.
    Canvas tight(60, 400);
    SetCurves(tight.plot, {{{1, 2}, {1, 2}}});
    EXPECT_TRUE(tight.Draw());
    EXPECT_EQ(tight.Count("Polyline"), 0);
    EXPECT_EQ(tight.Count("Rectangle"), 1);
}

// A legend in a row above the data: the data make room for it, and every name, in its curve's colour, lies
// between the item's top and the data, inside the data's width, in a smaller font when the row is long.
TEST(PlotDraw, ALegendAboveTheDataStandsClearOfIt)
{
    const CString shortNames[3] = {"A", "B", "C"};
    const CString longNames[3] = {"A first curve with a long name", "a second curve with a long name",
                                  "and a third with the longest name of the three"};
    Canvas bare;
    SetCurves(bare.plot, {{{0, 1}, {0, 1}}, {{0, 1}, {1, 0}}, {{0, 1}, {1, 1}}});
    ASSERT_TRUE(bare.Draw());
    int shortHeight = 0;
    for (const CString* names : {shortNames, longNames}) {
        SCOPED_TRACE(names[0].GetString());
        Canvas cv;
        cv.plot.m_iLegend = 5;
        SetCurves(cv.plot, {{{0, 1}, {0, 1}}, {{0, 1}, {1, 0}}, {{0, 1}, {1, 1}}});
        for (int k = 0; k < 3; ++k) cv.plot.m_sCurveName[k] = names[k];
        ASSERT_TRUE(cv.Draw());
        const CRect& data = cv.plot.m_rcData;
        EXPECT_GT(data.top, bare.plot.m_rcData.top);
        int found = 0, height = 0;
        for (const DCRecord& r : cv.dc.GetRecords())
            for (int k = 0; k < 3; ++k)
                if (r.op == "TextOut" && r.text == names[k]) {
                    ++found;
                    height = r.fontHeight;
                    CFont font;
                    CreateFontByIndex(font, r.fontHeight, 0, 0, 0);
                    cv.dc.SelectObject(&font);
                    const int w = cv.dc.GetTextExtent(r.text).cx;
                    EXPECT_EQ(r.textColour, cv.plot.m_crCurve[k]);
                    EXPECT_GE(r.args[1], 10);
                    EXPECT_LE(r.args[1] + r.fontHeight, data.top);
                    EXPECT_GE(r.args[0], data.left);
                    EXPECT_LE(r.args[0] + w, data.right);
                }
        EXPECT_EQ(found, 3);
        if (names == shortNames)
            shortHeight = height;
        else
            EXPECT_LT(height, shortHeight);
    }
}

TEST(PlotDraw, CurvePainterCutsRunsAndPieces)
{
    // 600 points: pieces of 256, 256 and 90 points, each starting on the last point of the one before.
    Canvas cv;
    std::vector<double> x(600), y(600);
    for (int i = 0; i < 600; ++i) {
        x[i] = i;
        y[i] = std::sin(i * 0.01);
    }
    SetCurves(cv.plot, {{x, y}});
    ASSERT_TRUE(cv.Draw());
    std::vector<std::vector<int>> lines;
    for (const DCRecord& r : cv.dc.GetRecords())
        if (r.op == "Polyline") lines.push_back(r.args);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 512u);
    EXPECT_EQ(lines[1].size(), 512u);
    EXPECT_EQ(lines[2].size(), 180u);
    EXPECT_EQ(lines[1][0], lines[0][510]);
    EXPECT_EQ(lines[2][0], lines[1][510]);
    EXPECT_EQ(cv.dc.GetRecords().front().op, "FillRect");  // the memory context's fill

    // Line mode 0 breaks a curve wherever x repeats; a piece of one point draws nothing.
    Canvas modes;
    modes.plot.m_iLineMode = 0;
    SetCurves(modes.plot, {{{0, 1, 1, 1, 2, 3}, {1, 2, 3, 4, 5, 6}}});
    ASSERT_TRUE(modes.Draw());
    std::vector<size_t> sizes;
    for (const DCRecord& r : modes.dc.GetRecords())
        if (r.op == "Polyline") sizes.push_back(r.args.size() / 2);
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 3}));
    // A value without a pixel on a logarithmic axis is a gap.
    int px = 7;
    EXPECT_FALSE(CxPlot::MapValue(0, 1, 10, true, 0, 100, px));
    EXPECT_FALSE(CxPlot::MapValue(-1, 1, 10, true, 0, 100, px));
    EXPECT_TRUE(CxPlot::MapValue(std::sqrt(10.0), 1, 10, true, 0, 100, px));
    EXPECT_EQ(px, 50);

    // Markers draw no line; the curve's colour shows on the image.
    Canvas marks;
    SetCurves(marks.plot, {{{0, 1, 2}, {0, 1, 2}}});
    marks.plot.m_iMarker[0] = 1;
    ASSERT_TRUE(marks.Draw());
    EXPECT_EQ(marks.Count("Polyline"), 0);
    int squares = 0;
    for (const DCRecord& r : marks.dc.GetRecords()) squares += r.op == "Rectangle" && r.brush == RGB(255, 0, 0);
    EXPECT_EQ(squares, 3);
    const CImage* img = marks.dc.GetImage();
    const CRect& d = marks.plot.m_rcData;
    EXPECT_EQ(img->GetPixel(d.left + 1, d.bottom - 1), RGB(255, 0, 0));
}

TEST(PlotDraw, CurvesStayInsideTheFrameBeyondTheAxisRange)
{
    // Twelve decades of x: the logarithmic axis shows at most about 5.3 of them, the rest lies left of
    // the frame, where the curve must not be drawn over the labels and the form.
    Canvas cv;
    std::vector<double> x(100), y(100);
    for (int i = 0; i < 100; ++i) {
        x[i] = 1e-3 * std::pow(10.0, 12.0 * i / 99);
        y[i] = 1 + 0.5 * std::sin(i * 0.2);
    }
    cv.plot.m_iXAxis = 2;
    cv.plot.m_iCurveWidth[0] = 2;
    SetCurves(cv.plot, {{x, y}});
    ASSERT_TRUE(cv.Draw());
    ASSERT_GT(cv.plot.m_dXMin, 1e-3) << "the axis is limited";
    const CImage* img = cv.dc.GetImage();
    const COLORREF curve = cv.plot.m_crCurve[0];
    CRect frame = cv.plot.m_rcData;
    frame.InflateRect(10, 10);  // the data rectangle and its margin inside the frame
    int inside = 0, outside = 0;
    for (int py = 0; py < img->GetHeight(); ++py)
        for (int px = 0; px < img->GetWidth(); ++px) {
            if (img->GetPixel(px, py) != curve) continue;
            (frame.PtInRect(CPoint(px, py)) ? inside : outside)++;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(PlotDraw, ZoomDrawsTheVisibleWindowOnly)
{
    Canvas cv;
    std::vector<double> x(1001), y(1001);
    for (int i = 0; i <= 1000; ++i) {
        x[i] = i;
        y[i] = i % 7;
    }
    SetCurves(cv.plot, {{x, y}});
    cv.plot.m_dZoomFactor = 4;
    cv.plot.m_dZoomCentre = 1e9;  // clamped to the right end
    ASSERT_TRUE(cv.Draw());
    EXPECT_EQ(cv.plot.m_bZoomActive, 1);
    EXPECT_DOUBLE_EQ(cv.plot.m_dXViewMin, 750);
    EXPECT_DOUBLE_EQ(cv.plot.m_dXViewMax, 1000);
    size_t points = 0;
    for (const DCRecord& r : cv.dc.GetRecords())
        if (r.op == "Polyline") points += r.args.size() / 2;
    EXPECT_EQ(points, 251u + 0u);  // x 750..1000: one piece (251 points)
    // A logarithmic x axis or no memory context: no zoom.
    for (int variant : {0, 1}) {
        Canvas nz;
        SetCurves(nz.plot, {{{1, 10, 100}, {1, 2, 3}}});
        if (variant == 0)
            nz.plot.m_iXAxis = 2;
        else
            nz.plot.m_bDoubleBuffer = 0;
        nz.plot.m_dZoomFactor = 4;
        ASSERT_TRUE(nz.Draw());
        EXPECT_EQ(nz.plot.m_bZoomActive, 0);
        EXPECT_DOUBLE_EQ(nz.plot.m_dXViewMin, nz.plot.m_dXMin);
        EXPECT_DOUBLE_EQ(nz.plot.m_dXViewMax, nz.plot.m_dXMax);
    }
}

TEST(PlotDraw, BadCurveCountsAndSizes)
{
    // More than 64 curves: only the 64 slots are made and drawn.
    Canvas many;
    many.plot.m_nCurves = 100;
    for (int k = 0; k < CxPlot::kMaxCurves; ++k) many.plot.m_nPoints[k] = 3;
    EXPECT_TRUE(many.plot.AllocateCurves());
    EXPECT_NE(many.plot.m_pX[63], nullptr);
    EXPECT_TRUE(many.Draw());
    EXPECT_EQ(many.Count("Polyline"), 64);
    // 10^6 points draw in bounded time.
    Canvas big;
    big.plot.m_nCurves = 1;
    big.plot.m_nPoints[0] = 1000000;
    ASSERT_TRUE(big.plot.AllocateCurves());
    for (int i = 0; i < 1000000; ++i) big.plot.m_pY[0][i] = std::sin(i * 1e-3);
    // Processor time: a bound on wall time fails on a loaded machine.
    EXPECT_LT(ThreadCpuSeconds([&] { EXPECT_TRUE(big.Draw()); }), 20.0);
    // A division count no axis can show draws no grid or labels instead of looping over it.
    Canvas divisions;
    SetCurves(divisions.plot, {{{0, 1, 2}, {1, 2, 3}}});
    divisions.plot.m_nXDivisions = 1 << 30;
    divisions.plot.m_nYDivisions = 1 << 30;
    EXPECT_LT(ThreadCpuSeconds([&] { EXPECT_TRUE(divisions.Draw()); }), 5.0);
    EXPECT_EQ(divisions.Count("Polyline"), 1);
    // Huge but finite values and a zoom factor out of range draw without overflowing a pixel.
    Canvas huge;
    SetCurves(huge.plot, {{{0, 1, 2}, {1e300, -1e300, 0}}});
    huge.plot.m_dZoomFactor = kNan;
    EXPECT_TRUE(huge.Draw());
    EXPECT_DOUBLE_EQ(huge.plot.m_dZoomFactor, 1);
    // An invalid item or no transform fails; an invisible one succeeds without drawing.
    Canvas inv;
    inv.plot.m_bValid = 0;
    EXPECT_FALSE(inv.Draw());
    EXPECT_FALSE(inv.plot.Draw(&inv.dc, nullptr));
    inv.plot.m_bValid = 1;
    inv.plot.m_bVisible = 0;
    EXPECT_TRUE(inv.Draw());
    EXPECT_TRUE(inv.dc.GetRecords().empty());
}

TEST(PlotModes, BarsStandSideBySideAndSnapTheCursor)
{
    Canvas cv;
    cv.plot.m_bBars = 1;
    SetCurves(cv.plot, {{{1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3, 4}, {4, 3, 2, 1}}});
    ASSERT_TRUE(cv.Draw());
    std::vector<std::vector<int>> red, blue;
    for (const DCRecord& r : cv.dc.GetRecords()) {
        if (r.op != "Rectangle") continue;
        if (r.brush == RGB(255, 0, 0)) red.push_back(r.args);
        if (r.brush == RGB(0, 0, 255)) blue.push_back(r.args);
    }
    ASSERT_EQ(red.size(), 4u);
    ASSERT_EQ(blue.size(), 4u);
    const CRect& d = cv.plot.m_rcData;
    const int u = std::max(1, static_cast<int>(d.Width() / (2.0 * 4 * 2) - 1));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(red[i][2] - red[i][0], 2 * u + 1);
        EXPECT_EQ(blue[i][0] - red[i][0], 2 * (u + 1));  // curve k shifted by (2k - n + 1)(u + 1)
        EXPECT_EQ(red[i][3], d.bottom - 0);              // from the value down to the pixel of 0
    }
    // The cursor snaps to the nearest bar of curve 0; a bar's value is that of the nearer point.
    struct Snap {
        double fraction;
        int index;
    };
    for (const Snap& s : {Snap{0.0, 0}, Snap{1.0, 3}}) {
        cv.plot.m_iCursorX = d.left + static_cast<int>(s.fraction * d.Width());
        EXPECT_DOUBLE_EQ(cv.plot.CursorDataX(), s.index + 1);
        EXPECT_EQ(cv.plot.m_iCursorIndex, s.index);
    }
    double y;
    ASSERT_TRUE(cv.plot.InterpolateCurve(1, 2.4, y));
    EXPECT_DOUBLE_EQ(y, 3);
    ASSERT_TRUE(cv.plot.InterpolateCurve(1, 2.6, y));
    EXPECT_DOUBLE_EQ(y, 2);
}

TEST(PlotModes, HorizontalCursorReadsWhereCurvesCrossIt)
{
    Canvas cv;
    cv.plot.m_bHorizontalCursor = 1;
    cv.plot.m_iCursorTextBox = 0;
    cv.plot.m_iCurveTextBox[0] = 1;
    cv.plot.m_iCurveTextBox[1] = 2;
    std::vector<double> x(11), y(11);
    for (int i = 0; i <= 10; ++i) {
        x[i] = i;
        y[i] = i * i;
    }
    SetCurves(cv.plot, {{x, y}, {{0, 10}, {-50, -40}}});
    ASSERT_TRUE(cv.Draw());
    CxTextBox boxes[3];
    CxTextBox* list[3] = {&boxes[0], &boxes[1], &boxes[2]};
    boxes[2].m_sText = "old";
    const CRect& d = cv.plot.m_rcData;
    POINT p{(d.left + d.right) / 2, d.top + d.Height() / 2};
    cv.plot.TrackCursorAlt(&cv.dc, &p, list, 3);
    EXPECT_EQ(cv.plot.m_iCursorY, p.y);
    const double level = cv.plot.CursorDataY();
    EXPECT_EQ(boxes[0].m_sText, FormatValue(level));
    int k = static_cast<int>(std::sqrt(level));
    double crossing = k + (level - k * k) / ((k + 1) * (k + 1) - k * k);
    EXPECT_EQ(boxes[1].m_sText, FormatValue(crossing));
    EXPECT_EQ(boxes[2].m_sText, "");  // curve 1 never reaches the line
    // Dragged out: held at the bottom edge.
    POINT below{p.x, d.bottom + 100};
    cv.plot.TrackCursorAlt(&cv.dc, &below, list, 3);
    EXPECT_EQ(cv.plot.m_iCursorY, d.bottom);
    cv.plot.TrackCursorAlt(&cv.dc, nullptr, list, 3);
    EXPECT_EQ(cv.plot.m_iCursorY, -1);
}

TEST(PlotModes, ContoursAndTheirCursor)
{
    // A 3 x 3 grid rising along x: levels 0.5 and 1.5 are vertical lines through two cells each.
    double rows[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    double* grid[3] = {rows[0], rows[1], rows[2]};
    Canvas cv;
    SetCurves(cv.plot, {{{0, 1}, {0, 1}}});
    cv.plot.m_pContourGrid = grid;
    cv.plot.m_nContourNx = cv.plot.m_nContourNy = 3;
    cv.plot.m_nContourLevels = 2;
    cv.plot.m_dContourBase = 0.5;
    cv.plot.m_dContourStep = 1;
    auto segments = [&] {
        std::vector<std::vector<int>> out;
        for (const DCRecord& r : cv.dc.GetRecords())
            if (r.op == "LineTo" && r.pen == RGB(192, 0, 0) && r.penWidth == 2) out.push_back(r.args);
        return out;
    };
    ASSERT_TRUE(cv.Draw());
    const CRect& d = cv.plot.m_rcData;
    std::vector<std::vector<int>> s = segments();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(cv.Count("Polyline"), 0);  // the grid replaces the curves
    const int x05 = static_cast<int>(d.left + 0.5 * d.Width() / 2.0 + 0.5);
    EXPECT_EQ(s[0][0], x05);
    EXPECT_EQ(s[0][2], x05);
    // A corner at +infinity drops its cell.
    rows[2][2] = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(cv.Draw());
    EXPECT_EQ(segments().size(), 3u);
    // A saddle gives two segments.
    double a[2] = {1, 0}, b[2] = {0, 1};
    double* saddle[2] = {a, b};
    cv.plot.m_pContourGrid = saddle;
    cv.plot.m_nContourNx = cv.plot.m_nContourNy = 2;
    cv.plot.m_nContourLevels = 1;
    ASSERT_TRUE(cv.Draw());
    EXPECT_EQ(segments().size(), 2u);

    // The cursor: a cross; the readouts show x, y and the grid value under it.
    rows[2][2] = 2;
    cv.plot.m_pContourGrid = grid;
    cv.plot.m_nContourNx = cv.plot.m_nContourNy = 3;
    ASSERT_TRUE(cv.Draw());
    cv.plot.m_iCursorTextBox = 0;
    cv.plot.m_iCurveTextBox[0] = 1;
    cv.plot.m_iCurveTextBox[1] = 2;
    CxTextBox boxes[3];
    CxTextBox* list[3] = {&boxes[0], &boxes[1], &boxes[2]};
    POINT p{d.left + 3 * d.Width() / 4, d.top + d.Height() / 3};
    cv.plot.TrackCursorContour(&cv.dc, &p, list, 3);
    EXPECT_EQ(cv.plot.m_iCursorX, p.x);
    EXPECT_EQ(cv.plot.m_iCursorY, p.y);
    EXPECT_EQ(boxes[2].m_sText, FormatValue(2.0 * (p.x - d.left) / d.Width()));
    EXPECT_EQ(boxes[1].m_sText, FormatValue(cv.plot.CursorDataY()));
}
