#include "numerics/KelvinFunctions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;

// Rows of numbers of a CSV reference table written by data/kelvin_reference.py; the header is skipped.
std::vector<std::vector<double>> ReadTable(const char* name)
{
    const std::string path = std::string(ORVA_SOURCE_DIR) + "/tests/numerics/data/" + name;
    std::vector<std::vector<double>> rows;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return rows;
    char line[2048];
    bool header = true;
    while (std::fgets(line, sizeof line, f)) {
        if (header) {
            header = false;
            continue;
        }
        std::vector<double> row;
        for (char* field = std::strtok(line, ",\n"); field; field = std::strtok(nullptr, ",\n"))
            row.push_back(std::strtod(field, nullptr));
        rows.push_back(row);
    }
    std::fclose(f);
    return rows;
}

// Accuracy of the approximations, measured against 40-digit values as the error of each value relative to
// the modulus of its complex pair (|ber + i bei| and so on; the pairs have no zeros): the polynomial branch
// is worst for ker near 10 (2e-8), the asymptotic branch is worst just above 10 (7e-7) and improves fast.
double Tolerance(double x)
{
    x = std::fabs(x);
    if (x <= 10) return 5e-8;
    if (x <= 12) return 1.5e-6;
    if (x <= 20) return 1e-7;
    return 1e-9;
}

struct Values {
    double v[12];
    int error[3];
};

Values Evaluate(double x)
{
    Values r;
    KelvinBerBei(x, r.v[0], r.v[1], r.v[2], r.v[3], r.error[0]);
    KelvinDerivatives(x, r.v[4], r.v[5], r.v[6], r.v[7], r.error[1]);
    KelvinOrder1(x, r.v[8], r.v[9], r.v[10], r.v[11], r.error[2]);
    return r;
}

const char* const kNames[12] = {"ber",  "bei",  "ker",  "kei",  "ber'", "bei'",
                                "ker'", "kei'", "ber1", "bei1", "ker1", "kei1"};

}  // namespace

TEST(KelvinFunctions, MatchReferenceValuesOnEveryBranch)
{
    const auto rows = ReadTable("kelvin_reference.csv");
    ASSERT_GE(rows.size(), 30u);
    for (const auto& ref : rows) {
        ASSERT_EQ(ref.size(), 13u);
        const double x = ref[0];
        const Values got = Evaluate(x);
        for (int e = 0; e < 3; ++e) EXPECT_EQ(got.error[e], KELVIN_OK) << "x = " << x;
        for (int pair = 0; pair < 6; ++pair) {
            const double scale = std::hypot(ref[1 + 2 * pair], ref[2 + 2 * pair]);
            for (int k = 2 * pair; k < 2 * pair + 2; ++k)
                EXPECT_NEAR(got.v[k], ref[1 + k], Tolerance(x) * scale) << kNames[k] << "(" << x << ")";
        }
    }
}

TEST(KelvinFunctions, ScaledFormsMatchReferenceValuesBeyondTheRange)
{
    const auto rows = ReadTable("kelvin_scaled_reference.csv");
    ASSERT_GE(rows.size(), 10u);
    for (const auto& ref : rows) {
        ASSERT_EQ(ref.size(), 9u);
        const double x = ref[0];
        cplx got[4];
        KelvinScaled(x, got[0], got[1], got[2], got[3]);
        for (int k = 0; k < 4; ++k) {
            const cplx want(ref[1 + 2 * k], ref[2 + 2 * k]);
            EXPECT_LE(std::abs(got[k] - want), Tolerance(x) * std::abs(want)) << "function " << k << " at " << x;
        }
    }
}

// Values of the worked examples, to the digits given there.
TEST(KelvinFunctions, ReproduceWorkedValues)
{
    struct Case {
        double x;
        int function;  // 0 ber/bei/ker/kei, 1 derivatives, 2 order 1
        int count;     // how many of the four outputs are given
        double expected[4];
        double tolerance;
    };
    const Case cases[] = {
        {2, 0, 4, {0.751734182, 0.972291627, -0.041664514, -0.202400068}, 1e-9},
        {12, 0, 2, {-128.51, 546.95}, 0.01},
        {2, 1, 4, {-0.493067125, 0.917013613, -0.106600966, 0.219807910}, 1e-9},
        {2, 2, 2, {-0.997077652, 0.299775437}, 1e-9},
    };
    for (const Case& c : cases) {
        const Values got = Evaluate(c.x);
        for (int k = 0; k < c.count; ++k)
            EXPECT_NEAR(got.v[4 * c.function + k], c.expected[k], c.tolerance) << kNames[4 * c.function + k];
    }
}

