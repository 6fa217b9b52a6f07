#include "numerics/Geometry.h"

#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

const GeoPoint kUnwritten{999.0, -999.0};

void ExpectPointNear(const GeoPoint& p, const GeoPoint& expected, double tol, const char* what)
{
    EXPECT_NEAR(p.x, expected.x, tol) << what;
    EXPECT_NEAR(p.y, expected.y, tol) << what;
}

}  // namespace

TEST(Geometry, VectorsAndPolygonArea)
{
    GeoPoint v{3, 4};
    EXPECT_DOUBLE_EQ(NormalizeVector(v), 5.0);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    GeoPoint tiny{1e-16, 0};
    EXPECT_EQ(NormalizeVector(tiny), 0.0);
    EXPECT_EQ(tiny.x, 1e-16);
    EXPECT_DOUBLE_EQ(VectorLength({-3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(PointDistance({1, 1}, {4, 5}), 5.0);

    // Positive for clockwise (y up), the opposite of the usual shoelace sign.
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {1, 0}, {0, 1}}), -0.5);
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {0, 1}, {1, 0}}), 0.5);
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {0, 2}, {3, 2}, {3, 0}}), 6.0);
    EXPECT_EQ(PolygonArea({{0, 0}, {1, 1}}), 0.0);
    EXPECT_EQ(PolygonArea({}), 0.0);
}

// Circle cases: p = centre, q = point on the circle; segment a-b. Segment cases: a-b against c-d = p-q.
struct IntersectionCase {
    const char* name;
    bool circle;
    GeoPoint p, q, a, b;
    double tolerance;
    int count;
    GeoPoint out1, out2;
};

class GeometryIntersection : public ::testing::TestWithParam<IntersectionCase> {};

TEST_P(GeometryIntersection, PointsFound)
{
    const IntersectionCase& c = GetParam();
    GeoPoint out1 = kUnwritten;
    GeoPoint out2 = kUnwritten;
    const int count = c.circle ? IntersectSegmentCircle(c.p, c.q, c.a, c.b, out1, out2, c.tolerance)
                               : IntersectSegments(c.a, c.b, c.p, c.q, out1, out2, c.tolerance);
    ASSERT_EQ(count, c.count);
    ExpectPointNear(out1, count >= 1 ? c.out1 : kUnwritten, 1e-12, "out 1");
    ExpectPointNear(out2, count == 2 ? c.out2 : kUnwritten, 1e-12, "out 2");
}

const double kHalfChord = std::sqrt(0.75);

