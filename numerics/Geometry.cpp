#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

GeoPoint operator-(const GeoPoint& p, const GeoPoint& q) { return {p.x - q.x, p.y - q.y}; }
GeoPoint Along(const GeoPoint& p, double s, const GeoPoint& v) { return {p.x + s * v.x, p.y + s * v.y}; }
double DotProduct(const GeoPoint& u, const GeoPoint& v) { return u.x * v.x + u.y * v.y; }
double CrossProduct(const GeoPoint& u, const GeoPoint& v) { return u.x * v.y - u.y * v.x; }

// Distance of p from the nearest point of segment a-b (a point when a = b).
double DistanceToSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b)
{
    const GeoPoint e = b - a;
    const double ee = DotProduct(e, e);
    if (ee == 0.0) return PointDistance(p, a);
    const double u = std::clamp(DotProduct(p - a, e) / ee, 0.0, 1.0);
    return PointDistance(p, Along(a, u, e));
}

// Below this fraction of the product of their lengths, the cross product of two directions is taken as 0.
constexpr double kParallel = 1e-12;

}  // namespace

double NormalizeVector(GeoPoint& v)
{
    const double squared = v.x * v.x + v.y * v.y;
    if (squared <= 1e-30) return 0.0;
    const double length = std::sqrt(squared);
    v.x /= length;
    v.y /= length;
    return length;
}

double VectorLength(const GeoPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

double PointDistance(const GeoPoint& p, const GeoPoint& q) { return VectorLength(q - p); }

double PolygonArea(const GeoPolygon& polygon)
{
    const size_t n = polygon.size();
    if (n < 3) return 0.0;
    const GeoPoint& p0 = polygon[0];
    double sum = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        const GeoPoint& p = polygon[i];
        const GeoPoint& q = polygon[i + 1];
        sum += (p.y - p0.y) * (q.x - p0.x) - (q.y - p0.y) * (p.x - p0.x);
    }
    return 0.5 * sum;
}

int IntersectSegmentCircle(const GeoPoint& centre, const GeoPoint& onCircle, const GeoPoint& a, const GeoPoint& b,
                           GeoPoint& out1, GeoPoint& out2, double tolerance)
{
    const GeoPoint radius = onCircle - centre;
    const GeoPoint fa = a - centre;
    const GeoPoint fb = b - centre;
    const double r2 = DotProduct(radius, radius);
    const double da2 = DotProduct(fa, fa);
    const double db2 = DotProduct(fb, fb);
    const double t2 = tolerance * tolerance;

    if (r2 - t2 > da2 && r2 - t2 > db2) return 0;  // both ends inside
    const bool bothOutside = da2 > r2 + t2 && db2 > r2 + t2;
    if (!bothOutside && std::fabs(da2 - r2) < t2 && std::fabs(db2 - r2) < t2) {
        out1 = a;
        out2 = b;
        return 2;
    }

    const GeoPoint d = b - a;
    const double qa = DotProduct(d, d);
    const double qb = DotProduct(fa, d);
    const double qc = da2 - r2;
    const double disc = qb * qb - qa * qc;
    if (qa == 0.0 || disc < 0.0) return 0;
    const double root = std::sqrt(disc);
    const double s1 = (-qb + root) / qa;
    const double s2 = -(qb + root) / qa;
    // A crossing within the tolerance beyond an end is taken at that end: an end that lies on the circle
    // must not be lost to the rounding of its root.
    const double slack = tolerance / std::sqrt(qa);
    const auto inRange = [slack](double s) { return s >= -slack && s <= 1.0 + slack; };
    const auto at = [&](double s) { return Along(a, std::clamp(s, 0.0, 1.0), d); };

    if (bothOutside) {
        // Only a segment that passes through the circle meets it, and then twice.
        if (inRange(s1) && inRange(s2) && (s1 - s2) * std::sqrt(qa) > tolerance) {
            out1 = at(s2);
            out2 = at(s1);
            return 2;
        }
        return 0;
    }
    // A crossing on the segment comes first: an end that lies just inside the circle, within the tolerance
    // of a crossing beyond it, must not stand in for the segment's real crossing.
    for (const double s : {s1, s2}) {
        if (s >= 0.0 && s <= 1.0) {
            out1 = at(s);
            return 1;
        }
    }
    for (const double s : {s1, s2}) {
        if (inRange(s)) {
            out1 = at(s);
            return 1;
        }
    }
    return 0;
}

int IntersectSegments(const GeoPoint& a, const GeoPoint& b, const GeoPoint& cIn, const GeoPoint& dIn, GeoPoint& out1,
                      GeoPoint& out2, double tolerance)
{
    GeoPoint c = cIn;
    GeoPoint d = dIn;
    const GeoPoint e = b - a;
    GeoPoint g = d - c;
    const double le = VectorLength(e);
    const double lg = VectorLength(g);

    if (le == 0.0 || le <= kParallel * lg) {
        // The first segment is a point.
        if (DistanceToSegment(a, c, d) > tolerance) return 0;
        out1 = a;
        return 1;
    }

    // The second segment lies along the first (both its ends within the tolerance of the line a-b), whatever
    // the rounding of their directions: the part in common.
    const double lateralC = std::fabs(CrossProduct(e, c - a)) / le;
    const double lateralD = std::fabs(CrossProduct(e, d - a)) / le;
    if (lateralC <= tolerance && lateralD <= tolerance) {
        if (DotProduct(e, g) < 0.0) std::swap(c, d);
        const double dc = DistanceToSegment(c, a, b);
        const double dd = DistanceToSegment(d, a, b);
        GeoPoint start = dc <= tolerance ? c : a;
        GeoPoint end = dd <= tolerance ? d : b;
        if (dc > tolerance && dd > tolerance) {
            const double ee = le * le;
            const bool contains = DotProduct(c - a, e) / ee < 0.0 && DotProduct(d - a, e) / ee > 1.0;
            if (!contains) return 0;
        }
        if (PointDistance(start, end) <= tolerance) {
            out1 = start;  // they only touch
            return 1;
        }
        out1 = start;
        out2 = end;
        return 2;
    }

    if (std::min(c.x, d.x) > std::max(a.x, b.x) || std::max(c.x, d.x) < std::min(a.x, b.x)) return 0;
    if (std::min(c.y, d.y) > std::max(a.y, b.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return 0;

    const double cross = g.x * e.y - g.y * e.x;
    if (std::fabs(cross) <= kParallel * le * lg) return 0;  // parallel and apart
    const double s = ((c.y - a.y) * g.x - (c.x - a.x) * g.y) / cross;
    const double r = ((c.y - a.y) * e.x - (c.x - a.x) * e.y) / cross;
    // Here the tolerance bounds the dimensionless parameters directly, so the slack beyond an end is that
    // fraction of each segment's length.
    if (s < -tolerance || s > 1.0 + tolerance || r < -tolerance || r > 1.0 + tolerance) return 0;
    out1 = Along(a, s, e);
    return 1;
}
