// Model set-up and meshing: the record makers the components mesh themselves with, the mesh-generator
// runs for the bores and the exterior, the outer boundary and the state numbering.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "FeaTriangle.h"
#include "FeaVertex.h"
#include "mesher/Triangulate.h"
#include "platform/LargeBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Storage of mesh records in blocks kept from one mesh to the next: a mesh of 10^5 elements otherwise
// spends most of its build in the allocator and in first touches of fresh pages. The blocks are left
// uninitialised (each record is constructed in place) and asked for as large pages, so that a fresh engine
// takes a few page faults per block rather than one per small page.
template <class T>
class CFeaRecordArena {
public:
    static_assert(std::is_trivially_destructible_v<T>, "records are dropped without destruction");
    CFeaRecordArena() = default;
    CFeaRecordArena(const CFeaRecordArena&) = delete;
    CFeaRecordArena& operator=(const CFeaRecordArena&) = delete;
    ~CFeaRecordArena()
    {
        for (void* b : m_blocks) FreeLargeBlock(b);
    }
    template <class... A>
    T* New(A&&... args)
    {
        const size_t b = m_used / kPerBlock;
        if (b == m_blocks.size()) {
            void* p = AllocateLargeBlock(kBlockBytes);
            if (!p) throw std::bad_alloc();
            m_blocks.push_back(p);
        }
        T* p = new (static_cast<T*>(m_blocks[b]) + m_used % kPerBlock) T(std::forward<A>(args)...);
        m_used++;
        return p;
    }
    void Clear() { m_used = 0; }

private:
    static constexpr size_t kBlockBytes = 2 * kLargePageBytes;
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(T);
    static_assert(alignof(T) <= kLargePageBytes && kPerBlock > 0, "records fit a block");
    std::vector<void*> m_blocks;
    size_t m_used = 0;
};

// Search indexes over the mesh records, and the records' storage. The vertex search is a hash grid of
// cells a few tolerances wide: each occupied cell holds the newest of its vertices, and each vertex the
// next older one of its cell. A search visits only the cells within the tolerance and picks the same
// vertex the list scan would (the oldest or the newest match).
struct CFeaMeshIndex {
    CFeaRecordArena<CFeaTriangle> triangles;
    CFeaRecordArena<CFeaVertex> vertices;
    double cell = 0;
    size_t count = 0;  // vertices indexed
    // Open addressing over the occupied cells: the key of slot i and its newest vertex (-1 empty).
    std::vector<uint64_t> keys;
    std::vector<int> heads;
    std::vector<int> older;  // per vertex, the next older vertex of its cell, -1 at the end
    // Work arrays of the neighbour search, kept for the next mesh.
    std::vector<int> incidenceStart, incidence, corners;
    size_t occupied = 0;
    int shift = 64;  // 64 - log2 of the table size

