#include "numerics/SkinEffect.h"

#include "numerics/Constants.h"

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

struct Material {
    double sigma, mur;
};
constexpr Material kCopper{5.8e7, 1};
constexpr Material kAluminium{3.5e7, 1};
constexpr Material kSteel{5e6, 300};

// The frequency at which k·r = x.
double FrequencyFor(double x, double r, Material m) { return x * x / (2 * kPi * kMu0 * m.mur * m.sigma * r * r); }

double TubeRdc(double rIn, double rOut, double sigma) { return 1 / (kPi * (rOut * rOut - rIn * rIn) * sigma); }

cplx TubeZ(double f, double rIn, double rOut, Material m)
{
    cplx z;
    TubeInternalImpedance(f, rIn, rOut, m.sigma, m.mur, z);
    return z;
}

cplx TwoLayer(double f, double a, double b, Material core, Material layer)
{
    cplx z;
    TwoLayerInternalImpedance(f, a, b, core.sigma, layer.sigma, core.mur, layer.mur, z);
    return z;
}

struct Reference {
    std::string function;
    double arg[7];
    cplx expected;
    double tolerance;
};

// Rows of data/skin_effect_reference.csv, written by data/skin_effect_reference.py.
std::vector<Reference> ReadReferences()
{
    const std::string path = std::string(ORVA_SOURCE_DIR) + "/tests/numerics/data/skin_effect_reference.csv";
    std::vector<Reference> rows;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return rows;
    char line[1024];
    std::fgets(line, sizeof line, f);  // header
    while (std::fgets(line, sizeof line, f)) {
        Reference r;
        r.function = std::strtok(line, ",");
        double v[10];
        for (double& x : v) {
            const char* field = std::strtok(nullptr, ",\n");
            x = field ? std::strtod(field, nullptr) : NAN;
        }
        std::copy(v, v + 7, r.arg);
        r.expected = cplx(v[7], v[8]);
        r.tolerance = v[9];
        rows.push_back(r);
    }
    std::fclose(f);
    return rows;
}

cplx Evaluate(const Reference& r)
{
    const double* a = r.arg;
    if (r.function == "SolidCurrentDensityAt") return SolidCurrentDensityAt(a[0], a[1], a[2], a[3], a[4]);
    if (r.function == "TubeCurrentDensityAt") return TubeCurrentDensityAt(a[0], a[1], a[2], a[3], a[4], a[5]);
    if (r.function == "SolidResistanceRatio") return SolidResistanceRatio(a[0], a[1], a[2], a[3]);
    if (r.function == "TubeResistanceRatio") return TubeResistanceRatio(a[0], a[1], a[2], a[3], a[4]);
    if (r.function == "TubeReturnResistanceRatio")
        return TubeReturnResistanceRatio(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    cplx z(NAN, NAN);
    if (r.function == "TubeInternalImpedance")
        TubeInternalImpedance(a[0], a[1], a[2], a[3], a[4], z);
    else if (r.function == "TwoLayerInternalImpedance")
        TwoLayerInternalImpedance(a[0], a[1], a[2], a[3], a[4], a[5], a[6], z);
    return z;
}

}  // namespace

// Every function on every branch against the closed forms in Bessel functions of complex argument, each row
// with the accuracy of the approximation it exercises (rows at f = 0 are exact).
TEST(SkinEffect, MatchReferenceValuesOnEveryBranch)
{
    const auto rows = ReadReferences();
    ASSERT_GE(rows.size(), 100u);
    for (const Reference& r : rows) {
        const cplx got = Evaluate(r);
        const double error = std::abs(got - r.expected) / std::abs(r.expected);
        EXPECT_LE(error, r.tolerance) << r.function << "(" << r.arg[0] << ", " << r.arg[1] << ", " << r.arg[2] << ", "
                                      << r.arg[3] << ", " << r.arg[4] << ", " << r.arg[5] << ", " << r.arg[6]
                                      << ") = " << got << ", expected " << r.expected;
    }
}

