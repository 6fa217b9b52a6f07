#include "numerics/RootScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const double kStep = std::log(1.1), kFine = std::log(1.01);

// A cubic in u = ln p with its roots at the three p, positive below the smallest.
double Fold(double u, double a, double b, double c)
{
    return -(u - std::log(a)) * (u - std::log(b)) * (u - std::log(c));
}

}  // namespace

// Scans in steps of 10 % in p from the ends a search of a wall's profile starts at. Two of the folds put a
// pair of roots between two steps: from 2 541 down, 700 and 690 lie between 736.1 and 669.2, where g moves
// toward zero and only the step after turns away; from 100 up, 300 and 305 lie between 285.3 and 313.8.
TEST(RootScan, FirstRootMetFromEachSideThroughAFold)
{
    const struct {
        const char* name;
        std::function<double(double)> g;
        double start, end;
        bool rising;
        double root;
    } cases[] = {
        {"one root, falling", [](double u) { return std::log(600.0) - u; }, 2541.1, 50, false, 600},
        {"one root, rising", [](double u) { return std::log(600.0) - u; }, 50, 2541.1, true, 600},
        {"pair within a step, falling", [](double u) { return Fold(u, 500, 690, 700); }, 2541.1, 50, false, 700},
        {"fold, rising", [](double u) { return Fold(u, 500, 690, 700); }, 50, 2541.1, true, 500},
        {"pair within a step, rising", [](double u) { return Fold(u, 300, 305, 800); }, 100, 2541.1, true, 300},
        {"fold apart, falling", [](double u) { return Fold(u, 300, 450, 800); }, 2541.1, 50, false, 800},
    };
    for (const auto& c : cases)
        for (const double bound : {0.0, 10.0}) {
            SCOPED_TRACE(std::string(c.name) + (bound > 0 ? ", longer steps far from zero" : ""));
            const double u0 = std::log(c.start);
            const double u = FirstRootFrom(c.g, u0, c.g(u0), std::log(c.end), kStep, kFine, c.rising, bound);
            EXPECT_NEAR(std::exp(u), c.root, 1e-9 * c.root);
        }
}

// Where g keeps its sign the scan ends at `end`; where it starts past the root, at the start; where g is not
// finite, before it. And after a turn, g moving away from zero for many steps costs each step's fine scan
// once, not again from the turn at every step: below twice a fine scan of the whole way.
TEST(RootScan, EndsAndCost)
{
    const auto never = [](double) { return -1.0; };
    EXPECT_EQ(FirstRootFrom(never, 5, -1, 1, kStep, kFine, false), 1);
    EXPECT_EQ(FirstRootFrom(never, 1, -1, 5, kStep, kFine, true), 1);
    const auto broken = [](double u) { return u < 3 ? NAN : -1.0; };
    const double stopped = FirstRootFrom(broken, 5, -1, 1, kStep, kFine, false);
    EXPECT_GE(stopped, 3);
    EXPECT_LT(stopped, 3 + kStep);

    int calls = 0;
    // Toward zero for two steps, then away for the rest of 60 steps, the root at their end.
    const double start = 10, turn = start - 2 * kStep, root = start - 60 * kStep + 0.3 * kStep;
    const auto away = [&](double u) {
        calls++;
        return u > turn ? -0.1 - (u - turn) : u > root ? -0.1 - 1e-3 * (turn - u) : 1.0;
    };
    const double found = FirstRootFrom(away, start, away(start), start - 80 * kStep, kStep, kFine, false);
    EXPECT_NEAR(found, root, 1e-9);
    EXPECT_LT(calls, 2 * 80 * kStep / kFine) << calls;

    // With a bound on the slope, steps from far from zero are longer: the root at 100 from 2 541 in p for
    // ln 100 - u (slope 1) in fewer values of g than steps of 10 % take to reach it, the same root.
    const auto line = [&](double u) {
        calls++;
        return std::log(100.0) - u;
    };
    int fixed = 0;
    for (const double bound : {0.0, 2.0}) {
        calls = 0;
        const double u0 = std::log(2541.1);
        EXPECT_NEAR(std::exp(FirstRootFrom(line, u0, line(u0), std::log(5.0), kStep, kFine, false, bound)), 100, 1e-9);
        if (bound == 0) fixed = calls;
    }
    EXPECT_GT(fixed, std::log(2541.1 / 100) / kStep);
    EXPECT_LT(calls, fixed / 2) << fixed;
}