    static int64_t Coordinate(double v, double cell)
    {
        const double c = std::floor(v / cell);
        return static_cast<int64_t>(std::clamp(c, -2.0e9, 2.0e9));
    }
    static uint64_t Key(int64_t ix, int64_t iy)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(ix)) << 32) | static_cast<uint32_t>(iy);
    }
    size_t Slot(uint64_t key) const
    {
        const size_t mask = heads.size() - 1;
        // The high bits of a Fibonacci hash, which depend on both coordinates.
        size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
        while (heads[i] >= 0 && keys[i] != key) i = (i + 1) & mask;
        return i;
    }
    // The newest vertex of a cell, -1 for an empty one.
    int Head(uint64_t key) const { return heads.empty() ? -1 : heads[Slot(key)]; }
    void Reset(double cellSize)
    {
        cell = cellSize;
        count = 0;
        occupied = 0;
        older.clear();
        std::fill(heads.begin(), heads.end(), -1);
    }
    void Grow()
    {
        std::vector<uint64_t> oldKeys = std::move(keys);
        std::vector<int> oldHeads = std::move(heads);
        // Fourfold: a fresh engine touches fresh pages with every table it fills.
        const size_t n = std::max<size_t>(4096, 4 * oldHeads.size());
        keys.assign(n, 0);
        heads.assign(n, -1);
        shift = 64;
        for (size_t m = n; m > 1; m >>= 1) shift--;
        older.reserve(n / 2);
        for (size_t i = 0; i < oldHeads.size(); i++)
            if (oldHeads[i] >= 0) {
                const size_t j = Slot(oldKeys[i]);
                keys[j] = oldKeys[i];
                heads[j] = oldHeads[i];
            }
    }
    void Add(const CFeaVertex* v, int i)
    {
        if (2 * (occupied + 1) > heads.size()) Grow();
        const uint64_t key = Key(Coordinate(v->m_dX, cell), Coordinate(v->m_dY, cell));
        const size_t s = Slot(key);
        if (heads[s] < 0) {
            keys[s] = key;
            occupied++;
        }
        if (older.size() <= static_cast<size_t>(i)) older.resize(static_cast<size_t>(i) + 1, -1);
        older[i] = heads[s];
        heads[s] = i;
        count++;
    }
};

namespace {

bool Matches(const CFeaVertex* v, double x, double y, double tol)
{
    return std::fabs(v->m_dX - x) + std::fabs(v->m_dY - y) <= tol;
}

CFeaMeshIndex& Store(CConduitFEA& e)
{
    CFeaMeshIndex*& idx = e.m_cMeshStore.m_pIndex;
    if (!idx) idx = new CFeaMeshIndex;
    return *idx;
}

CFeaMeshIndex& VertexIndex(CConduitFEA& e)
{
    CFeaMeshIndex* idx = &Store(e);
    // Cells of eight times the tolerance: the box of a search meets one of them along an axis three
    // times in four, while mesh vertices lie far enough apart that a cell holds few.
    const double cell = 8 * (e.m_dVertexTolerance > 0 ? e.m_dVertexTolerance : 1e-8);
    if (idx->cell != cell || idx->count != e.m_vVertices.size()) {
        idx->Reset(cell);
        for (size_t i = 0; i < e.m_vVertices.size(); i++) idx->Add(e.m_vVertices[i], static_cast<int>(i));
    }
    return *idx;
}

// The oldest (newest = false) or newest matching vertex, -1 when none.
int SearchVertex(CConduitFEA& e, double x, double y, bool newest)
{
    CFeaMeshIndex& idx = VertexIndex(e);
    // A little wider than the tolerance, so that rounding at a cell edge cannot hide a match.
    const double tol = 1.000001 * e.m_dVertexTolerance;
    const int64_t x0 = CFeaMeshIndex::Coordinate(x - tol, idx.cell), x1 = CFeaMeshIndex::Coordinate(x + tol, idx.cell);
    const int64_t y0 = CFeaMeshIndex::Coordinate(y - tol, idx.cell), y1 = CFeaMeshIndex::Coordinate(y + tol, idx.cell);
    int best = -1;
    for (int64_t cx = x0; cx <= x1; cx++)
        for (int64_t cy = y0; cy <= y1; cy++)
            // Newest first within a cell: the first match there is that cell's newest.
            for (int i = idx.Head(CFeaMeshIndex::Key(cx, cy)); i >= 0; i = idx.older[i]) {
                if (!Matches(e.m_vVertices[i], x, y, e.m_dVertexTolerance)) continue;
                if (best < 0 || (newest ? i > best : i < best)) best = i;
                if (newest) break;
            }
    return best;
}

bool IsFiniteSetting(double v) { return std::isfinite(v); }

}  // namespace

CConduitFEA::CMeshStore::~CMeshStore()
{
    if (m_pEngine) {
        m_pEngine->ClearMesh();
        m_pEngine->ClearBoundaryLoops();
        delete m_pEngine->m_pUniverseLoop;
        m_pEngine->m_pUniverseLoop = nullptr;
    }
    delete m_pIndex;
}

