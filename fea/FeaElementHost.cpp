// The engine's operations for its mesh elements.
#include "FeaElementHost.h"

#include "ConduitFEA.h"
#include "FeaPathPiece.h"
#include "FeaTriangle.h"

#include <algorithm>

// The unchecked downcast holds because the constructor is private and the engine is the only
// friend, so no other class can derive from the host.
CConduitFEA& CFeaElementHost::Self() { return static_cast<CConduitFEA&>(*this); }

double CFeaElementHost::SolutionAt(int state) const
{
    const CConduitFEA& e = Engine();
    if (state < 0) return 0;
    if (state < e.m_nFreeStates) return state < static_cast<int>(e.m_vSolution.size()) ? e.m_vSolution[state] : 0;
    const int given = state - e.m_nFreeStates;
    // Constrained states are numbered after the free ones, so the source list is indexed from the
    // first of them: with 10 free states, state 12 reads m_vSource[2].
    if (e.m_iComputedField == kElectricField && state < e.m_nTotalStates &&
        given < static_cast<int>(e.m_vSource.size()))
        return e.m_vSource[given];
    return 0;
}

CSpatrixEntry* CFeaElementHost::AddElementEntry(int row, int column, double value)
{
    CConduitFEA& e = Self();
    CSpatrixEntry* entry = &e.m_vEntryStore.emplace_back(row, column, value);
    // The list points into the store, so the store must not move its elements as it grows.
    e.m_vMatrixEntries.push_back(entry);
    return entry;
}

void CFeaElementHost::ReplaceElementValue(const CSpatrixEntry& entry, double previous, double value)
{
    double& v = Self().m_cMatrixJ.InputValue(entry.slot);
    // Elements sharing an entry are summed in one slot, so only the difference is applied;
    // previous must be exactly what this element last contributed.
    v -= previous;
    v += value;
}

void CFeaElementHost::NoteCornerField(double h, double b)
{
    CConduitFEA& e = Self();
    e.m_dMaxFieldH = std::max(e.m_dMaxFieldH, h);
    e.m_dMaxFieldB = std::max(e.m_dMaxFieldB, b);
}

void CFeaElementHost::AddPathPieces(CFeaTriangle& triangle, const std::vector<std::array<double, 4>>& pieces)
{
    CConduitFEA& e = Self();
    for (const auto& p : pieces) e.m_vPathPieces.push_back(CFeaPathPiece{p[0], p[1], p[2], p[3], &triangle});
    if (e.m_bMarkPathTriangles) {
        e.m_vMarkedTriangles.push_back(&triangle);
        triangle.m_iMark = 2;
    }
}
