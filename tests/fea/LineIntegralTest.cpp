// Line integrals on a solved cross-section (the enclosed current, the flux crossing a path, the reports
// of the status line) and the integration path's drawing, hit test and dragging.
#include "DrawingTestSupport.h"
#include "SolveSection.h"

#include "forms/Dialog.h"

#include <cmath>

using namespace solvetest;

namespace {
// A centred conductor carrying +100 A, the conduit returning it.
class SolvedSection : public ::testing::Test {
protected:
    // The asserts are fatal, so when the mesh or the solve fails GoogleTest skips the test body.
    // The source currents must be set before SolveFEM, since the potentials which the tests
    // integrate come from that solve; +100 A and -100 A sum to zero, which the circle outside the
    // conduit relies on.
    void SetUp() override
    {
        ASSERT_EQ(s.fea.PrepareModel(), 1);
        s.phase.m_dSourceCurrent = kCurrent;
        s.conduit.m_dSourceCurrent = -kCurrent;
        int first = 1;
        ASSERT_EQ(s.fea.SolveFEM(first), 1);
        // The flag is static and outlives the fixture. Without this reset, the status line test
        // would start from whatever an earlier test in the same process left behind, and its count
        // of messages would depend on the order of the tests.
        CConduitFEA::s_bIntegralShown = 0;
    }
    // The plot dialog is declared after the section and so is destroyed before it. Clearing the
    // pointer here keeps the analysis from holding the address of a dead dialog while it is itself
    // being destroyed.
    void TearDown() override { s.fea.m_pLinePlotForm = nullptr; }

    // Sets the quantity and the path type on the analysis, as ComputeLineIntegral takes only the
    // two points. Both settings stay in force after the call. For path type 0 the points are the
    // ends of a segment, for type 1 they are the centre and a point on the rim. Callers that leave
    // out the last argument do not see whether the integral succeeded.
    double Integral(int quantity, int pathType, const double p1[2], const double p2[2], int* ok = nullptr)
    {
        s.fea.m_iDisplayQuantity = quantity;
        s.fea.m_iPathType = pathType;
        double v = 0;
        CString name, unit;
        const int r = s.fea.ComputeLineIntegral(p1, p2, v, name, unit);
        if (ok) *ok = r;
        return v;
    }
    // A at a point, interpolated in the triangle holding it.
    double PotentialAt(double x, double y) const
    {
        const double p[2] = {x, y};
        // A linear search that stops at the first hit. A point on an edge belongs to more than one
        // triangle, and the tolerance keeps rounding from excluding it from all of them.
        for (const CFeaTriangle* t : s.fea.m_vTriangles)
            if (t->ContainsPoint(p, 1e-12)) {
                const double a[3] = {t->CornerSolution(0), t->CornerSolution(1), t->CornerSolution(2)};
                return t->Interpolate(a, p);
            }
        // GoogleTest's fatal assertions need a function returning void, so this records a failure
        // without leaving the function, and the 0 only lets the caller go on.
        ADD_FAILURE() << "no triangle at " << x << ", " << y;
        return 0;
    }
    static constexpr double kCurrent = 100;
    static constexpr double kY = 1.0;  // height of the section's centre
    Section s{1};
    CxDialog m_openPlot;  // stands for an open line plot: the reports need one
};
}  // namespace

TEST_F(SolvedSection, CirculationOfHIsTheEnclosedCurrent)
{
    struct Case {
        const char* name;
        double cx, cy, radius;
        double expected, tolerance;
    };
    // Each circle is placed by its clearance to the conductor. The off-centre one is shifted by
    // sqrt(3² + 2²) = 3.6 mm, so its 12 mm rim still passes 8.4 mm from the axis and encloses the
    // full current. The one beside it comes no closer than 15 - 4 = 11 mm and encloses none. At 40
    // mm the sum is +100 - 100 = 0. The tolerance is 1 A throughout, since a relative one would
    // mean nothing where 0 is expected.
    const Case cases[] = {
        {"around the conductor, mid bore", 0, kY, 15 * kMm, kCurrent, 0.01 * kCurrent},
        {"close to the conductor", 0, kY, 10 * kMm, kCurrent, 0.01 * kCurrent},
        {"off centre, still around it", 3 * kMm, kY + 2 * kMm, 12 * kMm, kCurrent, 0.01 * kCurrent},
        {"outside the conduit: the return cancels", 0, kY, 40 * kMm, 0, 0.01 * kCurrent},
        {"beside the conductor, enclosing none", 15 * kMm, kY, 4 * kMm, 0, 0.01 * kCurrent},
    };
    for (const Case& c : cases) {
        const double centre[2] = {c.cx, c.cy}, on[2] = {c.cx + c.radius, c.cy};
        int ok = 0;
        EXPECT_NEAR(Integral(2, 1, centre, on, &ok), c.expected, c.tolerance) << c.name;
        EXPECT_EQ(ok, 1) << c.name;
    }
}

