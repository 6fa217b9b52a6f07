// The plot on a shown form driven by real input events: cursor scripts with their readouts and XOR
// picture, the fixed cursors of F5 and F6, wheel zoom limits, pan and the click pick.
#include "FormsTestSupport.h"
#include "forms/DrawBox.h"
#include "forms/DrawingHelpers.h"
#include "forms/Plot.h"
#include "forms/TextBox.h"
#include "platform/qt/TestDriver.h"

#include <cmath>
#include <functional>
#include <limits>

namespace pt = platform::test;

namespace {
// One call of the cursor callback. The point is null on a release and for cursors set without the
// mouse, so its presence tells a drag from the rest.
struct CursorCall {
    double x;
    bool point;
};
// The callbacks are plain functions without captures, so they record into globals, which Open
// empties before each run.
std::vector<CursorCall> g_calls;
void OnCursor(CDC*, CxDialog*, void*, double x, const POINT* p) { g_calls.push_back({x, p != nullptr}); }
std::vector<CPoint> g_boxDowns;
void OnBoxDown(CDC*, CxDialog*, void*, UINT, int x, int y) { g_boxDowns.emplace_back(x, y); }
std::vector<int> g_picks;
void OnPick(CxDialog*, void*, int index) { g_picks.push_back(index); }

// Pixels inside an area that differ between two pictures of the same size.
std::vector<CPoint> Differences(const CImage& a, const CImage& b, const CRect& area)
{
    std::vector<CPoint> out;
    // Pictures of unequal size yield one impossible pixel, so that a check for no differences
    // cannot pass by accident.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return {CPoint(-1, -1)};
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) out.emplace_back(x, y);
    return out;
}

// A test calls Open to load and fill the plot, then Run to show the form and send input. Pixel
// positions from At depend on the data rectangle, so the tests ask for them inside the script,
// once the form has been laid out.
class PlotForm : public FormFixture {
protected:
    // Loads the fixture with two curves: 0 over x 0..100 (y = x / 10), 1 over x 20..60 only (y = 5).
    void Open(const std::function<void(CxPlot&)>& adjust = nullptr)
    {
        ASSERT_TRUE(Load(FixtureSource("Plot.qff")));
        ASSERT_EQ(m_form->m_nPlots, 1);
        m_form->m_pUserData = this;
        plot = m_form->m_vPlots[0];
        plot->m_nCurves = 2;
        plot->m_nPoints[0] = 101;
        plot->m_nPoints[1] = 41;
        // The point counts must be set before this call, and the curve arrays are written after
        // it. For curve 0 just y is filled below; its x values are left as the allocation gives
        // them.
        plot->AllocateCurves();
        for (int i = 0; i <= 100; ++i) plot->m_pY[0][i] = i / 10.0;
        for (int i = 0; i <= 40; ++i) {
            plot->m_pX[1][i] = 20 + i;
            plot->m_pY[1][i] = 5;
        }
        plot->m_pOnCursor = OnCursor;
        // The adjustment comes after the default data, so it may overwrite points or switch axes,
        // and before the form is shown, so the first layout already uses it.
        if (adjust) adjust(*plot);
        g_calls.clear();
        g_boxDowns.clear();
        g_picks.clear();
    }
    void Run(const std::function<void()>& script)
    {
        // The script is queued first because DoModal blocks; it then runs inside the modal loop.
        // Processing events beforehand lets the opening layout and painting finish. Without
        // EndDialog the loop would not return. Capturing by reference holds because Run does not
        // leave before the dialog closes.
        pt::Later(20, [&] {
            platform::ProcessEvents();
            script();
            m_form->EndDialog(IDOK);
        });
        m_form->DoModal();
    }
    CImage Shot()
    {
        // Pending paints are handled first, so the picture shows the effect of the input just
        // sent.
        platform::ProcessEvents();
        CImage img;
        m_form->GrabClient(img);
        return img;
    }
    // A pixel of the data rectangle by fractions of its width and height.
    CPoint At(double fx, double fy) const
    {
        const CRect& d = plot->m_rcData;
        return CPoint(d.left + static_cast<int>(fx * d.Width()), d.top + static_cast<int>(fy * d.Height()));
    }
    void Press(CPoint p) { pt::MousePress(m_form, 1, p.x, p.y); }
    void Drag(CPoint p) { pt::MouseMove(m_form, p.x, p.y, MK_LBUTTON); }
    void Release(CPoint p) { pt::MouseRelease(m_form, 1, p.x, p.y); }
    // Box 0 shows the cursor's x, box 1 the value of curve 0 and box 2 that of curve 1.
    CString Box(int id) const { return m_form->m_vTextBoxes[id]->m_sText; }
    CxPlot* plot = nullptr;
};
}  // namespace

