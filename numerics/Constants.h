// The mathematical and physical constants of the whole program, each written once at full double precision.
#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;      // exact: a power of two only moves the exponent
constexpr double kQuarterPi = kPi / 4;  // exact likewise
// The peak of a sinusoid of unit RMS value, sqrt 2: the fields are solved at the peak of an RMS current.
constexpr double kRmsToPeak = 1.4142135623730951;

constexpr double kMu0 = 1.2566370614359173e-6;   // H/m, permeability of free space, 4e-7 pi
constexpr double kEps0 = 8.854185336732027e-12;  // F/m, permittivity of free space

constexpr double kAbsoluteZeroCelsius = -273.15;  // deg C: no temperature lies below it
