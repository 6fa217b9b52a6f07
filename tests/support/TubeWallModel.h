// The fault loop of a conductor centred in a steel conduit, without a mesh: the conductor carries I and the
// wall returns it. The conductor's current spreads as in a solid round conductor, the wall's as in a tube of
// one relative permeability p whose current returns through its bore; the field around every circle is that
// of the current it encloses, H = I_enclosed / (2 pi r), the steel's permeability follows its curve at that
// field, and p is the area mean of the wall's permeability that p itself leaves (the root met first coming
// down from the unsaturated steel). From it: the loop's reactance (the energy of the field over I squared) and
// the wall's resistance (the tube's ratio for a current crowding to the bore, at the permeability of the bore's
// field at the peak current). Fine quadratures in radius; the steel's curve from its pieces.
#pragma once

#include "SaturationCurve.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tubewall {

struct Geometry {
    double a;  // conductor radius, m
    double conductorMu, conductorSigma;
    double c, b;       // bore and outer radius of the wall, m
    double wallSigma;  // S/m of the current profile
    double frequency;  // Hz
};

// Integral of f over [lo, hi] by Simpson's rule on n (even) intervals.
inline double Simpson(const std::function<double(double)>& f, double lo, double hi, int n)
{
    const double h = (hi - lo) / n;
    double s = f(lo) + f(hi);
    for (int i = 1; i < n; i++) s += f(lo + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}

class FaultLoop {
public:
    FaultLoop(const Geometry& g, const CMaterial& steel, double current) : m_g(g), m_steel(steel), m_i(current) {}

    // The wall's field at radius r with its current spread at permeability p.
    double WallField(double p, double r) const
    {
        Profile(p);
        const double s = (r - m_g.c) / (m_g.b - m_g.c) * kSteps;
        const int k = std::min(kSteps - 1, static_cast<int>(s));
        const double enclosed = m_cumulative[k] + (s - k) * (m_cumulative[k + 1] - m_cumulative[k]);
        return m_i * (1 - enclosed / m_cumulative[kSteps]) / (2 * kPi * r);
    }
    double MeanPermeability(double p) const
    {
        const double area = (m_g.b * m_g.b - m_g.c * m_g.c) / 2;
        return Simpson([&](double r) { return CurvePermeability(m_steel, WallField(p, r)) * r; }, m_g.c, m_g.b,
                       kSteps) /
               area;
    }
    // The largest root of ln M(p) - ln p below the unsaturated permeability.
    double Root() const
    {
        const auto g = [&](double u) { return std::log(MeanPermeability(std::exp(u))) - u; };
        double hi = std::log(m_steel.m_dPermeability), lo = hi;
        while (g(lo) <= 0 && lo > 0) {
            hi = lo;
            lo -= std::log(1.05);
        }
        for (int i = 0; i < 200 && hi - lo > 1e-12; i++) {
            const double u = 0.5 * (lo + hi);
            (g(u) > 0 ? lo : hi) = u;
        }
        return std::exp(0.5 * (lo + hi));
    }
    // Loop inductance per metre at the wall's own permeability p.
    double Inductance(double p) const
    {
        const Geometry& g = m_g;
        const CSolidCurrentDensity core(g.a, g.frequency, g.conductorMu, g.conductorSigma);
        std::vector<double> inside(kSteps + 1, 0.0);
        const double h = g.a / kSteps;
        for (int k = 1; k <= kSteps; k++) {
            const double r0 = (k - 1) * h, r1 = k * h;
            inside[k] = inside[k - 1] + 0.5 * (core.At(r0) * r0 + core.At(r1) * r1) * h;
        }
        double conductor = 0;
        for (int k = 1; k <= kSteps; k++) {
            // H^2 r at the ends of each step, the trapezoid rule (H r is smooth, H vanishes at the centre).
            const auto term = [&](int j) {
                const double r = j * h;
                return j == 0 ? 0.0 : std::pow(m_i * inside[j] / inside[kSteps] / (2 * kPi * r), 2) * r;
            };
            conductor += 0.5 * (term(k - 1) + term(k)) * h;
        }
        conductor *= kMu0 * g.conductorMu * 2 * kPi;
        const double bore = kMu0 * m_i * m_i / (2 * kPi) * std::log(g.c / g.a);
        const double wall = kMu0 * 2 * kPi *
                            Simpson(
                                [&](double r) {
                                    const double f = WallField(p, r);
                                    return CurvePermeability(m_steel, f) * f * f * r;
                                },
                                g.c, g.b, kSteps);
        return (conductor + bore + wall) / (m_i * m_i);
    }
    // The wall's resistance per metre at conductivity sigmaT (its temperature's).
    double WallResistance(double sigmaT) const
    {
        const Geometry& g = m_g;
        const double bore = CurvePermeability(m_steel, std::sqrt(2.0) * m_i / (2 * kPi * g.c));
        return TubeReturnResistanceRatio(g.frequency, g.c, g.b, sigmaT, bore, 0, 1) /
               (sigmaT * kPi * (g.b * g.b - g.c * g.c));
    }

private:
    static constexpr int kSteps = 2000;
    // The wall's current enclosed from the bore, on kSteps steps, for the profile at p (kept for the last p).
    void Profile(double p) const
    {
        if (p == m_p) return;
        m_p = p;
        const CTubeCurrentDensity inward(m_g.b, m_g.c, m_g.frequency, p, m_g.wallSigma);
        m_cumulative.assign(kSteps + 1, 0.0);
        const double h = (m_g.b - m_g.c) / kSteps;
        double before = inward.At(m_g.c) * m_g.c;
        for (int k = 1; k <= kSteps; k++) {
            const double r = m_g.c + k * h, now = inward.At(r) * r;
            m_cumulative[k] = m_cumulative[k - 1] + 0.5 * (before + now) * h;
            before = now;
        }
    }
    Geometry m_g;
    const CMaterial& m_steel;
    double m_i;
    mutable double m_p = -1;
    mutable std::vector<double> m_cumulative;
};

}  // namespace tubewall
