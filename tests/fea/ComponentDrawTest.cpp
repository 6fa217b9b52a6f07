// Components in the cross-section view: strand layers, fills and pens of the drawing, markers for a small
// component, labels, hit tests, the screen rectangle and dragging within the drawing's world range.
#include "DrawingTestSupport.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"

#include <cmath>

namespace {
constexpr COLORREF kCopper = RGB(225, 192, 128), kOtherMetal = RGB(128, 192, 192), kCore = RGB(192, 192, 192);

class ComponentView : public RecordingView {
protected:
    void SetUp() override
    {
        RecordingView::SetUp();
        m_view.m_dOriginX = 200;
        m_view.m_dOriginY = 150;
        m_view.m_dScale = 1000;
        m_wire.m_dRadius = 0.005;
        m_wire.m_dThickness = 0.003;
        m_pipe.m_dRadius = 0.02645;
        m_pipe.m_dThickness = 0.00145;
    }
    CConduitFEA m_fea{nullptr};
    CConductorSection m_wire{&m_fea};
    CConduitSection m_pipe{&m_fea};
};
}  // namespace

TEST_F(ComponentView, StrandLayersAreDrawnWhole)
{
    struct Case {
        int main, core;
        int strands, coreStrands;
    };
    const Case cases[] = {
        {7, 0, 7, 0},      // one in the centre, six around it
        {19, 0, 35, 0},    // layers of 1, 6, 11 and 17
        {6, 1, 7, 1},      // a core strand in the centre
        {12, 7, 35, 7},    // the core brush up to the layer that completes the core
        {200, 0, 132, 0},  // at most the seven layers
        {1, 0, 1, 0},     {0, 0, 0, 0},
    };
    m_view.m_dScale = 10000;
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        m_wire.m_nMainStrands = c.main;
        m_wire.m_nCoreStrands = c.core;
        m_wire.Draw(&m_view, 0);
        const auto discs = Records("Ellipse");
        ASSERT_EQ(int(discs.size()), 2 + c.strands) << c.main << "/" << c.core;
        EXPECT_EQ(discs[0].brush, RGB(0, 0, 0));        // insulation
        EXPECT_EQ(discs[1].brush, RGB(255, 255, 255));  // conductor
        for (int i = 0; i < c.strands; ++i)
            EXPECT_EQ(discs[2 + i].brush, i < c.coreStrands ? kCore : kCopper) << c.main << "/" << c.core << " #" << i;
    }
    // Nineteen strands take the size of four layers: the outer layer's centre circle is 5.685 strand
    // radii out, so the strand radius is r / 6.685; the six of the first layer lie 2 radii out at 0, 60, ...
    m_dc.ClearRecords();
    m_wire.m_nMainStrands = 19;
    m_wire.m_nCoreStrands = 0;
    m_wire.Draw(&m_view, 0);
    const auto discs = Records("Ellipse");
    double rho = 0;
    for (int i = 0; i < 3; ++i) rho = std::sqrt((std::sqrt(3.0) + rho) * (std::sqrt(3.0) + rho) + 1);
    const double s = 0.005 / (rho + 1) * 10000;
    EXPECT_NEAR(rho, 5.685, 1e-3);
    const auto& first = discs[3].args;  // first strand of the first layer, at angle 0
    EXPECT_NEAR(first[2] - first[0], 2 * s + 1, 1);
    EXPECT_NEAR((first[0] + first[2]) / 2.0, 200 + 2 * s, 1);
    EXPECT_NEAR((first[1] + first[3]) / 2.0, 150, 1);
}

