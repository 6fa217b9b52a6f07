// The circuit arithmetic of the analysis modes, free of the engine: loop impedance of two conductors,
// the longest circuit (or largest fault current) that keeps a given voltage across the arc, the current
// and arc-voltage series of the sweeps, the sample distances of the field profile and the current
// division of a conduit with a supplementary ground conductor.
#pragma once

#include "platform/CString.h"

#include <complex>
#include <vector>

class CMatrix;

// Loop of the first two listed components, per metre: R = R00 + R11 - R01 - R10, X = w (L00 + L11 - L01 - L10).
struct LoopImpedance {
    double r = 0;
    double x = 0;
    double MagnitudeSquared() const { return r * r + x * x; }
};
LoopImpedance ComputeLoopImpedance(const CMatrix& resistance, const CMatrix& inductance, double frequency);

// Longest circuit (metres) for a current I with per-metre R and X: with the arc voltage in phase with the
// current (phasor), l solves Vop² = (I R l + Varc)² + (I X l)²; otherwise l = (Vop - Varc) / (|Z| I).
double MaximumLength(double current, double arcVoltage, double operatingVoltage, double r, double x, int bPhasor);
// Fault current of a whole circuit of resistance Rt and reactance Xt (ohms), by the same two forms.
double FaultCurrentAtSource(double arcVoltage, double operatingVoltage, double rt, double xt, int bPhasor);

// Why the inputs of a length or fault current have no answer; empty when they have one. A current (when
// given, > 0 required), an operating voltage > 0 and an arc voltage in [0, Vop).
CString CheckArcInputs(double arcVoltage, double operatingVoltage);
CString CheckCurrent(double current);
// Why a computed length or current is not a result: zero impedance, or not a finite positive number.
extern const char* const kInvalidResultText;
CString CheckImpedance(double magnitudeSquared);
CString CheckResult(double value);

// The four currents of the length sweep: the largest is rating x max(2, multiplier).
void LengthSweepCurrents(double rating, double multiplier, double currents[4]);
// The 20 arc voltages of the length sweep, 0 to Vop / 2.
std::vector<double> LengthSweepArcVoltages(double operatingVoltage);
// The currents of the impedance sweep: 12 from start by step for a table (kind 1), 60 from 0 to
// start + 11 step for a plot (kind 2); empty for any other kind.
std::vector<double> ImpedanceSweepCurrents(int reportKind, double start, double step);

// Distances from the phase conductor's centre of the three profile regions (20, 30 and 20 points) for a
// conductor of radius r offset by h from the centre of a conduit of bore Rc and wall t.
void ProfileDistances(double r, double bore, double wall, double h, std::vector<double> distances[3]);

// The current division of a phase conductor (0), conduit (1) and ground conductor (2) tied together at
// both ends: x0..x2 the phasor currents, x3 the drop per metre along the phase conductor, x4 the common
// drop along the two returns. 0 with a message when the circuit equations are singular.
int SolveGroundDivision(const CMatrix& resistance, const CMatrix& inductance, double w, double current,
                        std::complex<double> x[5], CString& message);
// Longest circuit of that division: the loop voltage x3 - x4 per metre against the phase current |x0|.
double GroundDivisionLength(const std::complex<double> x[5], double arcVoltage, double operatingVoltage, int bPhasor);
