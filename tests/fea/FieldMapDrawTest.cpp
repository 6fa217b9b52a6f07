// The colour map, the mesh and the contour lines on a recording context, over a square of two triangles
// whose potential runs 0, 1, 2, 1 uWb/m around its corners.
#include "DrawingTestSupport.h"
#include "fea/ConduitFEA.h"
#include "fea/FeaTriangle.h"
#include "numerics/Constants.h"

#include <cmath>

namespace {
// Builds by hand what a solve would leave in the engine, namely vertices, triangles, solution and
// potential range, so that each test can alter one of them and look at the recorded drawing calls.
class MeshView : public RecordingView {
protected:
    void SetUp() override
    {
        RecordingView::SetUp();
        m_view.m_dOriginX = 100;
        m_view.m_dOriginY = 250;
        // Pixel x is 100 + 10000 x and pixel y is 250 - 10000 y, as y points up in the model and
        // down on the screen.
        m_view.m_dScale = 10000;  // the 10 mm square spans pixels 100..200 and 250..150
        m_fea.m_iComputedField = kMagneticField;
        m_fea.m_iDisplayQuantity = kQuantityVectorPotential;
        const double corners[4][2] = {{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}};
        for (int i = 0; i < 4; ++i) {
            auto* v = new CFeaVertex(&m_fea, corners[i][0], corners[i][1]);
            v->m_iIndex = i;
            // The state is the vertex's place in m_vSolution; here it equals the index, so
            // solution entry i belongs to corner i.
            v->m_iState = i;
            m_fea.m_vVertices.push_back(v);
        }
        m_fea.m_nFreeStates = 4;
        m_fea.m_vSolution = {0, 1e-6, 2e-6, 1e-6};
        m_fea.m_dMinPotential = 0;
        m_fea.m_dMaxPotential = 2e-6;
        // Both triangles are counter-clockwise, as SetupGeometry requires, and share the diagonal
        // from corner 0 to corner 2.
        for (auto [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            auto* t = new CFeaTriangle(&m_fea);
            const int k[3] = {a, b, c};
            for (int j = 0; j < 3; ++j) {
                t->m_pVertex[j] = m_fea.m_vVertices[k[j]];
                // The triangle holds state numbers of its own beside the vertex pointers, and the
                // two have to agree corner by corner.
                t->m_iState[j] = k[j];
            }
            EXPECT_EQ(t->SetupGeometry(), 1);
            m_fea.m_vTriangles.push_back(t);
        }
    }
    // The engine keeps its own mesh records in reused blocks; these were made here, so they go here.
    void TearDown() override
    {
        for (CFeaTriangle* t : m_fea.m_vTriangles) delete t;
        for (CFeaVertex* v : m_fea.m_vVertices) delete v;
        // Emptied so that the engine, which outlives this call as a member, is not left with
        // pointers to deleted records.
        m_fea.m_vTriangles.clear();
        m_fea.m_vVertices.clear();
        RecordingView::TearDown();
    }
    // Channels of vertex i of a recorded gradient fill.
    static std::vector<int> Colour(const DCRecord& r, int i)
    {
        // A record holds the vertex count, the triangle count and then six numbers per vertex: x,
        // y, red, green, blue, alpha. Vertex 5 thus starts at 2 + 30 = 32 and its red is at 34.
        return {r.args[2 + 6 * i + 2], r.args[2 + 6 * i + 3], r.args[2 + 6 * i + 4]};
    }
    CConduitFEA m_fea{nullptr};
};
// Full strength is 65000 on the 16-bit channels of GradientFill, which is 253 in the upper byte
// that reaches an 8-bit pixel.
const std::vector<int> kBlue{0, 0, 65000}, kGreen{0, 65000, 0}, kRed{65000, 0, 0};
}  // namespace

TEST_F(MeshView, FieldMapRunsFromBlueAtTheSmallestToRedAtTheLargestUnderItsTitle)
{
    m_fea.DrawFieldMap(&m_view);
    EXPECT_EQ(m_fea.m_bFieldMapDrawn, 1);
    const auto fills = Records("GradientFill");
    ASSERT_EQ(fills.size(), 1u);  // one call for the whole mesh
    const DCRecord& f = fills[0];
    // Three vertices for each triangle, with none shared, so the corners on the diagonal appear
    // twice.
    ASSERT_EQ(f.args[0], 6);
    ASSERT_EQ(f.args[1], 2);
    // Triangle 0 is corners 0, 1, 2 (0, 1 and 2 uWb/m), triangle 1 corners 0, 2, 3.
    EXPECT_EQ(std::vector<int>(f.args.begin() + 2, f.args.begin() + 4), (std::vector<int>{100, 250}));
    EXPECT_EQ(Colour(f, 0), kBlue);
    EXPECT_EQ(Colour(f, 1), kGreen);
    EXPECT_EQ(Colour(f, 2), kRed);
    EXPECT_EQ(Colour(f, 5), kGreen);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.args[2 + 6 * i + 5], 0);  // alpha
    const CImage& img = *m_dc.GetImage();
    // One pixel from the corner the potential has moved by a hundredth of the step from blue to
    // green, about 2.5 of 253; the bounds below leave room for that.
    const COLORREF low = img.GetPixel(100, 249), high = img.GetPixel(199, 150);  // next to the extremes
    EXPECT_GE(GetBValue(low), 245);
    EXPECT_LE(GetRValue(low) + GetGValue(low), 8);
    EXPECT_GE(GetRValue(high), 245);
    EXPECT_LE(GetGValue(high) + GetBValue(high), 8);