// Values of the worked examples, to the digits given there.
TEST(SkinEffect, ReproduceWorkedValues)
{
    EXPECT_NEAR(SolidResistanceRatio(60, 5e-3, kCopper.sigma, kCopper.mur), 1.00245, 1e-5);
    EXPECT_NEAR(SolidCurrentDensityAt(5e-3, 3e-3, 60, kCopper.mur, kCopper.sigma), 0.99365, 1e-5);
    EXPECT_NEAR(TubeResistanceRatio(60, 25e-3, 27e-3, kSteel.sigma, kSteel.mur), 1.16041, 1e-5);

    struct Case {
        double f, rIn, rOut;
        Material m;
        cplx expected;
    };
    const Case tubes[] = {
        {60, 25e-3, 27e-3, kSteel, {7.1033e-4, 5.3173e-4}},
        {600, 25e-3, 27e-3, {5e7, 3000}, {2.22441e-3, 2.22331e-3}},  // surface layer
    };
    for (const Case& c : tubes) {
        const cplx z = TubeZ(c.f, c.rIn, c.rOut, c.m);
        EXPECT_NEAR(z.real(), c.expected.real(), 1e-4 * std::abs(c.expected)) << c.f;
        EXPECT_NEAR(z.imag(), c.expected.imag(), 1e-4 * std::abs(c.expected)) << c.f;
    }

    const cplx z = TwoLayer(60, 2e-3, 4e-3, kAluminium, kCopper);
    EXPECT_NEAR(z.real(), 1.000553, 1e-6);
    EXPECT_NEAR(z.imag(), 0.042086, 1e-6);
}

TEST(SkinEffect, BranchesAgreeAtTheirSwitches)
{
    // Resistance ratios switch to the surface layer at k·r_out = 300.
    const double r = 10e-3;
    const double f300 = FrequencyFor(300, r, kCopper);
    const double below = SolidResistanceRatio(f300 * (1 - 1e-12), r, kCopper.sigma, 1);
    const double at = SolidResistanceRatio(f300 * (1 + 1e-12), r, kCopper.sigma, 1);
    EXPECT_NEAR(below, 106.316, 1e-3);
    EXPECT_NEAR(at, 106.316, 1e-3);
    EXPECT_NEAR(below, at, 2e-6 * at);

    struct Wall {
        double rIn, rOut;
    };
    for (const Wall t : {Wall{10e-3, 27e-3}, Wall{25e-3, 27e-3}}) {
        const double f = FrequencyFor(300, t.rOut, kSteel);
        const double lo = TubeResistanceRatio(f * (1 - 1e-12), t.rIn, t.rOut, kSteel.sigma, kSteel.mur);
        const double hi = TubeResistanceRatio(f * (1 + 1e-12), t.rIn, t.rOut, kSteel.sigma, kSteel.mur);
        EXPECT_NEAR(lo, hi, 2e-6 * hi) << t.rIn;
    }

    // The impedance switches to the surface layer above k·r_out = 500, good there to about 1e-3.
    for (const Wall t : {Wall{0, 10e-3}, Wall{10e-3, 27e-3}}) {
        const double f = FrequencyFor(500, t.rOut, kSteel);
        const cplx lo = TubeZ(f * (1 - 1e-12), t.rIn, t.rOut, kSteel);
        const cplx hi = TubeZ(f * (1 + 1e-12), t.rIn, t.rOut, kSteel);
        EXPECT_LE(std::abs(hi - lo), 2e-3 * std::abs(lo)) << t.rIn;
    }
}

TEST(SkinEffect, DirectCurrentLimits)
{
    for (double f : {0.0, -60.0}) {
        EXPECT_EQ(SolidResistanceRatio(f, 5e-3, kCopper.sigma, 1), 1.0);
        EXPECT_EQ(TubeResistanceRatio(f, 25e-3, 27e-3, kSteel.sigma, kSteel.mur), 1.0);
        EXPECT_EQ(TubeZ(f, 25e-3, 27e-3, kSteel), cplx(TubeRdc(25e-3, 27e-3, kSteel.sigma), 0));
        EXPECT_EQ(TubeZ(f, 0, 5e-3, kCopper), cplx(TubeRdc(0, 5e-3, kCopper.sigma), 0));
        EXPECT_EQ(TwoLayer(f, 2e-3, 4e-3, kAluminium, kCopper), cplx(1, 0));
        EXPECT_EQ(SolidCurrentDensityAt(5e-3, 1e-3, f, 1, kCopper.sigma), 1.0);
        EXPECT_EQ(TubeCurrentDensityAt(25e-3, 27e-3, 26e-3, f, kSteel.mur, kSteel.sigma), 1.0);
    }
    // Small frequencies approach those values, down to the smallest double (1 mHz is in the reference table).
    for (double f : {1e-12, 1e-100, 1e-300, 4.9e-324}) {
        const double rdc = TubeRdc(25e-3, 27e-3, kSteel.sigma);
        EXPECT_NEAR(SolidResistanceRatio(f, 5e-3, kCopper.sigma, 1), 1.0, 1e-10) << f;
        EXPECT_NEAR(TubeResistanceRatio(f, 25e-3, 27e-3, kSteel.sigma, kSteel.mur), 1.0, 1e-8) << f;
        EXPECT_LE(std::abs(TubeZ(f, 25e-3, 27e-3, kSteel) - rdc), 1e-8 * rdc) << f;
        EXPECT_LE(std::abs(TubeZ(f, 0, 5e-3, kCopper) / TubeRdc(0, 5e-3, kCopper.sigma) - 1.0), 1e-10) << f;
        EXPECT_LE(std::abs(TwoLayer(f, 2e-3, 4e-3, kAluminium, kCopper) - 1.0), 1e-10) << f;
        EXPECT_LE(std::abs(TwoLayer(f, 2e-3, 2.2e-3, kSteel, kCopper) - 1.0), 1e-10) << f;
        EXPECT_NEAR(SolidCurrentDensityAt(5e-3, 1e-3, f, 1, kCopper.sigma), 1.0, 1e-10) << f;
        EXPECT_NEAR(TubeCurrentDensityAt(25e-3, 27e-3, 26e-3, f, kSteel.mur, kSteel.sigma), 1.0, 1e-8) << f;
    }
}

