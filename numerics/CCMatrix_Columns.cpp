// One column of the inverse at a time, from the unpivoted factors (L with its diagonal, U with a unit one).
#include "CCMatrix.h"

void InvertColumnComplex(const std::complex<double>* const* a, int i, std::complex<double>* x, int n)
{
    // L y = e_i: the elements before i stay 0.
    x[i] = 1.0 / a[i][i];
    for (int r = i + 1; r < n; ++r) {
        std::complex<double> s = 0;
        for (int k = i; k < r; ++k) s += a[r][k] * x[k];
        x[r] = -s / a[r][r];
    }
    // U x = y.
    for (int r = n - 2; r >= 0; --r)
        for (int k = r + 1; k < n; ++k) x[r] -= a[r][k] * x[k];
}