    const auto texts = Records("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    const DCRecord& title = texts[0];
    EXPECT_EQ(title.text, "Magnetic Vector Potential (Az)");
    EXPECT_EQ(title.textColour, RGB(255, 255, 255));
    EXPECT_EQ(title.bkMode, TRANSPARENT);
    EXPECT_EQ(title.fontWeight, FW_BOLD);
    // The title's height is 1/24 of the drawing height, and its margin is 1/48 of that same height
    // in both directions.
    EXPECT_EQ(title.fontHeight, 300 / 24);
    EXPECT_EQ(title.args, (std::vector<int>{300 / 48, 300 / 48}));

    // On a printed page the title follows the page's drawing rectangle.
    m_dc.ClearRecords();
    m_view.m_bPrinting = 1;
    m_view.m_rcPage = RECT{50, 100, 1010, 820};
    m_fea.DrawFieldMap(&m_view);
    const auto printed = Records("TextOut");
    ASSERT_EQ(printed.size(), 1u);
    // The page is 820 - 100 = 720 high: 720 / 24 = 30 for the font and 720 / 48 = 15 for the
    // margin, which puts the title at 50 + 15 and 100 + 15.
    EXPECT_EQ(printed[0].fontHeight, 30);
    EXPECT_EQ(printed[0].args, (std::vector<int>{65, 115}));
}

TEST_F(MeshView, FieldMapColourScale)
{
    m_fea.m_dColourMinimum = 0;
    m_fea.m_dColourMiddle = 1;
    m_fea.m_dColourMaximum = 2;
    struct Case {
        double v;
        std::vector<int> rgb;
    };
    // Values outside the range take the end colours. In between, two neighbouring colours mix
    // linearly: 0.5 is halfway from blue to green, so each gets 0.5 x 65000 = 32500.
    const Case cases[] = {
        {-1, kBlue}, {0, kBlue}, {0.5, {0, 32500, 32500}}, {1, kGreen}, {1.5, {32500, 32500, 0}}, {2, kRed}, {3, kRed},
    };
    for (const Case& c : cases) {
        unsigned short rgb[3];
        m_fea.GetFieldMapColour(c.v, rgb);
        EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), c.rgb) << c.v;
    }
}