TEST_F(SolvedSection, FluxIsTheChangeOfPotentialAlongAnyRoute)
{
    struct Route {
        const char* name;
        std::vector<std::array<double, 2>> points;  // P1, via ..., P2
    };
    const double a = -18 * kMm, b = 11 * kMm;
    // The first three routes share their end points, so the same change of potential is expected
    // from all three, whatever lies between. The last two test that a path along an edge counts
    // each stretch once, though two triangles claim it.
    const Route routes[] = {
        {"straight across the bore", {{a, kY + 4 * kMm}, {b, kY - 6 * kMm}}},
        {"through the conductor", {{a, kY + 4 * kMm}, {0, kY}, {b, kY - 6 * kMm}}},
        {"round by the wall", {{a, kY + 4 * kMm}, {-5 * kMm, kY + 25 * kMm}, {b, kY - 6 * kMm}}},
        // Along the horizontal through the centre the path runs on mesh edges shared by two triangles.
        {"on the mesh edges through the centre", {{-20 * kMm, kY}, {20 * kMm, kY}}},
        {"on the edges from the surface outwards", {{kA, kY}, {24 * kMm, kY}}},
    };
    for (const Route& r : routes) {
        // Adds up the legs between successive points. At a via point the potential enters once
        // with each sign and cancels, which leaves only the two ends.
        double sum = 0;
        for (size_t i = 0; i + 1 < r.points.size(); i++)
            sum += Integral(0, 0, r.points[i].data(), r.points[i + 1].data());
        const auto& p1 = r.points.front();
        const auto& p2 = r.points.back();
        const double expected = PotentialAt(p2[0], p2[1]) - PotentialAt(p1[0], p1[1]);
        // The tolerance is scaled by the potential at the conductor's surface, not by the expected
        // value, which could be small when both ends lie at similar potentials.
        EXPECT_NEAR(sum, expected, 1e-6 * std::fabs(PotentialAt(kA, kY))) << r.name;
    }
    // A path and its reverse cross the same flux the other way.
    const double p[2] = {a, kY + 4 * kMm}, q[2] = {b, kY - 6 * kMm};
    EXPECT_NEAR(Integral(1, 0, p, q), -Integral(1, 0, q, p), 1e-15);
}

