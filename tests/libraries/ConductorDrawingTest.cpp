// Strand layout, section fitting and the drawings of the conductor kinds on a recording context.
#include "LibraryFixture.h"
#include "ThreadCpuTime.h"
#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "libraries/ConductorDrawing.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"
#include "platform/qt/App.h"
#include "platform/qt/DC.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Distance of the strand's centre from the conductor's axis; the strand's outer edge lies
// halfThickness further out.
double Radius(const CStrandRecord& r) { return std::hypot(r.x, r.y); }

// Strands per ring, from the records' ring indexes.
std::vector<int> PerRing(const std::vector<CStrandRecord>& recs)
{
    // Ring indexes start again at 0 for the core and for the main strands, so callers pass the
    // records of one group at a time. A skipped index would show up as a count of 0.
    std::vector<int> n;
    for (const auto& r : recs) {
        if (r.ring >= static_cast<int>(n.size())) n.resize(r.ring + 1);
        ++n[r.ring];
    }
    return n;
}

TEST(RingStrandCounts, TableOfStrandings)
{
    // The counts are cumulative: {1, 7, 19} means a centre, a ring of 6 and a ring of 12. Around a
    // core of 5.175 mm radius, strands of 4.44 mm have their centres at 7.395 mm, where ten fit
    // side by side; the remaining 16 fill the next ring. NaN has its own cases because every
    // ordered comparison with it is false, so a plain "d <= 0" test would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int n;
        double d, r0;
        std::vector<int> cumulative;
    } cases[] = {
        {"one strand", 1, 2e-3, 0, {1}},
        {"seven: centre and six", 7, 2e-3, 0, {1, 7}},
        {"eight: the ring of twelve is dropped", 8, 2e-3, 0, {1, 8}},
        {"two: no empty centre", 2, 2e-3, 0, {2}},
        {"three: no empty centre", 3, 2e-3, 0, {3}},
        {"26 main strands around a 7-strand core", 26, 4.44e-3, 5.175e-3, {10, 26}},
        {"nineteen", 19, 2e-3, 0, {1, 7, 19}},
        {"no strands", 0, 2e-3, 0, {}},
        {"zero diameter", 7, 0, 0, {}},
        {"negative diameter", 7, -1e-3, 0, {}},
        {"NaN diameter", 7, nan, 0, {}},
        {"NaN inner radius", 7, 1e-3, nan, {}},
        {"a count no stranding has", kMaxLayoutStrands + 1, 1e-3, 0, {}},
    };
    for (const auto& c : cases) {
        // The 99 put in beforehand shows that the result is replaced, also in the cases that end
        // with no rings.
        std::vector<int> rings{99};
        ComputeRingStrandCounts(c.n, rings, c.d, c.r0);
        EXPECT_EQ(rings, c.cumulative) << c.what;
    }
}

TEST(StrandLayout, SevenEqualStrandsAreACentreAndARingOfSix)
{
    const double d = 3e-3;
    std::vector<CStrandRecord> recs;
    // The arguments are main count, core count, overall diameter, main diameter, core diameter and
    // the compacted flag. Core strands come first in the records, so recs[0] is the centre.
    ASSERT_TRUE(LayoutStrands(6, 1, 3 * d, d, d, false, recs));
    ASSERT_EQ(recs.size(), 7u);
    EXPECT_DOUBLE_EQ(Radius(recs[0]), 0);
    for (int j = 1; j < 7; ++j) {
        EXPECT_NEAR(Radius(recs[j]), d, 1e-15) << j;
        // The ring starts on the positive x axis and advances by 60 degrees. atan2 answers between
        // -180 and 180 degrees, so the strands at 240 and 300 degrees are expected at -120 and
        // -60.
        EXPECT_NEAR(std::atan2(recs[j].y, recs[j].x), (j - 1) * kPi / 3 - (j > 4 ? 2 * kPi : 0), 1e-12) << j;
    }
}