TEST_F(ComponentView, FillsPensAndMarkers)
{
    struct Case {
        const char* name;
        const char* type;
        int fieldMap, dragging, selected;
        double scale;
        int discs, lines;
        COLORREF pen;
        int width;
        bool filled;
        COLORREF strand;
    };
    const Case cases[] = {
        {"copper", "COPPER", 0, 0, 0, 1000, 9, 0, RGB(0, 0, 0), 0, true, kCopper},
        {"other metal", "ALUMINUM", 0, 0, 0, 1000, 9, 0, RGB(0, 0, 0), 0, true, kOtherMetal},
        {"over a field map", "COPPER", 1, 0, 0, 1000, 9, 0, RGB(0, 0, 0), 0, false, 0},
        {"dragged", "COPPER", 0, 1, 0, 1000, 9, 0, RGB(192, 0, 0), 0, true, kCopper},
        {"selected", "COPPER", 0, 0, 1, 1000, 9, 0, RGB(192, 0, 0), 2, true, kCopper},
        {"below 5 pixels", "COPPER", 0, 0, 0, 300, 1, 2, RGB(0, 0, 0), 0, false, 0},  // 8 mm is 2.4 px
    };
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        m_fea.m_bFieldMapDrawn = c.fieldMap;
        m_wire.m_sTypeName = c.type;
        m_wire.m_bDragging = c.dragging;
        m_wire.m_bSelected = c.selected;
        m_view.m_dScale = c.scale;
        CPen before(PS_DOT, 1, RGB(0, 255, 0));
        m_dc.SelectObject(&before);
        m_dc.SelectStockObject(BLACK_BRUSH);
        m_wire.Draw(&m_view, 0);
        m_dc.Rectangle(0, 0, 1, 1);  // the context's state afterwards
        const auto discs = Records("Ellipse");
        ASSERT_EQ(int(discs.size()), c.discs) << c.name;
        EXPECT_EQ(int(Records("LineTo").size()), c.lines) << c.name;
        for (const DCRecord& d : discs) {
            EXPECT_EQ(d.pen, c.pen) << c.name;
            EXPECT_EQ(d.penWidth, c.width) << c.name;
            EXPECT_EQ(d.nullBrush, !c.filled) << c.name;
        }
        if (c.filled) { EXPECT_EQ(discs.back().brush, c.strand) << c.name; }
        const DCRecord after = m_dc.GetRecords().back();
        EXPECT_EQ(after.pen, RGB(0, 255, 0)) << c.name;
        EXPECT_FALSE(after.nullBrush) << c.name;
        EXPECT_EQ(after.brush, RGB(0, 0, 0)) << c.name;
    }
    // The point marker of a small component is the 9 x 9 circle at its centre's pixel.
    EXPECT_EQ(Records("Ellipse")[0].args, (std::vector<int>{196, 146, 205, 155}));
}

TEST_F(ComponentView, ConduitWallAndBore)
{
    m_pipe.Draw(&m_view, 0);
    const auto discs = Records("Ellipse");
    ASSERT_EQ(discs.size(), 2u);
    // Truncated rectangles, one further on the right and bottom: 27.9 and 26.45 pixels around (200, 150).
    EXPECT_EQ(discs[0].args, (std::vector<int>{172, 122, 228, 178}));
    EXPECT_EQ(discs[0].brush, RGB(192, 192, 192));
    EXPECT_EQ(discs[1].args, (std::vector<int>{173, 123, 227, 177}));
    EXPECT_EQ(discs[1].brush, RGB(220, 220, 220));

    m_dc.ClearRecords();
    m_pipe.m_sPhaseName = "C_P";
    m_pipe.m_sSecondName = "C_S";
    m_pipe.m_sGroupName = "RUN";
    m_pipe.m_cPhasorCurrent = {600, 800};
    m_pipe.Draw(&m_view, 1);
    const auto texts = Records("TextOut");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "C_P");
    EXPECT_EQ(texts[3].text, "1.000 kA");
    EXPECT_LT(texts[3].args[1], texts[0].args[1]);                                 // the current stands above the names
    EXPECT_EQ(Records("LineTo")[0].args, (std::vector<int>{200, 124, 200, 113}));  // from r to 1.4 r above
}

