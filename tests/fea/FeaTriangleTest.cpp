/*
 * Checks a triangle element against figures worked out by hand: its shape functions, stiffness and
 * material constants, and the pieces that a straight or circular path leaves in it. A triangle
 * gets its three corners first, then its material if it has one, and then SetupGeometry, whose
 * results the later queries rest on. FindSegmentPiece and FindCirclePiece are tried without an
 * engine, on single triangles and over whole meshes, where the pieces have to add up to the path
 * exactly once. IntersectSegment and IntersectCircle are given a CConduitFEA, in whose lists their
 * pieces and marked triangles are then looked up.
 */
#include "fea/ConduitFEA.h"
#include "fea/FeaPathPiece.h"
#include "fea/FeaTriangle.h"

#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

// A few triangles over vertices they own, set up as the engine would.
class Mesh {
public:
    CFeaVertex* Vertex(double x, double y)
    {
        m_vertices.emplace_back(nullptr, x, y);
        return &m_vertices.back();
    }
    // The corners keep the order given, which has to be counter-clockwise for SetupGeometry to
    // accept them. Running SetupGeometry is left to the caller, so that a test can assign a
    // material first or expect a refusal.
    CFeaTriangle* Triangle(CFeaVertex* a, CFeaVertex* b, CFeaVertex* c)
    {
        m_triangles.emplace_back(nullptr);
        CFeaTriangle* t = &m_triangles.back();
        t->m_pVertex[0] = a;
        t->m_pVertex[1] = b;
        t->m_pVertex[2] = c;
        return t;
    }
    CFeaTriangle* Triangle(double x0, double y0, double x1, double y1, double x2, double y2)
    {
        // C++ leaves open which argument is evaluated first, so m_vertices may hold the corners in
        // another order; the triangle's own corner slots are right either way.
        return Triangle(Vertex(x0, y0), Vertex(x1, y1), Vertex(x2, y2));
    }
    std::deque<CFeaTriangle>& Triangles() { return m_triangles; }

private:
    // Deques, because appending to one leaves the existing elements where they are. A vector would
    // move them as it grows, and the vertex pointers in the triangles and in the tests would
    // dangle.
    std::deque<CFeaVertex> m_vertices;
    std::deque<CFeaTriangle> m_triangles;
};

TEST(FeaTriangleGeometry, UnitTriangleShapeFunctionsAndStiffness)
{
    Mesh mesh;
    CFeaTriangle* t = mesh.Triangle(0, 0, 1, 0, 0, 1);
    ASSERT_EQ(t->SetupGeometry(), 1);
    EXPECT_DOUBLE_EQ(t->m_dArea, 0.5);
    // Corner differences, taken in cyclic order: b[0] = y1 - y2 = -1, c[0] = x2 - x1 = -1, a[0] =
    // x1 y2 - x2 y1 = 1. The first stiffness row is (b0 bk + c0 ck) / (4 area), so k0[0] = (1 + 1)
    // / 2 = 1 and k0[1] = (-1 + 0) / 2 = -0.5.
    const double b[3] = {-1, 1, 0}, c[3] = {-1, 0, 1}, a[3] = {1, 0, 0}, k0[3] = {1, -0.5, -0.5};
    for (int k = 0; k < 3; k++) {
        EXPECT_DOUBLE_EQ(t->m_dB[k], b[k]) << k;
        EXPECT_DOUBLE_EQ(t->m_dC[k], c[k]) << k;
        EXPECT_DOUBLE_EQ(t->m_dA[k], a[k]) << k;
        EXPECT_DOUBLE_EQ(t->m_dK0[k], k0[k]) << k;
    }
    EXPECT_NEAR(t->m_dCentroid[0], 1.0 / 3, 1e-15);
    // The bounding box reaches 1e-9 m beyond the corners on each of the two sides checked.
    EXPECT_DOUBLE_EQ(t->m_dBox[0], -1e-9);
    EXPECT_DOUBLE_EQ(t->m_dBox[3], 1 + 1e-9);
}