void CConduitFEA::ClearMesh()
{
    // The records live in the index's blocks, which the next mesh reuses.
    if (m_cMeshStore.m_pIndex) {
        m_cMeshStore.m_pIndex->triangles.Clear();
        m_cMeshStore.m_pIndex->vertices.Clear();
    }
    m_vTriangles.clear();
    m_vVertices.clear();
    // The path pieces and marks point into the freed triangles.
    m_vPathPieces.clear();
    m_vMarkedTriangles.clear();
    // The field search starts afresh in a new mesh.
    m_iFieldSearchIndex = 0;
    m_pFieldSearchTriangle = nullptr;
    m_vConductingTriangles.clear();
    m_vNonlinearTriangles.clear();
    m_vNonlinearVertices.clear();
    if (m_cMeshStore.m_pIndex) m_cMeshStore.m_pIndex->Reset(m_cMeshStore.m_pIndex->cell);
    m_bFactorValid = 0;
}

void CConduitFEA::ClearBoundaryLoops()
{
    for (CFeaLoop* l : m_vLoops) delete l;
    m_vLoops.clear();
    m_vMeshLoops.clear();
}

CFeaVertex* CConduitFEA::FindOrAddVertex(CMaterial* material, int bNonlinear, double x, double y)
{
    const int i = SearchVertex(*this, x, y, false);
    if (i >= 0) {
        CFeaVertex* v = m_vVertices[i];
        if (bNonlinear) {
            v->m_bNonlinear = 1;
            v->m_pMaterial = material;
        }
        return v;
    }
    CFeaMeshIndex& idx = VertexIndex(*this);  // in step with the list before the vertex joins it
    CFeaVertex* v = idx.vertices.New(this, x, y);
    v->m_iIndex = static_cast<int>(m_vVertices.size());
    v->m_bNonlinear = bNonlinear ? 1 : 0;
    v->m_pMaterial = material;
    m_vVertices.push_back(v);
    idx.Add(v, v->m_iIndex);
    return v;
}

CFeaVertex* CConduitFEA::FindVertex(const double p[2])
{
    const int i = SearchVertex(*this, p[0], p[1], true);
    return i >= 0 ? m_vVertices[i] : nullptr;
}

CFeaTriangle* CConduitFEA::AddTriangle(const double p1[2], const double p2[2], const double p3[2],
                                       CComponentSection* owner, CMaterial* material, int bNonlinear)
{
    CFeaVertex* a = FindOrAddVertex(material, bNonlinear, p1[0], p1[1]);
    CFeaVertex* b = FindOrAddVertex(material, bNonlinear, p2[0], p2[1]);
    CFeaVertex* c = FindOrAddVertex(material, bNonlinear, p3[0], p3[1]);
    if (a == b || b == c || a == c) {
        ShowMessage("Triangulation Error - Trivial Triangle");
        Speak("Triangulation Error!");
        return nullptr;
    }
    CFeaTriangle* t = Store(*this).triangles.New(this);
    t->m_pVertex[0] = a;
    t->m_pVertex[1] = b;
    t->m_pVertex[2] = c;
    t->m_pMaterial = material;
    t->m_pOwner = owner;
    t->m_bNonlinear = bNonlinear ? 1 : 0;
    t->m_iIndex = static_cast<int>(m_vTriangles.size());
    m_vTriangles.push_back(t);
    return t;
}

CFeaLoop* CConduitFEA::AddBoundaryLoop(double holeX, double holeY, const FeaPointList& points, CComponentSection* owner,
                                       int bNewVertices)
{
    if (points.size() < 4) return nullptr;
    std::vector<CFeaVertex*> vertices;
    vertices.reserve(points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); i++) {
        CFeaVertex* v =
            bNewVertices ? FindOrAddVertex(nullptr, 0, points[i][0], points[i][1]) : FindVertex(points[i].data());
        if (!v) return nullptr;  // a loop point that belongs to no triangle: no loop rather than a gap in it
        vertices.push_back(v);
    }
    CFeaLoop* loop = new CFeaLoop(this);
    loop->m_vVertices = std::move(vertices);
    for (CFeaVertex* v : loop->m_vVertices) v->m_pOwner = owner;
    loop->m_dHoleX = holeX;
    loop->m_dHoleY = holeY;
    m_vLoops.push_back(loop);
    return loop;
}