TEST_F(MeshView, FieldMapNeedsARange)
{
    struct Case {
        const char* name;
        int quantity;
        double maxPotential, maxJ;
        int fills;
    };
    // The last column serves twice, as the expected drawn flag and as the number of fill calls.
    // The zero potential maximum equals the minimum set in SetUp, which leaves no range to colour.
    const Case cases[] = {
        {"potential without a range", 0, 0, 0, 0},
        {"relative permeability", 7, 2e-6, 0, 0},
        {"relative permittivity", 8, 2e-6, 0, 0},
        {"no current", 6, 2e-6, 0, 0},
        {"current density: the conducting triangles only", 6, 2e-6, 5e6, 1},
    };
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        // Cleared because a draw that finds no range is expected to leave the flag at 0, which an
        // earlier draw could have set.
        m_fea.m_bFieldMapDrawn = 0;
        m_fea.m_iDisplayQuantity = c.quantity;
        m_fea.m_dMaxPotential = c.maxPotential;
        m_fea.m_dMaxCurrentDensity = c.maxJ;
        m_fea.m_vTriangles[0]->m_dJ = -c.maxJ;  // a return current shows by its magnitude
        m_fea.m_vConductingTriangles = {m_fea.m_vTriangles[0]};
        m_fea.DrawFieldMap(&m_view);
        EXPECT_EQ(m_fea.m_bFieldMapDrawn, c.fills) << c.name;
        const auto fills = Records("GradientFill");
        ASSERT_EQ(int(fills.size()), c.fills) << c.name;
        if (c.fills) {
            // Only the triangle in m_vConductingTriangles is filled, not the whole mesh of two.
            EXPECT_EQ(fills[0].args[1], 1);
            EXPECT_EQ(Colour(fills[0], 0), kRed);
            EXPECT_EQ(Records("TextOut")[0].text, "Electic Current Density (J)");
        } else {
            // Without a range even the title is left out.
            EXPECT_TRUE(m_dc.GetRecords().empty()) << c.name;
        }
    }
}

TEST_F(MeshView, MeshOutlinesCentreSquaresAndVertexNumbers)
{
    struct Case {
        const char* name;
        double scale;
        int marked;
        int squares;
        int labels;
    };
    // The legs measure 0.01 m times the scale, so 400 gives 4 px. Centre squares depend on size
    // alone, while the vertex numbers also need the mark. The case at full size with the mark has
    // to stay last, because the checks after the loop read its records.
    const Case cases[] = {
        {"legs of 4 px", 400, 1, 0, 0},
        {"legs of 20 px", 2000, 1, 1, 0},
        {"40 x 40 px, not marked", 4000, 0, 1, 0},
        {"legs of 100 px, not marked", 10000, 0, 1, 0},
        {"legs of 100 px, marked", 10000, 1, 1, 3},
    };
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        m_view.m_dScale = c.scale;
        m_fea.m_vTriangles[0]->m_iMark = c.marked ? 2 : 0;
        // With a null brush the triangles are outlines only. A marked triangle brings its own
        // brush and has to put this one back, which the second, unmarked polygon shows.
        m_dc.SelectStockObject(NULL_BRUSH);
        for (CFeaTriangle* t : m_fea.m_vTriangles) t->DrawMesh(&m_view);
        const auto polygons = Records("Polygon");
        ASSERT_EQ(polygons.size(), 2u) << c.name;
        EXPECT_EQ(polygons[0].nullBrush, !c.marked) << c.name;
        if (c.marked) { EXPECT_EQ(polygons[0].brush, RGB(255, 192, 192)) << c.name; }
        EXPECT_TRUE(polygons[1].nullBrush) << c.name;  // the caller's brush again
        EXPECT_EQ(int(Records("Rectangle").size()), 2 * c.squares) << c.name;
        EXPECT_EQ(int(Records("TextOut").size()), c.labels) << c.name;
    }
    const auto polygons = Records("Polygon");
    EXPECT_EQ(polygons[0].args, (std::vector<int>{100, 250, 200, 250, 200, 150}));
    // The centroid (6.67, 3.33) mm is pixel (166, 216): the square from 2 before to 3 after.
    EXPECT_EQ(Records("Rectangle")[0].args, (std::vector<int>{164, 214, 169, 219}));
    const auto labels = Records("TextOut");
    EXPECT_EQ(labels[0].text, "V0");
    EXPECT_EQ(labels[2].text, "V2");
    EXPECT_EQ(labels[0].fontHeight, 8);  // 0.08 x sqrt(twice the 5000 px area)
}

