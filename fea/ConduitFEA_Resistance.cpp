// The resistance matrix per metre of the listed components: their own resistances with the current
// distribution of the last solve, and the earth return of Carson's series.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "platform/MessageBox.h"

#include <cmath>

double CConduitFEA::EarthReturnResistance(double s, double theta, double frequency, double resistivity)
{
    const double k = 0.00281 * s * std::sqrt(frequency / resistivity);
    double p = 0.3926991 - 0.2357023 * k * std::cos(theta);
    // k² ln(2/k) vanishes with k: at zero height the series keeps only its leading term.
    if (k > 0)
        p += k * k * (0.0625 * std::log(2 / k) + 0.04205) * std::cos(2 * theta) +
             0.0625 * k * k * theta * std::sin(2 * theta) + 0.0157135 * k * k * k * std::cos(3 * theta) -
             0.0020453 * k * k * k * k * std::cos(4 * theta);
    return 2 * p * (2.0219e-3 * frequency) * 0.00062137119223733;
}

int CConduitFEA::ComputeResistanceMatrix(double current)
{
    const int n = static_cast<int>(m_vSections.size());
    if (n != 2) {
        AfxMessageBox(FormatString("Internal Error in ComputeResistanceMatrix(): nCond = %d", n), MB_OK);
        return 0;
    }
    m_vSections[0]->m_cPhasorCurrent = current;
    m_vSections[1]->m_cPhasorCurrent = -current;
    // A failed solve leaves the current densities of an earlier one: no resistance from those.
    if (!SolveAtPhaseAngle(0)) return 0;
    return BuildResistanceMatrix();
}

int CConduitFEA::ComputeResistanceMatrixPhasors(double scale, const std::complex<double>* v)
{
    SetCurrentsFromPhasors(scale, v);
    if (!SolveAtPhaseAngle(0)) return 0;
    return BuildResistanceMatrix();
}

int CConduitFEA::BuildResistanceMatrix()
{
    // The current distribution is the last solve's; this never rebuilds the model or reruns the inductance
    // analysis, whose matrix belongs to the caller's operating point.
    const int n = static_cast<int>(m_vActiveSections.size());
    m_cMatrixR.Free();
    m_cMatrixR.Resize(n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) m_cMatrixR[i][j] = 0;
    for (int i = 0; i < n; i++) {
        CComponentSection& ci = *m_vActiveSections[i];
        double r = 0;
        if (!ci.GetComponentResistance(r)) return 0;
        if (m_bEarthPath)
            r += EarthReturnResistance(std::fabs(2 * ci.m_dCenterY), 0, m_dFrequency, m_dEarthResistivity);
        m_cMatrixR[i][i] = r;
        if (!m_bEarthPath) continue;
        for (int j = i + 1; j < n; j++) {
            const CComponentSection& cj = *m_vActiveSections[j];
            const double dx = std::fabs(ci.m_dCenterX - cj.m_dCenterX);
            const double s = std::hypot(dx, ci.m_dCenterY + cj.m_dCenterY);
            const double theta = s > 0 ? std::asin(dx / s) : 0;
            const double mutual = EarthReturnResistance(s, theta, m_dFrequency, m_dEarthResistivity);
            m_cMatrixR[i][j] = mutual;
            m_cMatrixR[j][i] = mutual;
        }
    }
    ShowResistanceMatrix();
    return 1;
}