namespace {

// AddFreeNode's screening against the listed nodes at the positions pos(0) ... pos(count - 1), in list
// order; the nodes of its own owner are never compared. 1 when the node was taken.
template <class Position>
int OfferFreeNode(CConduitFEA& e, const CFeaFreeNode& node, size_t count, Position pos)
{
    const double x = node.m_dX, y = node.m_dY, h = node.m_dSpacing;
    for (const CComponentSection* c : e.m_vActiveSections) {
        if (c == node.m_pOwner) continue;
        const double d = std::hypot(c->m_dCenterX - x, c->m_dCenterY - y);
        if (d < c->m_dRadius + c->m_dThickness + h) return 0;
    }

    for (size_t k = 0; k < count; k++) {
        CFeaFreeNode& f = e.m_vFreeNodes[pos(k)];
        if (f.m_pOwner == node.m_pOwner) continue;
        const double d = std::hypot(f.m_dX - x, f.m_dY - y);
        if (h < f.m_dSpacing) {
            if (f.m_dSpacing > 2 * d) {
                f = node;
                return 1;
            }
        } else if (h > 2 * d) {
            return 0;
        }
    }
    e.m_vFreeNodes.push_back(node);
    return 1;
}

}  // namespace

int CConduitFEA::AddFreeNode(double x, double y, double h, CComponentSection* owner)
{
    return OfferFreeNode(*this, CFeaFreeNode(x, y, h, owner), m_vFreeNodes.size(), [](size_t k) { return k; });
}

int CConduitFEA::AddFreeNodes(const std::vector<CFeaFreeNode>& nodes)
{
    if (nodes.empty()) return 0;
    const CComponentSection* owner = nodes.front().m_pOwner;
    int taken = 0;
    if (std::any_of(nodes.begin(), nodes.end(), [owner](const CFeaFreeNode& n) { return n.m_pOwner != owner; })) {
        for (const CFeaFreeNode& n : nodes) taken += AddFreeNode(n.m_dX, n.m_dY, n.m_dSpacing, n.m_pOwner);
        return taken;
    }
    // The nodes this batch appends, or puts in another's place, are its owner's: only those of other
    // owners listed now can screen it.
    std::vector<size_t> others;
    for (size_t k = 0; k < m_vFreeNodes.size(); k++)
        if (m_vFreeNodes[k].m_pOwner != owner) others.push_back(k);
    m_vFreeNodes.reserve(m_vFreeNodes.size() + nodes.size());
    for (const CFeaFreeNode& n : nodes)
        taken += OfferFreeNode(*this, n, others.size(), [&others](size_t k) { return others[k]; });
    return taken;
}