TEST_F(PlotForm, CursorDrawnTwiceRestoresThePicture)
{
    Open();
    std::vector<CPoint> during, after;
    // -1 means no cursor, so -2 marks a value the script never stored.
    int cursorX = -2;
    Run([&] {
        CImage before = Shot();
        Press(At(0.3, 0.5));
        // The line first stands at 0.3 and must be erased there by a second XOR drawing. If that
        // failed, the old column would turn up among the differences and break the check that they
        // share the new cursor's x.
        Drag(At(0.45, 0.5));
        cursorX = plot->m_iCursorX;
        during = Differences(before, Shot(), plot->m_rcPixel);
        Release(At(0.45, 0.5));
        after = Differences(before, Shot(), plot->m_rcPixel);
    });
    EXPECT_EQ(cursorX, At(0.45, 0.5).x);
    EXPECT_FALSE(during.empty());
    for (const CPoint& p : during) EXPECT_EQ(p.x, cursorX);
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(plot->m_iCursorX, -1);
}

TEST_F(PlotForm, CursorScripts)
{
    Open();
    struct Seen {
        int cursorX;
        CString box0, box1, box2;
        size_t calls;
    };
    std::vector<Seen> seen;
    // Takes a snapshot after each step; the index in seen matches the step numbers in the script.
    auto note = [&] { seen.push_back({plot->m_iCursorX, Box(0), Box(1), Box(2), g_calls.size()}); };
    CRect d;
    double xAtTen = 0;
    Run([&] {
        d = plot->m_rcData;
        m_form->m_vTextBoxes[2]->m_sText = "old";
        Press(CPoint(d.left - 5, (d.top + d.bottom) / 2));  // 0: outside: no cursor
        note();
        Release(CPoint(d.left - 5, (d.top + d.bottom) / 2));  // 1: every release reports +inf
        note();
        Press(At(0.1, 0.5));  // 2: x near 10: curve 1 has no value
        // The cursor stands on a whole pixel, so its x is only near 10. The exact value is read
        // while the cursor is held and the readouts are compared with that.
        xAtTen = plot->CursorDataX();
        note();
        Drag(At(0.4, 0.5));  // 3: x near 40: both curves
        note();
        Drag(CPoint(d.right + 300, d.bottom + 300));  // 4: dragged out: held at the right edge
        note();
        Release(CPoint(d.right + 300, d.bottom + 300));  // 5
        note();
    });
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].cursorX, -1);
    EXPECT_EQ(seen[0].calls, 0u);
    EXPECT_EQ(seen[0].box2, "old");
    EXPECT_EQ(seen[1].calls, 1u);
    EXPECT_TRUE(std::isinf(g_calls[0].x) && !g_calls[0].point);
    EXPECT_EQ(seen[2].cursorX, At(0.1, 0.5).x);
    EXPECT_EQ(seen[2].box0, FormatValue(xAtTen));
    // Curve 0 is the straight line y = x / 10, so interpolating between its points gives the same
    // result as the formula.
    EXPECT_EQ(seen[2].box1, FormatValue(xAtTen / 10));
    EXPECT_EQ(seen[2].box2, "");  // emptied: no value at this x
    EXPECT_EQ(seen[3].box2, "5.0000");
    EXPECT_EQ(seen[4].cursorX, d.right);
    EXPECT_EQ(seen[4].box0, "100.00");
    EXPECT_EQ(seen[4].box1, "10.000");
    // The cursor is held at x = 100, past the end of curve 1 at 60, so its box is emptied again
    // while curve 0 still reads 10.
    EXPECT_EQ(seen[4].box2, "");
    EXPECT_EQ(seen[5].cursorX, -1);
    // The press outside reports nothing. The five calls are the first release, the press inside,
    // two drags and the last release.
    ASSERT_EQ(g_calls.size(), 5u);
    EXPECT_TRUE(g_calls[1].point && g_calls[2].point && g_calls[3].point);
    EXPECT_TRUE(std::isinf(g_calls[4].x) && !g_calls[4].point);
}

