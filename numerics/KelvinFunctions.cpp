/*
 * Evaluates the Kelvin functions ber, bei, ker and kei, their derivatives and their order 1 forms
 * for a real argument. Up to |x| = 10 nine-term polynomials serve; above it an asymptotic form
 * takes over. The order 1 values are built from the derivatives, which in turn need the function
 * values in the polynomial range. For negative x the ker type is set to KELVIN_HUGE, and beyond
 * 1000 the unscaled functions report KELVIN_OUT_OF_RANGE. KelvinScaled leaves the exponential
 * factor out and so has no such limit.
 */
#include "KelvinFunctions.h"

#include "Constants.h"

#include <cmath>

namespace {

constexpr double kGamma = 0.5772156649015329;  // Euler's constant
constexpr double kInvSqrt2 = 0.7071067811865475;
// pi/8 and pi/4 as these series take them: one and two units in the last place above kPi / 8 and kPi / 4.
constexpr double kPi8 = 0.3926990816987242;
constexpr double kPi4 = 0.7853981633974485;

constexpr int kTerms = 9;
using Series = double[kTerms];

// Polynomial branch, in u = (x/10)^4.
constexpr Series kA = {0.9999999999974,  -156.2499999995701, 678.1684027663091, -470.9502795889968, 93.8596692971726,
                       -7.2422567278207, 0.25977730007,      -0.0048987125727,  5.16070465e-5};
constexpr Series kB = {24.9999999999998, -434.0277777777479, 678.1684027769807, -240.2807549442574, 28.9690338786499,
                       -1.4963342749742, 0.0384288282734,    -0.0005444243175,  4.4913e-6};
constexpr Series kC = {234.375,          -1412.850839120364, 1153.828185281456, -255.0971742710479, 21.2123451660231,
                       -0.8061529027876, 0.0159380149705,    -0.0001797627986,  1.2161109e-6};
constexpr Series kD = {24.9999999999993, -795.7175925924867, 1548.484519673099, -623.0136717405201, 81.95247716062,
                       -4.5187459132639, 0.1222087382192,    -0.001806477786,   1.54363047e-5};
constexpr Series kF = {-62.4999999999999, 542.5347222222147, -565.1403356479486, 150.1754718432278, -14.4845169498403,
                       0.6234726348243,   -0.013724603619,   0.0001701453451,    -1.2506046e-6};
constexpr Series kG = {4.9999999999993,  -260.4166666665533, 678.1684027747539, -336.3930569023651, 52.1442608975905,
                       -3.2919352108579, 0.0999147064932,    -0.0016331100837,  1.52269884e-5};
constexpr Series kH = {93.7499999999998, -1130.280671296269, 1384.593822337245, -408.1554788292578, 42.4246903131088,
                       -1.9347669229237, 0.0446263862145,    -0.0005752042283,  4.3682053e-6};
constexpr Series kJ = {4.9999999999975,  -477.4305555551536, 1548.484519665204, -872.2191403672455, 147.5144585913337,
                       -9.9412403209725, 0.3177418434686,    -0.0054188558408,  5.23294314e-5};

// Asymptotic branch, in v = 10/|x| (evaluated at -v for the ker type).
constexpr Series kP = {1, 0.0088388346, 7e-10, -5.17869e-5, -1.12207e-5, -1.6192e-6, 1.35e-8, 1.452e-7, 4.92e-8};
constexpr Series kQ = {0, -0.008838834, -0.0007031241, -5.18006e-5, -7.2e-9, 1.6431e-6, 5.929e-7, 7.5e-8, -2.43e-8};
constexpr Series kP1 = {1, -0.026516504, -8e-10, 7.25024e-5, 1.44255e-5, 1.978e-6, -1.47e-8, -1.671e-7, -5.63e-8};
constexpr Series kQ1 = {0, 0.0265165034, 0.001171874, 7.25179e-5, 7.9e-9, -2.0042e-6, -6.992e-7, -8.83e-8, -2.69e-8};

// Runs from the highest coefficient down, so s[k] belongs to the k-th power of z and z = 0 gives
// s[0].
double Horner(const Series& s, double z)
{
    double sum = s[kTerms - 1];
    for (int k = kTerms - 2; k >= 0; --k) sum = sum * z + s[k];
    return sum;
}

// The asymptotic forms for a > 10 without their exponential factor E = exp(a/√2):
// ber + i bei = E·B, ber' + i bei' = E·dB, ker + i kei = K/E, ker' + i kei' = dK/E.
struct Asymptotic {
    std::complex<double> B, dB, K, dK;
};

// Needs a > 0, and its callers pass a > 10, which keeps v below 1. In complex form B = (p +
// iq)·exp(i·alpha)/d and dB = (p1 + i·q1)·exp(i·beta)/d, while K and dK turn the other way, with
// exp(-i·beta) and -exp(-i·alpha).
Asymptotic AsymptoticForms(double a)
{
    const double v = 10.0 / a;
    const double d = std::sqrt(kTwoPi * a);
    const double alpha = a * kInvSqrt2 - kPi8;
    const double beta = a * kInvSqrt2 + kPi8;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double cb = std::cos(beta), sb = std::sin(beta);

    const double p = Horner(kP, v), q = Horner(kQ, v);
    const double pm = Horner(kP, -v), qm = Horner(kQ, -v);
    const double p1 = Horner(kP1, v), q1 = Horner(kQ1, v);
    const double p1m = Horner(kP1, -v), q1m = Horner(kQ1, -v);
    // Equals sqrt(pi / (2a)), the amplitude of the ker type.
    const double g = kPi / d;

    Asymptotic r;
    r.B = {(p * ca - q * sa) / d, (q * ca + p * sa) / d};
    r.dB = {(p1 * cb - q1 * sb) / d, (p1 * sb + q1 * cb) / d};
    r.K = {g * (pm * cb + qm * sb), g * (qm * cb - pm * sb)};
    r.dK = {-g * (p1m * ca + q1m * sa), -g * (q1m * ca - p1m * sa)};
    return r;
}

}  // namespace