TEST_F(SolvedSection, QuantitiesAndPathsWithoutAnIntegral)
{
    const double p[2] = {-10 * kMm, kY}, q[2] = {10 * kMm, kY + 1 * kMm};
    const double far1[2] = {1, 5}, far2[2] = {1.2, 5};
    struct Case {
        const char* name;
        int quantity, pathType;
        const double* p1;
        const double* p2;
        int ok;
    };
    const Case cases[] = {
        {"flux", 0, 0, p, q, 1},
        {"enclosed current of a segment, which encloses nothing", 2, 0, p, q, 0},
        {"current density", 6, 0, p, q, 0},
        {"relative permeability", 7, 0, p, q, 0},
        {"outside the mesh", 0, 0, far1, far2, 0},
        {"zero-length segment", 0, 0, p, p, 0},
        {"unknown path type", 0, 2, p, q, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so a return code that was never stored cannot
        // pass for a refusal.
        int ok = -1;
        const double v = Integral(c.quantity, c.pathType, c.p1, c.p2, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        // A refused integral must also leave the value at 0, so that a caller who ignores the
        // return code does not show a partial sum.
        if (!c.ok) { EXPECT_EQ(v, 0) << c.name; }
    }
}

TEST_F(SolvedSection, StatusLineSaysTheLossOfTheIntegralOnce)
{
    CFeaPath& path = s.fea.m_cPath;
    s.fea.m_iDisplayQuantity = kQuantityFieldIntensity;
    s.fea.m_iPathType = 1;
    path.m_dX1 = 0;
    path.m_dY1 = kY;
    path.m_dX2 = 15 * kMm;
    path.m_dY2 = kY;
    s.fea.ReportLineIntegral();
    EXPECT_TRUE(s.messages.empty()) << "the line plot is closed";

    s.fea.m_pLinePlotForm = &m_openPlot;
    s.fea.ReportLineIntegral();
    ASSERT_EQ(s.messages.size(), 1u);
    // The solved currents are instantaneous values: the text says they are those at the peak.
    const CString name = "Enclosed Current at the peak of the RMS current: ";
    EXPECT_EQ(s.messages[0].Left(name.GetLength()), name);
    EXPECT_EQ(s.messages[0].Right(2), " A");
    // Reads the number between the name and the unit back from the text. One ampere is the same 1
    // % allowed for the circulation itself.
    EXPECT_NEAR(atof(s.messages[0].Mid(name.GetLength()).GetString()), kCurrent, 1.0);

    path.m_dX1 = 2;
    path.m_dX2 = 2.1;  // the whole circle outside the mesh
    s.fea.ReportLineIntegral();
    s.fea.ReportLineIntegral();
    s.fea.m_iDisplayQuantity = kQuantityCurrentDensity;  // and a quantity without an integral
    s.fea.ReportLineIntegral();
    // Three failing calls have added a single message to the one already there. The last of them
    // fails for another reason, the quantity and not the place, and is still not announced again.
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_EQ(s.messages[1], "Line Integral of Selected Quantity Not Available...");

    // A path that can be integrated again brings the report back, so the silence lasts only while
    // the integral is unavailable.
    s.fea.m_iDisplayQuantity = kQuantityVectorPotential;
    s.fea.m_iPathType = 0;
    path.m_dX1 = -10 * kMm;
    path.m_dY1 = kY + 1 * kMm;
    path.m_dX2 = 10 * kMm;
    path.m_dY2 = kY + 2 * kMm;
    s.fea.ReportLineIntegral();
    ASSERT_EQ(s.messages.size(), 3u);
    EXPECT_EQ(s.messages[2].Left(15), "Magnetic Flux: ");
    EXPECT_EQ(s.messages[2].Right(4), "Wb/m");
}

TEST_F(SolvedSection, MarkedTrianglesAreForgottenWithTheMesh)
{
    s.fea.m_bMarkPathTriangles = 1;
    const double p[2] = {-20 * kMm, kY + 3 * kMm}, q[2] = {20 * kMm, kY + 3 * kMm};
    int ok = 0;
    Integral(0, 0, p, q, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_FALSE(s.fea.m_vMarkedTriangles.empty());
    for (const CFeaTriangle* t : s.fea.m_vMarkedTriangles) EXPECT_EQ(t->m_iMark, 2);
    // Unmarking the next time clears exactly the previous path's triangles.
    const double r[2] = {-20 * kMm, kY - 9 * kMm}, u[2] = {20 * kMm, kY - 9 * kMm};
    Integral(0, 0, r, u);
    int marked = 0;
    // Counts the marks over the whole mesh and not over the list. A triangle still marked from the
    // first path would be missing from the new list and make the count too high.
    for (const CFeaTriangle* t : s.fea.m_vTriangles) marked += t->m_iMark == 2;
    EXPECT_EQ(marked, static_cast<int>(s.fea.m_vMarkedTriangles.size()));

    // A new model frees the triangles: the lists must not keep pointing at them.
    ASSERT_EQ(s.fea.PrepareModel(), 1);
    EXPECT_TRUE(s.fea.m_vMarkedTriangles.empty());
    EXPECT_TRUE(s.fea.m_vPathPieces.empty());
    // The integral must work on the new mesh at once, here without another solve, which also shows
    // that no list from the old mesh is still being read.
    Integral(0, 0, p, q, &ok);
    EXPECT_EQ(ok, 1);
}

TEST_F(SolvedSection, ResetPathSpansTheListedComponents)
{
    CFeaPath& path = s.fea.m_cPath;
    // A copy, because path is a reference to the member that ResetPath changes.
    const CFeaPath before = path;
    std::vector<CComponentSection*> listed = s.fea.m_vSections;
    s.fea.m_vSections.clear();  // before the first run nothing is listed
    s.fea.ResetPath();
    EXPECT_EQ(path.m_dX1, before.m_dX1);
    EXPECT_EQ(path.m_dX2, before.m_dX2);
    s.fea.m_vSections = listed;

    s.fea.m_iPathType = 0;
    s.fea.ResetPath();
    // The segment runs across the full width of the conduit, the widest component, at the height
    // of its centre.
    EXPECT_NEAR(path.m_dX1, -kB, 1e-12);
    EXPECT_NEAR(path.m_dX2, kB, 1e-12);
    EXPECT_NEAR(path.m_dY1, kY, 1e-12);
    EXPECT_NEAR(path.m_dY2, kY, 1e-12);
    s.fea.m_iPathType = 1;
    s.fea.ResetPath();
    // For a circle the first point is the centre, so the same extent gives 0 and kB in place of
    // -kB and kB.
    EXPECT_NEAR(path.m_dX1, 0, 1e-12);
    EXPECT_NEAR(path.m_dX2, kB, 1e-12);
}

namespace {
class PathView : public RecordingView {
protected:
    void SetUp() override
    {
        RecordingView::SetUp();
        m_view.m_dOriginX = 100;
        m_view.m_dOriginY = 200;
        // With the origin at pixel (100, 200), the second end at 0.2 m falls on pixel (300, 200),
        // and a circle has a radius of 200 pixels.
        m_view.m_dScale = 1000;  // 1 mm per pixel
        path.m_dX1 = 0;
        path.m_dY1 = 0;
        path.m_dX2 = 0.2;
        path.m_dY2 = 0;
    }
    CFeaPath path;
};
}  // namespace

TEST_F(PathView, HitTestPicksEndsThenBody)
{
    struct Case {
        const char* name;
        int type, px, py;
        int hit, mode;
    };
    // The body is hit at 9 pixels and missed at 11. The first end is probed at (103, 196), which
    // is also only 4 pixels from the segment, so mode 1 shows that the ends take precedence over
    // the body. The rim probe lies 195 pixels from the centre, 5 inside the circle.
    const Case cases[] = {
        {"first end", 0, 103, 196, 1, 1},           {"second end", 0, 298, 205, 1, 2},
        {"segment body", 0, 200, 209, 1, 3},        {"beyond the tolerance", 0, 200, 211, 0, 0},
        {"past the second end", 0, 312, 200, 0, 0}, {"circle centre", 1, 101, 201, 1, 1},
        {"circle rim at the top", 1, 100, 5, 1, 3}, {"inside the circle", 1, 150, 150, 0, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so the misses prove that HitTest writes 0 and does not
        // merely leave the mode alone.
        path.m_iDragMode = -7;
        EXPECT_EQ(path.HitTest(&m_view, c.px, c.py, c.type), c.hit) << c.name;
        EXPECT_EQ(path.m_iDragMode, c.mode) << c.name;
    }
    path.m_iDragMode = 2;
    EXPECT_EQ(path.HitTest(&m_view, 100, 200, 5), 0);
    EXPECT_EQ(path.m_iDragMode, 2) << "another path type keeps the drag mode";
}

TEST_F(PathView, DraggingMovesWhatWasGrabbed)
{
    struct Case {
        int mode;
        double x1, x2;
    };
    // Every drag is 0.05 m to the right from the grabbed point. Mode 1 moves the first end, mode 2
    // the second, and mode 3 both by the same amount, which keeps the length at 0.2. The y values
    // are neither reset nor checked between the cases.
    for (const Case& c : {Case{1, 0.05, 0.2}, Case{2, 0, 0.25}, Case{3, 0.05, 0.25}}) {
        path.m_dX1 = 0;
        path.m_dX2 = 0.2;
        path.m_iDragMode = c.mode;
        path.BeginDrag(c.mode == 2 ? 0.2 : 0, 0);
        path.DragTo(c.mode == 2 ? 0.25 : 0.05, 0.01);
        path.DragTo(NAN, 0);  // refused
        EXPECT_NEAR(path.m_dX1, c.x1, 1e-12) << c.mode;
        EXPECT_NEAR(path.m_dX2, c.x2, 1e-12) << c.mode;
    }
}

TEST_F(PathView, DrawingShowsCursorOnlyOnThePath)
{
    struct Case {
        int type;
        double cursor;
        int ellipses;  // end markers (and for a circle its rim) plus the cursor
    };
    const auto count = [](const CDC& dc, const char* op) {
        size_t n = 0;
        for (const DCRecord& r : dc.GetRecords()) n += r.op == op;
        return n;
    };
    // The cursor is a distance along a segment but an angle in radians on a circle. So 0.3 is past
    // the end of the 0.2 m segment, while 3.0 is on the circle and 7.0 is beyond 2 pi; a negative
    // cursor is not drawn.
    const Case cases[] = {{0, -1, 2}, {0, 0.1, 3}, {0, 0.3, 2}, {1, -1, 3}, {1, 3.0, 4}, {1, 7.0, 3}};
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateRecording(400, 300);
        m_view.m_pDC = &dc;
        path.m_dCursor = c.cursor;
        if (c.type == 0)
            path.DrawSegment(&m_view);
        else
            path.DrawCircle(&m_view);
        EXPECT_EQ(count(dc, "Ellipse"), static_cast<size_t>(c.ellipses)) << c.type << " " << c.cursor;
        EXPECT_EQ(count(dc, "Polygon"), c.type == 0 ? 1u : 2u) << "direction arrows";
    }
    // The view still points at the last recording of the loop, which no longer exists. Records
    // reads the fixture's own context, so drawing has to go there again.
    m_view.m_pDC = &m_dc;
    path.m_iDragMode = 3;
    path.DrawSegment(&m_view);
    ASSERT_FALSE(Records("LineTo").empty());
    EXPECT_EQ(Records("LineTo")[0].pen, RGB(255, 0, 0));
    EXPECT_EQ(Records("LineTo")[0].penWidth, 2);
}
