// A small sparse system built from a dense table, for the sparse-matrix tests: zeros of the table hold
// no slot; extra entries (explicit zeros, repeated positions) can be added before creation.
#pragma once

#include "numerics/Spatrix.h"

#include <cmath>
#include <vector>

struct SparseTestSystem {
    std::vector<std::vector<double>> dense;
    std::vector<CSpatrixEntry> entries;
    std::vector<CSpatrixEntry*> pointers;
    CSpatrix matrix;

    explicit SparseTestSystem(std::vector<std::vector<double>> rows, int ordering = 0, int pivoting = 0)
        : dense(std::move(rows))
    {
        for (int i = 0; i < N(); ++i)
            for (int j = 0; j < N(); ++j)
                if (dense[i][j] != 0.0) entries.emplace_back(i, j, dense[i][j]);
        matrix.iOptOrdMethod = ordering;
        matrix.iPivotMethod = pivoting;
    }
    int N() const { return static_cast<int>(dense.size()); }
    int Create()
    {
        pointers.clear();
        for (CSpatrixEntry& e : entries) pointers.push_back(&e);
        return matrix.SpatrixCreate(N(), pointers);
    }
    // Changes the value at (i, j) in place, as the engine does: through the slot of an entry there.
    void SetValue(int i, int j, double v)
    {
        for (CSpatrixEntry& e : entries)
            if (e.row == i && e.column == j) {
                matrix.InputValue(e.slot) = v;
                dense[i][j] = v;
                return;
            }
    }
    std::vector<double> Multiply(const std::vector<double>& x) const
    {
        std::vector<double> y(N(), 0.0);
        for (int i = 0; i < N(); ++i)
            for (int j = 0; j < N(); ++j) y[i] += dense[i][j] * x[j];
        return y;
    }
    double Residual(const std::vector<double>& x, const std::vector<double>& b) const
    {
        const std::vector<double> y = Multiply(x);
        double r = 0.0;
        for (int i = 0; i < N(); ++i) r = std::max(r, std::fabs(y[i] - b[i]));
        return r;
    }
};

inline std::vector<std::vector<double>> Tridiagonal(int n)
{
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        a[i][i] = 4.0;
        if (i > 0) a[i][i - 1] = a[i - 1][i] = -1.0;
    }
    return a;
}

// Full first row and column plus the diagonal.
inline std::vector<std::vector<double>> Arrow(int n)
{
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        a[i][i] = i == 0 ? double(n) : 2.0;
        a[0][i] += i > 0 ? 1.0 : 0.0;
        a[i][0] += i > 0 ? 1.0 : 0.0;
    }
    return a;
}