int CConduitFEA::UpdateTriangulationVectors(int bRequireFreeNodes)
{
    size_t loopPoints = 0;
    for (const CFeaLoop* l : m_vMeshLoops) loopPoints += l->m_vVertices.size();
    if (m_vFreeNodes.empty() && (bRequireFreeNodes || loopPoints == 0)) {
        ShowMessage("Internal Error in UpdateTriangulationVectors() - No Free Nodes Defined");
        return 0;
    }

    const int n = static_cast<int>(m_vFreeNodes.size() + loopPoints);
    std::vector<double> points(2 * static_cast<size_t>(n)), attributes(n, 0.0);
    std::vector<int> markers(n, 0), segments;
    std::vector<double> holes, region = {0, 0, 7, 0.1};
    int k = 0;
    for (const CFeaFreeNode& f : m_vFreeNodes) {
        points[2 * k] = f.m_dX;
        points[2 * k + 1] = f.m_dY;
        k++;
    }
    for (const CFeaLoop* l : m_vMeshLoops) {
        const int s = k, m = static_cast<int>(l->m_vVertices.size());
        for (const CFeaVertex* v : l->m_vVertices) {
            points[2 * k] = v->m_dX;
            points[2 * k + 1] = v->m_dY;
            k++;
        }
        for (int i = 0; i < m; i++) {
            segments.push_back(s + i);
            segments.push_back(s + (i + 1) % m);
        }
        holes.push_back(l->m_dHoleX);
        holes.push_back(l->m_dHoleY);
    }

    // The generator's records: the input points at this run's arrays, so it is cleared again on return.
    ClearTriangulateIO(m_cMeshIn);
    ClearTriangulateIO(m_cMeshOut);
    triangulateio& in = m_cMeshIn;
    triangulateio& out = m_cMeshOut;
    in.pointlist = points.data();
    in.numberofpoints = n;
    in.numberofpointattributes = 1;
    in.pointattributelist = attributes.data();
    in.pointmarkerlist = markers.data();
    in.segmentlist = segments.data();
    in.numberofsegments = static_cast<int>(segments.size() / 2);
    in.holelist = holes.data();
    in.numberofholes = static_cast<int>(holes.size() / 2);
    in.regionlist = region.data();
    in.numberofregions = 1;
    if (!triangulate("pczAn", &in, &out, nullptr)) {
        ShowMessage(CString("Triangulation Error - ") + TriangulateErrorText());
        FreeTriangulateIO(&out);
        ClearTriangulateIO(in);
        return 0;
    }

    // Only points that some triangle uses become vertices: a point left in a hole or repeating another
    // would be a vertex without an element, a free state the system cannot solve for.
    std::vector<char> used(out.numberofpoints, 0);
    for (int i = 0; i < 3 * out.numberoftriangles; i++) used[out.trianglelist[i]] = 1;
    std::vector<CFeaVertex*> map(out.numberofpoints, nullptr);
    for (int i = 0; i < out.numberofpoints; i++)
        if (used[i]) map[i] = FindOrAddVertex(nullptr, 0, out.pointlist[2 * i], out.pointlist[2 * i + 1]);
    const int n0 = static_cast<int>(m_vTriangles.size());
    CFeaMeshIndex& store = Store(*this);
    for (int t = 0; t < out.numberoftriangles; t++) {
        CFeaTriangle* tri = store.triangles.New(this);
        for (int c = 0; c < 3; c++) {
            tri->m_pVertex[c] = map[out.trianglelist[3 * t + c]];
            const int nb = out.neighborlist ? out.neighborlist[3 * t + c] : -1;
            tri->m_iNeighbor[c] = nb >= 0 ? n0 + nb : -1;
        }
        tri->m_iIndex = static_cast<int>(m_vTriangles.size());
        m_vTriangles.push_back(tri);
    }
    FreeTriangulateIO(&out);
    ClearTriangulateIO(in);
    return 1;
}

void CConduitFEA::ClearTriangulateIO(triangulateio& io) { io = triangulateio{}; }

