// Vertex set-up for the field averages of a solution.
#include "FeaVertex.h"

#include "ConduitFEA.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"

#include <cmath>

// Both parts of the key must match exactly; null when the region has no slot yet.
const CFeaVertex::CFieldAverage* CFeaVertex::FindFieldAverage(const CFieldAverage& region) const
{
    for (int i = 0; i < m_nFieldAverages; i++) {
        const CFieldAverage& a = m_cFieldAverages[i];
        if (a.saturable == region.saturable && a.mu == region.mu) return &a;
    }
    return nullptr;
}

CFeaVertex::CFieldAverage* CFeaVertex::FieldAverage(const CFieldAverage& region)
{
    if (const CFieldAverage* found = FindFieldAverage(region)) return const_cast<CFieldAverage*>(found);
    if (m_nFieldAverages == kMaxFieldRegions) return nullptr;
    CFieldAverage& a = m_cFieldAverages[m_nFieldAverages++];
    // PrepareBoundary only resets the count, so a reused slot still holds the sums of the last
    // solution until cleared here.
    a = CFieldAverage();
    a.saturable = region.saturable;
    a.mu = region.mu;
    return &a;
}

// Has to run before the triangles add their fields with ComputeGradient.
int CFeaVertex::PrepareBoundary()
{
    m_nFieldAverages = 0;
    m_dCurrentDensitySum = 0;
    m_nCurrentDensityCount = 0;
    m_dPermeabilitySum = 0;
    m_nPermeabilityCount = 0;
    m_dAbsPermeability = kMu0 * CMaterial::RelPermeability(m_pMaterial);
    if (m_pPrevious && m_pNext) {
        // The tangent runs from the previous to the next neighbour, and the normal is the tangent
        // turned clockwise by 90 degrees. Neighbours at (0, 0) and (3, 4) give the tangent (0.6,
        // 0.8) and the normal (0.8, -0.6).
        double tx = m_pNext->m_dX - m_pPrevious->m_dX, ty = m_pNext->m_dY - m_pPrevious->m_dY;
        const double len2 = tx * tx + ty * ty;
        if (len2 > 1e-30) {
            const double len = std::sqrt(len2);
            tx /= len;
            ty /= len;
        }
        m_dTangent[0] = tx;
        m_dTangent[1] = ty;
        m_dNormal[0] = ty;
        m_dNormal[1] = -tx;
    } else if (m_bBoundary) {
        if (m_pEngine) m_pEngine->Engine().ShowMessage("ERROR: Null NEXT/LAST vertex pointers in boundary vertex");
        return 0;
    }
    return 1;
}