// F5 puts the cursor at x = 50 and F6 at x = 60, whatever the axis. Each case loads the form anew,
// so the single recorded call belongs to that case.
TEST_F(PlotForm, FixedCursorsOfF5AndF6)
{
    struct Case {
        const char* what;
        std::function<void(CxPlot&)> set;
        int key;
        double x;
        bool line;
    };
    const Case cases[] = {
        {"F5, linear", nullptr, VK_F5, 50, true},
        {"F6 on a logarithmic x axis",
         [](CxPlot& p) {
             p.m_iXAxis = 2;
             for (int i = 0; i <= 100; ++i) p.m_pX[0][i] = std::pow(10.0, i * 0.03);  // 1 .. 1000
         },
         VK_F6, 60, true},
        // 60 lies outside the axis: readouts only, no line over the labels.
        {"F6 outside the range",
         [](CxPlot& p) {
             // Both curves now start above 60, at 100 and 300, so the cursor's x falls left of the
             // data and curve 0 has no value to show.
             for (int i = 0; i <= 100; ++i) p.m_pX[0][i] = 100 + i;
             for (int i = 0; i <= 40; ++i) p.m_pX[1][i] = 300 + i;
         },
         VK_F6, 60, false},
    };
    for (const Case& c : cases) {
        Open(c.set);
        std::vector<CPoint> diff;
        Run([&] {
            CImage before = Shot();
            pt::KeyPress(m_form, static_cast<UINT>(c.key));
            diff = Differences(before, Shot(), plot->m_rcPixel);
        });
        EXPECT_EQ(Box(0), FormatValue(c.x)) << c.what;
        ASSERT_EQ(g_calls.size(), 1u) << c.what;
        // The callback gets the exact x, not the one belonging to the pixel the line was rounded
        // to.
        EXPECT_EQ(g_calls[0].x, c.x);
        EXPECT_FALSE(g_calls[0].point);
        const CRect& d = plot->m_rcData;
        if (!c.line) {
            EXPECT_EQ(plot->m_iCursorX, -1) << c.what;
            EXPECT_EQ(Box(1), "") << c.what;
            continue;
        }
        // Repeats the mapping from value to pixel independently; adding 0.5 before the cast rounds
        // to the nearest pixel. On an axis from 0 to 100, x = 50 lands half way. On a logarithmic
        // axis from 1 to 1000, x = 60 lands at log 60 / log 1000, about 0.593 of the width.
        int expect =
            plot->m_iXAxis == 2
                ? static_cast<int>(d.left +
                                   std::log(c.x / plot->m_dXMin) * d.Width() / std::log(plot->m_dXMax / plot->m_dXMin) +
                                   0.5)
                : static_cast<int>(d.left + (c.x - plot->m_dXMin) * d.Width() / (plot->m_dXMax - plot->m_dXMin) + 0.5);
        EXPECT_EQ(plot->m_iCursorX, expect) << c.what;
        double y;
        ASSERT_TRUE(plot->InterpolateCurve(0, c.x, y));
        EXPECT_EQ(Box(1), FormatValue(y)) << c.what;
        ASSERT_FALSE(diff.empty());
        for (const CPoint& p : diff) EXPECT_EQ(p.x, expect) << c.what;
    }
}

