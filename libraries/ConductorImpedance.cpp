// Impedance and geometric mean radius of a conductor size's model at a frequency.
#include "ConductorSize.h"

#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"

#include <cmath>

namespace {

constexpr double kOneFoot = 0.3048;

}  // namespace

bool CConductorSize::ComputeInternalImpedance(double f, std::complex<double>& zi, double& rOuter) const
{
    double ri, si, so, mi, mo;
    if (!GetCylinderModel(ri, rOuter, si, so, mi, mo) || !(rOuter > 0)) return false;
    // A layer counts as conducting only with a conductivity above 1 and a nonzero thickness;
    // otherwise it is left out of the impedance.
    bool inner = si > 1 && ri > 0;
    bool outer = so > 1 && rOuter > ri;
    if (inner && outer) {
        std::complex<double> ratio;
        TwoLayerInternalImpedance(f, ri, rOuter, si, so, mi, mo, ratio);
        // The two-layer result is relative to the dc resistance, so it is divided by the dc
        // conductance of both layers.
        double g = kPi * ri * ri * si + kPi * (rOuter * rOuter - ri * ri) * so;
        zi = ratio / g;
    } else if (outer) {
        TubeInternalImpedance(f, ri, rOuter, so, mo, zi);
    } else {
        return false;  // no conducting layer, or only an inner one, which no kind builds
    }
    return std::isfinite(zi.real()) && std::isfinite(zi.imag());
}

std::pair<double, double> CConductorSize::ComputeImpedanceAtFrequency(double f) const
{
    std::complex<double> zi;
    double ro;
    // The model updates take a zero as failure and keep the stored value.
    if (!ComputeInternalImpedance(f, zi, ro)) return {0, 0};
    // Adds the external reactance out to one foot; 2 pi cancels, leaving f mu0 ln(0.3048 / ro).
    return {zi.real(), zi.imag() + f * kMu0 * std::log(kOneFoot / ro)};
}

double CConductorSize::ComputeGMRAtFrequency(double f) const
{
    std::complex<double> zi;
    double ro;
    if (!(f > 0) || !ComputeInternalImpedance(f, zi, ro)) return 0;
    // Inverts f mu0 ln(ro / GMR); a solid nonmagnetic wire at low frequency gives 0.7788 ro.
    return ro * std::exp(-zi.imag() / (f * kMu0));
}

double CConductorSize::ComputeEquivalentPermeability() const
{
    // Near dc, skin effect vanishes, so GMR = r exp(-mu / 4) can be solved for mu.
    double gmr = ComputeGMRAtFrequency(0.001);
    double r = GetRadius();
    return gmr > 0 && r > 0 ? 4 * std::log(r / gmr) : 0;
}
