// Point evaluation of the displayed quantity inside a triangle and at its corners.
#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "numerics/Constants.h"

#include <cmath>

namespace {

double Dot(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }

}  // namespace

// The state number is passed on as it is, including the -1 of a constrained corner, so SolutionAt
// has to tell the two cases apart.
double CFeaTriangle::CornerSolution(int k) const { return m_pEngine ? m_pEngine->SolutionAt(m_iState[k]) : 0; }

// The potential is linear in the element, so it is interpolated whatever m_bInterpolation says.
// Corner values 1, 2 and 6 give 3 at the centroid. The result is 1 in every case, also without an
// engine, where v becomes 0.
int CFeaTriangle::PotentialAt(const double p[2], double& v) const
{
    const double corners[3] = {CornerSolution(0), CornerSolution(1), CornerSolution(2)};
    v = Interpolate(corners, p);
    return 1;
}

void CFeaTriangle::FieldAt(const double element[2], const double corners[6], const double p[2], double f[2]) const
{
    // The x-components come first in corners, so corners + 3 starts the y-components. Without
    // interpolation p has no effect and the field is constant over the element. Nothing checks
    // that p lies inside: beyond the sides the shape functions extrapolate.
    if (m_pEngine && m_pEngine->Engine().m_bInterpolation) {
        f[0] = Interpolate(corners, p);
        f[1] = Interpolate(corners + 3, p);
    } else {
        f[0] = element[0];
        f[1] = element[1];
    }
}

void CFeaTriangle::ElectricFieldAt(const double p[2], double e[2]) const { FieldAt(m_dElemE, m_dCornerE, p, e); }

void CFeaTriangle::ElectricFluxDensityAt(const double p[2], double d[2]) const { FieldAt(m_dElemD, m_dCornerD, p, d); }

void CFeaTriangle::MagneticFieldAt(double x, double y, double h[2]) const
{
    const double p[2] = {x, y};
    FieldAt(m_dElemH, m_dCornerH, p, h);
}

void CFeaTriangle::FluxDensityAt(double x, double y, double b[2]) const
{
    const double p[2] = {x, y};
    FieldAt(m_dElemB, m_dCornerB, p, b);
}

// Shared by both evaluations: a vector quantity gives its magnitude when d is null, else its projection.
static double Evaluate(const CFeaTriangle& t, const double p[2], const double* d, int quantity)
{
    if (!t.m_pEngine) return 0;
    const CConduitFEA* e = &t.m_pEngine->Engine();
    const bool interpolate = e->m_bInterpolation != 0;
    double v[2];
    // Reads v, so a field accessor must have filled it first. The projection keeps its sign and
    // scales with d: v = (3, 4) gives 5 without d, 3 for d = (1, 0) and 6 for d = (2, 0), so a
    // component needs a unit vector.
    auto vector = [&]() { return d ? Dot(v, d) : std::hypot(v[0], v[1]); };
    // The corners' permeabilities of a saturable element when interpolating, else the element's own.
    auto relativePermeability = [&]() {
        if (!interpolate || !t.m_bNonlinear) return t.m_dMu / kMu0;
        const double corners[3] = {t.m_pVertex[0]->m_dAbsPermeability, t.m_pVertex[1]->m_dAbsPermeability,
                                   t.m_pVertex[2]->m_dAbsPermeability};
        // The vertices hold absolute permeabilities in H/m; one division after the interpolation
        // makes the result relative.
        return t.Interpolate(corners, p) / kMu0;
    };
    if (e->m_iComputedField == kMagneticField) {
        switch (quantity) {
        case kQuantityVectorPotential: {
            double a;
            t.PotentialAt(p, a);
            return a;
        }
        case kQuantityFluxDensity: t.FluxDensityAt(p[0], p[1], v); return vector();
        case kQuantityFieldIntensity: t.MagneticFieldAt(p[0], p[1], v); return vector();
        case kQuantityCurrentDensity: {
            // This test must come before the interpolation: a currentless element beside a
            // conductor shares vertices whose averages are not zero, and interpolating them would
            // show current outside the conductor.
            if (t.m_dJ == 0) return 0;
            if (!interpolate) return t.m_dJ;
            // The vertices hold their averages since the solve's post-processing (0 where no current flows).
            const double corners[3] = {t.m_pVertex[0]->m_dCurrentDensitySum, t.m_pVertex[1]->m_dCurrentDensitySum,
                                       t.m_pVertex[2]->m_dCurrentDensitySum};
            return t.Interpolate(corners, p);
        }
        case kQuantityPermeability: return relativePermeability();
        // After a magnetic solve the permittivity is given only to the projected evaluation;
        // EvaluateAt returns 0. The permeability is treated the same way after an electric solve.
        case kQuantityPermittivity: return d ? t.m_dEpsilon / kEps0 : 0;
        default: return 0;
        }
    }
    if (e->m_iComputedField == kElectricField) {
        switch (quantity) {
        case kQuantityScalarPotential: {
            double a;
            t.PotentialAt(p, a);
            return a;
        }
        case kQuantityElectricField: t.ElectricFieldAt(p, v); return vector();
        case kQuantityElectricFlux: t.ElectricFluxDensityAt(p, v); return vector();
        case kQuantityPermeability: return d ? relativePermeability() : 0;
        case kQuantityPermittivity: return t.m_dEpsilon / kEps0;
        default: return 0;
        }
    }
    return 0;
}

double CFeaTriangle::EvaluateAt(const double p[2], int quantity) const { return Evaluate(*this, p, nullptr, quantity); }

double CFeaTriangle::EvaluateProjectedAt(const double p[2], const double d[2], int quantity) const
{
    return Evaluate(*this, p, d, quantity);
}

// Takes the quantity from the engine's display setting and reads the corner averages whether or
// not m_bInterpolation is set, so DrawContours has values that vary across the element. Vector
// quantities give their magnitude; permeability and permittivity fall to the default 0 and so
// yield no contour lines.
double CFeaTriangle::GetVertexValue(int k) const
{
    if (!m_pEngine) return 0;
    const CConduitFEA* e = &m_pEngine->Engine();
    const int q = e->m_iDisplayQuantity;
    if (e->m_iComputedField == kMagneticField) {
        switch (q) {
        case kQuantityVectorPotential: return CornerSolution(k);
        case kQuantityFluxDensity: return std::hypot(m_dCornerB[k], m_dCornerB[3 + k]);
        case kQuantityFieldIntensity: return std::hypot(m_dCornerH[k], m_dCornerH[3 + k]);
        // The element's own density serves all three corners, so no contour crosses the triangle.
        // The sign is dropped here, while Evaluate keeps it.
        case kQuantityCurrentDensity: return std::fabs(m_dJ);
        default: return 0;
        }
    }
    if (e->m_iComputedField == kElectricField) {
        switch (q) {
        case kQuantityScalarPotential: return CornerSolution(k);
        case kQuantityElectricField: return std::hypot(m_dCornerE[k], m_dCornerE[3 + k]);
        case kQuantityElectricFlux: return std::hypot(m_dCornerD[k], m_dCornerD[3 + k]);
        default: return 0;
        }
    }
    return 0;
}