TEST_F(PlotForm, NoGhostMarksAfterAFixedCursorOnTwoAxes)
{
    // Putting curve 1 on the right axis makes a drag draw extra marks beside the line. These must
    // be erased along with it, and must not be carried over to a cursor set by key.
    Open([](CxPlot& p) { p.m_iY2Axis = 1; });
    std::vector<CPoint> marks, fixed, after;
    int fixedX = -2;
    Run([&] {
        CImage before = Shot();
        Press(At(0.3, 0.5));
        Drag(At(0.4, 0.5));
        marks = Differences(before, Shot(), plot->m_rcPixel);
        Release(At(0.4, 0.5));
        pt::KeyPress(m_form, VK_F6);
        fixed = Differences(before, Shot(), plot->m_rcPixel);
        fixedX = plot->m_iCursorX;
        // This click replaces the line of F6 and its release takes the cursor away, so the picture
        // should equal the one taken before any input.
        Press(At(0.5, 0.5));
        Release(At(0.5, 0.5));
        after = Differences(before, Shot(), plot->m_rcPixel);
    });
    // The drag shows marks beside the line (two y axes); after F6 and a click nothing is left behind.
    int offLine = 0;
    // Counts the changed pixels outside the cursor's column, each comparison adding 0 or 1.
    for (const CPoint& p : marks) offLine += p.x != At(0.4, 0.5).x;
    EXPECT_GT(offLine, 10);
    // F6 shows its line alone, without the marks of the drag before it.
    ASSERT_FALSE(fixed.empty());
    for (const CPoint& p : fixed) EXPECT_EQ(p.x, fixedX);
    EXPECT_TRUE(after.empty()) << after.size() << " pixels left";
}

TEST_F(PlotForm, ClicksElsewhereKeepTheirPoint)
{
    Open();
    m_form->m_vDrawBoxes[0]->m_pOnLButtonDown = OnBoxDown;
    int cursorBefore = -2, cursorAfter = -2;
    CPoint box;
    Run([&] {
        // Sets a fixed cursor first, so that there is a position which the press in the draw box
        // could wrongly change.
        pt::KeyPress(m_form, VK_F5);
        cursorBefore = plot->m_iCursorX;
        const CRect& r = m_form->m_vDrawBoxes[0]->m_rcInner;
        box = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Press(box);
        cursorAfter = plot->m_iCursorX;
        Release(box);
    });
    ASSERT_EQ(g_boxDowns.size(), 1u);
    EXPECT_EQ(g_boxDowns[0].x, box.x);  // not clamped into the plot
    EXPECT_GE(cursorBefore, 0);
    EXPECT_EQ(cursorAfter, cursorBefore);  // a press outside does not move the fixed cursor
}

