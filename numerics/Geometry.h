// Points and segments of the cross-section plane (metres, y up): lengths, distances, polygon areas and the
// intersection tests that cut an integration path into pieces per mesh triangle.
#pragma once

#include <vector>

// A point, or a vector of the same form.
struct GeoPoint {
    double x = 0.0;
    double y = 0.0;
};

// A polygon: its points in order, the first one not repeated at the end.
using GeoPolygon = std::vector<GeoPoint>;

// Scales v to unit length and returns its former length; a vector with x² + y² <= 1e-30 stays as it is and
// the result is 0.
double NormalizeVector(GeoPoint& v);
double VectorLength(const GeoPoint& v);
double PointDistance(const GeoPoint& p, const GeoPoint& q);

// Signed area, positive for a polygon listed clockwise (y up); 0 for fewer than 3 points.
double PolygonArea(const GeoPolygon& polygon);

// The crossings of segment a-b with the circle around centre through onCircle. The tolerance is a distance:
// ends within it (on squared distances) of the circle count as on it, and crossings within it beyond an end
// are taken at that end. Returns the number of points written: 2 with both ends on the circle (the ends) or
// with two crossings (in the order from a to b), 1 with one crossing, else 0.
int IntersectSegmentCircle(const GeoPoint& centre, const GeoPoint& onCircle, const GeoPoint& a, const GeoPoint& b,
                           GeoPoint& out1, GeoPoint& out2, double tolerance);

// The intersection of segment a-b with segment c-d. When both ends of c-d lie within the tolerance (a
// distance) of the line through a-b, the result is the part they have in common: 2 with its ends in the
// direction of a-b, 1 when they only touch, 0 when they are apart. Otherwise 1 with the crossing point when
// its parameters along both segments lie in [-tolerance, 1 + tolerance] (here the tolerance is a fraction
// of each segment's length, so the point may lie that far beyond an end), or 0. A point a = b gives 1 (a)
// when it lies on c-d.
int IntersectSegments(const GeoPoint& a, const GeoPoint& b, const GeoPoint& c, const GeoPoint& d, GeoPoint& out1,
                      GeoPoint& out2, double tolerance);
