// The pieces of an integration path that the triangles add to the engine's list.
#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "FeaPathPiece.h"

static int AddPiece(CFeaTriangle& t, const double entry[2], const double exit[2])
{
    CConduitFEA* e = t.m_pEngine;
    e->m_vPathPieces.push_back(CFeaPathPiece{entry[0], entry[1], exit[0], exit[1], &t});
    if (e->m_bMarkPathTriangles) {
        e->m_vMarkedTriangles.push_back(&t);
        t.m_iMark = 2;
    }
    return 1;
}

int CFeaTriangle::IntersectSegment(const double p1[2], const double p2[2])
{
    if (!m_pEngine)
        return 0;
    double entry[2], exit[2];
    if (!FindSegmentPiece(p1, p2, m_pEngine->m_dVertexTolerance * 0.1, entry, exit))
        return 0;
    return AddPiece(*this, entry, exit);
}

int CFeaTriangle::IntersectCircle(const double centre[2], const double onCircle[2])
{
    if (!m_pEngine)
        return 0;
    double entry[2], exit[2];
    if (!FindCirclePiece(centre, onCircle, m_pEngine->m_dVertexTolerance * 0.1, entry, exit))
        return 0;
    return AddPiece(*this, entry, exit);
}
