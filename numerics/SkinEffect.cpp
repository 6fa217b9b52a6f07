#include "SkinEffect.h"

#include "Constants.h"
#include "KelvinFunctions.h"

#include <algorithm>
#include <cmath>

// The Bessel-function forms are evaluated with the exponentially scaled Kelvin functions: the products of a
// growing and a decaying function at two radii then stay in range at every argument, where the plain values
// overflow (the two-layer coefficient C grows as e^(√2·k·a), past the double range from k·a of about 500)
// or run out of the Kelvin range of 1000. In range the results are those of the plain formulas.

namespace {

using cplx = std::complex<double>;
constexpr double kSqrt2 = 1.4142135623730951;
const cplx kEighth(0.7071067811865476, 0.7071067811865475);  // e^(iπ/4)

// Below this argument a result differs from its direct-current value by less than x² = 1e-40, and the
// series terms of order x² that carry it would underflow further down.
constexpr double kDirectCurrentArgument = 1e-20;

double WaveNumber(double f, double mur, double sigma)
{
    return f > 0 ? std::sqrt(2 * kPi * f * kMu0 * mur * sigma) : 0.0;
}

struct Scaled {
    cplx B, dB, K, dK;
    explicit Scaled(double x) { KelvinScaled(x, B, dB, K, dK); }
};

// W = K'(y)·F(x) - B'(y)·G(x), with (F, G) = (B, K) or (B', K') given scaled at x and K'(y), B'(y) scaled
// at y. Writes W·e^(-|x - y|/√2) and returns the exponent |x - y|/√2: of the two terms one keeps its size
// and the other decays.
double Combine(const cplx& dKy, const cplx& dBy, double y, const cplx& F, const cplx& G, double x, cplx& value)
{
    const double s = (x - y) / kSqrt2;
    const double decay = std::exp(-2 * std::fabs(s));
    if (s >= 0)
        value = dKy * F - decay * (dBy * G);
    else
        value = decay * (dKy * F) - dBy * G;
    return std::fabs(s);
}

double Combine(const Scaled& atY, double y, const cplx& F, const cplx& G, double x, cplx& value)
{
    return Combine(atY.dK, atY.dB, y, F, G, x, value);
}

// N / D of the tube formulas: N = K'(y)·B(x) - B'(y)·K(x), D = K'(y)·B'(x) - B'(y)·K'(x), y = k·rIn, x = k·rOut.
cplx TubeQuotient(double y, double x)
{
    const Scaled in(y), out(x);
    cplx N, D;
    Combine(in, y, out.B, out.K, x, N);
    Combine(in, y, out.dB, out.dK, x, D);
    // For rIn = 0, K'(0) = -HUGE: scaled, |D| stays near HUGE/√(2πx), so |D|² fits a double even in a
    // textbook division (unscaled it passes 1e154 from x of about 260).
    return N / D;
}

}  // namespace

CSolidCurrentDensity::CSolidCurrentDensity(double R, double f, double mur, double sigma)
    : m_k(WaveNumber(f, mur, sigma)), m_xR(m_k * R), m_absR(std::abs(Scaled(m_xR).B))
{
}

double CSolidCurrentDensity::At(double r) const
{
    const double x = m_k * r;
    return std::abs(Scaled(x).B) / m_absR * std::exp((x - m_xR) / kSqrt2);
}

double SolidCurrentDensityAt(double R, double r, double f, double mur, double sigma)
{
    return CSolidCurrentDensity(R, f, mur, sigma).At(r);
}

CTubeCurrentDensity::CTubeCurrentDensity(double r0, double rRef, double f, double mur, double sigma)
    : m_k(WaveNumber(f, mur, sigma)), m_y(m_k * r0)
{
    const Scaled zero(m_y);
    m_dB0 = zero.dB;
    m_dK0 = zero.dK;
    const double xRef = m_k * rRef;
    const Scaled atRef(xRef);
    cplx wRef;
    m_eRef = Combine(zero, m_y, atRef.B, atRef.K, xRef, wRef);
    m_absRef = std::abs(wRef);
}

double CTubeCurrentDensity::At(double r) const
{
    const double x = m_k * r;
    const Scaled at(x);
    cplx w;
    const double e = Combine(m_dK0, m_dB0, m_y, at.B, at.K, x, w);
    return std::abs(w) / m_absRef * std::exp(e - m_eRef);
}

double TubeCurrentDensityAt(double r0, double rRef, double r, double f, double mur, double sigma)
{
    return CTubeCurrentDensity(r0, rRef, f, mur, sigma).At(r);
}

double SolidResistanceRatio(double f, double r, double sigma, double mur)
{
    if (f <= 0) return 1.0;
    const double k = WaveNumber(f, mur, sigma);
    const double x = k * r;
    if (x < kDirectCurrentArgument) return 1.0;
    if (x < 300) {
        double ber, bei, ker, kei, dber, dbei, dker, dkei;
        int error;
        KelvinBerBei(x, ber, bei, ker, kei, error);
        KelvinDerivatives(x, dber, dbei, dker, dkei, error);
        return x / 2 * (ber * dbei - bei * dber) / (dber * dber + dbei * dbei);
    }
    // Current taken as uniform in a surface layer one skin depth thick.
    const double t = std::min(kSqrt2 / k, r);
    return r * r / (r * r - (r - t) * (r - t));
}

