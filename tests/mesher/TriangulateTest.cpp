// The mesh generator call as the cross-section model uses it: switches "pczAn", free nodes first, then
// closed loops with one hole point each. Tests check invariants and areas, never exact triangle lists: the
// Delaunay diagonal of cocircular points (every loop here is a regular polygon) is not unique.
#include "mesher/Triangulate.h"

#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

std::vector<Pt> Ring(double cx, double cy, double r, int n, double phase = 0.0, bool ccw = true)
{
    std::vector<Pt> pts;
    for (int k = 0; k < n; ++k) {
        const double a = (ccw ? 1 : -1) * (k + phase) * 2.0 * kPi / n;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

double PolygonArea(const std::vector<Pt>& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

// Strictly inside a convex polygon of either orientation.
bool InsideConvex(const std::vector<Pt>& p, Pt q)
{
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        const double c = (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        const int s = c > 1e-12 ? 1 : (c < -1e-12 ? -1 : 0);
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return true;
}

// The input of one run, filled as the model does: points, closing segments per loop, hole points.
struct Pslg {
    std::vector<double> points;
    std::vector<double> attributes;
    std::vector<int> markers;
    std::vector<int> segments;
    std::vector<double> holes;
    std::vector<double> regions;

    int AddPoint(Pt p)
    {
        points.push_back(p.x);
        points.push_back(p.y);
        attributes.push_back(0.0);
        markers.push_back(0);
        return static_cast<int>(points.size() / 2 - 1);
    }
    void AddFree(const std::vector<Pt>& pts)
    {
        for (const Pt& p : pts) AddPoint(p);
    }
    void AddLoop(const std::vector<Pt>& pts)
    {
        const int s = static_cast<int>(points.size() / 2);
        const int n = static_cast<int>(pts.size());
        AddFree(pts);
        for (int k = 0; k < n; ++k) {
            segments.push_back(s + k);
            segments.push_back(s + (k + 1) % n);
        }
    }
    void AddHole(Pt p)
    {
        holes.push_back(p.x);
        holes.push_back(p.y);
    }
    void AddRegion(Pt p, double attribute) { regions.insert(regions.end(), {p.x, p.y, attribute, 0.1}); }
    int PointCount() const { return static_cast<int>(points.size() / 2); }

    // Points into the vectors: valid while this object lives unchanged.
    triangulateio Input()
    {
        triangulateio in{};
        in.numberofpoints = PointCount();
        in.pointlist = points.data();
        in.numberofpointattributes = 1;
        in.pointattributelist = attributes.data();
        in.pointmarkerlist = markers.data();
        in.numberofsegments = static_cast<int>(segments.size() / 2);
        in.segmentlist = segments.data();
        in.numberofholes = static_cast<int>(holes.size() / 2);
        in.holelist = holes.data();
        in.numberofregions = static_cast<int>(regions.size() / 4);
        in.regionlist = regions.data();
        return in;
    }
};

// An output record that frees itself.
struct Mesh {
    triangulateio out{};
    int result = 0;
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() { FreeTriangulateIO(&out); }

    int T() const { return out.numberoftriangles; }
    int Corner(int t, int k) const { return out.trianglelist[3 * t + k]; }
    Pt Point(int i) const { return {out.pointlist[2 * i], out.pointlist[2 * i + 1]}; }
    double SignedArea(int t) const
    {
        const Pt a = Point(Corner(t, 0)), b = Point(Corner(t, 1)), c = Point(Corner(t, 2));
        return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    double TotalArea() const
    {
        double a = 0;
        for (int t = 0; t < T(); ++t) a += SignedArea(t);
        return a;
    }
    Pt Centroid(int t) const
    {
        const Pt a = Point(Corner(t, 0)), b = Point(Corner(t, 1)), c = Point(Corner(t, 2));
        return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
    }
    std::set<int> UsedPoints() const { return std::set<int>(out.trianglelist, out.trianglelist + 3 * T()); }
};

bool IsEmpty(const triangulateio& r)
{
    return !r.pointlist && !r.pointattributelist && !r.pointmarkerlist && !r.trianglelist && !r.triangleattributelist &&
           !r.neighborlist && !r.segmentlist && !r.segmentmarkerlist && !r.holelist && !r.regionlist &&
           r.numberofpoints == 0 && r.numberofpointattributes == 0 && r.numberoftriangles == 0 &&
           r.numberofcorners == 0 && r.numberoftriangleattributes == 0 && r.numberofsegments == 0 &&
           r.numberofholes == 0 && r.numberofregions == 0;
}

void Triangulate(Pslg& g, Mesh& m, const char* switches = "pczAn")
{
    triangulateio in = g.Input();
    m.result = triangulate(switches, &in, &m.out, nullptr);
}

// The invariants every successful run must keep; returns the number of sides without a neighbour.
int CheckMesh(const Pslg& g, const Mesh& m)
{
    const triangulateio& o = m.out;
    EXPECT_EQ(m.result, 1) << TriangulateErrorText();
    EXPECT_EQ(o.numberofpoints, g.PointCount());
    EXPECT_EQ(o.numberofcorners, 3);
    EXPECT_EQ(0, std::memcmp(o.pointlist, g.points.data(), g.points.size() * sizeof(double)))
        << "input points must come first, in order and unchanged";

    std::map<std::pair<int, int>, int> edgeUse;
    int open = 0;
    for (int t = 0; t < m.T(); ++t) {
        EXPECT_GT(m.SignedArea(t), 0.0) << "triangle " << t << " not counter-clockwise";
        for (int k = 0; k < 3; ++k) {
            const int a = m.Corner(t, (k + 1) % 3), b = m.Corner(t, (k + 2) % 3);
            EXPECT_TRUE(a >= 0 && a < o.numberofpoints);
            ++edgeUse[{std::min(a, b), std::max(a, b)}];
            const int u = o.neighborlist[3 * t + k];
            if (u < 0) {
                EXPECT_EQ(u, -1);
                ++open;
                continue;
            }
            if (u >= m.T()) {
                ADD_FAILURE() << "neighbour " << u << " out of range";
                continue;
            }
            // u holds the side opposite corner k of t, and lists t opposite its own third corner.
            int third = -1, shared = 0;
            for (int j = 0; j < 3; ++j) {
                const int c = m.Corner(u, j);
                if (c == a || c == b)
                    ++shared;
                else
                    third = j;
            }
            EXPECT_EQ(shared, 2) << "neighbour " << u << " of triangle " << t << " does not share its side";
            if (shared == 2) { EXPECT_EQ(o.neighborlist[3 * u + third], t) << "neighbours not symmetric"; }
        }
    }
    for (const auto& [edge, uses] : edgeUse)
        EXPECT_LE(uses, 2) << "edge " << edge.first << "-" << edge.second << " in more than two triangles";
    return open;
}

// ---------------------------------------------------------------------------------------------------------
// A unit square with a centred square hole. The hole point (0.5, 0.5) lies on the unconstrained diagonal
// of the hole's square, so the removal must start from an edge as well as from inside a face.

Pslg SquareWithHole(Pt hole)
{
    Pslg g;
    g.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    g.AddLoop({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    g.AddHole(hole);
    return g;
}

TEST(TriangulateSquareWithHole, RemovesTheHoleAndKeepsTheFrame)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    Mesh m;
    Triangulate(g, m);
    const int open = CheckMesh(g, m);
    EXPECT_EQ(m.T(), 8);
    EXPECT_EQ(open, 8) << "four hull sides and four hole sides have no neighbour";
    EXPECT_NEAR(m.TotalArea(), 0.75, 1e-14);
    for (int t = 0; t < m.T(); ++t)
        EXPECT_FALSE(InsideConvex({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}, m.Centroid(t)));
}

TEST(TriangulateSquareWithHole, HolePointWithoutEffect)
{
    // A hole point outside the hull, and a second one in an area already removed, change nothing.
    struct Case {
        const char* name;
        std::vector<Pt> holes;
        int triangles;
        double area;
    } cases[] = {
        {"outside the hull", {{2.0, 0.5}}, 10, 1.0},
        {"beyond the hull on the line of an edge", {{1.5, 0.0}}, 10, 1.0},
        {"second point in the removed hole", {{0.5, 0.5}, {0.3, 0.6}}, 8, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pslg g = SquareWithHole(c.holes[0]);
        for (size_t h = 1; h < c.holes.size(); ++h) g.AddHole(c.holes[h]);
        Mesh m;
        Triangulate(g, m);
        CheckMesh(g, m);
        EXPECT_EQ(m.T(), c.triangles);
        EXPECT_NEAR(m.TotalArea(), c.area, 1e-14);
    }
}

TEST(TriangulateSquareWithHole, HolePointOnAFreeVertexRemovesItsArea)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    const int centre = g.AddPoint({0.5, 0.5});  // a free node exactly at the hole point
    Mesh m;
    Triangulate(g, m);
    CheckMesh(g, m);
    EXPECT_EQ(m.T(), 8);
    EXPECT_NEAR(m.TotalArea(), 0.75, 1e-14);
    EXPECT_EQ(m.UsedPoints().count(centre), 0u) << "a point inside a hole belongs to no triangle";
}

TEST(TriangulateSquareWithHole, HolePointOnTheHullRemovesTheCellItTouches)
{
    // Two unit cells split by the segment x = 1; the point location may answer with the infinite face
    // outside a hull edge or vertex, and the finite cell must still be found.
    struct Case {
        const char* name;
        Pt hole;
    } cases[] = {
        {"on a hull edge", {1.5, 0}},
        {"on a hull vertex", {2, 1}},
        {"on the splitting segment", {1, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pslg g;
        g.AddLoop({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}});
        g.segments.insert(g.segments.end(), {1, 4});
        g.AddHole(c.hole);
        Mesh m;
        Triangulate(g, m);
        CheckMesh(g, m);
        EXPECT_EQ(m.T(), 2);
        EXPECT_NEAR(m.TotalArea(), 1.0, 1e-15);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Domains shaped like the model's runs: an outer boundary (a loop, or for the exterior run the hull of the
// outermost free ring), inner loops that are holes, and free nodes. Every loop is a regular polygon.

struct RingShape {
    double cx, cy, r;
    int n;
    double phase;
    bool ccw;
};

struct DomainCase {
    const char* name;
    RingShape outer;
    bool outerIsLoop;  // false: the outer ring is free nodes and only the hull bounds the domain
    std::vector<RingShape> holes;
    std::vector<RingShape> freeRings;
};

class TriangulateDomain : public testing::TestWithParam<DomainCase> {};

TEST_P(TriangulateDomain, KeepsEveryInvariant)
{
    const DomainCase& c = GetParam();
    Pslg g;
    std::vector<Pt> outer = Ring(c.outer.cx, c.outer.cy, c.outer.r, c.outer.n, c.outer.phase, c.outer.ccw);
    for (const RingShape& f : c.freeRings) g.AddFree(Ring(f.cx, f.cy, f.r, f.n, f.phase, f.ccw));
    if (c.outerIsLoop) {
        g.AddLoop(outer);
        // The bore's own hole point lies outside the hull and must not matter.
        g.AddHole({c.outer.cx + 1.2 * c.outer.r, c.outer.cy});
    } else {
        g.AddFree(outer);
    }
    std::vector<std::vector<Pt>> holeLoops;
    for (const RingShape& h : c.holes) {
        holeLoops.push_back(Ring(h.cx, h.cy, h.r, h.n, h.phase, h.ccw));
        g.AddLoop(holeLoops.back());
        g.AddHole({h.cx, h.cy});
    }
    g.AddRegion({0, 0}, 7);

    Mesh m;
    Triangulate(g, m);
    const int open = CheckMesh(g, m);

    int boundary = c.outer.n;
    double area = PolygonArea(outer);
    for (const auto& h : holeLoops) {
        boundary += static_cast<int>(h.size());
        area -= PolygonArea(h);
    }
    const int v = g.PointCount(), nh = static_cast<int>(c.holes.size());
    EXPECT_EQ(m.T(), 2 * v - boundary + 2 * nh - 2) << "Euler count of a domain with " << nh << " holes";
    EXPECT_EQ(open, boundary) << "exactly the outer and hole sides have no neighbour";
    EXPECT_NEAR(m.TotalArea(), area, 1e-12 * area);
    EXPECT_EQ(static_cast<int>(m.UsedPoints().size()), v) << "every point outside the holes is used";
    for (int t = 0; t < m.T(); ++t)
        for (const auto& h : holeLoops)
            EXPECT_FALSE(InsideConvex(h, m.Centroid(t))) << "triangle " << t << " inside a hole";
}

// A conduit wall: two rings around the conduit centre (0, 1 m), free nodes between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangulateDomain,
    testing::Values(
        DomainCase{"annulus_24_24", {0, 1, 1.0, 24, 0, true}, true, {{0, 1, 0.5, 24, 0, true}}, {}},
        DomainCase{"annulus_96_96", {0, 1, 1.0, 96, 0, true}, true, {{0, 1, 0.9, 96, 0, true}}, {}},
        DomainCase{"annulus_96_24_inner_clockwise", {0, 1, 1.0, 96, 0, true}, true, {{0, 1, 0.5, 24, 0, false}}, {}},
        DomainCase{"annulus_48_48_half_step_with_free_ring",
                   {0, 1, 1.0, 48, 0, true},
                   true,
                   {{0, 1, 0.5, 48, 0.5, true}},
                   {{0, 1, 0.75, 48, 0.25, true}}},
        // A bore holding two conductors: a ring of bore nodes around them, one node above and one below.
        DomainCase{"bore_with_two_conductors",
                   {0, 1, 0.026, 64, 0, true},
                   true,
                   {{-0.009, 1, 0.007, 24, 0, true}, {0.009, 1, 0.007, 24, 0.5, true}},
                   {{0, 1, 0.022, 40, 0.5, true}, {0, 1.018, 0, 1, 0, true}, {0, 0.982, 0, 1, 0, true}}},
        // The exterior: a clockwise conduit outer loop and rings of free nodes; the hull of the last ring
        // bounds the domain.
        DomainCase{"exterior_rings",
                   {0, 1, 0.3, 60, 0, true},
                   false,
                   {{0, 1, 0.03, 96, 0, false}},
                   {{0, 1, 0.04, 100, 0.5, true}, {0, 1, 0.07, 90, 0, true}, {0, 1, 0.15, 75, 0.5, true}}}),
    [](const testing::TestParamInfo<DomainCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Duplicate points and points on segments: the caller relies on point numbers, so nothing is renumbered
// and nothing is added.

TEST(TriangulateDuplicates, RepeatedPointIsListedButUsedByNoTriangle)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    Mesh plain;
    Triangulate(g, plain);
    const int repeat = g.AddPoint({1, 1});  // a free node exactly on a loop vertex
    Mesh m;
    Triangulate(g, m);
    CheckMesh(g, m);
    EXPECT_EQ(m.T(), plain.T());
    EXPECT_EQ(m.UsedPoints().count(repeat), 0u);
}

TEST(TriangulateDuplicates, SegmentThroughTheRepeatUsesTheFirstPoint)
{
    // The free nodes come first; a loop then repeats one of them and its segments name the repeat.
    Pslg g;
    const int first = g.AddPoint({1, 1});
    g.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    g.segments.push_back(0);  // and a zero-length segment, which is no constraint
    g.segments.push_back(0);
    Mesh m;
    Triangulate(g, m);
    CheckMesh(g, m);
    EXPECT_EQ(m.T(), 2);
    EXPECT_NEAR(m.TotalArea(), 1.0, 1e-15);
    const std::set<int> used = m.UsedPoints();
    EXPECT_EQ(used.count(first), 1u);
    EXPECT_EQ(used.count(3), 0u) << "point 3 repeats point 0's coordinates";
}

TEST(TriangulateDegenerate, AcceptedWithoutAddedPoints)
{
    struct Case {
        const char* name;
        std::vector<Pt> loop;
        std::vector<Pt> extra;  // free nodes after the loop
        int triangles;
        double area;
    } cases[] = {
        {"free node exactly on a segment", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.5, 0}}, 3, 1.0},
        {"loop with collinear vertices", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, 3, 1.0},
        {"collinear points and one off the line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 1}}, {}, 3, 1.5},
        {"sliver triangle", {{0, 0}, {1, 0}, {0.5, 1e-9}}, {}, 1, 0.5e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pslg g;
        g.AddLoop(c.loop);
        g.AddFree(c.extra);
        Mesh m;
        Triangulate(g, m);
        CheckMesh(g, m);
        EXPECT_EQ(m.T(), c.triangles);
        EXPECT_NEAR(m.TotalArea(), c.area, 1e-15);
        EXPECT_EQ(static_cast<int>(m.UsedPoints().size()), g.PointCount());
    }
}

TEST(TriangulateDegenerate, OverlappingCollinearSegmentsAreOneConstraint)
{
    Pslg g;
    g.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int a = g.AddPoint({0.25, 0.5}), b = g.AddPoint({0.75, 0.5});
    const int c = g.AddPoint({0.5, 0.5}), d = g.AddPoint({0.9, 0.5});
    g.segments.insert(g.segments.end(), {a, b, c, d});  // [a, b] and [c, d] overlap on [c, b]
    Mesh m;
    Triangulate(g, m);
    CheckMesh(g, m);
    EXPECT_NEAR(m.TotalArea(), 1.0, 1e-15);
    EXPECT_EQ(static_cast<int>(m.UsedPoints().size()), g.PointCount());
}

// ---------------------------------------------------------------------------------------------------------
// Refused input: a result of 0 with a reason, an empty output record, no print and no exit.

TEST(TriangulateRefuses, BadInputGivesAFailureAndAnEmptyRecord)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const char* switches;
        std::vector<Pt> loop1, loop2, extra;
        void (*tweak)(triangulateio&);
    } cases[] = {
        {"two overlapping squares (crossing segments)",
         "pczAn",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         {{1, 1}, {3, 1}, {3, 3}, {1, 3}},
         {},
         nullptr},
        {"a bow-tie loop", "pczAn", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {}, {}, nullptr},
        {"two points", "pczAn", {}, {}, {{0, 0}, {1, 0}}, nullptr},
        {"all points on one line", "pczAn", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}, {}, nullptr},
        {"all points identical", "pczAn", {}, {}, {{1, 1}, {1, 1}, {1, 1}}, nullptr},
        {"no points", "pczAn", {}, {}, {}, nullptr},
        {"a point that is not a number", "pczAn", {{0, 0}, {1, 0}, {1, 1}}, {}, {{nan, 0.5}}, nullptr},
        {"an infinite point", "pczAn", {{0, 0}, {1, 0}, {1, 1}}, {}, {{0.5, HUGE_VAL}}, nullptr},
        {"a segment to a missing point",
         "pczAn",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         {},
         [](triangulateio& in) { in.segmentlist[1] = in.numberofpoints; }},
        {"a negative segment number",
         "pczAn",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         {},
         [](triangulateio& in) { in.segmentlist[0] = -1; }},
        {"a negative count",
         "pczAn",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         {},
         [](triangulateio& in) { in.numberofholes = -1; }},
        {"points counted but not given",
         "pczAn",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         {},
         [](triangulateio& in) { in.pointlist = nullptr; }},
        {"a hole point that is not a number",
         "pczAn",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         {},
         [](triangulateio& in) { in.holelist[0] = std::numeric_limits<double>::quiet_NaN(); }},
        {"quality refinement asked for", "pczAnq", {{0, 0}, {1, 0}, {1, 1}}, {}, {}, nullptr},
        {"numbering from one", "pcAn", {{0, 0}, {1, 0}, {1, 1}}, {}, {}, nullptr},
        {"no convex hull", "pzAn", {{0, 0}, {1, 0}, {1, 1}}, {}, {}, nullptr},
        {"no switches", "", {{0, 0}, {1, 0}, {1, 1}}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pslg g;
        if (!c.loop1.empty()) g.AddLoop(c.loop1);
        if (!c.loop2.empty()) g.AddLoop(c.loop2);
        g.AddFree(c.extra);
        g.AddHole({0.5, 0.3});
        triangulateio in = g.Input();
        if (c.tweak) c.tweak(in);
        Mesh m;
        m.result = triangulate(c.switches, &in, &m.out, nullptr);
        EXPECT_EQ(m.result, 0);
        EXPECT_STRNE(TriangulateErrorText(), "");
        EXPECT_TRUE(IsEmpty(m.out)) << "the output record must stay empty";
    }
}

TEST(TriangulateRefuses, MissingRecords)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    triangulateio in = g.Input();
    Mesh m;
    EXPECT_EQ(triangulate("pczAn", nullptr, &m.out, nullptr), 0);
    EXPECT_EQ(triangulate("pczAn", &in, nullptr, nullptr), 0);
    EXPECT_EQ(triangulate(nullptr, &in, &m.out, nullptr), 0);
    // A success afterwards clears the reason.
    EXPECT_EQ(triangulate("pczAn", &in, &m.out, nullptr), 1);
    EXPECT_STREQ(TriangulateErrorText(), "");
}

// ---------------------------------------------------------------------------------------------------------
// Region attributes ('A'): the region's attribute spreads from its point without crossing a segment.

TEST(TriangulateRegions, AttributeFillsTheSegmentBoundedAreaOfItsPoint)
{
    // A square with an inner loop that is no hole (an insulation layer, say); triangles of the inner loop
    // have their centroid within it.
    const std::vector<Pt> inner = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
    struct Case {
        const char* name;
        Pt region;
        bool hole;       // the inner loop is a hole
        double inside;   // expected attribute of the inner triangles
        double outside;  // and of the frame
    } cases[] = {
        {"region point in the frame", {0.1, 0.05}, false, 0, 7},
        {"region point in the inner loop", {0.5, 0.4}, false, 7, 0},
        {"region point in a hole", {0.5, 0.4}, true, -1, 0},
        {"region point outside the hull", {-1, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pslg g;
        g.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        g.AddLoop(inner);
        if (c.hole) g.AddHole({0.5, 0.5});
        g.AddRegion(c.region, 7);
        Mesh m;
        Triangulate(g, m);
        CheckMesh(g, m);
        ASSERT_EQ(m.out.numberoftriangleattributes, 1);
        ASSERT_NE(m.out.triangleattributelist, nullptr);
        EXPECT_EQ(m.T(), c.hole ? 8 : 10);
        for (int t = 0; t < m.T(); ++t)
            EXPECT_EQ(m.out.triangleattributelist[t], InsideConvex(inner, m.Centroid(t)) ? c.inside : c.outside)
                << "triangle " << t;
    }
}

TEST(TriangulateRegions, NeighboursAndAttributesOnlyWhenAskedFor)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    g.AddRegion({0.1, 0.1}, 7);
    Mesh m;
    Triangulate(g, m, "pcz");
    ASSERT_EQ(m.result, 1) << TriangulateErrorText();
    EXPECT_EQ(m.T(), 8);
    EXPECT_EQ(m.out.neighborlist, nullptr);
    EXPECT_EQ(m.out.triangleattributelist, nullptr);
    EXPECT_EQ(m.out.numberoftriangleattributes, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The records: the caller frees every array of both records, so the output must own all of its arrays and
// share none with the input.

TEST(TriangulateRecords, FreeingBothRecordsFreesEachArrayOnce)
{
    Pslg g = SquareWithHole({0.5, 0.5});
    g.AddRegion({0, 0}, 7);
    const triangulateio view = g.Input();
    // The caller's input record, allocated the way its arrays are released.
    triangulateio in{};
    auto copy = [](const auto* src, size_t n) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(src)>>;
        T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
        std::memcpy(p, src, n * sizeof(T));
        return p;
    };
    in = view;
    in.pointlist = copy(view.pointlist, 2 * view.numberofpoints);
    in.pointattributelist = copy(view.pointattributelist, view.numberofpoints);
    in.pointmarkerlist = copy(view.pointmarkerlist, view.numberofpoints);
    in.segmentlist = copy(view.segmentlist, 2 * view.numberofsegments);
    in.holelist = copy(view.holelist, 2 * view.numberofholes);
    in.regionlist = copy(view.regionlist, 4 * view.numberofregions);

    triangulateio out{};
    ASSERT_EQ(triangulate("pczAn", &in, &out, nullptr), 1) << TriangulateErrorText();
    const void* inArrays[] = {in.pointlist,   in.pointattributelist, in.pointmarkerlist,
                              in.segmentlist, in.holelist,           in.regionlist};
    const void* outArrays[] = {
        out.pointlist,    out.pointattributelist, out.pointmarkerlist,   out.trianglelist, out.triangleattributelist,
        out.neighborlist, out.segmentlist,        out.segmentmarkerlist, out.holelist,     out.regionlist};
    for (const void* o : outArrays)
        for (const void* i : inArrays) EXPECT_TRUE(o == nullptr || o != i) << "output shares an array with the input";

    // Under the sanitizers a shared or foreign array fails here.
    FreeTriangulateIO(&in);
    FreeTriangulateIO(&out);
    EXPECT_TRUE(IsEmpty(out));
    FreeTriangulateIO(&out);  // an empty record is safe
}

}  // namespace
