#include "StudyLayout.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaLoop.h"
#include "fea/FeaTriangle.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr double kMm = 1e-3;

// Conduit steel with a saturation curve, copper and PVC, in the material library for one test.
class MaterialFixture {
public:
    MaterialFixture()
    {
        Add("COPPER", 1, 1, 5.8e7, 0, 0);
        Add("PVC", 3.5, 1, -1, 0, 0);
        Add("STEEL", 1, 1000, 5e6, 1.2, 1.7);
        std::sort(g_cMaterialLib.m_vpMaterials.begin(), g_cMaterialLib.m_vpMaterials.end(),
                  [](const CMaterial* a, const CMaterial* b) { return a->m_sName.CompareNoCase(b->m_sName) < 0; });
    }
    ~MaterialFixture() { g_cMaterialLib.Clear(); }

private:
    static void Add(const char* name, double er, double mr, double sigma, double p1, double p2)
    {
        CMaterial* m = new CMaterial;
        m->m_sName = name;
        m->m_dPermittivity = er;
        m->m_dPermeability = mr;
        m->m_dConductivity = sigma;
        m->m_dSatPermParam[1] = p1;
        m->m_dSatPermParam[2] = p2;
        g_cMaterialLib.m_vpMaterials.push_back(m);
    }
};

// The study's cross-section: EMT 2INCH(53) (bores 52.9 / 55.8 mm) at (0, 1 m) with 2/0 copper conductors
// (10.5 mm over the strands) in 1.5 mm of PVC.
struct Section {
    MaterialFixture materials;
    CRecordingMessageBox box;
    CConduitFEA fea{nullptr};
    CConduitSection conduit{&fea};
    CConductorSection phase{&fea};
    CConductorSection ground{&fea};

    Section()
    {
        fea.m_iComputedField = kMagneticField;
        conduit.m_dRadius = 26.45 * kMm;
        conduit.m_dThickness = 1.45 * kMm;
        conduit.m_sMaterialName = "STEEL";
        conduit.m_pMaterial = FindMaterial("STEEL");
        conduit.m_dConductivity = conduit.m_pMaterial->m_dConductivity;  // as the library gives it
        conduit.m_dCenterY = 1.0;
        for (CConductorSection* c : {&phase, &ground}) {
            c->m_dRadius = 5.25 * kMm;
            c->m_dThickness = 1.5 * kMm;
            c->m_pMaterial = FindMaterial("COPPER");
            c->m_pInsulationMaterial = FindMaterial("PVC");
            c->m_dCenterY = 1.0;
        }
    }
    void Use(std::vector<CComponentSection*> list)
    {
        fea.m_vSections = list;
        fea.m_vActiveSections = list;
    }
    CString Messages() const
    {
        CString all;
        for (const auto& m : box.messages) all += m.text + "|";
        return all;
    }
};

double RegularPolygonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2 * kPi / n); }

double LoopArea(const std::vector<CFeaVertex*>& v)
{
    double a = 0;
    for (size_t i = 0; i < v.size(); i++) {
        const CFeaVertex* p = v[i];
        const CFeaVertex* q = v[(i + 1) % v.size()];
        a += p->m_dX * q->m_dY - q->m_dX * p->m_dY;
    }
    return a / 2;
}

double TriangleArea(const std::vector<CFeaTriangle*>& list, const CComponentSection* owner, bool own)
{
    double a = 0;
    for (const CFeaTriangle* t : list)
        if (t->m_pOwner == owner) a += t->m_dArea;
    return a;
}

// The invariants every built mesh must hold.
void CheckMesh(const CConduitFEA& fea)
{
    const auto& tris = fea.m_vTriangles;
    ASSERT_FALSE(tris.empty());
    std::map<std::pair<int, int>, int> sideUse;
    std::vector<int> vertexUse(fea.m_vVertices.size(), 0);
    double total = 0;
    for (size_t i = 0; i < tris.size(); i++) {
        const CFeaTriangle* t = tris[i];
        ASSERT_EQ(t->m_iIndex, static_cast<int>(i));
        const CFeaVertex* v[3] = {t->m_pVertex[0], t->m_pVertex[1], t->m_pVertex[2]};
        const double cross = (v[1]->m_dX - v[0]->m_dX) * (v[2]->m_dY - v[0]->m_dY) -
                             (v[2]->m_dX - v[0]->m_dX) * (v[1]->m_dY - v[0]->m_dY);
        ASSERT_GT(cross, 0) << "triangle " << i << " not counter-clockwise";
        // The set-up formula cancels at y = 1 m: by a few roundings of (1 m)^2 on the thin wall layers.
        EXPECT_NEAR(t->m_dArea, cross / 2, 1e-10 * cross + 1e-16);
        total += t->m_dArea;
        for (int k = 0; k < 3; k++) {
            vertexUse[v[k]->m_iIndex]++;
            EXPECT_EQ(t->m_iState[k], v[k]->m_iState);
            const CFeaVertex* a = v[(k + 1) % 3];
            const CFeaVertex* b = v[(k + 2) % 3];
            sideUse[{std::min(a->m_iIndex, b->m_iIndex), std::max(a->m_iIndex, b->m_iIndex)}]++;
            const CFeaTriangle* u = t->m_pNeighbor[k];
            if (!u) {
                EXPECT_EQ(t->m_iNeighbor[k], -1);
                continue;
            }
            EXPECT_EQ(tris[t->m_iNeighbor[k]], u);
            // The neighbour shares exactly this side and points back across it.
            int shared = 0, back = -1;
            for (int j = 0; j < 3; j++) {
                if (u->m_pVertex[j] == a || u->m_pVertex[j] == b)
                    shared++;
                else
                    back = j;
            }
            ASSERT_EQ(shared, 2) << "triangle " << i << " side " << k;
            EXPECT_EQ(u->m_pNeighbor[back], t) << "triangle " << i << " side " << k;
        }
    }
    int open = 0;
    for (const auto& [side, n] : sideUse) {
        ASSERT_LE(n, 2) << "side " << side.first << "-" << side.second << " used " << n << " times";
        if (n == 1) open++;
    }
    for (size_t i = 0; i < vertexUse.size(); i++) {
        EXPECT_GT(vertexUse[i], 0) << "vertex " << i << " in no triangle";
        EXPECT_EQ(fea.m_vVertices[i]->m_iIndex, static_cast<int>(i));
    }

    // One outer boundary, counter-clockwise, convex, constrained; everything else numbered densely.
    ASSERT_NE(fea.m_pUniverseLoop, nullptr);
    const auto& loop = fea.m_pUniverseLoop->m_vVertices;
    EXPECT_EQ(static_cast<int>(loop.size()), open);
    std::set<const CFeaVertex*> onLoop(loop.begin(), loop.end());
    EXPECT_EQ(onLoop.size(), loop.size());
    for (size_t i = 0; i < loop.size(); i++) {
        const CFeaVertex* p = loop[i];
        const CFeaVertex* q = loop[(i + 1) % loop.size()];
        const CFeaVertex* r = loop[(i + 2) % loop.size()];
        EXPECT_EQ(p->m_iState, -1);
        EXPECT_EQ(p->m_bBoundary, 1);
        EXPECT_GE((q->m_dX - p->m_dX) * (r->m_dY - q->m_dY) - (q->m_dY - p->m_dY) * (r->m_dX - q->m_dX), -1e-15);
    }
    int next = 0;
    for (const CFeaVertex* v : fea.m_vVertices)
        if (!onLoop.count(v)) { EXPECT_EQ(v->m_iState, next++); }
    EXPECT_EQ(fea.m_nFreeStates, next);
    EXPECT_NEAR(total, LoopArea(loop), 1e-12 * total);
    EXPECT_TRUE(fea.m_vFreeNodes.empty());
    EXPECT_TRUE(fea.m_vMeshLoops.empty());
}