TEST(FeaTriangleGeometry, ShapeFunctionsInterpolateCornersOfAnyTriangle)
{
    Mesh mesh;
    CFeaTriangle* t = mesh.Triangle(0.012, -0.003, 0.0151, 0.0007, 0.0098, 0.0042);
    ASSERT_EQ(t->SetupGeometry(), 1);
    for (int j = 0; j < 3; j++) {
        const double x = t->m_pVertex[j]->m_dX, y = t->m_pVertex[j]->m_dY;
        // Shape function k is 1 at its own corner and 0 at the other two; interpolation between
        // corner values depends on this.
        for (int k = 0; k < 3; k++) EXPECT_NEAR(t->ShapeFunction(k, x, y), j == k ? 1.0 : 0.0, 1e-12);
    }
    // A linear field is reproduced exactly; each row of the stiffness sums to 0.
    const double v[3] = {1 + 3 * 0.012 - 2 * -0.003, 1 + 3 * 0.0151 - 2 * 0.0007, 1 + 3 * 0.0098 - 2 * 0.0042};
    const double p[2] = {0.0121, 0.0011};
    EXPECT_NEAR(t->Interpolate(v, p), 1 + 3 * p[0] - 2 * p[1], 1e-12);
    // The same potential at all three corners means no field, so a row times (1, 1, 1) has to
    // vanish. The matrix is stored by rows, entry (i, j) at 3 * i + j.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(t->m_dK0[3 * i] + t->m_dK0[3 * i + 1] + t->m_dK0[3 * i + 2], 0, 1e-12);
}