int CConduitFEA::IdentifyUniverseBoundary()
{
    const int nt = static_cast<int>(m_vTriangles.size());
    const size_t nv = m_vVertices.size();
    // The triangles at each vertex, in list order (counted, then filled in list order): the first other
    // triangle at one corner of a side that also has the other corner is the side's first in list order.
    CFeaMeshIndex& store = Store(*this);
    std::vector<int>& first = store.incidenceStart;
    std::vector<int>& at = store.incidence;
    // The corners' vertex numbers, 3 per triangle: the search reads them rather than the large records.
    std::vector<int>& corners = store.corners;
    corners.resize(3 * static_cast<size_t>(nt));
    first.assign(nv + 1, 0);
    for (int t = 0; t < nt; t++)
        for (int k = 0; k < 3; k++) {
            const int v = m_vTriangles[t]->m_pVertex[k]->m_iIndex;
            corners[3 * t + k] = v;
            first[v + 1]++;
        }
    for (size_t i = 0; i < nv; i++) first[i + 1] += first[i];
    at.resize(3 * static_cast<size_t>(nt));
    for (int t = 0; t < nt; t++)
        for (int k = 0; k < 3; k++) at[first[corners[3 * t + k]]++] = t;
    // Each vertex's count was added to its start on the way: shift the starts back.
    for (size_t i = nv; i > 0; i--) first[i] = first[i - 1];
    first[0] = 0;
    // The first other triangle with the side a-b of triangle t, in list order; -1 for none.
    auto otherOnSide = [&](int t, const CFeaVertex* a, const CFeaVertex* b) {
        const int bi = b->m_iIndex;
        for (int k = first[a->m_iIndex], end = first[a->m_iIndex + 1]; k < end; k++) {
            const int u = at[k];
            if (u == t) continue;
            const int* c = &corners[3 * static_cast<size_t>(u)];
            if (c[0] == bi || c[1] == bi || c[2] == bi) return u;
        }
        return -1;
    };
    for (int t = 0; t < nt; t++) {
        CFeaTriangle* tri = m_vTriangles[t];
        for (int i = 0; i < 3; i++) {
            if (tri->m_iNeighbor[i] >= 0 && tri->m_iNeighbor[i] < nt) {
                tri->m_pNeighbor[i] = m_vTriangles[tri->m_iNeighbor[i]];
                continue;
            }
            tri->m_iNeighbor[i] = -1;
            const CFeaVertex* a = tri->m_pVertex[(i + 1) % 3];
            const CFeaVertex* b = tri->m_pVertex[(i + 2) % 3];
            const int u = otherOnSide(t, a, b);
            if (u < 0) continue;
            CFeaTriangle* other = m_vTriangles[u];
            tri->m_pNeighbor[i] = other;
            tri->m_iNeighbor[i] = u;
            for (int k = 0; k < 3; k++)
                if (other->m_pVertex[k] != a && other->m_pVertex[k] != b) other->m_iNeighbor[k] = t;
        }
    }

    for (CFeaTriangle* tri : m_vTriangles)
        if (!tri->SetupGeometry()) return 0;

    if (!m_pUniverseLoop) m_pUniverseLoop = new CFeaLoop(this);
    m_pUniverseLoop->m_vVertices.clear();
    for (CFeaVertex* v : m_vVertices) v->m_bBoundary = 0;  // a repeated call walks afresh

    CFeaVertex* start = nullptr;
    size_t openSides = 0;
    for (CFeaTriangle* tri : m_vTriangles)
        for (int i = 0; i < 3; i++) {
            if (tri->m_pNeighbor[i]) continue;
            CFeaVertex* from = tri->m_pVertex[(i + 1) % 3];
            CFeaVertex* to = tri->m_pVertex[(i + 2) % 3];
            from->m_pNext = to;
            to->m_pPrevious = from;
            start = from;
            openSides++;
        }
    if (!start) {
        ShowMessage("Failed to Identify Universe Boundary");
        return 0;
    }
    // The walk is bounded: a broken boundary (a null link, a cycle that misses the start, or open sides
    // the cycle does not take in, such as an unmeshed gap) fails instead of looping or dereferencing null.
    CFeaVertex* v = start;
    do {
        if (!v || m_pUniverseLoop->m_vVertices.size() >= openSides || v->m_bBoundary) {
            for (CFeaVertex* b : m_pUniverseLoop->m_vVertices) b->m_bBoundary = 0;
            m_pUniverseLoop->m_vVertices.clear();
            ShowMessage("Failed to Identify Universe Boundary");
            return 0;
        }
        v->m_bBoundary = 1;
        m_pUniverseLoop->m_vVertices.push_back(v);
        v = v->m_pNext;
    } while (v != start);
    // The magnetic problem holds the potential on one outer boundary; open sides off that cycle would be
    // an unmeshed gap. The electric problem has the conductors' surfaces as further boundaries.
    if (m_iComputedField == kMagneticField && m_pUniverseLoop->m_vVertices.size() != openSides) {
        for (CFeaVertex* b : m_pUniverseLoop->m_vVertices) b->m_bBoundary = 0;
        m_pUniverseLoop->m_vVertices.clear();
        ShowMessage("Failed to Identify Universe Boundary");
        return 0;
    }

    for (CFeaLoop* loop : m_vLoops) {
        const size_t n = loop->m_vVertices.size();
        for (size_t k = 0; k < n; k++) {
            loop->m_vVertices[k]->m_pPrevious = loop->m_vVertices[(k + n - 1) % n];
            loop->m_vVertices[k]->m_pNext = loop->m_vVertices[(k + 1) % n];
        }
    }

    m_vConductingTriangles.clear();
    m_vNonlinearTriangles.clear();
    m_vNonlinearVertices.clear();
    for (CComponentSection* c : m_vActiveSections)
        for (CFeaTriangle* tri : c->m_vTriangles) {
            m_vConductingTriangles.push_back(tri);
            if (tri->m_bNonlinear) m_vNonlinearTriangles.push_back(tri);
        }
    for (CFeaVertex* vx : m_vVertices)
        if (vx->m_bNonlinear) m_vNonlinearVertices.push_back(vx);
    return 1;
}

