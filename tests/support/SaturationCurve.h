// A material's three-piece saturation curve written out from its parameters, apart from the product's own
// statement of it (CMaterial), for the tests that check the engine against the curve itself.
#pragma once

#include "libraries/Material.h"
#include "numerics/Constants.h"

// B (T) at field intensity h (A/m): mu0 mu_r h up to p1, the knee mu0 (p3 h^2 + p4 h + p5) up to p2, then
// mu0 (p0 h + p6).
inline double CurveB(const CMaterial& m, double h)
{
    const double* p = m.m_dSatPermParam;
    if (h <= p[1]) return kMu0 * m.m_dPermeability * h;
    if (h < p[2]) return kMu0 * (p[3] * h * h + p[4] * h + p[5]);
    return kMu0 * (p[0] * h + p[6]);
}

// The relative permeability B / (mu0 H) at h; mu_r on the linear piece (and at h = 0).
inline double CurvePermeability(const CMaterial& m, double h)
{
    return h <= m.m_dSatPermParam[1] ? m.m_dPermeability : CurveB(m, h) / (kMu0 * h);
}