TEST_F(PlotForm, WheelZoomLimitsAndPan)
{
    Open();
    double in = 0, out = 0, outside = 0, panned = 0, afterRelease = 0, centreAtStart = 0;
    Run([&] {
        CPoint c = At(0.5, 0.5);
        // Each notch multiplies the zoom by 1.06. 120 notches would give about 1088, so the factor
        // stops at its limit of 256; the 150 notches back would go below 1 and stop there.
        for (int i = 0; i < 120; ++i) pt::Wheel(m_form, c.x, c.y, 120);
        in = plot->m_dZoomFactor;
        for (int i = 0; i < 150; ++i) pt::Wheel(m_form, c.x, c.y, -120);
        out = plot->m_dZoomFactor;
        // Five pixels right of the data rectangle the wheel has no effect. Zooming in is used
        // because at factor 1 a notch outwards would change nothing anyway.
        pt::Wheel(m_form, plot->m_rcData.right + 5, c.y, 120);
        outside = plot->m_dZoomFactor;
        for (int i = 0; i < 24; ++i) pt::Wheel(m_form, c.x, c.y, 120);  // 1.06^24 = 4.05
        centreAtStart = plot->m_dZoomCentre;
        pt::MousePress(m_form, 2, c.x, c.y);
        pt::MouseMove(m_form, c.x + 100, c.y, MK_RBUTTON);
        panned = plot->m_dZoomCentre;
        // The button comes up outside the window: no release arrives, plain moves must not pan.
        pt::MouseMove(m_form, c.x + 200, c.y, 0);
        pt::MouseMove(m_form, c.x + 250, c.y, 0);
        afterRelease = plot->m_dZoomCentre;
    });
    EXPECT_DOUBLE_EQ(in, 256);
    EXPECT_DOUBLE_EQ(out, 1);
    EXPECT_DOUBLE_EQ(outside, 1);
    const double zoom = plot->m_dZoomFactor, w = plot->m_rcData.Width();
    // The view moves against the mouse by the dragged share of the visible range. The x axis spans
    // 100 and the zoom is 4.05, so on a plot 500 pixels wide a drag of 100 pixels moves the centre
    // by 100 * 100 / (500 * 4.05), about 4.94.
    EXPECT_NEAR(panned, centreAtStart - 100 * 100 / (w * zoom), 1e-9);
    EXPECT_LT(panned, centreAtStart);
    EXPECT_DOUBLE_EQ(afterRelease, panned);
    // -1 means no pan is in progress; the plain moves ended it without a release.
    EXPECT_EQ(plot->m_iPanAnchor, -1);

    // A logarithmic x axis or a plot without the memory context neither zooms nor pans.
    for (int variant : {0, 1}) {
        Open([&](CxPlot& p) {
            if (variant == 0) {
                p.m_iXAxis = 2;
                // The logarithm needs positive values, so x starts at 1 here.
                for (int i = 0; i <= 100; ++i) p.m_pX[0][i] = 1 + i;
            } else {
                // The second variant keeps the linear axis and turns off the memory context
                // instead.
                p.m_bDoubleBuffer = 0;
            }
        });
        double zoomed = 0, centre = 0;
        Run([&] {
            CPoint c = At(0.5, 0.5);
            for (int i = 0; i < 10; ++i) pt::Wheel(m_form, c.x, c.y, 120);
            pt::MousePress(m_form, 2, c.x, c.y);
            pt::MouseMove(m_form, c.x + 100, c.y, MK_RBUTTON);
            pt::MouseRelease(m_form, 2, c.x + 100, c.y);
            zoomed = plot->m_dZoomFactor;
            centre = plot->m_dZoomCentre;
        });
        EXPECT_DOUBLE_EQ(zoomed, 1) << variant;
        EXPECT_DOUBLE_EQ(centre, 0) << variant;
    }
}

TEST_F(PlotForm, ClickPickFindsTheNearestPointOnItsOwnAxis)
{
    // Curve 1 on the right axis spans 0..1000 while the left axis spans 0..10.
    Open([](CxPlot& p) {
        p.m_iY2Axis = 1;
        for (int i = 0; i <= 40; ++i) p.m_pY[1][i] = i * 25;
        p.m_pOnClick = OnPick;
        p.m_iPickCurve = 1;
    });
    std::vector<CPoint> clicks;
    Run([&] {
        const CRect& d = plot->m_rcData;
        // Finds where a data point is drawn, using the y range of the axis its curve belongs to.
        // Bottom comes before top because pixel rows grow downwards while values grow upwards.
        auto pixel = [&](int k, int i) {
            int px, py;
            double y0 = k == 0 ? plot->m_dYMin : plot->m_dY2Min, y1 = k == 0 ? plot->m_dYMax : plot->m_dY2Max;
            CxPlot::MapValue(plot->m_pX[k][i], plot->m_dXViewMin, plot->m_dXViewMax, false, d.left, d.right, px);
            CxPlot::MapValue(plot->m_pY[k][i], y0, y1, false, d.bottom, d.top, py);
            return CPoint(px, py);
        };
        // The first click hits point 30 of curve 1, at x = 50 and y = 750, exactly. The second is
        // 40 pixels lower, too far from the curve, and reports -1.
        clicks = {pixel(1, 30), CPoint(pixel(1, 30).x, pixel(1, 30).y + 40)};
        for (const CPoint& c : clicks) {
            Press(c);
            Release(c);
        }
    });
    EXPECT_EQ(g_picks, (std::vector<int>{30, -1}));
}