void KelvinBerBei(double x, double& ber, double& bei, double& ker, double& kei, int& error)
{
    error = KELVIN_OK;
    const double a = std::fabs(x);
    // Exactly 10 still belongs to the polynomials, with u = 1.
    if (a > 10.0) {
        if (a > 1000.0) {
            error = KELVIN_OUT_OF_RANGE;
            ber = bei = 0.0;
            // A negative argument out here keeps the out-of-range code; only the ker type shows
            // the sign.
            ker = kei = x < 0 ? KELVIN_HUGE : 0.0;
            return;
        }
        const Asymptotic s = AsymptoticForms(a);
        // E stays finite up to a = 1000 (about 1.7e307); only the product d·E would overflow, so the ker type
        // divides by E last.
        const double E = std::exp(a * kInvSqrt2);
        ber = E * s.B.real();
        bei = E * s.B.imag();
        if (x < 0) {
            error = KELVIN_NEGATIVE_ARGUMENT;
            ker = kei = KELVIN_HUGE;
        } else {
            ker = s.K.real() / E;
            kei = s.K.imag() / E;
        }
        return;
    }
    // Has to come before the logarithm below, which is infinite at 0. The error stays KELVIN_OK
    // although ker is KELVIN_HUGE.
    if (a == 0.0) {
        ber = 1.0;
        bei = 0.0;
        ker = KELVIN_HUGE;
        kei = -kPi4;
        return;
    }
    // For x = 5, w = 0.5, t = 0.25 and u = 0.0625. Only even powers of w are used, so ber and bei
    // are the same for x and -x.
    const double w = a / 10.0;
    const double t = w * w;
    const double u = t * t;
    ber = Horner(kA, u);
    bei = t * Horner(kB, u);
    if (x < 0) {
        error = KELVIN_NEGATIVE_ARGUMENT;
        ker = kei = KELVIN_HUGE;
        return;
    }
    // Reached with x > 0 only, as the logarithm requires.
    const double L = std::log(x / 2.0) + kGamma;
    ker = -L * ber + kPi4 * bei - u * Horner(kC, u);
    kei = -L * bei - kPi4 * ber + t * Horner(kD, u);
}