TEST(StrandLayout, TwentySixSevenRingsAndOuterStrandsOnTheDiameter)
{
    const double dc = 3.45e-3, dm = 4.44e-3;
    // Natural outer diameter 28.11 mm; a looser and a tighter overall diameter move the outer strands onto it.
    for (double D : {28.11e-3, 28.14e-3, 30e-3, 27e-3}) {
        std::vector<CStrandRecord> recs;
        ASSERT_TRUE(LayoutStrands(26, 7, D, dm, dc, false, recs));
        ASSERT_EQ(recs.size(), 33u);
        // The first seven records are the core, the centre and its ring of six, whatever the
        // overall diameter does to the outer strands.
        EXPECT_EQ(PerRing(std::vector<CStrandRecord>(recs.begin(), recs.begin() + 7)), (std::vector<int>{1, 6}));
        std::vector<CStrandRecord> main(recs.begin() + 7, recs.end());
        EXPECT_EQ(PerRing(main), (std::vector<int>{10, 16})) << D;
        double edge = 0;
        // Measures to the outer edge of the strands, not to their centres, because the edge is
        // what has to meet the overall diameter.
        for (const auto& r : recs) edge = std::max(edge, Radius(r) + r.halfThickness);
        EXPECT_NEAR(edge, D / 2, 1e-12) << D;
    }
    // Before scaling (an overall diameter equal to the layout's) the core's outer radius is 5.175 mm.
    std::vector<int> rings;
    std::vector<CStrandRecord> core;
    // The radius goes in as the inner radius of the group, 0 for a core, and comes out as its
    // outer radius: 1.725 mm for the centre strand plus 3.45 mm for the ring gives 5.175 mm. The
    // ring counts must be computed first, since PlaceStrandRings is given them.
    double R = 0;
    ComputeRingStrandCounts(7, rings, dc, 0);
    PlaceStrandRings(7, R, dc, rings, core, false);
    EXPECT_NEAR(R, 5.175e-3, 1e-15);
}

TEST(StrandLayout, CompactedCentresAreNotScaled)
{
    std::vector<CStrandRecord> a, b;
    // The two calls differ in the overall diameter alone, 10 mm against 20 mm, and must give the
    // same x coordinates.
    ASSERT_TRUE(LayoutStrands(18, 1, 10e-3, 2e-3, 2e-3, true, a));
    ASSERT_TRUE(LayoutStrands(18, 1, 20e-3, 2e-3, 2e-3, true, b));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
}

TEST(StrandLayout, TwoAndThreeStrandsStandAroundTheCentre)
{
    for (bool compacted : {false, true})
        for (int n : {2, 3}) {
            const double d = 2e-3;
            std::vector<CStrandRecord> recs;
            // No core and an overall diameter of 0, so the strands keep their natural places.
            ASSERT_TRUE(LayoutStrands(n, 0, 0, d, 0, compacted, recs));
            ASSERT_EQ(recs.size(), static_cast<size_t>(n));
            for (const auto& r : recs) {
                EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.halfAngle)) << n;
                // A strand at radius 0 would overlap the others; with two or three strands nothing
                // stands in the centre.
                EXPECT_GT(Radius(r), 0) << n << " compacted " << compacted;
                // The strands share the full circle equally, so each spans 360 / n degrees and
                // half of that is 180 / n: 90 degrees for two strands, 60 for three.
                EXPECT_NEAR(r.halfAngle, kPi / n, 1e-15);
            }
            // Round strands touch, so their centres are one diameter apart. This is not asked of
            // compacted strands.
            for (int i = 1; i < n && !compacted; ++i)
                EXPECT_NEAR(std::hypot(recs[i].x - recs[0].x, recs[i].y - recs[0].y), d, 1e-15) << n;
        }
}