// From direct current to far beyond the Kelvin range, every impedance and profile is finite, and the
// resistance grows with frequency.
TEST(SkinEffect, FiniteAtEveryFrequency)
{
    struct TwoLayerCase {
        double a, b;
        Material core, layer;
    };
    const TwoLayerCase layers[] = {
        {2e-3, 4e-3, kAluminium, kCopper},
        {2e-3, 2.2e-3, kSteel, kCopper},
        {3e-3, 4e-3, kCopper, kSteel},
        {1e-3, 20e-3, kCopper, kAluminium},
    };
    struct TubeCase {
        double rIn, rOut;
        Material m;
    };
    const TubeCase tubes[] = {
        {0, 10e-3, kCopper}, {0, 30e-3, kSteel}, {25e-3, 27e-3, kSteel}, {9.99e-3, 10e-3, kCopper}};

    double lastLayer[4] = {}, lastTube[4] = {};
    std::feclearexcept(FE_ALL_EXCEPT);
    for (double f = 1e-6; f < 1e13; f *= 1.25) {
        for (int i = 0; i < 4; ++i) {
            const TwoLayerCase& c = layers[i];
            const cplx z = TwoLayer(f, c.a, c.b, c.core, c.layer);
            ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag())) << "two-layer " << i << " at " << f;
            EXPECT_GT(z.imag(), 0) << "two-layer " << i << " at " << f;
            EXPECT_GE(z.real(), lastLayer[i] * (1 - 1e-9)) << "two-layer " << i << " at " << f;
            lastLayer[i] = z.real();
        }
        for (int i = 0; i < 4; ++i) {
            const TubeCase& t = tubes[i];
            const cplx z = TubeZ(f, t.rIn, t.rOut, t.m);
            ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag())) << "tube " << i << " at " << f;
            // Less the accuracy of the surface layer where it takes over at k·r_out = 500.
            EXPECT_GE(z.real(), lastTube[i] * (1 - 2e-3)) << "tube " << i << " at " << f;
            lastTube[i] = z.real();
            const double mid = (t.rIn + t.rOut) / 2;
            EXPECT_TRUE(std::isfinite(SolidCurrentDensityAt(t.rOut, mid, f, t.m.mur, t.m.sigma))) << f;
            EXPECT_TRUE(std::isfinite(TubeCurrentDensityAt(t.rIn, t.rOut, mid, f, t.m.mur, t.m.sigma))) << f;
        }
    }
    // Not even on the way: no overflow or invalid operation was raised.
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
}

TEST(SkinEffect, TubeOfInnerRadiusZeroIsTheSolidConductor)
{
    // (m/(2π·r·σ))·I0/I1 through K'(0) = -HUGE: |D| passes 1e154 from k·r of about 260.
    const double r = 10e-3;
    for (double x : {0.5, 5.0, 10.0, 10.5, 100.0, 260.0, 299.0, 400.0, 500.0}) {
        const double f = FrequencyFor(x, r, kCopper);
        const cplx z = TubeZ(f, 0, r, kCopper);
        const cplx solid = TwoLayer(f, r / 2, r, kCopper, kCopper) * TubeRdc(0, r, kCopper.sigma);
        EXPECT_LE(std::abs(z - solid), 1e-9 * std::abs(solid)) << "x = " << x;
        if (x < 300) {
            const double ratio = z.real() / TubeRdc(0, r, kCopper.sigma);
            EXPECT_NEAR(ratio, SolidResistanceRatio(f, r, kCopper.sigma, 1), 1e-10 * ratio) << "x = " << x;
        }
    }
}