// --- Record makers ----------------------------------------------------------------------------------

TEST(MeshRecords, VertexSearchUsesTheSumOfCoordinateDifferences)
{
    CConduitFEA fea(nullptr);
    const double tol = fea.m_dVertexTolerance;
    struct Case {
        const char* name;
        double dx, dy;
        bool same;
    };
    const Case cases[] = {
        {"exact", 0, 0, true},
        {"(tol/2, tol/2)", tol / 2, tol / 2, true},
        {"(-tol, 0)", -tol, 0, true},
        {"(0.6 tol, 0.6 tol)", 0.6 * tol, 0.6 * tol, false},
        {"(1.01 tol, 0)", 1.01 * tol, 0, false},
    };
    for (const Case& c : cases) {
        fea.ClearMesh();
        // At the origin the differences are exact, so the inclusive limit is tested as such.
        CFeaVertex* v = fea.FindOrAddVertex(nullptr, 0, 0, 0);
        CFeaVertex* w = fea.FindOrAddVertex(nullptr, 0, c.dx, c.dy);
        EXPECT_EQ(w == v, c.same) << c.name;
        EXPECT_EQ(fea.m_vVertices.size(), c.same ? 1u : 2u) << c.name;
    }
}

TEST(MeshRecords, OldestMatchIsFoundAgainNewestIsSearched)
{
    CConduitFEA fea(nullptr);
    const double tol = fea.m_dVertexTolerance;
    CFeaVertex* a = fea.FindOrAddVertex(nullptr, 0, 0, 0);
    CFeaVertex* b = fea.FindOrAddVertex(nullptr, 0, 1.5 * tol, 0);  // apart from a
    CMaterial steel;
    // Both match (0.75 tol, 0): the oldest is taken and claimed as nonlinear; the newest is searched.
    const double p[2] = {0.75 * tol, 0};
    EXPECT_EQ(fea.FindOrAddVertex(&steel, 1, p[0], p[1]), a);
    EXPECT_EQ(a->m_bNonlinear, 1);
    EXPECT_EQ(a->m_pMaterial, &steel);
    EXPECT_EQ(fea.FindOrAddVertex(nullptr, 0, p[0], p[1]), a);
    EXPECT_EQ(a->m_pMaterial, &steel) << "a linear claim leaves the vertex unchanged";
    EXPECT_EQ(fea.FindVertex(p), b);
    const double far[2] = {1, 1};
    EXPECT_EQ(fea.FindVertex(far), nullptr);
}

TEST(MeshRecords, TrivialTriangleAndShortLoopAreRefused)
{
    CRecordingMessageBox box;
    CConduitFEA fea(nullptr);
    const double p[3][2] = {{0, 0}, {0.01, 0}, {0.00005, 0.00004}};
    EXPECT_EQ(fea.AddTriangle(p[0], p[1], p[2], nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(box.Contains("Triangulation Error - Trivial Triangle"));
    EXPECT_TRUE(fea.m_vTriangles.empty());
    EXPECT_EQ(fea.m_vVertices.size(), 2u) << "the vertices it made stay";

    EXPECT_EQ(fea.AddBoundaryLoop(0, 0, {{0, 0}, {0.01, 0}, {0, 0}}, nullptr, 1), nullptr);
    EXPECT_TRUE(fea.m_vLoops.empty());
    CFeaLoop* loop = fea.AddBoundaryLoop(0, 0, {{0, 0}, {0.01, 0}, {0, 0.01}, {0, 0}}, nullptr, 1);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_vVertices.size(), 3u);
}

TEST(MeshRecords, FreeNodeScreening)
{
    Section s;
    CConduitSection other(&s.fea);
    other.m_dCenterX = 0.2;
    other.m_dRadius = 10 * kMm;
    other.m_dThickness = 1 * kMm;
    s.Use({&s.conduit, &other});
    CComponentSection* mine = &s.conduit;

    struct Case {
        const char* name;
        double x, y, h;
        double theirX, theirH;
        int result;
        size_t count;
        double keptH;
    };
    const Case cases[] = {
        // other component: radius + wall + h = 12 mm around (0.2, 0)
        {"inside another component's reach", 0.2 - 11.4 * kMm, 0, 0.5 * kMm, 0, 0, 0, 0, 0},
        {"just outside it", 0.2 - 12.5 * kMm, 0, 0.5 * kMm, 0, 0, 1, 1, 0.5 * kMm},
        {"finer node replaces a coarser one", 0.1, 0, 1 * kMm, 0.1 + 0.4 * kMm, 2 * kMm, 1, 1, 1 * kMm},
        {"coarser node near a finer one refused", 0.1, 0, 2 * kMm, 0.1 + 0.9 * kMm, 1 * kMm, 0, 1, 1 * kMm},
        {"coarser node far enough appended", 0.1, 0, 2 * kMm, 0.1 + 1.1 * kMm, 1 * kMm, 1, 2, 1 * kMm},
    };
    for (const Case& c : cases) {
        s.fea.m_vFreeNodes.clear();
        if (c.theirH > 0) s.fea.m_vFreeNodes.emplace_back(c.theirX, 0, c.theirH, &other);
        EXPECT_EQ(s.fea.AddFreeNode(c.x, c.y, c.h, mine), c.result) << c.name;
        ASSERT_EQ(s.fea.m_vFreeNodes.size(), c.count) << c.name;
        if (c.count) { EXPECT_DOUBLE_EQ(s.fea.m_vFreeNodes[0].m_dSpacing, c.keptH) << c.name; }
    }
    // Nodes of one owner are never compared with each other.
    s.fea.m_vFreeNodes.clear();
    EXPECT_EQ(s.fea.AddFreeNode(0.1, 0, 2 * kMm, mine), 1);
    EXPECT_EQ(s.fea.AddFreeNode(0.1, 0, 1 * kMm, mine), 1);
    EXPECT_EQ(s.fea.m_vFreeNodes.size(), 2u);
}

TEST(MeshRecords, FreeNodeBatchEqualsOneByOne)
{
    // Two conduits seeding overlapping rings: a batch leaves the list that single offers leave, in order,
    // replacements included; a batch of mixed owners too.
    Section s;
    CConduitSection other(&s.fea);
    other.m_dCenterX = 0.3;
    s.Use({&s.conduit, &other});
    uint32_t seed = 12345;
    auto next = [&seed](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (seed >> 8) / double(1u << 24);
    };
    std::vector<CFeaFreeNode> listed, batch, mixed;
    for (int k = 0; k < 200; k++) listed.emplace_back(next(0.1, 0.2), next(0.9, 1.1), next(1, 8) * kMm, &other);
    for (int k = 0; k < 300; k++) batch.emplace_back(next(0.1, 0.2), next(0.9, 1.1), next(1, 8) * kMm, &s.conduit);
    mixed = batch;
    for (size_t k = 0; k < mixed.size(); k += 7) mixed[k].m_pOwner = &other;
    auto same = [](const std::vector<CFeaFreeNode>& a, const std::vector<CFeaFreeNode>& b) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); k++)
            if (a[k].m_dX != b[k].m_dX || a[k].m_dY != b[k].m_dY || a[k].m_dSpacing != b[k].m_dSpacing ||
                a[k].m_pOwner != b[k].m_pOwner)
                return false;
        return true;
    };
    for (const std::vector<CFeaFreeNode>* offered : {&batch, &mixed}) {
        s.fea.m_vFreeNodes = listed;
        int taken = 0;
        for (const CFeaFreeNode& n : *offered) taken += s.fea.AddFreeNode(n.m_dX, n.m_dY, n.m_dSpacing, n.m_pOwner);
        const std::vector<CFeaFreeNode> single = s.fea.m_vFreeNodes;
        s.fea.m_vFreeNodes = listed;
        EXPECT_EQ(s.fea.AddFreeNodes(*offered), taken);
        EXPECT_TRUE(same(s.fea.m_vFreeNodes, single));
        // The case shows both rules at work: some offers are refused, some replace a listed node.
        EXPECT_LT(taken, static_cast<int>(offered->size()));
        EXPECT_LT(single.size(), listed.size() + static_cast<size_t>(taken));
    }
}