TEST(StrandLayout, SharedRingAlternatesInProportion)
{
    // Four core and six main strands of one diameter: a centre and one ring of nine, three of them core.
    std::vector<CStrandRecord> recs;
    // Core strands are placed first: one takes the centre and three are left to share the ring
    // with the six main strands.
    ASSERT_TRUE(LayoutStrands(6, 4, 0, 2e-3, 2e-3, false, recs));
    ASSERT_EQ(recs.size(), 10u);
    std::vector<std::pair<double, char>> ring;
    for (int i = 1; i < 10; ++i) {
        double a = std::atan2(recs[i].y, recs[i].x);
        // Turns the angles into 0 to 360 degrees so that sorting follows the ring round. The small
        // tolerance keeps a strand at angle 0 in first place when rounding has put it just below
        // the axis; without it that strand would sort last. Records 1 to 3 are the core strands of
        // the ring.
        ring.push_back({a < -1e-9 ? a + 2 * kPi : a, i < 4 ? 'C' : 'M'});
    }
    std::sort(ring.begin(), ring.end());
    std::string order;
    for (const auto& p : ring) order += p.second;
    // Read as a closed circle, two main strands stand between every pair of neighbouring core
    // strands.
    EXPECT_EQ(order, "MCMMCMMCM");
}

TEST(StrandLayout, FailsWithoutDiametersOrWithWrongCounts)
{
    std::vector<CStrandRecord> recs;
    EXPECT_FALSE(LayoutStrands(6, 1, 1e-2, 0, 0, false, recs));
    EXPECT_FALSE(LayoutStrands(6, 1, 1e-2, std::nan(""), 1e-3, false, recs));
    // A negative count is refused, and so is a total above the limit: in the next line
    // kMaxLayoutStrands main strands and one core strand exceed it by one.
    EXPECT_FALSE(LayoutStrands(-1, 1, 1e-2, 1e-3, 1e-3, false, recs));
    EXPECT_FALSE(LayoutStrands(kMaxLayoutStrands, 1, 1e-2, 1e-3, 1e-3, false, recs));
    // No strands at all is a success with an empty result, even though both diameters are 0.
    EXPECT_TRUE(LayoutStrands(0, 0, 1e-2, 0, 0, false, recs));
    EXPECT_TRUE(recs.empty());
}

TEST(StrandLayout, TubesAndCoreOfOneDiameterStandInsideLargerMainStrands)
{
    std::vector<CStrandRecord> recs;
    // Four core strands and three tubes of 2 mm make seven equal circles, which pack as a centre
    // and six. They fill the first seven records, ahead of the twelve main strands.
    ASSERT_TRUE(LayoutStrandsWithTubes(12, 4, 0, 3e-3, 2e-3, 2e-3, 3, false, recs));
    ASSERT_EQ(recs.size(), 19u);
    // The start value of 1 m lies far outside this conductor, so the first main strand replaces
    // it.
    double inner = 0, outer = 1;
    for (int i = 0; i < 7; ++i) inner = std::max(inner, Radius(recs[i]));
    for (int i = 7; i < 19; ++i) outer = std::min(outer, Radius(recs[i]));
    EXPECT_GT(outer, inner);
}

TEST(FitSection, ScaleAndOrigin)
{
    // The section is 0.02 m each way and the box height is the tighter limit: 0.9 * 100 / 0.02 is
    // 4500 pixels per metre, and 0.75 in place of 0.9 leaves room for texts and gives 3750. The
    // origin is the box centre plus half a pixel. For a section from y = 0 to 0.02 the origin
    // moves down by 4500 * 0.01, or 45 pixels, from 70.5 to 115.5.
    const RECT box{10, 20, 210, 120};  // 200 x 100
    struct Case {
        double ymin, ymax;
        bool noTexts;
        double zoom, s, ox, oy;
    } cases[] = {
        {-0.01, 0.01, true, 1, 4500, 110.5, 70.5},
        {-0.01, 0.01, false, 1, 3750, 110.5, 70.5},
        {-0.01, 0.01, true, 2, 9000, 110.5, 70.5},  // the zoom leaves the origin
        {0, 0.02, true, 1, 4500, 110.5, 115.5},     // a section standing on y = 0: origin at the bottom centre
    };
    for (const auto& c : cases) {
        CSectionTransform t;
        // The extent is passed as xmin, ymin, xmax, ymax.
        ASSERT_TRUE(FitSectionToBox(-0.01, c.ymin, 0.01, c.ymax, box, c.noTexts, c.zoom, t));
        EXPECT_DOUBLE_EQ(t.s, c.s);
        EXPECT_DOUBLE_EQ(t.ox, c.ox);
        EXPECT_DOUBLE_EQ(t.oy, c.oy);
    }
    CSectionTransform t;
    // A section without width, one with a NaN limit and a box without width are all refused,
    // because no finite, positive scale follows from them.
    EXPECT_FALSE(FitSectionToBox(0, 0, 0, 0.01, box, true, 1, t));
    EXPECT_FALSE(FitSectionToBox(0, 0, std::nan(""), 0.01, box, true, 1, t));
    EXPECT_FALSE(FitSectionToBox(0, 0, 0.01, 0.01, RECT{0, 0, 0, 100}, true, 1, t));
}