TEST(SkinEffect, ImpedanceAndResistanceRatioAgreeBelow300)
{
    struct Case {
        double rIn, rOut;
        Material m;
        double f;
    };
    const Case cases[] = {
        {25e-3, 27e-3, kSteel, 60},  {25e-3, 27e-3, kSteel, 1e3},    {8e-3, 12e-3, kCopper, 1e3},
        {8e-3, 12e-3, kCopper, 1e5}, {1e-3, 12e-3, kAluminium, 1e4},
    };
    for (const Case& c : cases) {
        const double ratio = TubeResistanceRatio(c.f, c.rIn, c.rOut, c.m.sigma, c.m.mur);
        const cplx z = TubeZ(c.f, c.rIn, c.rOut, c.m);
        EXPECT_NEAR(z.real() / TubeRdc(c.rIn, c.rOut, c.m.sigma), ratio, 1e-12 * ratio) << c.rIn << " " << c.f;
        EXPECT_GT(ratio, 1.0);
    }
}

TEST(SkinEffect, TwoLayerConductorReducesToOneMaterial)
{
    struct Case {
        double f;
        Material m;
    };
    const double a = 2e-3, b = 4e-3;
    for (const Case c : {Case{60, kCopper}, Case{1e4, kCopper}, Case{60, kSteel}, Case{5e5, kAluminium}}) {
        const cplx solidOuter = TubeZ(c.f, 0, b, c.m) / TubeRdc(0, b, c.m.sigma);
        const cplx solidCore = TubeZ(c.f, 0, a, c.m) / TubeRdc(0, a, c.m.sigma);
        // One material in both: the solid conductor of radius b.
        EXPECT_LE(std::abs(TwoLayer(c.f, a, b, c.m, c.m) - solidOuter), 1e-9 * std::abs(solidOuter)) << c.f;
        // No core, or no layer, whatever the other material is.
        EXPECT_LE(std::abs(TwoLayer(c.f, 0, b, kSteel, c.m) - solidOuter), 1e-9 * std::abs(solidOuter)) << c.f;
        EXPECT_LE(std::abs(TwoLayer(c.f, a, a, c.m, kSteel) - solidCore), 1e-9 * std::abs(solidCore)) << c.f;
    }
    // A core that does not conduct leaves the layer as a tube.
    const double f = 1e4;
    const cplx tube = TubeZ(f, a, b, kCopper) / TubeRdc(a, b, kCopper.sigma);
    EXPECT_LE(std::abs(TwoLayer(f, a, b, {0, 1}, kCopper) - tube), 1e-9 * std::abs(tube));
}

TEST(SkinEffect, CurrentDensityProfiles)
{
    // Unity at the reference radius, whatever the branch.
    for (double f : {60.0, 1e5, 1e9}) {
        EXPECT_NEAR(SolidCurrentDensityAt(5e-3, 5e-3, f, 1, kCopper.sigma), 1.0, 1e-15) << f;
        EXPECT_NEAR(TubeCurrentDensityAt(25e-3, 27e-3, 27e-3, f, kSteel.mur, kSteel.sigma), 1.0, 1e-15) << f;
        EXPECT_NEAR(TubeCurrentDensityAt(27e-3, 25e-3, 25e-3, f, kSteel.mur, kSteel.sigma), 1.0, 1e-15) << f;
        // A tube of bore 0 carries the profile of the solid conductor.
        EXPECT_NEAR(TubeCurrentDensityAt(0, 5e-3, 3e-3, f, 1, kCopper.sigma),
                    SolidCurrentDensityAt(5e-3, 3e-3, f, 1, kCopper.sigma),
                    1e-12 * SolidCurrentDensityAt(5e-3, 3e-3, f, 1, kCopper.sigma))
            << f;
    }
    // The density falls away from the surface the current returns past, into the depth of the wall.
    double last = 2;
    for (double r = 27e-3; r >= 25e-3; r -= 0.25e-3) {
        const double j = TubeCurrentDensityAt(25e-3, 27e-3, r, 60, kSteel.mur, kSteel.sigma);
        EXPECT_LT(j, last) << r;
        last = j;
    }
    last = 2;
    for (double r = 25e-3; r <= 27e-3; r += 0.25e-3) {
        const double j = TubeCurrentDensityAt(27e-3, 25e-3, r, 60, kSteel.mur, kSteel.sigma);
        EXPECT_LT(j, last) << r;
        last = j;
    }
}

