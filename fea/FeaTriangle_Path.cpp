// The pieces of an integration path that the triangles add to the engine's list.
#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "FeaPathPiece.h"

// Appends the pieces (entry x, y, exit x, y) of one triangle; a triangle that adds any is marked once.
static int AddPieces(CFeaTriangle& t, const std::vector<std::array<double, 4>>& pieces)
{
    CConduitFEA* e = t.m_pEngine;
    for (const auto& p : pieces) e->m_vPathPieces.push_back(CFeaPathPiece{p[0], p[1], p[2], p[3], &t});
    if (e->m_bMarkPathTriangles) {
        e->m_vMarkedTriangles.push_back(&t);
        t.m_iMark = 2;
    }
    return 1;
}

int CFeaTriangle::IntersectSegment(const double p1[2], const double p2[2])
{
    if (!m_pEngine) return 0;
    double entry[2], exit[2];
    if (!FindSegmentPiece(p1, p2, m_pEngine->m_dVertexTolerance * 0.1, entry, exit)) return 0;
    return AddPieces(*this, {{entry[0], entry[1], exit[0], exit[1]}});
}

int CFeaTriangle::IntersectCircle(const double centre[2], const double onCircle[2])
{
    if (!m_pEngine) return 0;
    std::vector<std::array<double, 4>> pieces;
    if (!FindCirclePieces(centre, onCircle, m_pEngine->m_dVertexTolerance * 0.1, pieces)) return 0;
    return AddPieces(*this, pieces);
}