// ---- drawing on a recording context ----------------------------------------------------------------

class ConductorDrawing : public LibraryFixture {
protected:
    // The unit system and the global library's zoom are shared by the whole program, so they are
    // saved here and put back in TearDown; otherwise later tests would depend on the order of
    // execution. Unit system 0 gives millimetres for the dimension and centimetres for the GMR.
    void SetUp() override
    {
        platform::InitGui();
        LoadMaterials(kBasicMaterials);
        type.m_sName = "ACSR";
        m_savedUnits = g_iUnitSystem;
        m_savedZoom = g_cConductorLib.m_dZoom;
        g_iUnitSystem = 0;
        dc.CreateRecording(400, 300);
    }
    void TearDown() override
    {
        g_iUnitSystem = m_savedUnits;
        g_cConductorLib.m_dZoom = m_savedZoom;
    }
    // Returns copies in drawing order, so the result stays valid after ClearRecords and an index
    // into it tells what was drawn before what.
    std::vector<DCRecord> Ops(const char* op) const
    {
        std::vector<DCRecord> r;
        for (const auto& x : dc.GetRecords())
            if (x.op == op) r.push_back(x);
        return r;
    }
    // An ACSR 26/7 of 28.14 mm: steel core strands of 3.45 mm, aluminium of 4.44 mm.
    CConductorSize_Strn Drake()
    {
        // The natural diameter of this stranding is 28.11 mm, so fitting it to 28.14 mm moves the
        // outer strands only slightly.
        CConductorSize_Strn s(&type);
        s.m_nMainStrands = 26;
        s.m_nCoreStrands = 7;
        s.m_dDiameter = 28.14e-3;
        s.m_dMainStrandDia = 4.44e-3;
        s.m_dCoreStrandDia = 3.45e-3;
        s.m_sMainMaterial = "ALUMINUM_CON";
        s.m_sCoreMaterial = "STEEL_CON";
        s.m_pMainMaterial = FindMaterial(s.m_sMainMaterial);
        s.m_pCoreMaterial = FindMaterial(s.m_sCoreMaterial);
        return s;
    }
    CConductorLib lib;
    // Declared after lib, whose address it takes.
    CConductorType type{&lib};
    CDC dc;
    const RECT box{0, 0, 400, 300};

private:
    int m_savedUnits = 0;
    double m_savedZoom = 1;
};

TEST_F(ConductorDrawing, StrandsOverTheBackgroundDiscInMaterialColours)
{
    CConductorSize_Strn s = Drake();
    s.Draw(&dc, box, true);
    auto ellipses = Ops("Ellipse");
    // One background disc, then 7 core and 26 main strands. The disc has to come first, as it
    // would cover the strands otherwise.
    ASSERT_EQ(ellipses.size(), 1u + 33u);
    EXPECT_TRUE(Ops("TextOut").empty());
    EXPECT_EQ(ellipses[0].brush, 0x646464u);
    for (const auto& e : ellipses) EXPECT_TRUE(e.nullPen);
    const COLORREF al = s.m_pMainMaterial->m_crColor, st = s.m_pCoreMaterial->m_crColor;
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(ellipses[i].brush, st) << i;
    for (int i = 8; i <= 33; ++i) EXPECT_EQ(ellipses[i].brush, al) << i;
    // 0.9 of the 300-pixel height: the outer strands' box spans 270 pixels about the centre.
    int l = 1000, r = -1000;
    // Starts at 1 to leave out the background disc; args[0] and args[2] are the left and right
    // edges of an ellipse.
    for (size_t i = 1; i < ellipses.size(); ++i) {
        l = std::min(l, ellipses[i].args[0]);
        r = std::max(r, ellipses[i].args[2]);
    }
    EXPECT_NEAR(r - l, 270, 1);
    EXPECT_NEAR((l + r) / 2.0, 200.5, 1);
}