int CConduitFEA::UpdateStateNumbering()
{
    m_nDofPerVertex = 1;
    if (m_iComputedField == kMagneticField) {
        m_nFreeStates = 0;
        for (CFeaVertex* v : m_vVertices) v->m_iState = v->m_bBoundary ? -1 : m_nFreeStates++;
    } else if (m_iComputedField == kElectricField) {
        int n = 0;
        for (CFeaVertex* v : m_vVertices)
            if (!v->m_pOwner) v->m_iState = n++;
        m_nFreeStates = n;
        for (CFeaVertex* v : m_vVertices)
            if (v->m_pOwner) v->m_iState = n++;
        m_nTotalStates = n;
        m_nConstrainedStates = m_nTotalStates - m_nFreeStates;
    } else {
        ShowMessage("Invalid m_iComputedField in CConduitFEA::UpdateStateNumbering()");
        return 0;
    }
    for (CFeaTriangle* t : m_vTriangles)
        for (int k = 0; k < 3; k++) t->m_iState[k] = t->m_pVertex[k]->m_iState;
    return 1;
}

int CConduitFEA::ValidateGeometry()
{
    if (!(m_dVertexTolerance >= 1e-8) || !IsFiniteSetting(m_dVertexTolerance)) {
        ShowMessage(FormatString("Invalid Vertex Tolerance: %.8f mm", m_dVertexTolerance * 1000));
        Speak("Invalid Vertex Tolerance");
        return 0;
    }
    for (const CComponentSection* c : m_vActiveSections) {
        if (c->m_iElementType != CComponentSection::kConductor) continue;
        bool inside = false;
        for (const CComponentSection* d : m_vActiveSections)
            if (d->m_iElementType == CComponentSection::kConduit && c->IsCenterWithin(*d)) inside = true;
        if (!inside) {
            ShowMessage("Conductors outside conduits not presently permitted");
            return 0;
        }
    }
    ClearMesh();
    ClearBoundaryLoops();
    if (m_pUniverseLoop) m_pUniverseLoop->m_vVertices.clear();
    for (CComponentSection* c : m_vSections) c->ClearMesh();
    for (CComponentSection* c : m_vActiveSections) c->ClearMesh();
    return 1;
}

