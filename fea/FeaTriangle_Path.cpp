// The pieces of an integration path inside a triangle, added to the engine's list.
#include "FeaTriangle.h"

#include "ConduitFEA.h"

// Returns 1 only when a piece went to the engine; with no engine, or when the finder reports no
// piece, the list stays as it was.
int CFeaTriangle::IntersectSegment(const double p1[2], const double p2[2])
{
    if (!m_pEngine) return 0;
    double entry[2], exit[2];
    // A tenth of the engine's vertex tolerance, as for circles.
    if (!FindSegmentPiece(p1, p2, m_pEngine->Engine().m_dVertexTolerance * 0.1, entry, exit)) return 0;
    m_pEngine->AddPathPieces(*this, {{entry[0], entry[1], exit[0], exit[1]}});
    return 1;
}

int CFeaTriangle::IntersectCircle(const double centre[2], const double onCircle[2])
{
    if (!m_pEngine) return 0;
    std::vector<std::array<double, 4>> pieces;
    if (!FindCirclePieces(centre, onCircle, m_pEngine->Engine().m_dVertexTolerance * 0.1, pieces)) return 0;
    m_pEngine->AddPathPieces(*this, pieces);
    return 1;
}