TEST_F(ConductorDrawing, CompactedSizeDrawsSectorsWithTheBlackPen)
{
    CConductorSize_Strn s = Drake();
    s.m_bCompacted = 1;
    s.Draw(&dc, box, true);
    auto ellipses = Ops("Ellipse"), polygons = Ops("Polygon");
    ASSERT_EQ(ellipses.size(), 1u);  // the centre strand
    // 33 strands less the round centre one. Each sector is a polygon of six points, hence twelve
    // coordinates.
    ASSERT_EQ(polygons.size(), 32u);
    for (const auto& p : polygons) {
        EXPECT_EQ(p.args.size(), 12u);
        EXPECT_FALSE(p.nullPen);
        EXPECT_EQ(p.pen, 0u);
    }
}

TEST_F(ConductorDrawing, SizesWithoutExtentDrawNothing)
{
    // Each size lacks its extent in another way: no overall diameter, nothing filled in, a tube
    // with a wall but no diameter, a section dimension of 0, and a strand diameter of NaN. None
    // may leave even a background disc or a text.
    CConductorSize_Strn strn = Drake();
    strn.m_dDiameter = 0;
    CConductorSize_Strn empty(&type);
    CConductorSize_Pipe pipe(&type);
    pipe.m_dWallThickness = 1e-3;
    CConductorSize_Ncyl ncyl(&type);
    ncyl.m_dSectionDim[0] = 0;
    CConductorSize_Opgw opgw(&type);
    opgw.m_nMainStrands = 6;
    opgw.m_dMainStrandDia = std::nan("");
    opgw.m_dDiameter = 1e-2;
    CConductorSize* sizes[] = {&strn, &empty, &pipe, &ncyl, &opgw};
    for (CConductorSize* s : sizes)
        for (bool noTexts : {true, false}) {
            dc.ClearRecords();
            s->Draw(&dc, box, noTexts);
            EXPECT_TRUE(dc.GetRecords().empty()) << s->m_iKind << " " << noTexts;
        }
    dc.ClearRecords();
    // Here the size is complete and the box is empty, so there is no room to scale into.
    Drake().Draw(&dc, RECT{0, 0, 0, 0}, false);
    EXPECT_TRUE(dc.GetRecords().empty());
}