double TubeResistanceRatio(double f, double rIn, double rOut, double sigma, double mur)
{
    if (f <= 0) return 1.0;
    const double k = WaveNumber(f, mur, sigma);
    const double x = k * rOut;
    if (x < kDirectCurrentArgument) return 1.0;
    if (x < 300) {
        const double c = x / 2 * ((rIn / rOut) * (rIn / rOut) - 1);
        return c * TubeQuotient(k * rIn, x).imag();
    }
    const double t = std::min(kSqrt2 / k, rOut - rIn);
    return (rOut * rOut - rIn * rIn) / (rOut * rOut - (rOut - t) * (rOut - t));
}

double TubeReturnResistanceRatio(double f, double rIn, double rOut, double sigma, double mur, double outside,
                                 double inside)
{
    if (!(rIn > 0)) return TubeResistanceRatio(f, rIn, rOut, sigma, mur);  // no bore to return through
    const double k = WaveNumber(f, mur, sigma);
    const double y = k * rIn, x = k * rOut;
    if (f <= 0 || x < kDirectCurrentArgument) return 1.0;
    // Per unit current and divided by R_dc: the surface impedances of the outer surface (current returning
    // outside) and of the bore (current returning inside), and the transfer impedance between the two
    // surfaces, which is the same either way. N, Ni and D share the scale e^(-(x - y)/√2).
    const Scaled in(y), out(x);
    cplx N, Ni, D;
    Combine(in, y, out.B, out.K, x, N);
    Combine(in, y, out.dB, out.dK, x, D);
    Combine(out, x, in.B, in.K, y, Ni);
    Ni = -Ni;  // B'(x)·K(y) - K'(x)·B(y)
    const cplx minusI(0, -1);
    const double q = (rOut / rIn) * (rOut / rIn);
    const cplx zOut = minusI * (x / 2 * (1 / q - 1)) * (N / D);
    const cplx zIn = minusI * (y / 2 * (q - 1)) * (Ni / D);
    const cplx zTransfer = minusI * ((rOut * rOut - rIn * rIn) / (2 * rIn * rOut) * std::exp(-(x - y) / kSqrt2)) / D;
    // The two profiles are unity at their own surfaces, so they carry the currents 1/zOut and 1/zIn (to a
    // common factor). By Poynting's theorem at the two surfaces, the loss of the sum of currents c1 and c2
    // is |c1|² Re zOut + |c2|² Re zIn + 2 Re(c1 c2*) Re zTransfer.
    const cplx c1 = outside / zOut, c2 = inside / zIn;
    const double loss =
        std::norm(c1) * zOut.real() + std::norm(c2) * zIn.real() + 2 * (c1 * std::conj(c2)).real() * zTransfer.real();
    return loss / std::norm(c1 + c2);
}

void TubeInternalImpedance(double f, double rIn, double rOut, double sigma, double mur, std::complex<double>& Z)
{
    const double Rdc = 1 / (kPi * (rOut * rOut - rIn * rIn) * sigma);
    const double k = WaveNumber(f, mur, sigma);
    const double x = k * rOut;
    if (f <= 0 || x < kDirectCurrentArgument) {
        Z = cplx(Rdc, 0);
        return;
    }
    if (x <= 500) {
        const double c = x / 2 * ((rIn / rOut) * (rIn / rOut) - 1);
        const cplx q = TubeQuotient(k * rIn, x);
        Z = Rdc * c * cplx(q.imag(), -q.real());
        return;
    }
    // Current taken as uniform in a surface layer one skin depth thick; the reactance is that of the internal
    // inductance (µ0·mur/2π)·ln(rOut / (rOut - t/2)).
    const double t = std::min(kSqrt2 / k, rOut - rIn);
    Z = cplx(1 / (sigma * kPi * (rOut * rOut - (rOut - t) * (rOut - t))),
             f * kMu0 * mur * std::log(rOut / (rOut - t / 2)));
}

void TwoLayerInternalImpedance(double f, double a, double b, double sigma1, double sigma2, double mur1, double mur2,
                               std::complex<double>& Z)
{
    const double k1 = WaveNumber(f, mur1, sigma1);
    const double k2 = WaveNumber(f, mur2, sigma2);
    const double xCore = k1 * a, xa = k2 * a, xb = k2 * b;
    if (f <= 0 || std::max(xCore, xb) < kDirectCurrentArgument) {
        Z = cplx(1, 0);
        return;
    }
    // Modified Bessel functions of x·e^(iπ/4) from the scaled Kelvin functions: I0 = B, I1 = e^(-iπ/4)·B',
    // K0 = K, K1 = -e^(-iπ/4)·K'.
    const cplx turn = std::conj(kEighth);
    const Scaled core(xCore), atA(xa), atB(xb);

    // 1/ρ rather than ρ: it goes to 0 with the frequency where ρ = I0/I1 of the core grows without bound.
    const cplx invRho = std::sqrt(mur2 * sigma1 / (mur1 * sigma2)) * turn * core.dB / core.B;
    const cplx I0a = atA.B, I1a = turn * atA.dB, K0a = atA.K, K1a = -turn * atA.dK;
    // C scaled by e^(-√2·k2·a); the K terms at b carry the remaining factor e^(-√2·k2·(b - a)).
    const cplx C = (I1a - I0a * invRho) / (K0a * invRho + K1a) * std::exp(-kSqrt2 * (xb - xa));
    const cplx I0b = atB.B, I1b = turn * atB.dB, K0b = atB.K, K1b = -turn * atB.dK;

    const cplx m2 = k2 * kEighth;
    const double share = 1 - (1 - sigma1 / sigma2) * (a / b) * (a / b);
    Z = m2 * b / 2.0 * share * (I0b + C * K0b) / (I1b - C * K1b);
}
