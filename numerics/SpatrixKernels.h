// Inner loop shared by the sparse eliminations.
#pragma once

namespace spatrix {

// w[tc[t]] -= f[j] * v[tail[j] + t] for the NJ rows in their order, each element loaded and stored once.
template <int NJ>
void UpdateTail(double* w, const int* tc, int length, const double* f, const double* v, const int* tail)
{
    const double* r[NJ];
    double g[NJ];
    for (int j = 0; j < NJ; ++j) {
        r[j] = v + tail[j];
        g[j] = f[j];
    }
    for (int t = 0; t < length; ++t) {
        double x = w[tc[t]];
        for (int j = 0; j < NJ; ++j) x -= g[j] * r[j][t];
        w[tc[t]] = x;
    }
}

// The same for up to four rows.
inline void UpdateTailRows(int nj, double* w, const int* tc, int length, const double* f, const double* v,
                           const int* tail)
{
    switch (nj) {
    case 4: UpdateTail<4>(w, tc, length, f, v, tail); break;
    case 3: UpdateTail<3>(w, tc, length, f, v, tail); break;
    case 2: UpdateTail<2>(w, tc, length, f, v, tail); break;
    default: UpdateTail<1>(w, tc, length, f, v, tail); break;
    }
}

}  // namespace spatrix