TEST_F(ConductorDrawing, EditorTextsAndTheVerticalDimension)
{
    CConductorSize_Strn s = Drake();
    s.Draw(&dc, box, false);
    auto texts = Ops("TextOut");
    // The three texts are the vertical dimension, the GMR and the fill factor.
    ASSERT_EQ(texts.size(), 3u);
    const DCRecord* dim = nullptr;
    for (const auto& t : texts)
        if (t.text.Find("mm") >= 0) dim = &t;
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->text, FormatNumberPrecise(28.14e-3 * 1000) + "mm");
    EXPECT_EQ(dim->face, "Times");
    EXPECT_EQ(dim->fontEscapement, -900);  // reads top to bottom along the vertical line
    EXPECT_EQ(dim->fontHeight, 16);
    bool gmr = false, fill = false;
    for (const auto& t : texts) {
        if (t.text.Left(5) == "GMR: ") {
            gmr = true;
            EXPECT_EQ(t.args, (std::vector<int>{5, 5}));
            EXPECT_GE(t.text.Find(" cm"), 0);
            EXPECT_EQ(t.fontEscapement, 0);  // the dimension's font does not stay selected
        }
        if (t.text.Left(13) == "Fill Factor: ") {
            fill = true;
            // Strand area over the area of the enclosing circle, with radii in millimetres; pi
            // cancels. The sum of 128.14 and 20.83 over 197.96 gives 75.25 %.
            double f = 100 * (26 * 2.22 * 2.22 + 7 * 1.725 * 1.725) / (14.07 * 14.07);
            EXPECT_EQ(t.text, FormatString("Fill Factor: %.2f%%", f));
        }
    }
    EXPECT_TRUE(gmr && fill);
    // Both arrow heads point at the ends of the line: x = ox + s D/2 + 5 a with a = 8.
    auto tris = Ops("Polygon");
    ASSERT_EQ(tris.size(), 2u);
    // With texts the section takes 0.75 of the 300-pixel height, so the radius is 112.5 pixels.
    // The line then stands at 313 + 40 = 353, with its ends near y = 38 and y = 263.
    double s75 = 0.75 * 300 / 28.14e-3;
    int x = static_cast<int>(std::lround(200.5 + s75 * 14.07e-3)) + 40;
    EXPECT_EQ(tris[0].args[0], x);
    EXPECT_EQ(tris[1].args[0], x);
    EXPECT_NEAR(tris[0].args[1], 150.5 - s75 * 14.07e-3, 1);
    EXPECT_NEAR(tris[1].args[1], 150.5 + s75 * 14.07e-3, 1);
}

TEST_F(ConductorDrawing, TubeIgnoresZoomAndShowsItsBore)
{
    CConductorSize_Pipe p(&type);
    p.m_dDiameter = 0.05;
    p.m_dWallThickness = 0.005;
    p.m_sMainMaterial = "COPPER_CON";
    p.m_pMainMaterial = FindMaterial("COPPER_CON");
    // Both zooms must give the same pixels. The outer circle spans 0.75 * 300 = 225 although no
    // texts are drawn, and the bore of 40 mm in 50 mm spans 225 * 0.8 = 180.
    for (double zoom : {1.0, 3.0}) {
        type.m_pLibrary->m_dZoom = zoom;
        dc.ClearRecords();
        p.Draw(&dc, box, true);
        auto e = Ops("Ellipse");
        ASSERT_EQ(e.size(), 2u);
        EXPECT_NEAR(e[0].args[2] - e[0].args[0], 225, 1);
        EXPECT_NEAR(e[1].args[2] - e[1].args[0], 180, 1);
        EXPECT_EQ(e[0].brush, p.m_pMainMaterial->m_crColor);
        // The bore is a white disc drawn over the full one, so the order of the two ellipses
        // matters.
        EXPECT_EQ(e[1].brush, 0xFFFFFFu);
    }
    dc.ClearRecords();
    p.Draw(&dc, box, false);
    auto texts = Ops("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].text.Find(" cm"), 0);  // the GMR in the units of every other kind
}

TEST_F(ConductorDrawing, UnitsOfTheDimensionAndOfEveryKindsGMR)
{
    struct Case {
        int units;
        double factor;
        const char *dimension, *gmr;
    } cases[] = {{0, 1000, "mm", " cm"}, {1, 39.37007874015747, "\"", " feet"}};
    // The stranded size writes three texts, the dimension first and the GMR second; the tube adds
    // its GMR as the fourth, at index 3. Clearing the records for each unit system keeps these
    // positions fixed.
    for (const auto& c : cases) {
        g_iUnitSystem = c.units;
        dc.ClearRecords();
        Drake().Draw(&dc, box, false);
        CConductorSize_Pipe p(&type);
        p.m_dDiameter = 0.05;
        p.m_dWallThickness = 0.005;
        p.m_pMainMaterial = FindMaterial("COPPER_CON");
        p.Draw(&dc, box, false);
        auto texts = Ops("TextOut");
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, FormatNumberPrecise(28.14e-3 * c.factor) + c.dimension);
        EXPECT_GE(texts[1].text.Find(c.gmr), 0);
        EXPECT_GE(texts[3].text.Find(c.gmr), 0);
    }
}