TEST_F(ComponentView, HitTestsInPixels)
{
    struct Case {
        const char* name;
        int conduit;
        double scale;
        int px, py;
        int hit;
    };
    const Case cases[] = {
        // conductor: 8 mm is 8 pixels; the distance is truncated and must stay below it
        {"inside the insulation", 0, 1000, 207, 150, 1},
        {"on the outer circle", 0, 1000, 208, 150, 0},
        {"diagonal, 7.07 px", 0, 1000, 205, 155, 1},
        {"diagonal, 8.49 px", 0, 1000, 206, 156, 0},
        {"small: at least 5 px, 4", 0, 200, 204, 150, 1},
        {"small: at least 5 px, 5", 0, 200, 205, 150, 0},
        // conduit: 26 and 28 pixels, the ring widened by 5 on both sides
        {"centre of the bore", 1, 1000, 200, 150, 0},
        {"bore, 21 px", 1, 1000, 221, 150, 0},
        {"bore, 22 px", 1, 1000, 222, 150, 1},
        {"outside, 32 px", 1, 1000, 232, 150, 1},
        {"outside, 33 px", 1, 1000, 200, 183, 0},
    };
    for (const Case& c : cases) {
        m_view.m_dScale = c.scale;
        const CComponentSection& comp = c.conduit ? static_cast<CComponentSection&>(m_pipe) : m_wire;
        EXPECT_EQ(comp.HitTest(&m_view, c.px, c.py), c.hit) << c.name;
    }
    struct Point {
        int conduit;
        double x;
        int inside;
    };
    const Point points[] = {{0, 0.005, 1},  {0, 0.0051, 0}, {1, 0.02645, 1},
                            {1, 0.0279, 1}, {1, 0.0264, 0}, {1, 0.028, 0}};
    for (const Point& p : points) {
        const CComponentSection& comp = p.conduit ? static_cast<CComponentSection&>(m_pipe) : m_wire;
        EXPECT_EQ(comp.ContainsPoint(0, p.x), p.inside) << p.conduit << " " << p.x;
    }
    m_wire.m_dCenterX = 0.01;
    m_wire.m_dCenterY = -0.002;
    RECT r;
    m_wire.GetScreenRect(&m_view, &r);
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), (std::vector<int>{202, 144, 218, 160}));
}

TEST_F(ComponentView, DraggingStaysWithinTheDrawingsWorldRange)
{
    // The screen rectangle (0, 0, 400, 300) shows x from -0.2 to 0.2 m and y from -0.15 to 0.15 m.
    m_wire.m_dCenterX = 0.01;
    m_wire.BeginDrag(&m_view, 212, 150);
    EXPECT_EQ(m_wire.m_bDragging, 1);
    struct Case {
        int px, py;
        double x, y;
    };
    const Case cases[] = {
        {212, 150, 0.01, 0},          // the grab pixel: no move
        {232, 140, 0.03, 0.01},       // follows the mouse, keeping the grab offset
        {100000, -50000, 0.2, 0.15},  // far outside: held at the edge
        {-100000, 50000, -0.2, -0.15}, {412, 150, 0.2, 0},
    };
    for (const Case& c : cases) {
        m_wire.DragTo(&m_view, c.px, c.py);
        EXPECT_NEAR(m_wire.m_dCenterX, c.x, 1e-12) << c.px << "," << c.py;
        EXPECT_NEAR(m_wire.m_dCenterY, c.y, 1e-12) << c.px << "," << c.py;
    }
    // A view that cannot map pixels back leaves the component where it is.
    m_view.m_dScale = 0;
    m_wire.BeginDrag(&m_view, 10, 10);
    m_wire.DragTo(&m_view, 300, 300);
    EXPECT_EQ(m_wire.m_dCenterX, 0.2);
    EXPECT_EQ(m_wire.m_dCenterY, 0);
    EXPECT_TRUE(std::isfinite(m_wire.m_dGrabX));
}
