/*
 * Turns points, segments, hole points and region points into flat triangle arrays by way of a CGAL
 * triangulation. triangulate checks the switches and the input, then Run inserts points, then
 * segments, floods the holes, floods the regions, numbers the remaining faces and writes the
 * output. That order matters: floods stop at constrained edges, so the segments must be in first,
 * and region floods skip faces that holes removed. Failures go through Fail, which empties the
 * output and keeps the reason per thread.
 */
#include "Triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// State carried by each triangulation face. It is filled only after the last point and segment are
// in, because insertion creates and reshapes faces.
struct FaceInfo {
    int index = -1;        // output number of a kept face
    int regionStamp = -1;  // last region flood that reached this face
    bool removed = false;  // reached from a hole point
    double attribute = 0.0;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase =
    CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel, CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// A crossing of two segments would need a constructed point; this tag throws instead, while a vertex lying
// on a segment (which needs none) just splits it.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds,
                                                       CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Face_handle = Cdt::Face_handle;
using Vertex_handle = Cdt::Vertex_handle;

thread_local std::string t_error;

// Frees whatever out already holds, so its pointers must be null or come from malloc; triangulate
// ensures this by clearing the record first. The reason is copied, so text owned by an exception
// may be passed.
int Fail(triangulateio* out, const char* reason)
{
    if (out) FreeTriangulateIO(out);
    t_error = reason;
    return 0;
}

bool IsFinite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Allocates n elements with malloc (null for n == 0); sets ok false when memory runs out.
template <typename T>
T* Allocate(size_t n, bool& ok)
{
    // Null is a valid result for zero elements, which is why failure is reported through ok. The
    // flag is never set back to true, so one test after several calls is enough.
    if (n == 0) return nullptr;
    T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (!p) ok = false;
    return p;
}

// The finite, not yet removed face that holds (x, y), or null when the point lies outside the triangulated
// hull or in a removed area. A point on an edge or vertex of the hull can be located in an infinite face;
// a finite face on that edge or vertex is taken then, so the area is still found.
Face_handle StartFace(const Cdt& cdt, double x, double y)
{
    Cdt::Locate_type lt;
    int li = 0;
    Face_handle f = cdt.locate(Cdt::Point(x, y), lt, li);
    if (lt == Cdt::OUTSIDE_CONVEX_HULL || lt == Cdt::OUTSIDE_AFFINE_HULL || f == Face_handle()) return Face_handle();
    if (cdt.is_infinite(f)) {
        Face_handle found;
        if (lt == Cdt::EDGE) {
            // For an edge, li is the index of that edge in f, so the neighbour across it is the
            // finite face on the inner side of the hull.
            found = f->neighbor(li);
        } else if (lt == Cdt::VERTEX) {
            // Turns around the vertex until a finite face comes up. The test stands at the end
            // because the circulator starts out equal to done.
            Cdt::Face_circulator fc = cdt.incident_faces(f->vertex(li)), done = fc;
            do {
                if (!cdt.is_infinite(fc)) {
                    found = fc;
                    break;
                }
            } while (++fc != done);
        }
        f = found;
    }
    // A point in an area already removed starts no flood, so a second hole point in the same hole
    // does nothing.
    if (f == Face_handle() || cdt.is_infinite(f) || f->info().removed) return Face_handle();
    return f;
}

// Visits every face reachable from start across unconstrained edges, never entering infinite faces nor
// faces for which skip() holds; visit() marks a face so that skip() then holds for it.
template <typename Skip, typename Visit>
void FloodFill(const Cdt& cdt, Face_handle start, Skip skip, Visit visit)
{
    std::vector<Face_handle> stack{start};
    // Faces are marked when pushed, not when popped, so a face reachable by several ways enters
    // the stack once.
    visit(start);
    while (!stack.empty()) {
        Face_handle f = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
            // Edge i lies opposite vertex i, and neighbor(i) is the face across that same edge.
            if (f->is_constrained(i)) continue;
            Face_handle g = f->neighbor(i);
            if (cdt.is_infinite(g) || skip(g)) continue;
            visit(g);
            stack.push_back(g);
        }
    }
}

struct Switches {
    bool regionAttributes = false;
    bool neighbours = false;
};

// Order and repetition of letters do not matter: "zpcA" passes, while "pzA" fails for want of 'c'.
// On failure sw may already be partly set.
bool ParseSwitches(const char* text, Switches& sw)
{
    bool p = false, c = false, z = false;
    for (const char* s = text; *s; ++s) {
        switch (*s) {
        case 'p': p = true; break;
        case 'c': c = true; break;
        case 'z': z = true; break;
        case 'A': sw.regionAttributes = true; break;
        case 'n': sw.neighbours = true; break;
        default: return false;
        }
    }
    return p && c && z;
}