TEST_F(ConductorDrawing, PaintsOnAMemoryContext)
{
    CImage image;
    image.Create(400, 300, 0xFFFFFF);
    CDC memory;
    ASSERT_TRUE(memory.CreateMemory(image));
    CConductorSize_Pipe p(&type);
    p.m_dDiameter = 0.05;
    p.m_dWallThickness = 0.005;
    p.m_pMainMaterial = FindMaterial("COPPER_CON");
    // The three colour bytes differ, so an exchange of red and blue would show in the pixel test.
    p.m_pMainMaterial->m_crColor = 0x3366CC;
    p.Draw(&memory, box, true);
    EXPECT_EQ(image.GetPixel(200, 150), 0xFFFFFFu);        // bore
    EXPECT_EQ(image.GetPixel(200 + 100, 150), 0x3366CCu);  // wall, between 90 and 112 pixels out
    EXPECT_EQ(image.GetPixel(200 + 120, 150), 0xFFFFFFu);  // outside
}

TEST_F(ConductorDrawing, ColoursOfMissingMaterialsAndOfASizeWithoutType)
{
    CConductorSize_Strn s = Drake();
    s.m_pMainMaterial = nullptr;
    s.Draw(&dc, box, true);
    // The main strands are drawn last, so the last ellipse shows the colour for a missing main
    // material: black.
    EXPECT_EQ(Ops("Ellipse").back().brush, 0u);
    CConductorSize_Strn loose = Drake();
    // The material pointers are still set, yet without a type the size falls back to fixed greys,
    // a darker one for the core and a lighter one for the main strands.
    loose.m_pType = nullptr;
    dc.ClearRecords();
    loose.Draw(&dc, box, true);
    auto e = Ops("Ellipse");
    EXPECT_EQ(e[1].brush, 0x969696u);
    EXPECT_EQ(e.back().brush, 0xC8C8C8u);
}

TEST_F(ConductorDrawing, OpticalGroundWireDrawsTubesThenCoreThenMain)
{
    CConductorSize_Opgw o(&type);
    o.m_nTubes = 1;
    o.m_nCoreStrands = 6;
    o.m_nMainStrands = 12;
    o.m_dTubeDia = 3e-3;
    o.m_dCoreStrandDia = 3e-3;
    o.m_dMainStrandDia = 3.5e-3;
    o.m_dTubeWallThickness = 0.2e-3;
    o.m_dCoreCladThickness = 0.1e-3;
    o.m_dDiameter = 16.1e-3;
    o.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
    o.m_pCoreMaterial = FindMaterial("STEEL_CON");
    o.Draw(&dc, box, true);
    auto e = Ops("Ellipse");
    // The background disc, two ellipses for the tube, two for each of the 6 core strands and one
    // for each of the 12 main strands.
    ASSERT_EQ(e.size(), 1u + 2u + 12u + 12u);
    const COLORREF al = o.m_pMainMaterial->m_crColor, st = o.m_pCoreMaterial->m_crColor;
    // A tube is a disc in the main material's colour with a white bore on top. A clad core strand
    // is built the same way: the cladding in the main material's colour, then the core material
    // inside it.
    EXPECT_EQ(e[1].brush, al);
    EXPECT_EQ(e[2].brush, 0xFFFFFFu);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e[3 + 2 * i].brush, al);
        EXPECT_EQ(e[4 + 2 * i].brush, st);
    }
    // The main strands start at 1 + 2 + 12 = 15.
    for (size_t i = 15; i < e.size(); ++i) EXPECT_EQ(e[i].brush, al);
}

