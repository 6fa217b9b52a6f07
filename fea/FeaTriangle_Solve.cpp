// The magnetostatic element: reluctivity of saturable materials, element stiffness with its Newton
// Jacobian, element and corner fields.
#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

// The plain root serves when the sum of squares is a normal number below 1e300; otherwise hypot
// avoids the overflow or underflow of the squares. With x = 1e-200 and y = 0 the sum underflows to
// 0, which is not normal, and hypot still returns 1e-200.
double CFeaTriangle::FieldMagnitude(double x, double y)
{
    const double s = x * x + y * y;
    return std::isnormal(s) && s < 1e300 ? std::sqrt(s) : std::hypot(x, y);
}

// A null material or one without a saturation curve counts as usable, since there is no curve to
// go wrong.
bool CFeaTriangle::IsSaturationCurveUsable(const CMaterial* material)
{
    return !material || !material->FollowsSaturationCurve() || material->IsSaturationCurveUsable();
}

// Relative reluctivity, the inverse of relative permeability, at flux density b. dNu may be null;
// when given it receives the slope against b, which is 0 for a linear material. No material counts
// as relative permeability 1.
double CFeaTriangle::Reluctivity(const CMaterial* material, double b, double* dNu)
{
    if (material && material->FollowsSaturationCurve()) return material->CurveReluctivity(b, dNu);
    if (dNu) *dNu = 0;
    return material ? 1 / material->RelPermeability() : 1;
}

// Relative permeability at field strength h; without a curve h plays no part and the linear
// reluctivity is inverted.
double CFeaTriangle::PermeabilityAtField(const CMaterial* material, double h)
{
    if (!material || !material->FollowsSaturationCurve()) return 1 / Reluctivity(material, 0);
    return material->CurvePermeability(h);
}

// The starting point of the solve: the stiffness at zero field, added to the engine's matrix. The
// entry pointers kept here are what UpdateNonlinear later changes values through, so this has to
// run first.
void CFeaTriangle::AssembleElement()
{
    // An unusable curve is solved with the linear permeability.
    m_dNuR = IsSaturationCurveUsable(m_pMaterial) ? Reluctivity(m_pMaterial, 0) : 1 / m_pMaterial->RelPermeability();
    m_dMu = kMu0 / m_dNuR;
    for (int k = 0; k < 9; k++) {
        m_dK[k] = m_dNuR * m_dK0[k];
        // Pairs with a constrained corner (state -1) keep the null, and UpdateNonlinear skips
        // them.
        m_pEntry[k] = nullptr;
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (m_iState[i] >= 0 && m_iState[j] >= 0)
                m_pEntry[3 * i + j] = m_pEngine->AddElementEntry(m_iState[i], m_iState[j], m_dK[3 * i + j]);
}

// Gradient of the potential, constant over the element. A constrained corner adds nothing, which
// amounts to a potential of zero there.
void CFeaTriangle::PotentialGradient(double& ax, double& ay) const
{
    ax = ay = 0;
    for (int k = 0; k < 3; k++)
        if (m_iState[k] >= 0) {
            const double a = m_pEngine->SolutionAt(m_iState[k]);
            ax += a * m_dB[k];
            ay += a * m_dC[k];
        }
}

// Rebuilds m_dK from the present solution and leaves the engine's matrix alone. With variable
// permeability switched off, b stays 0 and the result is the zero-field stiffness.
void CFeaTriangle::ComputeStiffness(int bWithJacobian)
{
    const bool variable = m_pEngine->Engine().m_bVariablePermeability != 0;
    double ax = 0, ay = 0;
    if (variable) PotentialGradient(ax, ay);
    const double b = variable ? FieldMagnitude(ax, ay) : 0.0;
    double g = 0;
    m_dNuR = Reluctivity(m_pMaterial, b, &g);
    m_dMu = kMu0 / m_dNuR;
    for (int k = 0; k < 9; k++) m_dK[k] = m_dNuR * m_dK0[k];
    // b > 0 guards the division g / b below; a slope under 1e-9 is treated as linear and adds no
    // Jacobian term.
    if (bWithJacobian && variable && std::fabs(g) >= 1e-9 && b > 0) {
        // d(nu K0 A)/dA: the reluctivity follows |B|, which follows the corner potentials.
        double d[3];
        // d[i] / b is the derivative of |B| with respect to the potential of corner i.
        for (int i = 0; i < 3; i++) d[i] = m_dB[i] * ax + m_dC[i] * ay;
        // One product per pair keeps the matrix symmetric to the bit, so that it takes the symmetric factorisation.
        const double f = g / b * m_dArea;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) m_dK[3 * i + j] += f * (d[i] * d[j]);
    }
}