// Returns null for good input, otherwise a string literal. The negative counts are refused first
// because the later loops convert the counts to size_t, where -1 would become a huge number.
const char* ValidateInput(const triangulateio& in)
{
    const size_t n = in.numberofpoints < 0 ? 0 : static_cast<size_t>(in.numberofpoints);
    if (in.numberofpoints < 0 || in.numberofpointattributes < 0 || in.numberofsegments < 0 || in.numberofholes < 0 ||
        in.numberofregions < 0)
        return "negative count in the mesh input";
    if ((n > 0 && !in.pointlist) || (n > 0 && in.numberofpointattributes > 0 && !in.pointattributelist) ||
        (in.numberofsegments > 0 && !in.segmentlist) || (in.numberofholes > 0 && !in.holelist) ||
        (in.numberofregions > 0 && !in.regionlist))
        return "missing array in the mesh input";
    for (size_t i = 0; i < n; ++i)
        if (!IsFinite(in.pointlist[2 * i], in.pointlist[2 * i + 1]))
            return "point with a coordinate that is not a finite number";
    for (size_t s = 0; s < static_cast<size_t>(in.numberofsegments); ++s)
        for (size_t e = 0; e < 2; ++e) {
            // Point numbers start at 0, so with 4 points the valid range is 0 to 3.
            const int k = in.segmentlist[2 * s + e];
            if (k < 0 || k >= in.numberofpoints) return "segment with a point number out of range";
        }
    for (size_t h = 0; h < static_cast<size_t>(in.numberofholes); ++h)
        if (!IsFinite(in.holelist[2 * h], in.holelist[2 * h + 1]))
            return "hole point with a coordinate that is not a finite number";
    // Only x and y of the four values are checked; the attribute is passed through as given.
    for (size_t r = 0; r < static_cast<size_t>(in.numberofregions); ++r)
        if (!IsFinite(in.regionlist[4 * r], in.regionlist[4 * r + 1]))
            return "region point with a coordinate that is not a finite number";
    return nullptr;
}

