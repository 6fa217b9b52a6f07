// The world-to-pixel transform and its primitives on a recording context: rounding rules, marker sizes,
// the arrow head, centred text, wheel zoom within its limits (none before the first fit) and the mapping
// onto a printed page.
#include "DrawingTestSupport.h"

#include <cmath>

namespace {
void Place(CViewport& v, double ox, double oy, double scale)
{
    v.m_dOriginX = ox;
    v.m_dOriginY = oy;
    v.m_dScale = scale;
}
}  // namespace

TEST_F(RecordingView, TransformAndPrimitives)
{
    Place(m_view, 100, 200, 1000);
    EXPECT_EQ(m_view.ToPixelX(0.01), 110);
    EXPECT_EQ(m_view.ToPixelY(0.02), 180);
    EXPECT_EQ(m_view.ToPixels(0.0025), 3);  // halves away from zero
    EXPECT_EQ(m_view.ToPixels(-0.0025), -3);
    EXPECT_DOUBLE_EQ(m_view.ToWorldX(110), 0.01);
    EXPECT_DOUBLE_EQ(m_view.ToWorldY(180), 0.02);

    m_view.DrawPointMarker(0.01, 0.02);
    m_view.DrawCrossMarker(0.01, 0.02);
    m_view.DrawLine(-0.1025, 0.0005, 0.0015, -0.0025);
    Place(m_view, 0, 0, 1000);
    m_view.DrawArrow(0, 0, 0.011, 0);
    const auto& r = m_dc.GetRecords();
    ASSERT_EQ(r.size(), 5u);
    struct Case {
        const char* op;
        std::vector<int> args;
    };
    const Case cases[] = {
        {"Ellipse", {106, 176, 115, 185}},  // 9 x 9, its centre half a pixel right of and below
        {"LineTo", {103, 180, 118, 180}},   // 7 left, 8 right (the end pixel is left out)
        {"LineTo", {110, 173, 110, 188}},   // 7 up, 8 down
        {"LineTo", {-3, 200, 102, 203}},    // -2.5 and 2.5 away from zero
        {"Polygon", {11, 0, 0, -3, 0, 4}},  // -4 + 0.5 truncates to -3
    };
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].op, cases[i].op) << i;
        EXPECT_EQ(r[i].args, cases[i].args) << i;
    }
}

TEST_F(RecordingView, MarkersCoverTheirPixels)
{
    Place(m_view, 100, 200, 1000);
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    m_dc.SelectObject(&black);
    m_dc.SelectStockObject(NULL_BRUSH);
    m_view.DrawPointMarker(0.01, 0.02);  // pixel (110, 180)
    m_view.DrawCrossMarker(0.05, 0.02);  // pixel (150, 180)
    struct Case {
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {106, 180, true}, {114, 180, true},  {105, 180, false}, {115, 180, false},  // the circle: 9 pixels
        {110, 176, true}, {110, 184, true},  {110, 185, false}, {143, 180, true},
        {157, 180, true}, {142, 180, false}, {158, 180, false},  // the cross: 7 either way
        {150, 173, true}, {150, 187, true},  {150, 172, false}, {150, 188, false},
    };
    const CImage& img = *m_dc.GetImage();
    for (const Case& c : cases) EXPECT_EQ(img.GetPixel(c.x, c.y) == 0, c.drawn) << c.x << "," << c.y;
}

TEST_F(RecordingView, CentredTextLinesGoUpWithTheOffset)
{
    Place(m_view, 200, 150, 1000);
    const CString text = "Phase_A";
    const CSize e = m_dc.GetTextExtent(text);
    for (double k : {0.0, 1.0, -1.0, 1.5}) {
        m_dc.ClearRecords();
        m_view.DrawCenteredText(0, 0, k, text);
        ASSERT_EQ(m_dc.GetRecords().size(), 1u);
        const DCRecord& r = m_dc.GetRecords()[0];
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.args, (std::vector<int>{200 - e.cx / 2, int(150 - (k + 0.5) * e.cy)})) << k;
    }
}

