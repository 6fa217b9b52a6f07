// The first root of a function met when scanning from one side, for functions that may cross zero three
// times within one step of the scan (a fold).
#pragma once

#include <functional>

// The first root of g met from u0 toward end (end above u0 when `rising`, else below), where g(u0) = g0 lies
// on the side that comes before the root: g > 0 when rising, g <= 0 when falling. In steps of `step` until
// g changes sign; g moves toward zero as the scan nears a root, except across a fold's middle root: where it
// moves away, the steps around the last sampled turn are scanned again in steps of `fine`, which finds a
// pair of roots that one step passed over (a pair closer than `fine` is not told apart). Then the step that
// changed sign in steps of `fine`, so that the bracket holds the first root rather than the three of a
// fold; then bisection and secant steps within it (the Illinois rule). Each value of g is asked for once
// or, around turns, twice: the cost is linear in the length scanned. u0 where g is not finite there; end
// where g keeps its sign. With a bound on g's slope, a step from where g lies far from zero is as long as
// |g| / slopeBound (up to eight steps): no root lies nearer.
double FirstRootFrom(const std::function<double(double)>& g, double u0, double g0, double end, double step, double fine,
                     bool rising, double slopeBound = 0);