TEST(FeaTriangleGeometry, RefusedTrianglesAreMarkedAndReported)
{
    struct Case {
        const char* name;
        double x0, y0, x1, y1, x2, y2;
    };
    // The signed areas are -0.5, 1e-10 and 0 square metres. The second is positive and still
    // refused, with the same message, so the limit lies above zero.
    const Case cases[] = {
        {"clockwise", 0, 0, 0, 1, 1, 0},
        {"area 1e-10 m2", 0, 0, 1e-5, 0, 0, 2e-5},
        {"collinear", 0, 0, 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        // Made before SetupGeometry runs so that it catches the message, and made anew for each
        // case so that the count of one belongs to that case alone.
        CRecordingMessageBox box;
        Mesh mesh;
        CFeaTriangle* t = mesh.Triangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(t->SetupGeometry(), 0) << c.name;
        EXPECT_EQ(t->m_iMark, 2) << c.name;
        ASSERT_EQ(box.messages.size(), 1u) << c.name;
        EXPECT_EQ(box.messages[0].text,
                  "Triangulation Failed - Please check conductor arrangement\r\n(Nonpositive Triangle Area)");
    }
}

TEST(FeaTriangleGeometry, MaterialConstants)
{
    struct Case {
        const char* name;
        bool material;
        double er, mr, sigma, p1, p2;
        double eps, mu, nu, sig;
    };
    // The last four columns are the expected results. A relative value of -1, or a permeability of
    // 0, falls back to vacuum, and a negative conductivity becomes 0. The reluctivity is relative:
    // 1 / 1000 = 0.001 for the steel. The curve parameters leave all four constants as they would
    // be without them.
    const Case cases[] = {
        {"air", false, 0, 0, 0, 0, 0, kEps0, kMu0, 1, 0},
        {"steel with curve", true, 1, 1000, 5e6, 1.2, 1.7, kEps0, 1000 * kMu0, 0.001, 5e6},
        {"PVC", true, 3.5, 1, -1, 0, 0, 3.5 * kEps0, kMu0, 1, 0},
        {"no values", true, -1, -1, -1, 0, 0, kEps0, kMu0, 1, 0},
        {"curve, no permeability", true, -1, 0, 1e6, 1.2, 1.7, kEps0, kMu0, 1, 1e6},
    };
    for (const Case& c : cases) {
        CMaterial m;
        m.m_dPermittivity = c.er;
        m.m_dPermeability = c.mr;
        m.m_dConductivity = c.sigma;
        m.m_dSatPermParam[1] = c.p1;
        m.m_dSatPermParam[2] = c.p2;
        Mesh mesh;
        CFeaTriangle* t = mesh.Triangle(0, 0, 0.01, 0, 0, 0.01);
        // Set before SetupGeometry, which is what turns the material's values into the triangle's
        // constants.
        t->m_pMaterial = c.material ? &m : nullptr;
        ASSERT_EQ(t->SetupGeometry(), 1);
        EXPECT_DOUBLE_EQ(t->m_dEpsilon, c.eps) << c.name;
        EXPECT_DOUBLE_EQ(t->m_dMu, c.mu) << c.name;
        EXPECT_DOUBLE_EQ(t->m_dNuR, c.nu) << c.name;
        EXPECT_DOUBLE_EQ(t->m_dSigma, c.sig) << c.name;
    }
}

// --- Path pieces ------------------------------------------------------------------------------------

constexpr double kTol = 1e-6;  // a tenth of a 10 um vertex tolerance
constexpr double kMm = 1e-3;

// Where a path enters and leaves a triangle, in millimetres; the order of the two points carries
// the direction of travel.
struct Piece {
    double x0, y0, x1, y1;
};

TEST(FeaTriangleSegment, PiecesInOneTriangle)
{
    // Corners 0 (0,0), 1 (4,0), 2 (0,4) in millimetres.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        int result;
        Piece piece;
    };
    // Side k runs from corner k to corner k + 1, so side 1 is the slanted one. A path along a side
    // counts only in the side's own direction: two neighbours run their common side in opposite
    // directions, so just one of them reports it. Touching a corner gives nothing, and neither
    // does a segment that lies inside without meeting a side.
    const Case cases[] = {
        {"starts inside, leaves through side 1", 1, 1, 5, 1, 1, {1, 1, 3, 1}},
        {"wholly inside", 0.5, 0.5, 1.5, 1, 0, {}},
        {"crosses two sides", -1, 1, 5, 1, 1, {0, 1, 3, 1}},
        {"through corner 0 and side 1", -1, -1, 3, 3, 1, {0, 0, 2, 2}},
        {"through corner 1 and side 2", 5, -0.25, -1, 1.25, 1, {4, 0, 0, 1}},
        {"through corner 2 and side 0", 0, 4, 3, -2, 1, {0, 4, 2, 0}},
        {"ends at corner 1 from inside", 2, 1, 4, 0, 1, {2, 1, 4, 0}},
        {"touches corner 1 only", 4, -1, 4, 1, 0, {}},
        {"starts on side 0 going in", 2, 0, 2, 1, 1, {2, 0, 2, 1}},
        {"starts on side 0 going out", 2, 0, 2, -1, 0, {}},
        {"along side 0, same direction", -1, 0, 3, 0, 1, {0, 0, 3, 0}},
        {"along side 0, opposite direction", 3, 0, -1, 0, 0, {}},
        {"along side 1, same direction", 4, 0, 0, 4, 1, {4, 0, 0, 4}},
        {"misses", 5, 5, 6, 6, 0, {}},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        CFeaTriangle* t = mesh.Triangle(0, 0, 4 * kMm, 0, 0, 4 * kMm);
        ASSERT_EQ(t->SetupGeometry(), 1);
        const double p1[2] = {c.x1 * kMm, c.y1 * kMm}, p2[2] = {c.x2 * kMm, c.y2 * kMm};
        double entry[2] = {-1, -1}, exit[2] = {-1, -1};
        ASSERT_EQ(t->FindSegmentPiece(p1, p2, kTol, entry, exit), c.result) << c.name;
        // Without a piece there are no end points to compare; only the return value counts.
        if (!c.result) continue;
        // The ends have to be right to 1e-9 m although the search tolerance is 1e-6 m, so a hit
        // accepted by tolerance may not shift the result.
        EXPECT_NEAR(entry[0], c.piece.x0 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(entry[1], c.piece.y0 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(exit[0], c.piece.x1 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(exit[1], c.piece.y1 * kMm, 1e-9) << c.name;
    }
}

// A 4 x 4 mm square of 1 mm cells, each cut along its rising diagonal: paths through vertices and along
// shared sides are the cases that cut a path wrongly.
void BuildGrid(Mesh& mesh)
{
    // The first index is the column (x) and the second the row (y): 25 vertices, shared between
    // cells as in a real mesh.
    CFeaVertex* v[5][5];
    for (int i = 0; i <= 4; i++)
        for (int j = 0; j <= 4; j++) v[i][j] = mesh.Vertex(i * kMm, j * kMm);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // Both halves are counter-clockwise, so the first runs the diagonal downwards and the
            // second upwards. A path up the diagonals therefore gets its pieces from the second
            // halves, and a path down them from the first.
            mesh.Triangle(v[i][j], v[i + 1][j], v[i + 1][j + 1]);
            mesh.Triangle(v[i][j], v[i + 1][j + 1], v[i][j + 1]);
        }
    // ASSERT_EQ returns from the function it stands in, which is why the mesh builders return
    // void.
    for (CFeaTriangle& t : mesh.Triangles()) ASSERT_EQ(t.SetupGeometry(), 1);
}

TEST(FeaTriangleSegment, PiecesTileThePathOnceOverAMesh)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2, inside;
    };
    const double d = std::sqrt(2.0);
    // The last column is the path's length within the square in millimetres; (0,0) to (4,2) gives
    // sqrt(16 + 4). The hull case runs towards +x, as the bottom triangles' own sides do, because
    // no neighbour lies beyond the hull to report the other direction.
    const Case cases[] = {
        {"along a grid line", -1, 2, 5, 2, 4},
        {"along a grid line, reversed", 5, 2, -1, 2, 4},
        {"along the hull", -1, 0, 5, 0, 4},
        {"along diagonals", 0, 0, 4, 4, 4 * d},
        {"along diagonals, reversed", 4, 4, 0, 0, 4 * d},
        {"vertical grid line, inside", 1, 0.5, 1, 3.5, 3},
        {"through vertices (2,1) and (4,2)", 0, 0, 4, 2, std::sqrt(20.0)},
        {"through vertex (2,2), slope 2", 1, 0, 3, 4, std::sqrt(20.0)},
        {"anti-diagonal through vertices", 0, 4, 4, 0, 4 * d},
        {"generic", 0.3, 0.2, 3.7, 3.9, std::hypot(3.4, 3.7)},
    };
    Mesh mesh;
    BuildGrid(mesh);
    for (const Case& c : cases) {
        const double p1[2] = {c.x1 * kMm, c.y1 * kMm}, p2[2] = {c.x2 * kMm, c.y2 * kMm};
        const double ux = (p2[0] - p1[0]), uy = (p2[1] - p1[1]);
        double total = 0;
        int pieces = 0;
        for (const CFeaTriangle& t : mesh.Triangles()) {
            double entry[2], exit[2];
            if (!t.FindSegmentPiece(p1, p2, kTol, entry, exit)) continue;
            pieces++;
            const double dx = exit[0] - entry[0], dy = exit[1] - entry[1];
            // A positive dot product means that the piece runs the same way as the path. The
            // length below is unsigned and would not notice swapped ends.
            EXPECT_GT(dx * ux + dy * uy, 0) << c.name << ": piece against the path";
            total += std::hypot(dx, dy);
        }
        EXPECT_GT(pieces, 0) << c.name;
        // One total finds both kinds of error: a side reported by neither neighbour makes it too
        // short, and one reported by both makes it too long.
        EXPECT_NEAR(total, c.inside * kMm, 1e-9) << c.name;
    }
}