int Run(const Switches& sw, const triangulateio& in, triangulateio* out)
{
    const int n = in.numberofpoints;
    Cdt cdt;

    // Points in input order; an exact repeat maps to the vertex of its first occurrence.
    std::vector<Vertex_handle> handles(static_cast<size_t>(n));
    Vertex_handle previous;
    for (size_t i = 0; i < handles.size(); ++i) {
        const Cdt::Point p(in.pointlist[2 * i], in.pointlist[2 * i + 1]);
        const size_t before = cdt.number_of_vertices();
        // The face of the previous vertex is the starting hint for locating the next point, which
        // shortens the search when successive points lie close together.
        Vertex_handle v = previous == Vertex_handle() ? cdt.insert(p) : cdt.insert(p, previous->face());
        // The count grows only for a new position. If point 4 repeats point 0, its handle is the
        // vertex numbered 0 and that number must stay, so triangles refer to 0 and never to 4.
        if (cdt.number_of_vertices() > before) v->info() = static_cast<int>(i);
        handles[i] = v;
        previous = v;
    }
    // Below dimension 2 there are no triangles, and the steps below rely on faces.
    if (cdt.dimension() < 2) return Fail(out, "the mesh points span no area (fewer than three, or all on one line)");

    for (size_t s = 0; s < static_cast<size_t>(in.numberofsegments); ++s) {
        Vertex_handle a = handles[static_cast<size_t>(in.segmentlist[2 * s])];
        Vertex_handle b = handles[static_cast<size_t>(in.segmentlist[2 * s + 1])];
        // Both ends can be one vertex when a segment joins repeated points; such a segment has no
        // length, and a constraint needs two distinct vertices.
        if (a != b) cdt.insert_constraint(a, b);
    }

    for (size_t h = 0; h < static_cast<size_t>(in.numberofholes); ++h) {
        Face_handle f = StartFace(cdt, in.holelist[2 * h], in.holelist[2 * h + 1]);
        if (f != Face_handle())
            FloodFill(
                cdt, f, [](Face_handle g) { return g->info().removed; },
                [](Face_handle g) { g->info().removed = true; });
    }

    // Where region areas coincide, the later region point wins.
    if (sw.regionAttributes) {
        // The region number serves as the visited mark, so a later flood can pass over faces an
        // earlier one stamped. With attributes 5 and 7 in one area, the second flood finds stamp
        // 0, not 1, and overwrites 5 with 7. Faces that no region point reaches keep 0.
        for (int r = 0; r < in.numberofregions; ++r) {
            const double* region = in.regionlist + 4 * static_cast<size_t>(r);
            Face_handle f = StartFace(cdt, region[0], region[1]);
            const double attribute = region[2];
            if (f != Face_handle())
                FloodFill(
                    cdt, f, [r](Face_handle g) { return g->info().removed || g->info().regionStamp == r; },
                    [r, attribute](Face_handle g) {
                        g->info().regionStamp = r;
                        g->info().attribute = attribute;
                    });
        }
    }

    // Numbering needs its own pass, since the neighbour list below refers to faces that come later
    // in the iteration.
    int t = 0;
    for (Face_handle f : cdt.finite_face_handles())
        if (!f->info().removed) f->info().index = t++;

    const size_t np = static_cast<size_t>(n), nt = static_cast<size_t>(t);
    const size_t na = static_cast<size_t>(in.numberofpointattributes);
    bool ok = true;
    // Each pointer goes straight into out, so that Fail can release the arrays already obtained
    // when a later allocation fails.
    out->pointlist = Allocate<double>(2 * np, ok);
    out->pointattributelist = Allocate<double>(na * np, ok);
    out->trianglelist = Allocate<int>(3 * nt, ok);
    if (sw.neighbours) out->neighborlist = Allocate<int>(3 * nt, ok);
    if (sw.regionAttributes) out->triangleattributelist = Allocate<double>(nt, ok);
    if (!ok) return Fail(out, "out of memory");

    out->numberofpoints = n;
    out->numberofpointattributes = in.numberofpointattributes;
    // All points are copied, repeats included, so the caller's point numbers stay valid in the
    // output.
    if (np > 0) std::memcpy(out->pointlist, in.pointlist, 2 * np * sizeof(double));
    // Without attributes both pointers may be null, and memcpy must not be given null even for
    // zero bytes.
    if (na * np > 0) std::memcpy(out->pointattributelist, in.pointattributelist, na * np * sizeof(double));

    out->numberoftriangles = t;
    out->numberofcorners = 3;
    out->numberoftriangleattributes = sw.regionAttributes ? 1 : 0;
    for (Face_handle f : cdt.finite_face_handles()) {
        const FaceInfo& info = f->info();
        if (info.removed) continue;
        const size_t k0 = 3 * static_cast<size_t>(info.index);
        for (int k = 0; k < 3; ++k) {
            // Each vertex carries an input number, because crossing segments throw instead of
            // creating a new point.
            out->trianglelist[k0 + k] = f->vertex(k)->info();
            if (sw.neighbours) {
                // CGAL's neighbor(k) lies opposite vertex(k), which is just the layout that
                // neighborlist promises.
                Face_handle g = f->neighbor(k);
                out->neighborlist[k0 + k] = cdt.is_infinite(g) || g->info().removed ? -1 : g->info().index;
            }
        }
        if (sw.regionAttributes) out->triangleattributelist[info.index] = info.attribute;
    }
    t_error.clear();
    return 1;
}

}  // namespace

// out is cleared before in is read, so the two must be different records.
int triangulate(const char* switches, const triangulateio* in, triangulateio* out, triangulateio* /*vorout*/)
{
    if (!out) return Fail(nullptr, "no output record");
    *out = triangulateio{};
    Switches sw;
    if (!switches || !ParseSwitches(switches, sw)) return Fail(out, "unsupported mesh switches");
    if (!in) return Fail(out, "no input record");
    if (const char* reason = ValidateInput(*in)) return Fail(out, reason);
    // No exception leaves this function. The specific handlers stand before the std::exception
    // one, which would otherwise catch them and lose their own messages.
    try {
        return Run(sw, *in, out);
    } catch (const Cdt::Intersection_of_constraints_exception&) {
        return Fail(out, "mesh segments cross (overlapping geometry)");
    } catch (const std::bad_alloc&) {
        return Fail(out, "out of memory");
    } catch (const std::exception& e) {
        return Fail(out, e.what());
    } catch (...) {
        return Fail(out, "mesh generator failure");
    }
}

// The pointer refers to this thread's stored string; copy the text if it is needed after the next
// triangulate call.
const char* TriangulateErrorText() { return t_error.c_str(); }

// The arrays must be separate malloc blocks. Because the record is zeroed afterwards, a second
// call on it does nothing.
void FreeTriangulateIO(triangulateio* io)
{
    if (!io) return;
    std::free(io->pointlist);
    std::free(io->pointattributelist);
    std::free(io->pointmarkerlist);
    std::free(io->trianglelist);
    std::free(io->triangleattributelist);
    std::free(io->neighborlist);
    std::free(io->segmentlist);
    std::free(io->segmentmarkerlist);
    std::free(io->holelist);
    std::free(io->regionlist);
    *io = triangulateio{};
}
