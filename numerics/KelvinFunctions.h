#pragma once

#include <complex>

// Kelvin functions of a real argument: order 0 (ber, bei, ker, kei), their first derivatives, and order 1.
// Fixed polynomial approximations in (x/10)^4 for |x| <= 10, fixed asymptotic forms in 10/|x| for
// 10 < |x| <= 1000. Each operation writes the ber-type, bei-type, ker-type and kei-type values and an error
// code; the error code is set to KELVIN_OK first.

// Stands for an infinite or undefined value. Finite on purpose: the skin-effect formulas rely on 0 * HUGE = 0
// and on HUGE cancelling in ratios (a tube of inner radius 0, a profile at zero frequency).
constexpr double KELVIN_HUGE = 0x1p252;  // 7.23700557733226e75

constexpr int KELVIN_OK = 0;
constexpr int KELVIN_NEGATIVE_ARGUMENT = 34;  // x < 0: ber-type values computed, ker-type values are HUGE
constexpr int KELVIN_OUT_OF_RANGE = 129;      // |x| > 1000: nothing computed

// ber(x), bei(x), ker(x), kei(x).
void KelvinBerBei(double x, double& ber, double& bei, double& ker, double& kei, int& error);

// ber'(x), bei'(x), ker'(x), kei'(x).
void KelvinDerivatives(double x, double& dber, double& dbei, double& dker, double& dkei, int& error);

// ber1(x), bei1(x), ker1(x), kei1(x).
void KelvinOrder1(double x, double& ber1, double& bei1, double& ker1, double& kei1, int& error);

// The same order-0 functions and derivatives of x >= 0 as complex values with their exponential growth or
// decay divided out, for formulas that combine arguments far apart or beyond 1000 (products such as
// B(x)·K'(y) are then formed without overflow or underflow):
//   B  = (ber + i bei)·e^(-x/√2),   dB = (ber' + i bei')·e^(-x/√2),
//   K  = (ker + i kei)·e^(+x/√2),   dK = (ker' + i kei')·e^(+x/√2).
// Same approximations as above, with no upper limit on x. x = 0 gives K = HUGE - iπ/4 and dK = -HUGE;
// for x < 0, B is even, dB odd, and K = dK = HUGE.
void KelvinScaled(double x, std::complex<double>& B, std::complex<double>& dB, std::complex<double>& K,
                  std::complex<double>& dK);