// --- Component meshes -------------------------------------------------------------------------------

TEST(ComponentMesh, ConductorRingsAndLoops)
{
    struct Case {
        int layers, insulation;
        double thickness;
        size_t metal, all, inner, outer;
    };
    const Case cases[] = {
        {4, 2, 1.5 * kMm, 64, 64 + 96, 24, 24},
        {1, 0, 1.5 * kMm, 1, 1, 3, 3},
        {1, 2, 0, 1, 1, 3, 3},
        {3, 1, 1.5 * kMm, 1 + 9 + 18, 28 + 24, 12, 12},
    };
    for (const Case& c : cases) {
        Section s;
        s.fea.m_nConductorLayers = c.layers;
        s.fea.m_nInsulationLayers = c.insulation;
        s.phase.m_dThickness = c.thickness;
        ASSERT_EQ(s.phase.TriangulateSolidArea(), 1) << c.layers << " " << s.Messages().GetString();
        EXPECT_EQ(s.phase.m_vTriangles.size(), c.metal);
        EXPECT_EQ(s.fea.m_vTriangles.size(), c.all);
        ASSERT_NE(s.phase.m_pInnerLoop, nullptr);
        EXPECT_EQ(s.phase.m_pInnerLoop->m_vVertices.size(), c.inner);
        EXPECT_EQ(s.phase.m_pOuterLoop->m_vVertices.size(), c.outer);
        EXPECT_EQ(s.phase.m_pOuterLoop == s.phase.m_pInnerLoop, c.thickness == 0 || c.insulation == 0);
        const int n = static_cast<int>(c.inner);
        double metal = 0, insulation = 0;
        for (CFeaTriangle* t : s.fea.m_vTriangles) {
            ASSERT_EQ(t->SetupGeometry(), 1);
            (t->m_pMaterial == s.phase.m_pMaterial ? metal : insulation) += t->m_dArea;
            EXPECT_EQ(t->m_bNonlinear, 0);
        }
        EXPECT_NEAR(metal, RegularPolygonArea(n, s.phase.m_dRadius), 1e-15);
        if (c.all > c.metal) {
            EXPECT_NEAR(insulation,
                        RegularPolygonArea(n, s.phase.GetOuterRadius()) - RegularPolygonArea(n, s.phase.m_dRadius),
                        1e-15);
        }
        EXPECT_NEAR(s.phase.m_pInnerLoop->m_dSpacing, 2 * kPi / n * s.phase.m_dRadius, 1e-15);
        EXPECT_EQ(s.phase.m_pInnerLoop->m_vVertices[0]->m_pOwner, &s.phase);
    }
}

TEST(ComponentMesh, InsulationRingsThatWouldFoldAreRefused)
{
    // The first insulation ring lies half a step round from the n surface points; the outer triangle of
    // each pair has the area R1 sin(pi/n) (R1 cos(pi/n) - R), R1 = R + t/nI, which must reach the least
    // area a triangle may have. Conductor radius 5.25 mm.
    struct Case {
        const char* name;
        int field, layers, insulation;
        double thickness;
        int result;
    };
    const Case cases[] = {
        {"one layer, 1.5 mm in two rings (3 points)", 1, 1, 2, 1.5 * kMm, 0},
        {"one layer, one ring thicker than the radius", 1, 1, 1, 6 * kMm, 1},
        {"two layers, 0.75 mm rings (6 points)", 1, 2, 2, 1.5 * kMm, 0},
        {"two layers, one 1.5 mm ring", 1, 2, 1, 1.5 * kMm, 1},
        {"two layers, one 0.8125 mm ring: all but folded", 1, 2, 1, 0.8125 * kMm, 0},
        {"surface of 7 points, 0.25 mm ring", 0, 4, 1, 0.25 * kMm, 0},
        {"surface of 7 points, 1.5 mm ring", 0, 4, 1, 1.5 * kMm, 1},
    };
    for (const Case& c : cases) {
        Section s;
        s.fea.m_iComputedField = c.field;
        s.fea.m_nConductorSlices = 7;
        s.fea.m_nConductorLayers = c.layers;
        s.fea.m_nInsulationLayers = c.insulation;
        s.phase.m_dThickness = c.thickness;
        ASSERT_EQ(s.phase.TriangulateSolidArea(), c.result) << c.name << ": " << s.Messages().GetString();
        EXPECT_EQ(s.box.Contains("Insulation Layers Too Thin to Mesh at"), c.result == 0) << c.name;
        for (CFeaTriangle* t : s.fea.m_vTriangles)
            EXPECT_EQ(t->SetupGeometry(), 1) << c.name << ": " << s.Messages().GetString();
    }
    // In a model build the refusal names the cause, not a folded triangle.
    Section s;
    s.Use({&s.phase, &s.conduit});
    s.fea.m_nConductorLayers = 1;
    EXPECT_EQ(s.fea.BuildModel(), 0);
    EXPECT_TRUE(s.box.Contains("Insulation Layers Too Thin to Mesh at")) << s.Messages().GetString();
    EXPECT_FALSE(s.box.Contains("(Nonpositive Triangle Area)"));
}

TEST(ComponentMesh, SmallWiresMergeVerticesAtTheDefaultTolerance)
{
    // Ring points at angle 0 are 0.1735 R apart radially (four layers): below R = 0.576 mm the 0.1 mm
    // tolerance merges them.
    struct Case {
        double radius;
        int result;
    };
    const Case cases[] = {{0.5 * kMm, 0}, {0.6 * kMm, 1}};
    for (const Case& c : cases) {
        Section s;
        s.phase.m_dRadius = c.radius;
        s.phase.m_dThickness = 0;
        EXPECT_EQ(s.phase.TriangulateSolidArea(), c.result) << c.radius;
        EXPECT_EQ(s.box.Contains("Triangulation Error - Trivial Triangle"), c.result == 0) << c.radius;
    }
}