int CConduitFEA::BuildModel()
{
    if (!ValidateGeometry()) return 0;

    const size_t n = m_vActiveSections.size();
    int touching = 0, overlapping = 0;
    // Which components meet, in words, and marked for the drawing.
    CString touchingPairs, overlappingPairs;
    for (CComponentSection* c : m_vActiveSections) c->m_bSelected = 0;
    auto name = [](const CComponentSection& c) {
        CString text =
            FormatString("%s %s %s", c.m_iElementType == CComponentSection::kConduit ? "conduit" : "conductor",
                         c.m_sTypeName.GetString(), c.m_sSizeName.GetString());
        if (!c.m_sPhaseName.IsEmpty()) text += " (" + c.m_sPhaseName + ")";
        return text;
    };
    auto meet = [&name](CComponentSection& a, CComponentSection& b, CString& pairs) {
        a.m_bSelected = b.m_bSelected = 1;
        pairs += (pairs.IsEmpty() ? "" : "; ") + name(a) + " and " + name(b);
    };
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            CComponentSection& a = *m_vActiveSections[i];
            CComponentSection& b = *m_vActiveSections[j];
            double point[2];
            if (a.GetTouchPoint(b, point)) {
                touching++;
                meet(a, b, touchingPairs);
                continue;
            }
            // Overlap: a component inside a conduit's bore must lie wholly in it; two components outside
            // each other must be apart by their outer radii. Overlapping meshes would cross.
            const double d = std::hypot(a.m_dCenterX - b.m_dCenterX, a.m_dCenterY - b.m_dCenterY);
            const double tol = m_dVertexTolerance;
            bool overlap;
            if (b.m_iElementType == CComponentSection::kConduit && a.IsCenterWithin(b))
                overlap = d + a.GetOuterRadius() >= b.m_dRadius + tol;
            else if (a.m_iElementType == CComponentSection::kConduit && b.IsCenterWithin(a))
                overlap = d + b.GetOuterRadius() >= a.m_dRadius + tol;
            else
                overlap = d <= a.GetOuterRadius() + b.GetOuterRadius() - tol;
            if (overlap) {
                overlapping++;
                meet(a, b, overlappingPairs);
            }
        }
    if (touching > 0) {
        ShowMessage(FormatString("ERROR: Conductors/Conduits touching at %d location(s): %s", touching,
                                 touchingPairs.GetString()));
        return 0;
    }
    if (overlapping > 0) {
        ShowMessage(FormatString("ERROR: Conductors/Conduits overlapping at %d location(s): %s", overlapping,
                                 overlappingPairs.GetString()));
        return 0;
    }

    for (CComponentSection* c : m_vActiveSections)
        if (!c->CheckMeshSpacing()) {
            Speak("Triangulation Error!");
            return 0;
        }

    for (int kind : {int(CComponentSection::kConductor), int(CComponentSection::kConduit)})
        for (CComponentSection* c : m_vActiveSections)
            if (c->m_iElementType == kind && !c->TriangulateSolidArea()) return 0;

    for (CComponentSection* c : m_vActiveSections) {
        if (c->m_iElementType != CComponentSection::kConduit) continue;
        m_vFreeNodes.clear();
        const int ok = c->CreateInternalNodes() && UpdateTriangulationVectors(0);
        m_vFreeNodes.clear();
        m_vMeshLoops.clear();
        if (!ok) return 0;
    }

    if (m_iComputedField == kMagneticField) {
        m_vFreeNodes.clear();
        m_vMeshLoops.clear();
        // A conduit that cannot seed its rings has reported why; meshing on would hide that.
        int ok = 1;
        for (CComponentSection* c : m_vActiveSections)
            if (ok && c->m_iElementType == CComponentSection::kConduit && !c->CreateExternalNodes()) ok = 0;
        ok = ok && UpdateTriangulationVectors(1);
        m_vFreeNodes.clear();
        m_vMeshLoops.clear();
        if (!ok) return 0;
    }

    return IdentifyUniverseBoundary() && UpdateStateNumbering() ? 1 : 0;
}
