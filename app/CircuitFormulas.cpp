/*
 * Turns resistance and inductance matrices into loop impedance, circuit lengths and fault
 * currents, and supplies the points of the sweeps and the field profile. The functions share no
 * state. The length and current formulas do not test their inputs, so the checks, whose empty
 * string means acceptable, belong around them. With a ground conductor, SolveGroundDivision must
 * succeed first, since GroundDivisionLength reads the phasors it leaves.
 */
#include "CircuitFormulas.h"

#include "numerics/CCMatrix.h"
#include "numerics/CCVector.h"
#include "numerics/CMatrix.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

LoopImpedance ComputeLoopImpedance(const CMatrix& resistance, const CMatrix& inductance, double frequency)
{
    LoopImpedance z;
    // The second conductor carries the first one's current back, so the mutual terms are
    // subtracted from the self terms.
    z.r = resistance[0][0] + resistance[1][1] - resistance[0][1] - resistance[1][0];
    z.x = kTwoPi * frequency * (inductance[0][0] + inductance[1][1] - inductance[0][1] - inductance[1][0]);
    return z;
}

double MaximumLength(double current, double arcVoltage, double operatingVoltage, double r, double x, int bPhasor)
{
    if (!bPhasor) return (operatingVoltage - arcVoltage) / (std::hypot(r, x) * current);
    const double z2 = r * r + x * x;
    const double vr = arcVoltage * r;
    // The positive root of the quadratic in length: an arc voltage below the operating voltage
    // makes the square root exceed vr. With r 0, x 1, current 1, arc 3 and operating 5 it gives 4,
    // where the scalar form gives 2.
    return (std::sqrt(vr * vr + (operatingVoltage * operatingVoltage - arcVoltage * arcVoltage) * z2) - vr) /
           (z2 * current);
}

double FaultCurrentAtSource(double arcVoltage, double operatingVoltage, double rt, double xt, int bPhasor)
{
    // The length equation solved for the current of a circuit of length 1 with the whole impedance.
    return MaximumLength(1.0, arcVoltage, operatingVoltage, rt, xt, bPhasor);
}

CString CheckArcInputs(double arcVoltage, double operatingVoltage)
{
    // The length sweep never reads the typed arc voltage: its refusal must name the operating voltage.
    if (!(std::isfinite(operatingVoltage) && operatingVoltage > 0))
        return "Operating voltage must be greater than zero";
    if (!(std::isfinite(arcVoltage) && arcVoltage >= 0 && arcVoltage < operatingVoltage))
        return "Arc voltage must be at least 0 and below the operating voltage";
    return CString();
}

CString CheckCurrent(double current)
{
    if (!(std::isfinite(current) && current > 0)) return "Fault current must be greater than zero";
    return CString();
}

CString CheckImpedance(double magnitudeSquared)
{
    if (!(std::isfinite(magnitudeSquared) && magnitudeSquared > 0))
        return "Loop impedance is zero or invalid - no result can be computed";
    return CString();
}

const char* const kInvalidResultText = "Analysis result is not a valid number";

CString CheckResult(double value)
{
    // The finiteness test is needed beside the comparison, since an infinity from a division by
    // zero would pass as greater than zero.
    if (!(std::isfinite(value) && value > 0)) return kInvalidResultText;
    return CString();
}

void LengthSweepCurrents(double rating, double multiplier, double currents[4])
{
    const double m = std::max(2.0, multiplier);
    // 2.4999 rather than 2.5: a multiplier of exactly 5 keeps steps of the rating.
    const double step = 0.5 * rating * std::trunc(std::max(1.0, m / 2.4999));
    // A rating of 100 with multiplier 5 steps by 100 from 200 to 500; multiplier 2 steps by 50
    // from 50 to 200.
    for (int i = 0; i < 4; i++) currents[i] = rating * m - 3 * step + i * step;
}

std::vector<double> LengthSweepArcVoltages(double operatingVoltage)
{
    std::vector<double> v(20);
    const double step = operatingVoltage * 0.5 / 19;
    for (int j = 0; j < 20; j++) v[j] = j * step;
    return v;
}

std::vector<double> ImpedanceSweepCurrents(int reportKind, double start, double step)
{
    std::vector<double> v;
    if (reportKind == 1) {
        v.resize(12);
        for (int i = 0; i < 12; i++) v[i] = start + i * step;
    } else if (reportKind == 2) {
        v.resize(60);
        const double last = 11 * step + start;
        for (int i = 0; i < 60; i++) v[i] = i * last / 59;
    }
    return v;
}

void ProfileDistances(double r, double bore, double wall, double h, std::vector<double> distances[3])
{
    distances[0].resize(20);
    for (int k = 0; k < 20; k++) distances[0][k] = k * r / 19;
    distances[1].resize(30);
    for (int k = 0; k < 30; k++) distances[1][k] = r + k * (bore - r - h) / 29;
    distances[2].resize(20);
    // The wall's inner face is stored twice, at k 0 and 1, so 18 steps cover the wall's thickness.
    distances[2][0] = bore - h;
    for (int k = 1; k < 20; k++) distances[2][k] = bore - h + (k - 1) * wall / 18;
}

int SolveGroundDivision(const CMatrix& resistance, const CMatrix& inductance, double w, double current,
                        std::complex<double> x[5], CString& message)
{
    CCMatrix a;
    a.SetSize(5);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) a[i][j] = std::complex<double>(resistance[i][j], w * inductance[i][j]);
    // Rows 0 to 2 set each conductor's impedance drop equal to an unknown drop, one shared by
    // conduit and ground; row 3 makes the currents sum to zero and row 4 fixes the phase current.
    a[0][3] = -1;
    a[1][4] = -1;
    a[2][4] = -1;
    a[3][0] = a[3][1] = a[3][2] = 1;
    a[4][0] = 1;
    CCVector b(5);
    for (int i = 0; i < 5; i++) b[i] = 0;
    b[4] = current;
    // A replaced pivot leaves factors that solve nothing: the currents would be meaningless.
    if (!a.Factor() || !a.vSingularRows.empty() || !a.Substitute(b)) {
        message = "Current division failed - the circuit equations are singular";
        return 0;
    }
    for (int i = 0; i < 5; i++) {
        x[i] = b[i];
        if (!std::isfinite(x[i].real()) || !std::isfinite(x[i].imag())) {
            message = "Current division failed - the circuit equations are singular";
            return 0;
        }
    }
    return 1;
}

double GroundDivisionLength(const std::complex<double> x[5], double arcVoltage, double operatingVoltage, int bPhasor)
{
    const std::complex<double> v = x[3] - x[4];
    const double i = std::abs(x[0]);
    if (!bPhasor) return (operatingVoltage - arcVoltage) / std::abs(v);
    // For a positive current the solve leaves x[0] real, so the real and imaginary parts of the
    // voltage over it are resistance and reactance per metre.
    return MaximumLength(i, arcVoltage, operatingVoltage, v.real() / i, v.imag() / i, 1);
}