TEST(ComponentMesh, ContactPoints)
{
    struct Case {
        const char* name;
        bool conduitOther;
        double otherRadius, thisX, thisY;
        int result;
        double px, py;
    };
    // This conductor: outer radius 10 mm. Other: a conductor of outer radius 10 mm at the origin, or a
    // conduit of bore 26 mm there.
    const Case cases[] = {
        {"20 mm apart", false, 10, 20, 0, 1, 10, 0},
        {"20.2 mm apart", false, 10, 20.2, 0, 0, 0, 0},
        {"19.95 mm apart, within the tolerance", false, 10, 0, 19.95, 1, 0, 9.975},
        {"against the bore", true, 26, 0, -16, 1, 0, -26},
        {"clear of the bore", true, 26, 15.5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Section s;
        s.phase.m_dRadius = 8 * kMm;
        s.phase.m_dThickness = 2 * kMm;
        s.phase.m_dCenterX = c.thisX * kMm;
        s.phase.m_dCenterY = c.thisY * kMm;
        CComponentSection& other = c.conduitOther ? static_cast<CComponentSection&>(s.conduit) : s.ground;
        other.m_dCenterX = other.m_dCenterY = 0;
        other.m_dRadius = (c.conduitOther ? c.otherRadius : c.otherRadius - 2) * kMm;
        other.m_dThickness = c.conduitOther ? 1.5 * kMm : 2 * kMm;
        double point[2] = {-1, -1};
        ASSERT_EQ(s.phase.GetTouchPoint(other, point), c.result) << c.name;
        if (c.result) {
            EXPECT_NEAR(point[0], c.px * kMm, 1e-12) << c.name;
            EXPECT_NEAR(point[1], c.py * kMm, 1e-12) << c.name;
        }
        // The conduit finds the same contact with the conductor.
        if (c.conduitOther) { EXPECT_EQ(s.conduit.GetTouchPoint(s.phase, point), c.result) << c.name; }
    }
}

TEST(ComponentMesh, ConduitWallAndLoops)
{
    for (int layers : {3, 2, 1}) {
        Section s;
        s.fea.m_bWallFollowsSkinDepth = 0;  // the equal layers set
        s.fea.m_nWallLayers = layers;
        ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
        EXPECT_EQ(s.conduit.m_vTriangles.size(), 200u * layers);
        const auto& bore = s.conduit.m_pInnerLoop->m_vVertices;
        const auto& outer = s.conduit.m_pOuterLoop->m_vVertices;
        ASSERT_EQ(bore.size(), 100u);
        ASSERT_EQ(outer.size(), 100u);
        EXPECT_GT(LoopArea(bore), 0) << "bore loop counter-clockwise";
        EXPECT_LT(LoopArea(outer), 0) << "outer loop clockwise";
        for (const CFeaVertex* v : bore) EXPECT_NEAR(std::hypot(v->m_dX, v->m_dY - 1.0), s.conduit.m_dRadius, 1e-12);
        for (const CFeaVertex* v : outer)
            EXPECT_NEAR(std::hypot(v->m_dX, v->m_dY - 1.0), s.conduit.GetOuterRadius(), 1e-12);
        double area = 0;
        for (CFeaTriangle* t : s.conduit.m_vTriangles) {
            ASSERT_EQ(t->SetupGeometry(), 1);
            EXPECT_EQ(t->m_bNonlinear, 1);
            area += t->m_dArea;
        }
        EXPECT_NEAR(area, -LoopArea(outer) - LoopArea(bore), 1e-14);
        EXPECT_NEAR(s.conduit.m_pInnerLoop->m_dSpacing, kPi / 100 * s.conduit.m_dRadius, 1e-15);
    }
}

// The largest angle of a triangle, degrees.
double LargestAngle(const CFeaTriangle& t)
{
    double largest = 0;
    for (int k = 0; k < 3; k++) {
        const CFeaVertex *o = t.m_pVertex[k], *u = t.m_pVertex[(k + 1) % 3], *w = t.m_pVertex[(k + 2) % 3];
        const double ux = u->m_dX - o->m_dX, uy = u->m_dY - o->m_dY, wx = w->m_dX - o->m_dX, wy = w->m_dY - o->m_dY;
        largest = std::max(largest, std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy) * 180 / kPi);
    }
    return largest;
}