TEST_F(MeshView, ContourLinesOverTheQuantitysRange)
{
    m_fea.m_dMaxPotential = 1e-6;
    // The triangle drawn uses corners 0, 1 and 2, so its values run over 0, 1/2 and 1 of the
    // range; the fourth entry plays no part.
    m_fea.m_vSolution = {0, 0.5e-6, 1e-6, 1e-6};
    CFeaTriangle& t = *m_fea.m_vTriangles[0];
    t.DrawContours(&m_view);
    // Levels i / 19 of the range: ten below the middle corner, nine from it up; the top one meets no side.
    const auto lines = Records("LineTo");
    ASSERT_EQ(lines.size(), 19u);
    // Level 10/19 between the low and high corners, and just above the middle corner on the right side.
    EXPECT_EQ(lines[10].args, (std::vector<int>{153, 197, 200, 245}));

    struct Case {
        const char* name;
        std::vector<double> solution;
        int quantity;
        RECT screen;
    };
    // Each case must draw nothing for its own reason. The last rectangle begins at x = 201, one
    // pixel beyond the triangle's right side at 200.
    const Case cases[] = {
        {"equal corner values", {1e-6, 1e-6, 1e-6, 0}, 0, RECT{0, 0, 400, 300}},
        {"no range for the quantity", {0, 0.5e-6, 1e-6, 0}, 7, RECT{0, 0, 400, 300}},
        {"outside the drawing rectangle", {0, 0.5e-6, 1e-6, 0}, 0, RECT{201, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        m_fea.m_vSolution = c.solution;
        m_fea.m_iDisplayQuantity = c.quantity;
        m_view.m_rcScreen = c.screen;
        t.DrawContours(&m_view);
        EXPECT_TRUE(m_dc.GetRecords().empty()) << c.name;
    }
}

TEST_F(MeshView, RotatedTextRunsFromOnePixelTowardsAnother)
{
    struct Case {
        POINT towards;
        int escapement;
        double angle;
    };
    // Escapement counts tenths of a degree, counter-clockwise. Pixel y grows downwards, so a
    // target at y = -50 seen from y = 50 lies straight up, which is 900.
    const Case cases[] = {{{150, 50}, 0, 0}, {{50, -50}, 900, kPi / 2}, {{150, -50}, 450, kPi / 4}};
    for (const Case& c : cases) {
        m_dc.ClearRecords();
        DrawRotatedText(&m_dc, POINT{50, 50}, c.towards, "V12", 20);
        const auto texts = Records("TextOut");
        ASSERT_EQ(texts.size(), 1u);
        const DCRecord& r = texts[0];
        EXPECT_EQ(r.text, "V12");
        EXPECT_EQ(r.fontEscapement, c.escapement);
        EXPECT_EQ(r.fontHeight, 20);
        EXPECT_EQ(r.fontWeight, FW_NORMAL);
        EXPECT_EQ(r.bkMode, TRANSPARENT);
        // One text height along the direction, half of one across it.
        CFont font;
        font.CreateFont(20, 0, c.escapement, c.escapement, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, nullptr);
        // The text height is that of the selected font, so the same font is selected before
        // measuring.
        m_dc.SelectObject(&font);
        const double h = m_dc.GetTextHeight();
        // For a height of 20, text at angle 0 starts at (50 + 20, 50 - 10) = (70, 40), and at 90
        // degrees at (50 - 10, 50 - 20) = (40, 30). The tolerance of 1 covers rounding to whole
        // pixels.
        EXPECT_NEAR(r.args[0], 50 + h * std::cos(c.angle) - h / 2 * std::sin(c.angle), 1);
        EXPECT_NEAR(r.args[1], 50 - h * std::sin(c.angle) - h / 2 * std::cos(c.angle), 1);
    }
}