TEST(KelvinFunctions, SpecialArgumentsGiveFixedValuesAndErrorCodes)
{
    const double H = KELVIN_HUGE;
    const double pi4 = 0.7853981633974485;
    struct Case {
        double x;
        double expected[12];
        int error[3];
    };
    const Case cases[] = {
        {0.0, {1, 0, H, -pi4, 0, 0, -H, 0, 0, 0, -H, -H}, {0, 0, 0}},
        {-0.0, {1, 0, H, -pi4, 0, 0, -H, 0, 0, 0, -H, -H}, {0, 0, 0}},
        {1000.5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {129, 129, 129}},
        {-1000.5, {0, 0, H, H, 0, 0, H, H, 0, 0, H, H}, {129, 129, 129}},
    };
    for (const Case& c : cases) {
        const Values got = Evaluate(c.x);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(got.v[k], c.expected[k]) << kNames[k] << "(" << c.x << ")";
        for (int e = 0; e < 3; ++e) EXPECT_EQ(got.error[e], c.error[e]) << "x = " << c.x;
    }
    // HUGE is finite, so that 0·HUGE = 0 and HUGE cancels in ratios; the scaled forms keep it at 0.
    EXPECT_TRUE(std::isfinite(H));
    EXPECT_NEAR(H, 7.23700557733226e75, 1e62);
    cplx B, dB, K, dK;
    KelvinScaled(0.0, B, dB, K, dK);
    EXPECT_EQ(B, cplx(1, 0));
    EXPECT_EQ(dB, cplx(0, 0));
    EXPECT_EQ(K, cplx(H, -pi4));
    EXPECT_EQ(dK, cplx(-H, 0));
}

TEST(KelvinFunctions, NegativeArgumentsKeepParityAndMarkTheKerTypeUndefined)
{
    for (double x : {0.3, 2.0, 9.99, 10.0, 10.5, 12.0, 500.0, 1000.0}) {
        const Values pos = Evaluate(x);
        const Values neg = Evaluate(-x);
        // ber, bei even; their derivatives and the order-1 functions odd.
        const double sign[12] = {1, 1, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0};
        for (int k = 0; k < 12; ++k) {
            if (sign[k] != 0)
                EXPECT_EQ(neg.v[k], sign[k] * pos.v[k]) << kNames[k] << "(" << -x << ")";
            else
                EXPECT_EQ(neg.v[k], KELVIN_HUGE) << kNames[k] << "(" << -x << ")";
        }
        for (int e = 0; e < 3; ++e) EXPECT_EQ(neg.error[e], KELVIN_NEGATIVE_ARGUMENT) << "x = " << -x;
    }
}

TEST(KelvinFunctions, BranchesAgreeAtTheSwitchTo10)
{
    const Values poly = Evaluate(10.0);
    const Values asym = Evaluate(std::nextafter(10.0, 11.0));
    for (int pair = 0; pair < 6; ++pair) {
        const double scale = std::hypot(poly.v[2 * pair], poly.v[2 * pair + 1]);
        for (int k = 2 * pair; k < 2 * pair + 2; ++k) EXPECT_NEAR(asym.v[k], poly.v[k], 1.5e-6 * scale) << kNames[k];
    }
}

TEST(KelvinFunctions, LastArgumentsInRangeRaiseNoOverflow)
{
    // The ker type is about 1e-309 here: it must come out as a small finite value of the right sign, not as
    // an overflow of the exponential factor turned into zero (which would trap with exceptions enabled).
    std::feclearexcept(FE_ALL_EXCEPT);
    for (double x : {997.6, 999.0, 1000.0, -1000.0}) Evaluate(x);
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
    const Values got = Evaluate(1000.0);
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(std::isfinite(got.v[k])) << kNames[k];
    EXPECT_LT(got.v[2], 0);
    EXPECT_GT(got.v[3], 0);
    EXPECT_NE(got.v[6], 0);
}

// The Wronskian of I0 and K0 of x·e^(iπ/4): B·K' - B'·K = -1/x, with B = ber + i bei, K = ker + i kei.
// It ties the ber type to the ker type and the functions to their derivatives on both branches.
TEST(KelvinFunctions, SatisfyTheWronskian)
{
    for (double x : {1e-3, 0.5, 2.0, 7.0, 10.0, 10.5, 12.0, 30.0, 300.0, 1000.0}) {
        const Values v = Evaluate(x);
        const cplx B(v.v[0], v.v[1]), K(v.v[2], v.v[3]), dB(v.v[4], v.v[5]), dK(v.v[6], v.v[7]);
        const cplx w = B * dK - dB * K;
        EXPECT_LE(std::abs(w + 1.0 / x), 4 * Tolerance(x) * std::abs(B) * std::abs(dK)) << "x = " << x;
    }
    for (double x : {0.5, 10.5, 999.0, 1000.5, 1e4, 1e7}) {
        cplx B, dB, K, dK;
        KelvinScaled(x, B, dB, K, dK);
        const cplx w = B * dK - dB * K;
        EXPECT_LE(std::abs(w + 1.0 / x), 4 * Tolerance(x) * std::abs(B) * std::abs(dK)) << "scaled, x = " << x;
    }
}