// One case a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryIntersection,
    ::testing::Values(
        // Segment and unit circle, tolerance 1e-6.
        IntersectionCase{"CircleFromCentreOut", true, {0, 0}, {1, 0}, {0, 0}, {2, 0}, 1e-6, 1, {1, 0}, {}},
        IntersectionCase{"CircleFromOutsideIn", true, {0, 0}, {1, 0}, {2, 0}, {0, 0}, 1e-6, 1, {1, 0}, {}},
        IntersectionCase{"CircleBothEndsOn", true, {0, 0}, {1, 0}, {1, 0}, {0, 1}, 1e-6, 2, {1, 0}, {0, 1}},
        IntersectionCase{"CircleBothEndsInside", true, {0, 0}, {1, 0}, {0, 0}, {0.5, 0}, 1e-6, 0, {}, {}},
        IntersectionCase{"CircleCutTwice", true, {0, 0}, {1, 0}, {-2, 0.5}, {2, 0.5}, 1e-6, 2, {-kHalfChord, 0.5},
                         {kHalfChord, 0.5}},
        IntersectionCase{"CircleCutTwiceBackwards", true, {0, 0}, {1, 0}, {2, -0.5}, {-2, -0.5}, 1e-6, 2,
                         {kHalfChord, -0.5}, {-kHalfChord, -0.5}},
        IntersectionCase{"CircleTangent", true, {0, 0}, {1, 0}, {-2, 1}, {2, 1}, 1e-6, 0, {}, {}},
        IntersectionCase{"CircleMissedOutside", true, {0, 0}, {1, 0}, {2, 0}, {3, 0}, 1e-6, 0, {}, {}},
        IntersectionCase{"CirclePointOnIt", true, {0, 0}, {1, 0}, {0, 1}, {0, 1}, 1e-6, 2, {0, 1}, {0, 1}},
        IntersectionCase{"CirclePointOffIt", true, {0, 0}, {1, 0}, {0, 0.5}, {0, 0.5}, 1e-6, 0, {}, {}},
        // The far end lies just inside, within the tolerance of the line's second crossing beyond it: the
        // crossing on the segment is the answer, not that end.
        IntersectionCase{"CircleEnteredEndJustInside", true, {0, 0}, {1, 0}, {-2, 0}, {0.999995, 0}, 1e-5, 1, {-1, 0},
                         {}},
        IntersectionCase{"CircleOffCentre", true, {1, 1}, {1, 3}, {1, 1}, {1, -4}, 1e-6, 1, {1, -1}, {}},

        // Segment against segment.
        IntersectionCase{"Crossing", false, {0, 2}, {2, 0}, {0, 0}, {2, 2}, 1e-5, 1, {1, 1}, {}},
        IntersectionCase{"CollinearApart", false, {2, 0}, {3, 0}, {0, 0}, {1, 0}, 1e-5, 0, {}, {}},
        IntersectionCase{"CollinearOverlap", false, {1, 0}, {3, 0}, {0, 0}, {2, 0}, 1e-5, 2, {1, 0}, {2, 0}},
        IntersectionCase{"CollinearOverlapReversed", false, {3, 0}, {1, 0}, {0, 0}, {2, 0}, 1e-5, 2, {1, 0}, {2, 0}},
        IntersectionCase{"CollinearOverlapAtStart", false, {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1e-5, 2, {1, 0}, {2, 0}},
        IntersectionCase{"CollinearContainsFirst", false, {-1, 0}, {2, 0}, {0, 0}, {1, 0}, 1e-5, 2, {0, 0}, {1, 0}},
        IntersectionCase{"CollinearInsideFirst", false, {0.8, 0}, {0.2, 0}, {0, 0}, {1, 0}, 1e-5, 2, {0.2, 0},
                         {0.8, 0}},
        IntersectionCase{"CollinearTouching", false, {1, 0}, {2, 0}, {0, 0}, {1, 0}, 1e-5, 1, {1, 0}, {}},
        IntersectionCase{"CollinearRoundingOffset", false, {6e-19, 0.2}, {6e-19, 0.8}, {0, 0}, {0, 1}, 1e-5, 2,
                         {6e-19, 0.2}, {6e-19, 0.8}},
        IntersectionCase{"ParallelApart", false, {0, 0.5}, {0.5, 1}, {0, 0}, {1, 1}, 1e-5, 0, {}, {}},
        IntersectionCase{"CrossingJustBeyondEnd", false, {0, 2.00001}, {2.00001, 0}, {0, 0}, {1, 1}, 1e-4, 1,
                         {1.000005, 1.000005}, {}},
        // Beyond an end the tolerance is a fraction of the segment's length, not a distance.
        IntersectionCase{"CrossingBeyondEndOfShortSegment", false, {0, 2.0002e-3}, {2.0002e-3, 0}, {0, 0},
                         {1e-3, 1e-3}, 1e-5, 0, {}, {}},
        IntersectionCase{"CrossingJustBeyondEndOfLongSegment", false, {0, 20.0001}, {20.0001, 0}, {0, 0}, {10, 10},
                         1e-5, 1, {10.00005, 10.00005}, {}},
        IntersectionCase{"BoxesApart", false, {1.00001, -1}, {1.00001, 1}, {0, 0}, {1, 0}, 1e-4, 0, {}, {}},
        // Short segments: whether they are parallel is a question of their directions, not their size.
        IntersectionCase{"ShortPerpendicular", false, {35e-6, -35e-6}, {35e-6, 35e-6}, {0, 0}, {70e-6, 0}, 1e-5, 1,
                         {35e-6, 0}, {}},
        IntersectionCase{"ShortCollinearOverlap", false, {20e-6, 0}, {90e-6, 0}, {0, 0}, {50e-6, 0}, 1e-6, 2,
                         {20e-6, 0}, {50e-6, 0}},
        IntersectionCase{"FirstIsAPoint", false, {0, -1}, {0, 1}, {1e-7, 0}, {1e-7, 0}, 1e-6, 1, {1e-7, 0}, {}}),
    [](const ::testing::TestParamInfo<IntersectionCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Geometry, CircleThroughMeshVerticesFindsTheVertex)
{
    // A reset circle passes through mesh vertices; a side starting or ending there must report the vertex,
    // whatever the rounding of its root near the end.
    const GeoPoint centre{0.013, -0.021};
    const double radius = 0.0125;
    const GeoPoint onCircle{centre.x + radius, centre.y};
    const double t = 1e-5;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * kPi);
    std::uniform_real_distribution<double> radial(0.3, 1.0);
    std::uniform_real_distribution<double> sign(-1.0, 1.0);
    int missed = 0;
    for (int k = 0; k < 2000; ++k) {
        const double th = angle(rng);
        const GeoPoint vertex{centre.x + radius * std::cos(th), centre.y + radius * std::sin(th)};
        // Direction with a radial part of at least 0.3 inwards or outwards, so that the far end stays on
        // that side of the circle.
        const double along = (k % 2 == 0 ? -1.0 : 1.0) * radial(rng);
        const double across = (sign(rng) < 0 ? -1.0 : 1.0) * std::sqrt(1.0 - along * along);
        const double len = 1e-3;
        const GeoPoint other{vertex.x + len * (along * std::cos(th) - across * std::sin(th)),
                             vertex.y + len * (along * std::sin(th) + across * std::cos(th))};
        GeoPoint out1, out2;
        const bool forward = (k / 2) % 2 == 0;
        const int n = forward ? IntersectSegmentCircle(centre, onCircle, vertex, other, out1, out2, t)
                              : IntersectSegmentCircle(centre, onCircle, other, vertex, out1, out2, t);
        if (n != 1 || PointDistance(out1, vertex) > 1e-12) ++missed;
    }
    EXPECT_EQ(missed, 0);
}
