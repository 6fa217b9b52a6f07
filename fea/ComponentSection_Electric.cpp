// The components' share of the electric (scalar potential) problem: the given values at their constrained
// states and the coupling entries of a conductor's current.
#include "ComponentSection.h"
#include "ConductorSection.h"
#include "ConduitFEA.h"
#include "FeaTriangle.h"
#include "FeaVertex.h"

// States are numbered with the free ones first, so subtracting the free count gives the index into
// values. Without an engine both counts are 0, and the first vertex already fails the range test.
int CComponentSection::SetStateValues(std::vector<double>& values)
{
    const int free = Engine() ? Engine()->m_nFreeStates : 0;
    const int constrained = Engine() ? Engine()->m_nConstrainedStates : 0;
    for (const CFeaVertex* v : m_vVertices) {
        const int k = v->m_iState - free;
        if (k < 0 || k >= constrained || k >= static_cast<int>(values.size())) {
            // The message names the phase by the text after the last underscore, "A" for "C1_A",
            // or by the whole name when it has none.
            const int cut = m_sPhaseName.ReverseFind('_');
            const CString letter = cut >= 0 ? m_sPhaseName.Mid(cut + 1) : m_sPhaseName;
            ReportMessage(
                FormatString("Phase %s Conductor State Index Out of Range (%d)", letter.GetString(), v->m_iState));
            return 0;
        }
        values[k] = m_dSourceCurrent;
    }
    return 1;
}

int CConductorSection::AddCurrentCouplingTerms(int row, std::vector<CSpatrixEntry>& plus,
                                               std::vector<CSpatrixEntry>& minus)
{
    if (m_vTriangles.empty()) return 0;
    // Each corner takes a third of its triangle's sigma x area. A vertex shared by several
    // triangles yields several entries with the same row and column; they are not summed here.
    for (const CFeaTriangle* t : m_vTriangles)
        for (int c = 0; c < 3; ++c) {
            const double v = t->m_dSigma * t->m_dArea / 3;
            plus.emplace_back(row, t->m_iState[c] + 2, v);
            minus.emplace_back(row, t->m_iState[c] + 2, -v);
        }
    return 1;
}
