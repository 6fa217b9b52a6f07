// The conduit's library data, the resistance of its wall and the spreading of its current over the wall.
#include "ConduitSection.h"

#include "ConduitFEA.h"
#include "FeaTriangle.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMu0 = 1.2566370614359173e-6;

void Report(const CConduitFEA* engine, const CString& text)
{
    if (engine)
        engine->ShowMessage(text);
    else
        AfxMessageBox(text, MB_OK);
}

}  // namespace

int CConduitSection::UpdateFromLibrary()
{
    CConduitSize* size = FindConduitSize(m_sTypeName, m_sSizeName);
    if (!size)
        return 0;
    m_dRadius = size->m_dInnerDiameter / 2;
    m_dThickness = (size->m_dOuterDiameter - size->m_dInnerDiameter) / 2;
    m_sMaterialName = size->m_sMaterial;
    m_pMaterial = FindMaterial(m_sMaterialName);
    m_dRelPermeability = 1;
    m_dConductivity = 5.8e7;
    if (m_pMaterial) {
        if (m_pMaterial->m_dPermeability > 0)
            m_dRelPermeability = m_pMaterial->m_dPermeability;
        if (m_pMaterial->m_dConductivity > 0)
            m_dConductivity = m_pMaterial->m_dConductivity;
    }
    // A missing wall material is reported when the wall is meshed or its resistance asked for.
    return 1;
}

double CConduitSection::GetFillArea() const { return kPi * m_dRadius * m_dRadius; }

double CConduitSection::GetConductiveArea() const { return kPi * m_dThickness * (2 * m_dRadius + m_dThickness); }

int CConduitSection::GetComponentResistance(double& r)
{
    // Without its material the wall would have an infinite resistance: not a result to report as valid.
    const CMaterial* material = FindMaterial(m_sMaterialName);
    if (!material) {
        Report(m_pOwnerFEA, "Conduit Wall Material Not Found: " + m_sMaterialName + " (" + m_sTypeName + " " +
                                m_sSizeName + ")");
        return 0;
    }
    const double sigma = std::max(0.0, material->m_dConductivity);
    const double alpha = std::max(0.0, (m_pMaterial ? m_pMaterial : material)->m_dResTempCoef);
    const double sigmaT = sigma / (1 + alpha * (m_dTemperature - 25));
    if (!(sigmaT > 0) || !std::isfinite(sigmaT)) {
        Report(m_pOwnerFEA, FormatString("Conduit Conductivity Not Positive at %s %s: %.5g S/m",
                                         m_sTypeName.GetString(), m_sSizeName.GetString(), sigmaT));
        return 0;
    }
    const double area = GetConductiveArea();
    if (!(area > 0)) {
        Report(m_pOwnerFEA, "Zero Conductive Area at " + m_sTypeName + " " + m_sSizeName);
        return 0;
    }
    r = 1 / (sigmaT * area);
    const int model = m_pOwnerFEA ? m_pOwnerFEA->m_iCurrentDensity : 0;
    if ((model == 1 || model == 2) && m_vTriangles.empty()) {
        Report(m_pOwnerFEA, "ERROR in GetComponentResistance: Segmentation not available");
        return 0;
    }
    if (model == 1) {
        double mu = m_vTriangles.front()->m_dMu;
        for (const CFeaTriangle* t : m_vTriangles)
            mu = std::min(mu, t->m_dMu);
        r *= TubeResistanceRatio(m_pOwnerFEA->m_dFrequency, m_dRadius, m_dRadius + m_dThickness, sigmaT, mu / kMu0);
    } else if (model == 2) {
        double sumI = 0, sumAbs = 0, loss = 0;
        for (const CFeaTriangle* t : m_vTriangles) {
            const double i = t->m_dJ * t->m_dArea;
            sumI += i;
            sumAbs += std::fabs(i);
            loss += i * i / (t->m_dArea * sigmaT);
        }
        // No net current in the last solve: the ratio is 0/0.
        if (!(std::fabs(sumI) > 1e-12 * sumAbs) || sumAbs == 0) {
            Report(m_pOwnerFEA, "ERROR in GetComponentResistance: No Net Conduit Current");
            return 0;
        }
        r = loss / (sumI * sumI);
    }
    return 1;
}

int CConduitSection::ApplyCurrentDensity(std::vector<double>& load)
{
    double area = 0;
    for (const CFeaTriangle* t : m_vTriangles)
        area += t->m_dArea;
    if (!(area > 0)) {
        Report(m_pOwnerFEA, "Zero Conductive Area at " + m_sTypeName + " " + m_sSizeName);
        return 0;
    }
    const double I = m_dSourceCurrent;
    if (std::fabs(I) < 1e-4) {
        for (CFeaTriangle* t : m_vTriangles)
            t->m_dJ = 0;
        return 1;
    }
    const int model = m_pOwnerFEA ? m_pOwnerFEA->m_iCurrentDensity : 0;
    if (model == 0) {
        for (CFeaTriangle* t : m_vTriangles)
            t->m_dJ = I / area;
    } else {
        double muArea = 0;
        for (const CFeaTriangle* t : m_vTriangles)
            muArea += t->m_dMu * t->m_dArea;
        const double mur = muArea / (kMu0 * area);
        double inside = 0;
        for (const CComponentSection* c : m_pOwnerFEA->m_vSections)
            if (c->IsCenterWithin(*this))
                inside += c->m_dSourceCurrent;
        double a = std::fabs(I + inside), b = std::fabs(inside);
        if (a + b > 0) {
            const double sum = a + b;
            a /= sum;
            b /= sum;
        }
        const double f = m_pOwnerFEA->m_dFrequency, r = m_dRadius, R = m_dRadius + m_dThickness;
        std::vector<double> p(m_vTriangles.size());
        double s = 0;
        for (size_t i = 0; i < m_vTriangles.size(); i++) {
            const CFeaTriangle* t = m_vTriangles[i];
            const double rho = std::hypot(t->m_dCentroid[0] - m_dCenterX, t->m_dCentroid[1] - m_dCenterY);
            p[i] = a * TubeCurrentDensityAt(r, R, rho, f, mur, m_dConductivity) +
                   b * TubeCurrentDensityAt(R, r, rho, f, mur, m_dConductivity);
            s += p[i] * t->m_dArea;
        }
        if (!(s > 0) || !std::isfinite(s)) {
            Report(m_pOwnerFEA, "Zero Conductive Area at " + m_sTypeName + " " + m_sSizeName);
            return 0;
        }
        for (size_t i = 0; i < m_vTriangles.size(); i++)
            m_vTriangles[i]->m_dJ = I * p[i] / s;
    }
    for (const CFeaTriangle* t : m_vTriangles)
        t->AddSourceLoad(load);
    return 1;
}