void CFeaTriangle::UpdateNonlinear(int bWithJacobian)
{
    double previous[9];
    // Matrix entries are shared with neighbouring triangles, so the old contribution must be saved
    // before ComputeStiffness overwrites it; the engine gets the old and new values together.
    std::copy(m_dK, m_dK + 9, previous);
    ComputeStiffness(bWithJacobian);
    for (int k = 0; k < 9; k++)
        if (m_pEntry[k]) m_pEngine->ReplaceElementValue(*m_pEntry[k], previous[k], m_dK[k]);
}

// Element B and H from the solution, then this triangle's share in the sums of its three vertices.
// PrepareBoundary must have cleared those sums and set the tangents beforehand.
void CFeaTriangle::ComputeGradient()
{
    double ax, ay;
    PotentialGradient(ax, ay);
    // B is the curl of the potential: Bx = dA/dy, By = -dA/dx.
    m_dElemB[0] = ay;
    m_dElemB[1] = -ax;
    m_dElemH[0] = m_dElemB[0] / m_dMu;
    m_dElemH[1] = m_dElemB[1] / m_dMu;
    m_dEnergy = (m_dElemB[0] * m_dElemB[0] + m_dElemB[1] * m_dElemB[1]) / m_dMu * m_dArea;
    const bool weighted = m_pEngine->Engine().m_bPermeabilityWeighting != 0;
    const CFeaVertex::CFieldAverage region = FieldRegion();
    for (CFeaVertex* v : m_pVertex) {
        const double tb = v->m_dTangent[0] * m_dElemB[0] + v->m_dTangent[1] * m_dElemB[1];
        const double nb = v->m_dNormal[0] * m_dElemB[0] + v->m_dNormal[1] * m_dElemB[1];
        if (CFeaVertex::CFieldAverage* a = v->FieldAverage(region)) {
            a->count++;
            // Either way tangential / weight is a mean tangential H. For permeabilities 1 and 3
            // with tangential B 2 and 3, the weighted form gives 5 / 4 = 1.25 and the plain one (2
            // + 1) / 2 = 1.5.
            if (weighted) {
                a->weight += m_dMu;
                a->tangential += tb;
            } else {
                a->weight += 1;
                a->tangential += tb / m_dMu;
            }
            a->normal += nb;
        }
        // Triangles without current are left out of the count, so they do not dilute the mean.
        if (m_dJ != 0) {
            v->m_dCurrentDensitySum += m_dJ;
            v->m_nCurrentDensityCount++;
        }
    }
}

// The key for a vertex's field sums: exactly one of material and permeability is filled in, the
// other keeps its default.
CFeaVertex::CFieldAverage CFeaTriangle::FieldRegion() const
{
    CFeaVertex::CFieldAverage r;
    if (m_bNonlinear)
        r.saturable = m_pMaterial;
    else
        r.mu = m_dMu;
    return r;
}

// The same match as FindFieldAverage makes, without building a key; permeabilities must be exactly
// equal.
bool CFeaTriangle::InRegion(const CFeaVertex::CFieldAverage& a) const
{
    return m_bNonlinear ? a.saturable == m_pMaterial : !a.saturable && a.mu == m_dMu;
}

// Corner H and B from the vertex averages. It must follow the step that turns the sums into
// averages, as the values are used here undivided.
void CFeaTriangle::ComputeFluxAndField()
{
    const CFeaVertex::CFieldAverage region = FieldRegion();
    for (int k = 0; k < 3; k++) {
        const CFeaVertex* v = m_pVertex[k];
        const double mu = m_bNonlinear ? v->m_dAbsPermeability : m_dMu;
        // The vertex averages of this triangle's region, tangential H and normal B, or the region's fitted
        // H. Without them (more regions at the vertex than it keeps) the corner takes the element's own field.
        const CFeaVertex::CFieldAverage* a = v->FindFieldAverage(region);
        double hx = m_dElemH[0], hy = m_dElemH[1];
        if (a && a->fitted) {
            hx = a->h[0];
            hy = a->h[1];
        } else if (a) {
            const double ht = a->tangential;
            // Normal B is what was averaged, so it is divided by the permeability to give normal
            // H.
            const double hn = a->normal / mu;
            hx = ht * v->m_dTangent[0] + hn * v->m_dNormal[0];
            hy = ht * v->m_dTangent[1] + hn * v->m_dNormal[1];
        }
        // The x components fill places 0 to 2 and the y components 3 to 5.
        m_dCornerH[k] = hx;
        m_dCornerH[3 + k] = hy;
        m_dCornerB[k] = mu * hx;
        m_dCornerB[3 + k] = mu * hy;
        const double h = FieldMagnitude(hx, hy);
        m_pEngine->NoteCornerField(h, mu * h);
    }
}