// A fan of n triangles around the origin inside a band of 2n triangles out to twice the radius.
void BuildFan(Mesh& mesh, int n, double r)
{
    CFeaVertex* centre = mesh.Vertex(0, 0);
    std::vector<CFeaVertex*> inner, outer;
    for (int k = 0; k < n; k++) {
        const double a = 2 * kPi * k / n;
        inner.push_back(mesh.Vertex(r * std::cos(a), r * std::sin(a)));
        outer.push_back(mesh.Vertex(2 * r * std::cos(a), 2 * r * std::sin(a)));
    }
    for (int k = 0; k < n; k++) {
        // Wraps the last sector round to the first: with n = 12, k = 11 joins vertex 11 to vertex
        // 0.
        const int k1 = (k + 1) % n;
        mesh.Triangle(centre, inner[k], inner[k1]);
        mesh.Triangle(inner[k], outer[k], outer[k1]);
        mesh.Triangle(inner[k], outer[k1], inner[k1]);
    }
    for (CFeaTriangle& t : mesh.Triangles()) ASSERT_EQ(t.SetupGeometry(), 1);
}

TEST(FeaTriangleCircle, AroundACornerGivesOneCounterClockwisePiece)
{
    Mesh mesh;
    CFeaTriangle* t = mesh.Triangle(0, 0, 4 * kMm, 0, 0, 4 * kMm);
    ASSERT_EQ(t->SetupGeometry(), 1);
    struct Case {
        const char* name;
        double cx, cy, px, py;
        Piece piece;
    };
    // The first two cases differ only in the given point on the circle. (0.6, 0.8) lies inside the
    // triangle at the same radius 1, and the piece must still run from side to side instead of
    // beginning there. For corner 1 the arc turns from 135 to 180 degrees, so it enters on the
    // slanted side and leaves on side 0.
    const Case cases[] = {
        {"corner 0", 0, 0, 1, 0, {1, 0, 0, 1}},
        {"corner 0, started inside", 0, 0, 0.6, 0.8, {1, 0, 0, 1}},
        {"corner 1", 4, 0, 3, 0, {4 - std::sqrt(0.5), std::sqrt(0.5), 3, 0}},
    };
    for (const Case& c : cases) {
        const double centre[2] = {c.cx * kMm, c.cy * kMm}, on[2] = {c.px * kMm, c.py * kMm};
        double entry[2], exit[2];
        ASSERT_EQ(t->FindCirclePiece(centre, on, kTol, entry, exit), 1) << c.name;
        EXPECT_NEAR(entry[0], c.piece.x0 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(entry[1], c.piece.y0 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(exit[0], c.piece.x1 * kMm, 1e-9) << c.name;
        EXPECT_NEAR(exit[1], c.piece.y1 * kMm, 1e-9) << c.name;
    }
}

TEST(FeaTriangleCircle, EveryArcInsideIsAPiece)
{
    // Corners (0,0), (4,0), (0,4) mm. A circle that crosses a side twice leaves the triangle there for
    // 2 acos(d/R) of its turn (d its centre's distance from the side); the rest lies inside in one arc per
    // pair of adjacent crossings.
    const double ri = 4 / (2 + std::sqrt(2.0));  // in-radius
    struct Case {
        const char* name;
        double cx, cy, radius;
        size_t pieces;
        double inside;
    };
    // For the second circle, sides 0 and 2 are 1 mm from the centre and the slanted side is 1.41
    // mm away, out of reach of the 1.2 mm radius. It loses 2 acos(1 / 1.2) = 1.171 rad at each of
    // the two sides and keeps 6.283 - 2.343 = 3.940 rad in two arcs.
    const Case cases[] = {
        {"around corner 0", 0, 0, 1, 1, kPi / 2},
        {"across sides 0 and 2", 1, 1, 1.2, 2, 2 * kPi - 4 * std::acos(1 / 1.2)},
        {"across all three sides", ri, ri, 1.5, 3, 2 * kPi - 6 * std::acos(ri / 1.5)},
    };
    for (const Case& c : cases) {
        CConduitFEA fea(nullptr);
        fea.m_bMarkPathTriangles = 1;
        CFeaVertex v[3] = {CFeaVertex(&fea, 0, 0), CFeaVertex(&fea, 4 * kMm, 0), CFeaVertex(&fea, 0, 4 * kMm)};
        CFeaTriangle t(&fea);
        for (int k = 0; k < 3; k++) t.m_pVertex[k] = &v[k];
        ASSERT_EQ(t.SetupGeometry(), 1);
        // The top of the circle. In the last two cases this point is inside the triangle, within
        // one of the arcs, so the piece count also shows that the starting point does not cut an
        // arc in two.
        const double centre[2] = {c.cx * kMm, c.cy * kMm}, on[2] = {c.cx * kMm, (c.cy + c.radius) * kMm};
        ASSERT_EQ(t.IntersectCircle(centre, on), 1) << c.name;
        ASSERT_EQ(fea.m_vPathPieces.size(), c.pieces) << c.name;
        // The triangle is listed once, however many pieces it yields.
        EXPECT_EQ(fea.m_vMarkedTriangles.size(), 1u) << c.name;
        double inside = 0;
        for (const CFeaPathPiece& p : fea.m_vPathPieces) {
            const double a0 = std::atan2(p.m_dY0 - centre[1], p.m_dX0 - centre[0]);
            // atan2 jumps from pi to -pi, so an arc across that direction comes out negative: from
            // 3.0 to -3.0 rad gives -6, and a full turn more makes it 0.283.
            double span = std::atan2(p.m_dY1 - centre[1], p.m_dX1 - centre[0]) - a0;
            if (span <= 0) span += 2 * kPi;  // counter-clockwise from entry to exit
            // The ends lie on the sides whether the arc or its complement was reported; only a
            // point between them tells the two apart.
            const double mid[2] = {centre[0] + c.radius * kMm * std::cos(a0 + span / 2),
                                   centre[1] + c.radius * kMm * std::sin(a0 + span / 2)};
            EXPECT_TRUE(t.ContainsPoint(mid, 0)) << c.name;
            inside += span;
        }
        EXPECT_NEAR(inside, c.inside, 1e-9) << c.name;
    }
}

TEST(FeaTriangleCircle, PiecesCoverTheCircleOnceOverAMesh)
{
    struct Case {
        const char* name;
        double cx, cy, radius;
    };
    // The circles all stay within the mesh, whose outer edge comes no nearer to the origin than 2
    // cos(15 deg) = 1.93 mm. The off-centre one reaches 0.316 + 1.2 = 1.52 mm, so a full turn is
    // the right total for each.
    const Case cases[] = {
        {"inside the fan", 0, 0, 0.5},
        {"through the fan's outer vertices", 0, 0, 1.0},
        {"in the band", 0, 0, 1.5},
        {"off centre, through the band", 0.3, 0.1, 1.2},
        {"through the centre vertex", 0.4, 0, 0.4},
    };
    Mesh mesh;
    BuildFan(mesh, 12, kMm);
    for (const Case& c : cases) {
        const double centre[2] = {c.cx * kMm, c.cy * kMm}, on[2] = {(c.cx + c.radius) * kMm, c.cy * kMm};
        double span = 0;
        for (const CFeaTriangle& t : mesh.Triangles()) {
            double entry[2], exit[2];
            if (!t.FindCirclePiece(centre, on, kTol, entry, exit)) continue;
            double d = std::atan2(exit[1] - centre[1], exit[0] - centre[0]) -
                       std::atan2(entry[1] - centre[1], entry[0] - centre[0]);
            if (d <= 0) d += 2 * kPi;  // counter-clockwise from entry to exit
            // Entry and exit swapped would give the rest of the turn, which is more than half of
            // it for these short arcs.
            EXPECT_LT(d, kPi) << c.name;
            span += d;
        }
        EXPECT_NEAR(span, 2 * kPi, 1e-9) << c.name;
    }
}

}  // namespace

namespace {

// The same geometry in metres, now through the calls that store their results in the engine.
TEST(FeaTrianglePath, PiecesGoToTheEngineAndMarkTheirTriangles)
{
    CConduitFEA fea(nullptr);
    CFeaVertex v[3] = {CFeaVertex(&fea, 0, 0), CFeaVertex(&fea, 0.004, 0), CFeaVertex(&fea, 0, 0.004)};
    CFeaTriangle t(&fea);
    for (int k = 0; k < 3; k++) t.m_pVertex[k] = &v[k];
    ASSERT_EQ(t.SetupGeometry(), 1);
    const double p1[2] = {-0.001, 0.001}, p2[2] = {0.005, 0.001}, miss[2] = {0.006, 0.006};
    EXPECT_EQ(t.IntersectSegment(p1, p2), 1);
    // A miss returns 0 and adds nothing, so the list still holds one piece below.
    EXPECT_EQ(t.IntersectSegment(miss, p2), 0);
    ASSERT_EQ(fea.m_vPathPieces.size(), 1u);
    EXPECT_EQ(fea.m_vPathPieces[0].m_pTriangle, &t);
    EXPECT_NEAR(fea.m_vPathPieces[0].m_dX0, 0, 1e-12);
    EXPECT_NEAR(fea.m_vPathPieces[0].m_dX1, 0.003, 1e-12);
    EXPECT_TRUE(fea.m_vMarkedTriangles.empty());
    EXPECT_EQ(t.m_iMark, 0);

    // Marking is off until here, and the segment's piece was stored without it; from now on a hit
    // also lists the triangle and sets its mark to 2.
    fea.m_bMarkPathTriangles = 1;
    const double centre[2] = {0, 0}, on[2] = {0.001, 0};
    EXPECT_EQ(t.IntersectCircle(centre, on), 1);
    // The arc's piece is appended after the segment's, so index 1 is the quarter circle that ends
    // at (0, 1) mm.
    ASSERT_EQ(fea.m_vPathPieces.size(), 2u);
    EXPECT_NEAR(fea.m_vPathPieces[1].m_dY1, 0.001, 1e-12);
    ASSERT_EQ(fea.m_vMarkedTriangles.size(), 1u);
    EXPECT_EQ(t.m_iMark, 2);
}

}  // namespace
