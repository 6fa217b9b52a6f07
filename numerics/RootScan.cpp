#include "RootScan.h"

#include <algorithm>
#include <cmath>

double FirstRootFrom(const std::function<double(double)>& g, double u0, double g0, double end, double step, double fine,
                     bool rising, double slopeBound)
{
    constexpr double kLongest = 8;
    const double direction = rising ? 1 : -1;
    const auto before = [&](double gu) { return rising ? gu > 0 : gu <= 0; };  // not yet past the first root
    const auto beyond = [&](double u) { return rising ? u >= end : u <= end; };
    if (!std::isfinite(g0) || !before(g0)) return u0;
    double u1 = u0, g1 = g0;
    // Scans (from, to) in steps of `fine` for the first value past the root: the fine step that holds it into
    // u0, u1; where there is none, the last value scanned into *reached.
    const auto scanFinely = [&](double from, double to, double gfrom, double* reached = nullptr,
                                double* greached = nullptr) {
        double a = from, ga = gfrom;
        for (double u = from + direction * fine; rising ? u < to : u > to; u += direction * fine) {
            const double gu = g(u);
            if (!std::isfinite(gu)) return false;
            if (!before(gu)) {
                u0 = a;
                g0 = ga;
                u1 = u;
                g1 = gu;
                return true;
            }
            a = u;
            ga = gu;
        }
        if (reached) {
            *reached = a;
            *greached = ga;
        }
        return false;
    };
    // Where a fine scan would start: the value before the last one sampled while g moved toward zero (the
    // turn lies on either side of that one), or how far the fine scans since have gone.
    double from = u0, gFrom = g0;
    for (bool found = false; !found;) {
        if (beyond(u0)) return end;
        // Where g lies far from zero a root is farther than |g| / slopeBound: up to kLongest steps at once.
        const double length =
            slopeBound > 0 ? step * std::clamp(std::fabs(g0) / (slopeBound * step), 1.0, kLongest) : step;
        u1 = rising ? std::min(end, u0 + length) : std::max(end, u0 - length);
        g1 = g(u1);
        if (!std::isfinite(g1)) return u0;
        if (!before(g1)) break;
        if (rising ? g1 > g0 : g1 < g0) {
            // Away from zero: a pair of roots may lie around the turn.
            found = scanFinely(from, u1, gFrom, &from, &gFrom);
            if (found) break;
        } else {
            from = u0;
            gFrom = g0;
        }
        u0 = u1;
        g0 = g1;
    }
    // g(u0) on the near side of the root, g(u1) past it: the first sign change within, finely.
    {
        const double far = u1, gfar = g1;
        if (!scanFinely(u0, far, g0)) {
            u1 = far;
            g1 = gfar;
        }
    }
    double lo = rising ? u0 : u1, glo = rising ? g0 : g1, hi = rising ? u1 : u0, ghi = rising ? g1 : g0;
    if (ghi == 0) return hi;
    // g(lo) > 0 >= g(hi).
    int side = 0;
    for (int i = 0; i < 100 && hi - lo > 1e-12; i++) {
        const double u = (lo * ghi - hi * glo) / (ghi - glo);
        const double gu = g(u);
        if (!std::isfinite(gu)) break;
        if (gu > 0) {
            lo = u;
            glo = gu;
            if (side == 1) ghi *= 0.5;
            side = 1;
        } else {
            hi = u;
            ghi = gu;
            if (side == -1) glo *= 0.5;
            side = -1;
        }
        if (std::fabs(gu) < 1e-13) return u;
    }
    return 0.5 * (lo + hi);
}
