// The impedance matrix per metre of N filaments of equal area filling a round copper conductor of 10 mm
// diameter at 60 Hz: a resistive diagonal and a logarithmic mutual reactance between every pair. The
// centroids lie on a sunflower spiral, so no two come unduly close. Shared by the dense tests and benchmark.
#pragma once

#include "numerics/Constants.h"

#include <Eigen/Dense>

#include <cmath>
#include <complex>
#include <vector>

inline Eigen::MatrixXcd FilamentImpedance(int n)
{
    const double k = 60.0 * kMu0;
    const double rc = 5e-3;
    const double area = kPi * rc * rc / n;
    const double sigma = 5.8e7;
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        const double r = rc * std::sqrt((i + 0.5) / n);
        x[i] = r * std::cos(i * golden);
        y[i] = r * std::sin(i * golden);
    }
    Eigen::MatrixXcd z(n, n);
    const double req = std::sqrt(area) / kPi;
    for (int i = 0; i < n; ++i) {
        z(i, i) = std::complex<double>(1.0 / (sigma * area), k * std::log(1.0 / (req * std::exp(-0.25))));
        for (int j = i + 1; j < n; ++j) {
            const double d = std::hypot(x[i] - x[j], y[i] - y[j]);
            z(i, j) = z(j, i) = std::complex<double>(0.0, k * std::log(1.0 / d));
        }
    }
    return z;
}
