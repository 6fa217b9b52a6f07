// The conductor's library data, its resistance at temperature and the spreading of its current over its
// metal triangles.
#include "ConductorSection.h"

#include "ConduitFEA.h"
#include "FeaTriangle.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorSelect.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>

// The form opens on the component's own names, which it changes only when the user confirms.
int CConductorSection::SelectTypeAndSize(CString* type, CString* size)
{
    if (!SelectConductorSize(m_sTypeName, m_sSizeName)) return 0;
    if (type) *type = m_sTypeName;
    if (size) *size = m_sSizeName;
    UpdateFromLibrary();
    return 1;
}

int CConductorSection::UpdateFromLibrary()
{
    CConductorType* type = g_cConductorLib.FindType(m_sTypeName);
    CConductorSize* size = type ? type->FindSize(m_sSizeName) : nullptr;
    // Every lookup starts afresh, so a size without a material keeps nothing of the previous size's metal.
    m_pMaterial = nullptr;
    m_pCoreMaterial = nullptr;
    m_sMissingMaterial.Empty();
    double rdc = 0;
    if (size) {
        m_dRadius = size->GetRadius();
        m_nMainStrands = size->GetMainStrandCount();
        m_nCoreStrands = size->GetCoreStrandCount();
        m_pMaterial = size->m_pMainMaterial;
        m_pCoreMaterial = size->m_pCoreMaterial;
        if (!m_pMaterial) m_sMissingMaterial = size->m_sMainMaterial;
        rdc = size->m_dRdc;
    }
    m_sMaterialName = GetMaterialName(m_pMaterial);
    m_sCoreMaterialName = GetMaterialName(m_pCoreMaterial);
    m_pInsulationMaterial = FindMaterial(m_sInsulationName);
    if (m_pInsulationMaterial) m_dRelPermittivity = m_pInsulationMaterial->m_dPermittivity;
    m_dRelPermeability = CMaterial::RelPermeability(m_pMaterial);
    m_dConductivity = LibraryConductivity();
    // The coefficient compares the library's DC resistance with solid metal: only a found size has one. A
    // size without a DC resistance has no finite coefficient, which the resistance refuses.
    m_dPackingCoef = 1.0;
    if (!size) return 0;
    const double solid = kPi * m_dRadius * m_dRadius * m_dConductivity * rdc;
    m_dPackingCoef = solid > 0 && std::isfinite(solid) ? 1.0 / solid : HUGE_VAL;
    return 1;
}

double CConductorSection::GetFillArea() const
{
    const double R = m_dRadius + m_dThickness;
    return kPi * R * R;
}

double CConductorSection::GetConductiveArea() const { return kPi * m_dRadius * m_dRadius; }

int CConductorSection::GetComponentResistance(double& r)
{
    // The stand-in metal below is for a size that names no material: one whose material is missing from the
    // library would be answered as another metal.
    if (!m_pMaterial && !m_sMissingMaterial.IsEmpty()) {
        ReportMessage("Conductor Material Not Found: " + m_sMissingMaterial + " (" + m_sTypeName + " " + m_sSizeName +
                      ")");
        return 0;
    }
    double mur = 1, alpha = 0, sigma = kDefaultConductivity;
    if (m_pMaterial) {
        mur = m_pMaterial->RelPermeability();
        alpha = std::max(0.0, m_pMaterial->m_dResTempCoef);
        sigma = std::max(0.0, m_dPackingCoef * m_pMaterial->m_dConductivity);
        if (!(m_dPackingCoef >= 0.2 && m_dPackingCoef <= 1.2)) {
            CString text = FormatString("Conductor Packing Coefficient out of limits: %.5f", m_dPackingCoef);
            if (!std::isfinite(m_dPackingCoef))
                text += " (no DC Resistance at " + m_sTypeName + " " + m_sSizeName + ")";
            ReportMessage(text);
            return 0;
        }
    }
    const double sigmaT = sigma / (1 + alpha * (m_dTemperature - 25));
    // A metal that does not conduct (or a temperature beyond the linear law) has no finite resistance.
    if (!(sigmaT > 0) || !std::isfinite(sigmaT)) {
        ReportMessage(FormatString("Conductor Conductivity Not Positive at %s %s: %.5g S/m", m_sTypeName.GetString(),
                                   m_sSizeName.GetString(), sigmaT));
        return 0;
    }
    const double area = GetConductiveArea();
    if (!(area > 0)) {
        ReportZeroArea();
        return 0;
    }
    r = 1 / (sigmaT * area);
    if (Engine() && Engine()->m_iCurrentDensity != kUniformCurrent)
        r *= SolidResistanceRatio(Engine()->m_dFrequency, m_dRadius, sigmaT, mur);
    return 1;
}

int CConductorSection::ApplyCurrentDensity(std::vector<double>& load)
{
    const double area = GetMeshedArea();
    if (!(area > 0)) {
        ReportZeroArea();
        return 0;
    }
    const double I = m_dSourceCurrent;
    if (std::fabs(I) < 1e-5) {
        for (CFeaTriangle* t : m_vTriangles) t->m_dJ = 0;
        return 1;
    }
    const int model = Engine() ? Engine()->m_iCurrentDensity : kUniformCurrent;
    if (model == kUniformCurrent) {
        for (CFeaTriangle* t : m_vTriangles) t->m_dJ = I / area;
    } else {
        const double f = Engine()->m_dFrequency;
        std::vector<double> p(m_vTriangles.size());
        const CSolidCurrentDensity profile(m_dRadius, f, m_dRelPermeability, m_dConductivity);
        double s = 0;
        for (size_t i = 0; i < m_vTriangles.size(); i++) {
            const CFeaTriangle* t = m_vTriangles[i];
            const double rho = std::hypot(t->m_dCentroid[0] - m_dCenterX, t->m_dCentroid[1] - m_dCenterY);
            p[i] = profile.At(rho);
            s += p[i] * t->m_dArea;
        }
        if (!(s > 0) || !std::isfinite(s)) {
            ReportZeroArea();
            return 0;
        }
        for (size_t i = 0; i < m_vTriangles.size(); i++) m_vTriangles[i]->m_dJ = I * p[i] / s;
    }
    for (const CFeaTriangle* t : m_vTriangles) t->AddSourceLoad(load);
    return 1;
}