TEST_F(ConductorDrawing, RailOutlineStandsOnTheBottomCentre)
{
    CConductorSize_Ncyl n(&type);
    n.m_iShape = 1;
    n.m_dSectionDim[0] = 0.14;
    n.m_dSectionDim[1] = 0.14;
    n.m_pMainMaterial = FindMaterial("STEEL_CON");
    n.Draw(&dc, box, true);
    auto p = Ops("Polygon");
    ASSERT_EQ(p.size(), 1u);
    // Fourteen points, stored as x, y pairs; the loop below therefore starts at 1 and steps by 2
    // to read the y values.
    ASSERT_EQ(p[0].args.size(), 28u);
    int top = 1000, bottom = -1000;
    for (size_t i = 1; i < p[0].args.size(); i += 2)
        top = std::min(top, p[0].args[i]), bottom = std::max(bottom, p[0].args[i]);
    // 0.9 of the 300-pixel box height, as for a round section drawn without texts.
    EXPECT_NEAR(bottom - top, 270, 1);
    EXPECT_EQ(p[0].brush, n.m_pMainMaterial->m_crColor);
}

}  // namespace

TEST_F(ConductorDrawing, EveryDrawingEndsInBoundedTimeWhateverTheSizeHolds)
{
    // Strands of 1e-21 m around a 5.175 mm core made the ring count loop until memory ran out; strands far
    // wider than the conductor took up to a second a draw.
    std::vector<int> rings;
    // Around a core of this radius there is room for vastly more than 26 such strands, so all of
    // them belong in the first ring.
    ComputeRingStrandCounts(26, rings, 1e-21, 5.175e-3);
    EXPECT_EQ(rings, (std::vector<int>{26}));

    CImage image;
    image.Create(400, 300, 0xFFFFFF);
    CDC memory;
    ASSERT_TRUE(memory.CreateMemory(image));
    struct Case {
        const char* what;
        std::function<void(CDC*, bool)> draw;
    };
    CConductorSize_Strn thin = Drake();
    thin.m_dMainStrandDia = 1e-21;
    CConductorSize_Opgw wide(&type);
    wide.m_nTubes = 1;
    wide.m_nCoreStrands = 6;
    wide.m_nMainStrands = 12;
    wide.m_dTubeDia = wide.m_dCoreStrandDia = 3e-3;
    wide.m_dDiameter = 16.1e-3;
    wide.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
    wide.m_pCoreMaterial = FindMaterial("STEEL_CON");
    // The lambdas hold references to thin and wide, so both objects must live until the cases have
    // run.
    std::vector<Case> cases = {{"1e-21 m strands", [&](CDC* dc, bool t) { thin.Draw(dc, box, t); }}};
    // The widths range from a few metres to 1e300, whose square no longer fits in a double.
    for (double d : {5.0, 50.0, 5e5, 1e300}) {
        // The diameter is captured by value because the loop variable changes. All these cases
        // share one size, so each sets its own diameter immediately before drawing.
        cases.push_back({"wide main strands", [&wide, d, this](CDC* dc, bool t) {
                             wide.m_dMainStrandDia = d;
                             wide.Draw(dc, box, t);
                         }});
    }
    // Processor time, against that of an ordinary size drawn the same way: the bound must hold on a loaded
    // machine and under a sanitizer. Such sizes took 0.3 to 1.2 s a draw, about a thousand times an ordinary
    // one; drawn as polygons, they take up to a hundred times.
    auto seconds = [&](const std::function<void(CDC*, bool)>& draw) {
        return ThreadCpuSeconds([&] {
            for (bool texts : {true, false}) {
                draw(&memory, texts);
                // Without this the recording would grow from draw to draw.
                dc.ClearRecords();
                draw(&dc, texts);
            }
        });
    };
    // A separate copy, so the diameters the cases set later do not reach the reference size.
    CConductorSize_Opgw ordinary = wide;
    ordinary.m_dMainStrandDia = 3e-3;
    double reference = 1e300;  // the least of three: the first draws also load the fonts
    for (int i = 0; i < 3; ++i)
        reference = std::min(reference, seconds([&](CDC* dc, bool t) { ordinary.Draw(dc, box, t); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double s = seconds(c.draw);
        // The factor of 250 lies between the hundredfold cost that is accepted and the
        // thousandfold cost that must fail.
        EXPECT_LT(s, 250 * reference + 0.01);  // 10 ms: what one first use of a glyph or a page can cost
    }
}