TEST(Viewport, WheelZoomKeepsThePointUnderTheMouseWithinTheLimits)
{
    struct Case {
        const char* name;
        double minScale, maxScale;
        short delta;
        double scale;
    };
    const Case cases[] = {
        {"one notch in", 100, 100000, 120, 1120},
        {"one notch out", 100, 100000, -120, 880},
        {"in, past the largest scale", 100, 1100, 120, 1100},
        {"out, past the smallest scale", 950, 100000, -120, 950},
        {"no turn", 100, 100000, 0, 1000},
        {"in, before the first fit", 0, 0, 120, 1120},
        {"out, before the first fit", 0, 0, -120, 880},
        {"a turn that would null the scale, before the first fit", 0, 0, -1000, 1000},
        {"a turn that would flip the scale, before the first fit", 0, 0, -32768, 1000},
        {"a turn that would flip the scale, fitted", 100, 100000, -32768, 100},
    };
    const POINT mouse{300, 70};
    for (const Case& c : cases) {
        CViewport v;
        Place(v, 100, 200, 1000);
        v.m_dMinScale = c.minScale;
        v.m_dMaxScale = c.maxScale;
        const double wx = v.ToWorldX(mouse.x), wy = v.ToWorldY(mouse.y);
        v.ZoomByWheel(c.delta, mouse);
        EXPECT_EQ(v.m_dScale, c.scale) << c.name;  // a limit is taken exactly
        EXPECT_NEAR(v.PixelX(wx), mouse.x, 1e-9) << c.name;
        EXPECT_NEAR(v.PixelY(wy), mouse.y, 1e-9) << c.name;
    }
    CViewport fitted;
    fitted.SetZoomLimits(2000);
    EXPECT_EQ(fitted.m_dMinScale, 200);
    EXPECT_EQ(fitted.m_dMaxScale, 200000);
}

TEST(Viewport, PrintingMapsOntoThePageAndTheNextScreenPaintRestores)
{
    CViewport v;
    Place(v, 210, 140, 3000);
    v.SetScreenRect(RECT{10, 20, 410, 320});
    double xmin, ymin, xmax, ymax;
    ASSERT_TRUE(v.GetWorldRange(xmin, ymin, xmax, ymax));
    EXPECT_DOUBLE_EQ(xmin, (10 - 210) / 3000.0);
    EXPECT_DOUBLE_EQ(xmax, (410 - 210) / 3000.0);
    EXPECT_DOUBLE_EQ(ymin, (140 - 320) / 3000.0);
    EXPECT_DOUBLE_EQ(ymax, (140 - 20) / 3000.0);

    const RECT page{500, 600, 2100, 1800};  // four times as wide
    v.BeginPrinting(page);
    EXPECT_TRUE(v.m_bPrinting);
    EXPECT_EQ(v.GetDrawingRect().left, 500);
    EXPECT_EQ(v.m_dScale, 12000);
    // The screen's corners land on the page's.
    EXPECT_DOUBLE_EQ(v.PixelX(xmin), 500);
    EXPECT_DOUBLE_EQ(v.PixelY(ymax), 600);
    EXPECT_DOUBLE_EQ(v.PixelX(xmax), 2100);
    v.BeginPrinting(page);  // a second page keeps the screen transform saved at the first
    EXPECT_EQ(v.m_dScale, 12000);

    v.SetScreenRect(RECT{10, 20, 410, 320});
    EXPECT_FALSE(v.m_bPrinting);
    EXPECT_EQ(v.m_dOriginX, 210);
    EXPECT_EQ(v.m_dOriginY, 140);
    EXPECT_EQ(v.m_dScale, 3000);
    EXPECT_EQ(v.GetDrawingRect().left, 10);

    // A copy of the window maps the screen onto itself.
    v.BeginPrinting(RECT{10, 20, 410, 320});
    EXPECT_EQ(v.m_dScale, 3000);
    EXPECT_EQ(v.m_dOriginX, 210);

    CViewport unpainted;
    EXPECT_FALSE(unpainted.GetWorldRange(xmin, ymin, xmax, ymax));
    unpainted.m_rcScreen = RECT{0, 0, 100, 100};
    unpainted.m_dScale = 0;
    EXPECT_FALSE(unpainted.GetWorldRange(xmin, ymin, xmax, ymax));
}