void KelvinDerivatives(double x, double& dber, double& dbei, double& dker, double& dkei, int& error)
{
    double ber, bei, ker, kei;
    // Supplies ber and bei for the last two formulas of the polynomial branch. Its error code is
    // discarded, and the branches below set their own.
    KelvinBerBei(x, ber, bei, ker, kei, error);
    error = KELVIN_OK;
    const double a = std::fabs(x);
    if (a > 10.0) {
        if (a > 1000.0) {
            error = KELVIN_OUT_OF_RANGE;
            dber = dbei = 0.0;
            dker = dkei = x < 0 ? KELVIN_HUGE : 0.0;
            return;
        }
        const Asymptotic s = AsymptoticForms(a);
        const double E = std::exp(a * kInvSqrt2);
        dber = E * s.dB.real();
        dbei = E * s.dB.imag();
        if (x < 0) {
            // ber' and bei' are odd functions, and the forms were evaluated at |x|.
            dber = -dber;
            dbei = -dbei;
            error = KELVIN_NEGATIVE_ARGUMENT;
            dker = dkei = KELVIN_HUGE;
        } else {
            dker = s.dK.real() / E;
            dkei = s.dK.imag() / E;
        }
        return;
    }
    if (a == 0.0) {
        dber = dbei = 0.0;
        // ker falls from infinity at 0, hence the negative sign; the term ber / a below could not
        // be evaluated here.
        dker = -KELVIN_HUGE;
        dkei = 0.0;
        return;
    }
    const double w = a / 10.0;
    const double w3 = w * w * w;
    const double u = w * w * w * w;
    // The leading terms are -62.5·w³ = -x³/16 here and 5·w = x/2 for bei', so x = 0.1 gives dbei
    // of about 0.05.
    dber = w3 * Horner(kF, u);
    dbei = w * Horner(kG, u);
    if (x < 0) {
        dber = -dber;
        dbei = -dbei;
        error = KELVIN_NEGATIVE_ARGUMENT;
        dker = dkei = KELVIN_HUGE;
        return;
    }
    const double L = std::log(x / 2.0) + kGamma;
    // The product rule applied to -L·ber yields both -L·ber' and -ber/x; the next line does the
    // same for bei.
    dker = -L * dber - ber / a + kPi4 * dbei - w3 * Horner(kH, u);
    dkei = -L * dbei - bei / a - kPi4 * dber + w * Horner(kJ, u);
}

void KelvinOrder1(double x, double& ber1, double& bei1, double& ker1, double& kei1, int& error)
{
    error = KELVIN_OK;
    // Through the formulas below, both ker1 and kei1 would come out as -KELVIN_HUGE/√2 instead of
    // the full marker value.
    if (x == 0.0) {
        ber1 = bei1 = 0.0;
        ker1 = kei1 = -KELVIN_HUGE;
        return;
    }
    if (std::fabs(x) > 1000.0) {
        error = KELVIN_OUT_OF_RANGE;
        ber1 = bei1 = 0.0;
        ker1 = kei1 = x < 0 ? KELVIN_HUGE : 0.0;
        return;
    }
    double dber, dbei, dker, dkei;
    KelvinDerivatives(x, dber, dbei, dker, dkei, error);
    // Turns ber' + i·bei' by 45 degrees to get ber1 + i·bei1. At x = 0.1, with dber near 0 and
    // dbei near 0.05, ber1 is about -0.035 and bei1 about 0.035.
    ber1 = (dber - dbei) * kInvSqrt2;
    bei1 = (dber + dbei) * kInvSqrt2;
    // Both derivatives hold KELVIN_HUGE here, so their difference would cancel to 0; the marker is
    // written directly.
    if (x < 0) {
        error = KELVIN_NEGATIVE_ARGUMENT;
        ker1 = kei1 = KELVIN_HUGE;
    } else {
        ker1 = (dker - dkei) * kInvSqrt2;
        kei1 = (dker + dkei) * kInvSqrt2;
    }
}

// Returns B = (ber + i·bei)/E and K = (ker + i·kei)·E with E = exp(|x|/√2), and likewise for the
// derivatives. In a product such as B·K the factors cancel, so the caller needs no exponential. No
// error is reported: for x < 0 K and dK hold KELVIN_HUGE in both parts.
void KelvinScaled(double x, std::complex<double>& B, std::complex<double>& dB, std::complex<double>& K,
                  std::complex<double>& dK)
{
    const double a = std::fabs(x);
    const std::complex<double> huge(KELVIN_HUGE, KELVIN_HUGE);
    // E is never formed in this branch, so arguments beyond 1000 work too.
    if (a > 10.0) {
        const Asymptotic s = AsymptoticForms(a);
        B = s.B;
        dB = x < 0 ? -s.dB : s.dB;
        K = x < 0 ? huge : s.K;
        dK = x < 0 ? huge : s.dK;
        return;
    }
    double ber, bei, ker, kei, dber, dbei, dker, dkei;
    // Not passed on: with |x| <= 10 it could only flag a negative argument, which is handled
    // below.
    int error;
    KelvinBerBei(x, ber, bei, ker, kei, error);
    KelvinDerivatives(x, dber, dbei, dker, dkei, error);
    // At most about 1200 here, as |x| does not exceed 10.
    const double grow = std::exp(a * kInvSqrt2);
    B = std::complex<double>(ber, bei) / grow;
    dB = std::complex<double>(dber, dbei) / grow;
    if (x < 0) {
        K = dK = huge;
    } else {
        K = std::complex<double>(ker, kei) * grow;
        dK = std::complex<double>(dker, dkei) * grow;
    }
}