// The wall ratio by the share of the current returning through the bore: 1 at direct current, the tube's
// own ratio when all of it returns outside, and the skin-depth values of the surface it crowds to at high
// frequency, with their curvature terms; finite throughout and never below 1, the loss of a uniform current.
TEST(SkinEffect, ReturnResistanceRatioLimits)
{
    const double rIn = 25e-3, rOut = 27e-3;
    const Material m = kSteel;
    struct Share {
        double outside, inside;
    };
    const Share shares[] = {{0, 1}, {1, 0}, {0.5, 0.5}, {0.1, 0.9}};
    for (const Share w : shares) {
        for (double f : {0.0, -60.0})
            EXPECT_EQ(TubeReturnResistanceRatio(f, rIn, rOut, m.sigma, m.mur, w.outside, w.inside), 1.0);
        for (double f : {1e-12, 1e-100, 1e-300, 4.9e-324})
            EXPECT_NEAR(TubeReturnResistanceRatio(f, rIn, rOut, m.sigma, m.mur, w.outside, w.inside), 1.0, 1e-10) << f;
    }

    // All of it returning outside: TubeResistanceRatio wherever that takes its Bessel form.
    struct Tube {
        double rIn, rOut, f;
        Material m;
    };
    const Tube tubes[] = {{25e-3, 27e-3, 60, kSteel},
                          {25e-3, 27e-3, 5e3, kSteel},
                          {10e-3, 27e-3, 60, kSteel},
                          {8e-3, 12e-3, 1e3, kCopper},
                          {8e-3, 12e-3, 1e5, kCopper},
                          {1e-3, 12e-3, 1e4, kAluminium},
                          {26.25e-3, 27.9e-3, 60, {5.8e6, 1000}}};
    for (const Tube& t : tubes) {
        const double ratio = TubeResistanceRatio(t.f, t.rIn, t.rOut, t.m.sigma, t.m.mur);
        EXPECT_NEAR(TubeReturnResistanceRatio(t.f, t.rIn, t.rOut, t.m.sigma, t.m.mur, 1, 0), ratio, 1e-12 * ratio)
            << t.rIn << " " << t.f;
        // Scaling both weights changes nothing.
        EXPECT_NEAR(TubeReturnResistanceRatio(t.f, t.rIn, t.rOut, t.m.sigma, t.m.mur, 0.25, 0.5),
                    TubeReturnResistanceRatio(t.f, t.rIn, t.rOut, t.m.sigma, t.m.mur, 1, 2), 1e-12 * ratio);
    }

    // Without a bore the current can only crowd outwards: the solid conductor.
    for (double f : {60.0, 1e4, 1e8})
        EXPECT_EQ(TubeReturnResistanceRatio(f, 0, 5e-3, kCopper.sigma, 1, 0, 1),
                  TubeResistanceRatio(f, 0, 5e-3, kCopper.sigma, 1))
            << f;

    // High frequency: (rOut² - rIn²) / (2 r δ) at the bore (r = rIn) or at the outer surface (r = rOut),
    // less or more by the curvature term δ / 2r; the rest is of order (δ/r)².
    double last[2] = {};
    for (double f = 1e4; f <= 1e13; f *= 10) {
        const double delta = std::sqrt(2 / (2 * kPi * f * kMu0 * m.mur * m.sigma));
        const double area = rOut * rOut - rIn * rIn;
        const double bore = area / (2 * rIn * delta) * (1 - delta / (2 * rIn));
        const double outer = area / (2 * rOut * delta) * (1 + delta / (2 * rOut));
        const double in = TubeReturnResistanceRatio(f, rIn, rOut, m.sigma, m.mur, 0, 1);
        const double out = TubeReturnResistanceRatio(f, rIn, rOut, m.sigma, m.mur, 1, 0);
        EXPECT_NEAR(in / bore, 1, std::pow(delta / rIn, 2) + 1e-9) << f;
        EXPECT_NEAR(out / outer, 1, std::pow(delta / rOut, 2) + 1e-9) << f;
        EXPECT_GT(in, last[0]);
        EXPECT_GT(out, last[1]);
        last[0] = in;
        last[1] = out;
    }

    std::feclearexcept(FE_ALL_EXCEPT);
    for (double f = 1e-6; f < 1e14; f *= 1.25)
        for (const Share w : shares) {
            const double ratio = TubeReturnResistanceRatio(f, rIn, rOut, m.sigma, m.mur, w.outside, w.inside);
            ASSERT_TRUE(std::isfinite(ratio)) << w.outside << " at " << f;
            EXPECT_GE(ratio, 1 - 1e-10) << w.outside << " at " << f;
        }
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
}