TEST_F(PlotForm, InitialCursorFillsTheReadoutsWhenTheFormOpens)
{
    Open();
    // No key or button is sent in this test: opening the form alone must place the cursor at x =
    // 30, fill the boxes and call the callback once without a point.
    m_form->m_bInitialCursor = 1;
    m_form->m_dCursorX = 30;
    CString box0, box1;
    Run([&] {
        box0 = Box(0);
        box1 = Box(1);
    });
    EXPECT_EQ(box0, "30.000");
    EXPECT_EQ(box1, "3.0000");
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls[0].x, 30);
    EXPECT_FALSE(g_calls[0].point);
}

TEST_F(PlotForm, CopyLeavesTheCursorOnTheScreenAlone)
{
    Open();
    int cursor = -2;
    std::vector<CPoint> after;
    CRect data;
    Run([&] {
        CImage before = Shot();
        data = plot->m_rcData;
        pt::KeyPress(m_form, VK_F5);
        // Copying while a fixed cursor is shown must leave the data rectangle and the cursor
        // position as they were. Otherwise the next press would XOR its erasing line in the wrong
        // column and leave pixels behind, which the last comparison would find.
        m_form->OnCopy();
        cursor = plot->m_iCursorX;
        Press(At(0.6, 0.5));
        Release(At(0.6, 0.5));
        after = Differences(before, Shot(), plot->m_rcPixel);
    });
    EXPECT_GE(cursor, 0);
    EXPECT_TRUE(plot->m_rcData == data);
    EXPECT_TRUE(after.empty()) << after.size() << " pixels left";
}

namespace {
// The click callback receives the form and an index but no plot, so the plot to refill is kept
// here.
CxPlot* g_reentrant = nullptr;
std::vector<std::string> g_mouse;
// The click callback runs under the plot lock and may remake the curves, which takes the lock again.
void PickAndRefill(CxDialog*, void*, int index)
{
    g_picks.push_back(index);
    // The new count has to be in place before the arrays are remade to fit it.
    g_reentrant->m_nPoints[0] = 5;
    g_reentrant->AllocateCurves();
}
void Down(CDC*, CxDialog*, void*, UINT, int, int) { g_mouse.push_back("down"); }
void Move(CDC*, CxDialog*, void*, UINT, int, int) { g_mouse.push_back("move"); }
void Up(CDC*, CxDialog*, void*, UINT, int, int) { g_mouse.push_back("up"); }
}  // namespace

TEST_F(PlotForm, ClickCallbackMayRemakeTheCurvesAndMouseCallbacksFollow)
{
    Open([](CxPlot& p) {
        p.m_pOnClick = PickAndRefill;
        p.m_pOnMouseDown = Down;
        p.m_pOnMouseMove = Move;
        p.m_pOnMouseUp = Up;
    });
    // Open loads the form and sets the plot pointer, so it can be taken only afterwards.
    g_reentrant = plot;
    g_mouse.clear();
    Run([&] {
        Press(At(0.5, 0.9));
        // The drag goes on after the press, and the curves may change under the mouse between
        // press and release; the cursor has to work with whatever arrays exist at each step.
        Drag(At(0.55, 0.9));
        Release(At(0.55, 0.9));
        const CRect& r = plot->m_rcPixel;
        Press(CPoint(r.right + 5, r.top + 5));  // beside the plot: none of its callbacks
        Release(CPoint(r.right + 5, r.top + 5));
    });
    EXPECT_EQ(g_picks.size(), 1u);
    EXPECT_EQ(plot->m_nPoints[0], 5);
    // One entry of each kind shows that the press and release beside the plot were not passed on.
    EXPECT_EQ(g_mouse, (std::vector<std::string>{"down", "move", "up"}));
}
