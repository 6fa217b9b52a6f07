// The mesh generator call of the cross-section model: a constrained Delaunay triangulation of a planar
// straight-line graph (points, closed segment loops, hole points, region points), built on CGAL with exact
// predicates.
//
// Only the switches the model passes are supported: 'p' (the input is a planar straight-line graph),
// 'c' (the whole convex hull is triangulated), 'z' (every index starts at 0) are required; 'A' (one region
// attribute per triangle) and 'n' (neighbour list) are optional. Any other switch is refused. No point is
// ever added: segments that cross would need one, and are refused as overlapping geometry.
#pragma once

// A plain record: value-initialise it (triangulateio r{}) or clear it field by field before use.
struct triangulateio {
    // Points: 2 doubles each. On output the input points come first, in input order and unchanged.
    double* pointlist;
    double* pointattributelist;  // numberofpointattributes doubles per point
    int* pointmarkerlist;        // not used on input; not produced
    int numberofpoints;
    int numberofpointattributes;

    // Triangles: numberofcorners (3) point numbers each, counter-clockwise with y up.
    int* trianglelist;
    double* triangleattributelist;  // numberoftriangleattributes doubles per triangle ('A')
    // Per triangle, for k = 0..2, the triangle across the side opposite corner k, or -1 where that side is
    // on the hull or faces a removed triangle ('n').
    int* neighborlist;
    int numberoftriangles;
    int numberofcorners;
    int numberoftriangleattributes;

    // Segments: 2 point numbers each. Read on input; not produced.
    int* segmentlist;
    int* segmentmarkerlist;
    int numberofsegments;

    // Hole points: 2 doubles each. Everything reachable from a hole point without crossing a segment is
    // removed. Read on input; the output never aliases the input's list.
    double* holelist;
    int numberofholes;

    // Region points: x, y, attribute, area bound (4 doubles each). The area bound needs quality
    // refinement, which is not offered, and is ignored. Read on input; the output never aliases it.
    double* regionlist;
    int numberofregions;
};

// Triangulates `in` into `out`. `out` is overwritten entirely (it should hold no arrays on entry); its
// arrays are allocated with malloc, so the caller releases them with free() or FreeTriangulateIO. `vorout`
// is not used (no Voronoi output is asked for). Never prints and never exits.
// Returns 1 on success; 0 on refused switches, bad input (negative counts, missing arrays, non-finite
// coordinates, segment numbers out of range, points that span no area) or crossing segments, with `out`
// left empty and the reason in TriangulateErrorText().
int triangulate(const char* switches, const triangulateio* in, triangulateio* out, triangulateio* vorout);

// The reason of this thread's last failed triangulate call ("" after a success).
const char* TriangulateErrorText();

// Frees every array of `io` with free() and sets every pointer and count to 0. Safe on an empty record.
void FreeTriangulateIO(triangulateio* io);