// Under the skin-effect model a wall thicker than one and a half skin depths (steel of mu_r 1000 and 5 MS/m at
// 60 Hz: 0.919 mm) starts at the bore with a layer of that depth over the wall layers, and its layers grow
// outward by one ratio of at most 1.5, as few as fill the wall; the slices rise so that no triangle of the
// first layer is longer than five times its thickness. Thinner walls and the other models keep the equal
// layers and the slices set.
TEST(ComponentMesh, ThickWallLayersFollowTheSkinDepth)
{
    const double depth = 1 / std::sqrt(kPi * 60 * kMu0 * 1000 * 5e6);
    struct Case {
        const char* name;
        int model;
        double thickness;  // mm
        int wallLayers, layers, slices;
    };
    const Case cases[] = {
        {"4 mm, skin model", kSkinEffectCurrent, 4, 3, 5, 100},
        // A first layer of 0.230 mm, whose triangles need 146 slices.
        {"4 mm, skin model, 6 wall layers", kSkinEffectCurrent, 4, 6, 6, 146},
        {"1.3 mm, skin model", kSkinEffectCurrent, 1.3, 3, 3, 100},
        {"4 mm, uniform model", kUniformCurrent, 4, 3, 3, 100},
        {"4 mm, filament model", kFilamentCurrents, 4, 3, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Section s;
        s.Use({&s.conduit});
        s.fea.m_iCurrentDensity = c.model;
        s.fea.m_nWallLayers = c.wallLayers;
        s.conduit.m_dThickness = c.thickness * kMm;
        ASSERT_NEAR(s.conduit.SkinDepth(), depth, 1e-9 * depth);
        const double r = s.conduit.m_dRadius, t = s.conduit.m_dThickness;
        const CConduitSection::CWallLayout layout = s.conduit.WallLayout();
        ASSERT_EQ(layout.Layers(), c.layers);
        EXPECT_EQ(layout.slices, c.slices);
        EXPECT_EQ(layout.radii.front(), r);
        EXPECT_NEAR(layout.radii.back(), r + t, 1e-15);
        const double spanned = CConduitSection::kGradedWallDepths * depth;
        const bool graded = c.model == kSkinEffectCurrent && t > spanned;
        const double first = layout.radii[1] - layout.radii[0];
        if (graded) {
            EXPECT_NEAR(first, spanned / c.wallLayers, 1e-12);
            // One growth for all layers, the least count that reaches the outer surface at 1.5.
            const double growth = (layout.radii[2] - layout.radii[1]) / first;
            EXPECT_GT(growth, 1);
            EXPECT_LE(growth, 1.5);
            if (c.layers > c.wallLayers) { EXPECT_LT(first * (std::pow(1.5, c.layers - 1) - 1) / 0.5, t); }
            for (int l = 1; l < c.layers; l++)
                EXPECT_NEAR(layout.radii[l + 1] - layout.radii[l], first * std::pow(growth, l), 1e-12) << l;
            EXPECT_LE(2 * (r + first) * std::sin(kPi / layout.slices), 5 * first);
            if (layout.slices > 100) { EXPECT_GT(2 * (r + first) * std::sin(kPi / (layout.slices - 1)), 5 * first); }
        } else {
            for (int l = 0; l <= c.layers; l++) EXPECT_NEAR(layout.radii[l], r + l * t / c.layers, 1e-15) << l;
        }
        // The mesh lays its triangles and loops on those circles, and the first exterior ring follows.
        ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
        EXPECT_EQ(s.conduit.m_vTriangles.size(), 2u * layout.slices * layout.Layers());
        EXPECT_EQ(s.conduit.m_pInnerLoop->m_vVertices.size(), static_cast<size_t>(layout.slices));
        EXPECT_EQ(s.conduit.m_pOuterLoop->m_vVertices.size(), static_cast<size_t>(layout.slices));
        std::set<long> rings;
        for (CFeaTriangle* tri : s.conduit.m_vTriangles) {
            ASSERT_EQ(tri->SetupGeometry(), 1);
            if (graded) { EXPECT_LT(LargestAngle(*tri), 140); }
            for (const CFeaVertex* v : tri->m_pVertex)
                rings.insert(std::lround(std::hypot(v->m_dX, v->m_dY - 1.0) * 1e9));
        }
        std::set<long> expected;
        for (double radius : layout.radii) expected.insert(std::lround(radius * 1e9));
        EXPECT_EQ(rings, expected);
        ASSERT_EQ(s.conduit.CreateExternalNodes(), 1);
        int firstRing = 0;
        for (const CFeaFreeNode& f : s.fea.m_vFreeNodes)
            firstRing += std::hypot(f.m_dX, f.m_dY - 1.0) < (r + t) * (1 + 1.2 * 2 * kPi / layout.slices);
        EXPECT_EQ(firstRing, layout.slices);
    }
}

// A wall a little thicker than the graded layers need (one and a half skin depths of 0.919 mm over the wall layers)
// takes a layer more, where layers as thick as the first already overfill it: they are then laid equal, none
// thinner than the first, whose triangles the slices are set for, nor past the growth of its neighbour.
TEST(ComponentMesh, WallJustThickerThanTheGradedLayersEndsInNoSliver)
{
    const double depth = 1 / std::sqrt(kPi * 60 * kMu0 * 1000 * 5e6);
    const struct {
        int wallLayers;
        double graded;  // the wall's thickness over the depth the graded layers span
        int layers;
    } cases[] = {{1, 1.1, 2}, {1, 2.75, 3}, {2, 1.3, 3}};
    for (const auto& c : cases) {
        const double spanned = CConduitSection::kGradedWallDepths * depth;
        SCOPED_TRACE(std::to_string(c.wallLayers) + " wall layers, " + std::to_string(c.graded) + " graded depths");
        Section s;
        s.Use({&s.conduit});
        s.fea.m_nWallLayers = c.wallLayers;
        s.conduit.m_dThickness = c.graded * spanned;
        const CConduitSection::CWallLayout layout = s.conduit.WallLayout();
        ASSERT_EQ(layout.Layers(), c.layers);
        EXPECT_NEAR(layout.radii.back(), s.conduit.m_dRadius + s.conduit.m_dThickness, 1e-15);
        const double first = layout.radii[1] - layout.radii[0];
        EXPECT_LE(first, spanned / c.wallLayers * (1 + 1e-12));
        for (int l = 1; l < c.layers; l++) {
            const double h = layout.radii[l + 1] - layout.radii[l], inner = layout.radii[l] - layout.radii[l - 1];
            EXPECT_GE(h, first * (1 - 1e-12)) << l;
            EXPECT_LE(h, 1.5 * inner * (1 + 1e-12)) << l;
        }
        ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
        for (CFeaTriangle* tri : s.conduit.m_vTriangles) {
            ASSERT_EQ(tri->SetupGeometry(), 1);
            EXPECT_LT(LargestAngle(*tri), 140);
        }
    }
}

TEST(ComponentMesh, ExteriorRingsGrowFromTheWall)
{
    Section s;
    s.Use({&s.conduit});
    ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
    ASSERT_EQ(s.conduit.CreateExternalNodes(), 1);
    const double radii[] = {29.65, 32.11, 35.54, 40.35, 47.09, 56.52, 69.72, 88.19, 114.07};
    const int counts[] = {100, 93, 86, 79, 74, 68, 63, 58, 54};
    std::map<long, int> rings;  // radius in um -> nodes
    for (const CFeaFreeNode& f : s.fea.m_vFreeNodes) rings[std::lround(std::hypot(f.m_dX, f.m_dY - 1.0) / kMm * 100)]++;
    ASSERT_EQ(rings.size(), 9u);
    int i = 0;
    for (const auto& [r, n] : rings) {
        EXPECT_NEAR(r / 100.0, radii[i], 0.011) << "ring " << i + 1;
        EXPECT_EQ(n, counts[i]) << "ring " << i + 1;
        i++;
    }
    EXPECT_EQ(s.fea.m_vFreeNodes.size(), 675u);
    // The first ring is staggered against the outer wall circle for an odd layer count.
    const CFeaFreeNode& first = s.fea.m_vFreeNodes[0];
    EXPECT_NEAR(std::atan2(first.m_dY - 1.0, first.m_dX), 0.5 * 2 * kPi / 100, 1e-12);
}

TEST(ComponentMesh, ExteriorRingsOtherGrowthModes)
{
    Section s;
    s.Use({&s.conduit});
    s.fea.m_nWallLayers = 2;
    ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
    for (int mode : {0, 2}) {
        s.fea.m_vFreeNodes.clear();
        s.fea.m_vMeshLoops.clear();
        s.fea.m_iGrowthMode = mode;
        ASSERT_EQ(s.conduit.CreateExternalNodes(), 1);
        const auto& f = s.fea.m_vFreeNodes;
        ASSERT_EQ(f.size() % 100, 0u) << "constant count";
        const size_t rings = f.size() / 100;
        ASSERT_GE(rings, 2u);
        double previous = s.conduit.GetOuterRadius(), step = 2 * kPi / 100 * previous;
        for (size_t ring = 0; ring < rings; ring++) {
            const double rho = std::hypot(f[ring * 100].m_dX, f[ring * 100].m_dY - 1.0);
            EXPECT_NEAR(rho - previous, step, 1e-12) << "mode " << mode << " ring " << ring;
            const double offset = mode == 0 && ring % 2 ? 0.5 : 0.0;  // staggered rings in mode 0
            EXPECT_NEAR(std::atan2(f[ring * 100].m_dY - 1.0, f[ring * 100].m_dX), offset * 2 * kPi / 100, 1e-9);
            if (mode == 0) step = rho * 2 * kPi / 100;
            previous = rho;
        }
        EXPECT_GT(previous, s.fea.m_dUniverseRadius);
    }
}

TEST(ComponentMesh, BoreGridKeepsClearOfWallAndConductors)
{
    Section s;
    s.Use({&s.phase, &s.conduit});
    s.phase.m_dCenterX = 8 * kMm;
    ASSERT_EQ(s.phase.TriangulateSolidArea(), 1);
    ASSERT_EQ(s.conduit.TriangulateSolidArea(), 1);
    ASSERT_EQ(s.conduit.CreateInternalNodes(), 1);
    ASSERT_EQ(s.fea.m_vMeshLoops.size(), 2u);
    const double h = std::max(s.conduit.m_pInnerLoop->m_dSpacing, s.phase.m_pOuterLoop->m_dSpacing);
    const int n = std::min(50, static_cast<int>(std::floor(2 * s.conduit.m_dRadius / h)));
    const double g = 2 * s.conduit.m_dRadius / (n - 1);
    ASSERT_FALSE(s.fea.m_vFreeNodes.empty());
    for (const CFeaFreeNode& f : s.fea.m_vFreeNodes) {
        EXPECT_LE(std::hypot(f.m_dX, f.m_dY - 1.0), s.conduit.m_dRadius - g / 2 + 1e-15);
        EXPECT_GE(std::hypot(f.m_dX - 8 * kMm, f.m_dY - 1.0) - s.phase.GetOuterRadius(), g / 2 - 1e-15);
        EXPECT_EQ(f.m_dSpacing, 0);
    }
}

// --- Model build ------------------------------------------------------------------------------------

TEST(BuildModel, DefaultSectionHoldsTheMeshInvariants)
{
    Section s;
    s.Use({&s.phase, &s.conduit});
    ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
    CheckMesh(s.fea);
    EXPECT_EQ(s.phase.m_vTriangles.size(), 64u);
    EXPECT_EQ(s.conduit.m_vTriangles.size(), 600u);
    int insulation = 0;
    for (const CFeaTriangle* t : s.fea.m_vTriangles)
        if (t->m_pOwner == &s.phase && t->m_pMaterial == s.phase.m_pInsulationMaterial) insulation++;
    EXPECT_EQ(insulation, 96);
    // The outer boundary is the hull of the last ring; every ring node is a vertex.
    int outside = 0;
    for (const CFeaVertex* v : s.fea.m_vVertices)
        if (std::hypot(v->m_dX, v->m_dY - 1.0) > s.conduit.GetOuterRadius() + 1e-9) outside++;
    EXPECT_EQ(outside, 675);
    EXPECT_EQ(s.fea.m_pUniverseLoop->m_vVertices.size(), 54u);
    for (const CFeaVertex* v : s.fea.m_pUniverseLoop->m_vVertices)
        EXPECT_NEAR(std::hypot(v->m_dX, v->m_dY - 1.0), 114.07 * kMm, 0.01 * kMm);
    // Metal and wall triangles are the conducting ones; the steel wall is the nonlinear part.
    EXPECT_EQ(s.fea.m_vConductingTriangles.size(), 664u);
    EXPECT_EQ(s.fea.m_vNonlinearTriangles.size(), 600u);
    EXPECT_NEAR(TriangleArea(s.fea.m_vTriangles, &s.phase, true), RegularPolygonArea(24, s.phase.GetOuterRadius()),
                1e-15);
    EXPECT_TRUE(s.box.messages.empty()) << s.Messages().GetString();
}

// A 6-inch wall of 6.76 mm around a centred conductor, at the stored default settings and with finer layers:
// the slices the thin layers raise on the bore and outer loops (161 and 637) leave the mesh generator's
// triangles sound (largest angles measured: 124 and 135 degrees; the wall's, 137), none below the least area.
TEST(BuildModel, ThickWallOfALargeConduitKeepsEveryTriangleSound)
{
    for (int layers : {3, 12}) {
        SCOPED_TRACE(layers);
        Section s;
        s.conduit.m_dRadius = 77.4 * kMm;
        s.conduit.m_dThickness = 6.76 * kMm;
        s.phase.m_dRadius = 17.5 * kMm;
        s.phase.m_dThickness = 4 * kMm;
        s.fea.m_nWallLayers = layers;
        s.fea.m_dVertexTolerance = 1e-5;
        // At the origin, where the area of the thinnest layer's triangles keeps its digits.
        s.conduit.m_dCenterY = s.phase.m_dCenterY = 0;
        s.Use({&s.phase, &s.conduit});
        ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
        CheckMesh(s.fea);
        const int slices = s.conduit.WallLayout().slices;
        EXPECT_GT(slices, 100);
        double largest = 0, least = HUGE_VAL;
        for (const CFeaTriangle* t : s.fea.m_vTriangles) {
            largest = std::max(largest, LargestAngle(*t));
            least = std::min(least, t->m_dArea);
        }
        EXPECT_LT(largest, 150);
        EXPECT_GE(least, CFeaTriangle::kMinArea);
        EXPECT_TRUE(s.box.messages.empty()) << s.Messages().GetString();
    }
}

// The wall's triangles lie in the order the field along each ring is read in: ring l and column k at
// l 2 slices + k, each between the circles of its ring, its centroid at the angle k pi / slices and its corners
// within the columns beside it. Off centre, where the field changes along the ring, another order would have
// the wrong triangles averaged without a word. Equal and graded layers, the phase conductor resting 0.5 mm
// off the bore.
TEST(BuildModel, WallTrianglesLieByRingAndColumn)
{
    const struct {
        const char* name;
        double thickness;  // mm
        int wallLayers;
    } cases[] = {{"equal layers", 1.45, 3}, {"graded layers", 4, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Section s;
        s.fea.m_iCurrentDensity = kSkinEffectCurrent;
        s.fea.m_nWallLayers = c.wallLayers;
        s.conduit.m_dThickness = c.thickness * kMm;
        s.phase.m_dCenterY = 1.0 - (s.conduit.m_dRadius - s.phase.GetOuterRadius() - 0.5 * kMm);
        s.Use({&s.phase, &s.conduit});
        ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
        const CConduitSection::CWallLayout& mesh = s.conduit.m_cWallMesh;
        const int rings = mesh.Layers(), columns = 2 * mesh.slices;
        ASSERT_GE(rings, c.wallLayers);
        ASSERT_EQ(s.conduit.m_vTriangles.size(), static_cast<size_t>(rings) * columns);
        const double column = kPi / mesh.slices;
        // The distance from the conduit's centre and the angle past that of column k.
        const auto polar = [&](double x, double y, int k) {
            const double dx = x - s.conduit.m_dCenterX, dy = y - s.conduit.m_dCenterY;
            return std::pair{std::hypot(dx, dy), std::remainder(std::atan2(dy, dx) - k * column, 2 * kPi)};
        };
        int misplaced = 0;
        std::string first;
        for (int l = 0; l < rings; l++)
            for (int k = 0; k < columns; k++) {
                const CFeaTriangle* t = s.conduit.m_vTriangles[static_cast<size_t>(l) * columns + k];
                const double inner = mesh.radii[l], outer = mesh.radii[l + 1];
                const auto [rho, angle] = polar(t->m_dCentroid[0], t->m_dCentroid[1], k);
                bool placed = rho > inner && rho < outer && std::fabs(angle) < 1e-9;
                for (const CFeaVertex* v : t->m_pVertex) {
                    const auto [r, a] = polar(v->m_dX, v->m_dY, k);
                    placed = placed && std::fabs(a) <= column * (1 + 1e-9) &&
                             std::min(std::fabs(r - inner), std::fabs(r - outer)) <= 1e-9 * outer;
                }
                if (!placed && misplaced++ == 0)
                    first = "ring " + std::to_string(l) + ", column " + std::to_string(k) + ": centroid at " +
                            std::to_string(rho / kMm) + " mm, " + std::to_string(angle / column) + " columns off";
            }
        EXPECT_EQ(misplaced, 0) << "first " << first;
    }
}

TEST(BuildModel, PhaseAndGroundAndRebuild)
{
    Section s;
    UseStudyLayout(s);
    ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
    CheckMesh(s.fea);
    const size_t vertices = s.fea.m_vVertices.size();
    // A second build replaces the first one completely.
    ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
    EXPECT_EQ(s.fea.m_vVertices.size(), vertices);
    CheckMesh(s.fea);
}

TEST(BuildModel, ElectricProblemMeshesTheBoreAndNumbersGivenSurfacesLast)
{
    Section s;
    s.fea.m_iComputedField = kElectricField;
    s.Use({&s.phase, &s.conduit});
    s.phase.m_dCenterX = 5 * kMm;
    ASSERT_EQ(s.fea.BuildModel(), 1) << s.Messages().GetString();
    EXPECT_EQ(s.phase.m_pInnerLoop->m_vVertices.size(), 20u);
    EXPECT_EQ(s.conduit.m_pInnerLoop->m_vVertices.size(), 100u);
    EXPECT_EQ(s.fea.m_nConstrainedStates, 120);
    EXPECT_EQ(s.fea.m_nTotalStates, static_cast<int>(s.fea.m_vVertices.size()));
    double area = 0;
    for (const CFeaTriangle* t : s.fea.m_vTriangles) {
        area += t->m_dArea;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(t->m_iState[k] >= s.fea.m_nFreeStates, t->m_pVertex[k]->m_pOwner != nullptr);
    }
    // The bore polygon less the conductor's surface polygon.
    EXPECT_NEAR(area, RegularPolygonArea(100, s.conduit.m_dRadius) - RegularPolygonArea(20, s.phase.m_dRadius), 1e-12);
}

TEST(BuildModel, BoreWithoutGridNodesIsMeshedFromItsLoops)
{
    struct Case {
        const char* name;
        int layers;
        double radius, thickness;
    };
    const Case cases[] = {
        {"one conductor layer: a triangle in the bore", 1, 5.25 * kMm, 0},
        {"conductor nearly filling the bore", 4, 24.5 * kMm, 1.0 * kMm},
    };
    for (const Case& c : cases) {
        Section s;
        s.Use({&s.phase, &s.conduit});
        s.fea.m_nConductorLayers = c.layers;
        s.phase.m_dRadius = c.radius;
        s.phase.m_dThickness = c.thickness;
        ASSERT_EQ(s.fea.BuildModel(), 1) << c.name << ": " << s.Messages().GetString();
        CheckMesh(s.fea);
        // The bore's grid kept no node: only its loops went to the mesh generator.
        ASSERT_EQ(s.conduit.CreateInternalNodes(), 1);
        EXPECT_TRUE(s.fea.m_vFreeNodes.empty()) << c.name;
        s.fea.m_vMeshLoops.clear();
    }
}

TEST(BuildModel, RefusedGeometry)
{
    struct Case {
        const char* name;
        double phaseX, groundX;  // mm from the conduit centre; ground absent when NAN
        double tolerance;
        const char* message;
    };
    // Outer radius of a conductor 6.75 mm, bore 26.45 mm.
    const Case cases[] = {
        {"tolerance 0", 0, NAN, 0, "Invalid Vertex Tolerance: 0.00000000 mm"},
        {"centre on the bore circle", 26.45, NAN, 1e-4, "Conductors outside conduits not presently permitted"},
        {"conductors touching", -6.75, 6.75, 1e-4, "ERROR: Conductors/Conduits touching at 1 location(s)"},
        {"conductor touching the bore", 19.7, NAN, 1e-4, "ERROR: Conductors/Conduits touching at 1 location(s)"},
        {"three touching", -6.75, 6.75, 1e-4, nullptr},
        {"conductors overlapping", -5, 5, 1e-4, "ERROR: Conductors/Conduits overlapping at 1 location(s)"},
        {"insulation through the wall", 21, NAN, 1e-4, "ERROR: Conductors/Conduits overlapping at 1 location(s)"},
    };
    for (const Case& c : cases) {
        Section s;
        s.fea.m_dVertexTolerance = c.tolerance;
        s.phase.m_dCenterX = c.phaseX * kMm;
        std::vector<CComponentSection*> list = {&s.phase, &s.conduit};
        if (!std::isnan(c.groundX)) {
            s.ground.m_dCenterX = c.groundX * kMm;
            list.push_back(&s.ground);
        }
        if (!c.message) {
            // Two conductors side by side, both against the bore, touching each other.
            s.conduit.m_dRadius = 13.5 * kMm;
        }
        s.Use(list);
        EXPECT_EQ(s.fea.BuildModel(), 0) << c.name;
        const CString expected = c.message ? c.message : "ERROR: Conductors/Conduits touching at 3 location(s)";
        EXPECT_TRUE(s.box.Contains(expected)) << c.name << ": " << s.Messages().GetString();
    }
}

TEST(BuildModel, RefinementPastTheToleranceOrTheLeastAreaNamesTheSetting)
{
    // Conductor radius 5.25 mm in 1.5 mm of insulation, wall 26.45 / 27.90 mm, tolerance in mm. The vertex
    // search merges points whose |dx| + |dy| is within the tolerance; a triangle needs 0.001 mm^2.
    struct Case {
        const char* name;
        int field, conductorLayers, wallLayers, conduitSlices, conductorSlices;
        double tolerance;
        const char* message;  // nullptr: the mesh is built
        const char* setting;
    };
    const Case cases[] = {
        // Wall rings two apart share their angles: 2 x 1.45 / 40 = 0.0725 mm radially.
        {"40 wall layers", 1, 6, 40, 300, 20, 0.1, "Too Coarse for the Mesh Spacing of 0.072500 mm", "Wall Layers"},
        {"40 wall layers, finer tolerance", 1, 6, 40, 300, 20, 0.05, nullptr, nullptr},
        // 384 points on the 5.25 mm ring: chords of 0.0859 mm, |dx| + |dy| at least 0.0866 mm.
        {"8 conductor layers", 1, 8, 12, 300, 20, 0.1, "Too Coarse for the Mesh Spacing of 0.0866", "Conductor Layers"},
        {"8 conductor layers, finer tolerance", 1, 8, 12, 300, 20, 0.08, nullptr, nullptr},
        // 6144 points on the surface, the last ring 0.0969 mm wide: triangles of about 0.00026 mm^2,
        // which no tolerance mends.
        {"12 conductor layers", 1, 12, 3, 100, 20, 0.1, "Mesh Too Fine at", "use fewer Conductor Layers"},
        {"12 conductor layers, fine tolerance", 1, 12, 3, 100, 20, 0.001, "Mesh Too Fine at",
         "use fewer Conductor Layers"},
        // Electric field: the surfaces alone; 1000 points on the conductor are 0.033 mm apart, 2000 on the
        // bore 0.083 mm.
        {"1000 conductor slices", 0, 4, 3, 100, 1000, 0.1, "Too Coarse", "fewer Conductor Slices"},
        {"2000 conduit slices", 0, 4, 3, 2000, 20, 0.1, "Too Coarse", "fewer Conduit Slices"},
        {"2000 conduit slices, finer tolerance", 0, 4, 3, 2000, 20, 0.05, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Section s;
        s.fea.m_iComputedField = c.field;
        s.fea.m_nConductorLayers = c.conductorLayers;
        s.fea.m_nWallLayers = c.wallLayers;
        s.fea.m_nConduitSlices = c.conduitSlices;
        s.fea.m_nConductorSlices = c.conductorSlices;
        s.fea.m_dVertexTolerance = c.tolerance * kMm;
        s.phase.m_dCenterX = -10 * kMm;
        s.ground.m_dCenterX = 10 * kMm;
        s.Use({&s.phase, &s.ground, &s.conduit});
        EXPECT_EQ(s.fea.BuildModel(), c.message ? 0 : 1) << c.name << ": " << s.Messages().GetString();
        if (!c.message) {
            EXPECT_TRUE(s.box.messages.empty()) << c.name << ": " << s.Messages().GetString();
            continue;
        }
        ASSERT_EQ(s.box.messages.size(), 1u) << c.name << ": " << s.Messages().GetString();
        EXPECT_TRUE(s.box.Contains(c.message)) << c.name << ": " << s.Messages().GetString();
        EXPECT_TRUE(s.box.Contains(c.setting)) << c.name << ": " << s.Messages().GetString();
        EXPECT_TRUE(s.fea.m_vTriangles.empty()) << c.name << ": refused before meshing";
    }
}

TEST(BuildModel, RefusedToleranceLeavesThePreviousMesh)
{
    Section s;
    s.Use({&s.phase, &s.conduit});
    ASSERT_EQ(s.fea.BuildModel(), 1);
    const size_t triangles = s.fea.m_vTriangles.size();
    s.fea.m_dVertexTolerance = 0;
    EXPECT_EQ(s.fea.BuildModel(), 0);
    EXPECT_EQ(s.fea.m_vTriangles.size(), triangles);
    EXPECT_EQ(s.phase.m_vTriangles.size(), 64u);
}

TEST(BuildModel, InvalidSettingsAndDataFailWithAMessage)
{
    struct Case {
        const char* name;
        void (*apply)(Section&);
        const char* message;
    };
    const Case cases[] = {
        {"zero conductor layers", [](Section& s) { s.fea.m_nConductorLayers = 0; }, "Invalid Triangulation Settings"},
        {"too many conductor layers", [](Section& s) { s.fea.m_nConductorLayers = 17; },
         "Invalid Triangulation Settings"},
        {"zero wall layers", [](Section& s) { s.fea.m_nWallLayers = 0; }, "Invalid Triangulation Settings"},
        {"zero conduit slices", [](Section& s) { s.fea.m_nConduitSlices = 0; }, "Invalid Triangulation Settings"},
        {"zero growth ratio", [](Section& s) { s.fea.m_dGrowthRatio = 0; }, "Invalid Triangulation Settings"},
        {"infinite growth ratio", [](Section& s) { s.fea.m_dGrowthRatio = INFINITY; },
         "Invalid Triangulation Settings"},
        {"missing wall material", [](Section& s) { s.conduit.m_sMaterialName = "UNOBTAINIUM"; },
         "Conduit Wall Material Not Found: UNOBTAINIUM"},
        {"conductor without radius", [](Section& s) { s.phase.m_dRadius = 0; }, "Invalid Conductor Dimensions"},
        {"no components", [](Section& s) { s.Use({}); },
         "Internal Error in UpdateTriangulationVectors() - No Free Nodes Defined"},
    };
    for (const Case& c : cases) {
        Section s;
        s.Use({&s.phase, &s.conduit});
        c.apply(s);
        EXPECT_EQ(s.fea.BuildModel(), 0) << c.name;
        EXPECT_TRUE(s.box.Contains(c.message)) << c.name << ": " << s.Messages().GetString();
        for (const CFeaVertex* v : s.fea.m_vVertices)
            EXPECT_TRUE(std::isfinite(v->m_dX) && std::isfinite(v->m_dY)) << c.name;
    }
}

TEST(BuildModel, RefusalsAreSpokenToo)
{
    static std::vector<CString> spoken;
    struct Case {
        const char* name;
        void (*apply)(Section&);
        const char* shown;
        const char* said;
    };
    const Case cases[] = {
        {"tolerance 0", [](Section& s) { s.fea.m_dVertexTolerance = 0; }, "Invalid Vertex Tolerance: 0.00000000 mm",
         "Invalid Vertex Tolerance"},
        {"vertices merged in a small wire", [](Section& s) { s.phase.m_dRadius = 0.5 * kMm; },
         "Vertex Tolerance of 0.100000 mm Too Coarse for the Mesh Spacing of 0.086", "Triangulation Error!"},
    };
    for (const Case& c : cases) {
        Section s;
        spoken.clear();
        s.fea.m_pfnSpeak = [](void*, const char* text) { spoken.push_back(text); };
        s.Use({&s.phase, &s.conduit});
        c.apply(s);
        EXPECT_EQ(s.fea.BuildModel(), 0) << c.name;
        EXPECT_TRUE(s.box.Contains(c.shown)) << c.name << ": " << s.Messages().GetString();
        ASSERT_EQ(spoken.size(), 1u) << c.name;
        EXPECT_EQ(spoken[0], c.said) << c.name;
    }
}

// A digest of everything the model build decides: vertex coordinates (bit for bit), flags and states,
// triangle corners, owners, neighbours and states in list order, the outer boundary in walking order and
// the loops. Pinned from the linear-scan build, so that a faster search gives the same model.
uint64_t ModelDigest(const CConduitFEA& fea)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        for (int b = 0; b < 8; b++) {
            h ^= (v >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    auto bits = [](double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    auto index = [](const CFeaVertex* v) { return v ? static_cast<uint64_t>(v->m_iIndex) : ~0ull; };
    mix(fea.m_vVertices.size());
    for (const CFeaVertex* v : fea.m_vVertices) {
        mix(bits(v->m_dX));
        mix(bits(v->m_dY));
        mix(static_cast<uint64_t>(v->m_iState));
        mix(static_cast<uint64_t>(v->m_bBoundary | v->m_bNonlinear << 1));
        mix(index(v->m_pPrevious));
        mix(index(v->m_pNext));
    }
    mix(fea.m_vTriangles.size());
    for (const CFeaTriangle* t : fea.m_vTriangles)
        for (int k = 0; k < 3; k++) {
            mix(index(t->m_pVertex[k]));
            mix(static_cast<uint64_t>(t->m_iNeighbor[k]));
            mix(t->m_pNeighbor[k] ? static_cast<uint64_t>(t->m_pNeighbor[k]->m_iIndex) : ~0ull);
            mix(static_cast<uint64_t>(t->m_iState[k]));
            mix(t->m_pOwner ? 1 + static_cast<uint64_t>(t->m_pOwner->m_iElementType) : 0);
        }
    for (const CFeaVertex* v : fea.m_pUniverseLoop->m_vVertices) mix(index(v));
    for (const CFeaLoop* l : fea.m_vLoops)
        for (const CFeaVertex* v : l->m_vVertices) mix(index(v));
    mix(static_cast<uint64_t>(fea.m_nFreeStates));
    return h;
}

TEST(BuildModel, StudyModelIsPinned)
{
    struct Case {
        const char* name;
        int conductorLayers, insulationLayers, wallLayers, conduitSlices;
        double tolerance;
        size_t vertices, triangles;
        uint64_t digest;
    };
    const Case cases[] = {
        {"defaults", 4, 2, 3, 100, 1e-4, 1736, 3416, 0x0fe50a72cd069de8ull},
        {"about ten times the triangles", 5, 4, 16, 630, 2e-5, 18410, 36586, 0xfcec974d0f866550ull},
    };
    for (const Case& c : cases) {
        Section s;
        UseStudyLayout(s);
        s.fea.m_bWallFollowsSkinDepth = 0;  // pinned on equal wall layers
        s.fea.m_nConductorLayers = c.conductorLayers;
        s.fea.m_nInsulationLayers = c.insulationLayers;
        s.fea.m_nWallLayers = c.wallLayers;
        s.fea.m_nConduitSlices = c.conduitSlices;
        s.fea.m_dVertexTolerance = c.tolerance;
        for (int build = 0; build < 2; build++) {
            ASSERT_EQ(s.fea.BuildModel(), 1) << c.name << ": " << s.Messages().GetString();
            EXPECT_EQ(s.fea.m_vVertices.size(), c.vertices) << c.name;
            EXPECT_EQ(s.fea.m_vTriangles.size(), c.triangles) << c.name;
            EXPECT_EQ(ModelDigest(s.fea), c.digest) << c.name << ", build " << build;
        }
    }
}

TEST(BuildModel, BrokenOuterBoundaryFails)
{
    // A square ring of eight triangles: two boundary cycles, so no single outer boundary.
    CRecordingMessageBox box;
    CConduitFEA fea(nullptr);
    fea.m_iComputedField = kMagneticField;
    const double o[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}}, i[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int k = 0; k < 4; k++) {
        const int k1 = (k + 1) % 4;
        ASSERT_NE(fea.AddTriangle(o[k], o[k1], i[k1], nullptr, nullptr, 0), nullptr);
        ASSERT_NE(fea.AddTriangle(o[k], i[k1], i[k], nullptr, nullptr, 0), nullptr);
    }
    EXPECT_EQ(fea.IdentifyUniverseBoundary(), 0);
    EXPECT_TRUE(box.Contains("Failed to Identify Universe Boundary"));
    for (const CFeaVertex* v : fea.m_vVertices) EXPECT_EQ(v->m_bBoundary, 0);

    // A single triangle has one boundary of three vertices.
    CConduitFEA one(nullptr);
    one.m_iComputedField = kMagneticField;
    ASSERT_NE(one.AddTriangle(o[0], o[1], o[2], nullptr, nullptr, 0), nullptr);
    ASSERT_EQ(one.IdentifyUniverseBoundary(), 1);
    EXPECT_EQ(one.m_pUniverseLoop->m_vVertices.size(), 3u);
    ASSERT_EQ(one.IdentifyUniverseBoundary(), 1) << "a second walk over the same mesh";
    EXPECT_EQ(one.m_pUniverseLoop->m_vVertices.size(), 3u);
}

}  // namespace
