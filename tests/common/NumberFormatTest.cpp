#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
struct Case { CString (*f)(double); const char* name; double x; const char* text; };
}

TEST(NumberFormat, Table) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {FormatNumber, "N", 0.0, "0"},
        {FormatNumber, "N", 5e-8, "0"},
        {FormatNumber, "N", -5e-8, "0"},
        {FormatNumber, "N", 1.2e-7, "0.0000001"},
        {FormatNumber, "N", 0.00005, "0.0000500"},
        {FormatNumber, "N", 9.98e-5, "0.0000998"},
        {FormatNumber, "N", 9.99e-5, "0.000100"},   // on a threshold: the next row
        {FormatNumber, "N", 0.0999998, "0.1000"},
        {FormatNumber, "N", 0.0999999, "0.100"},
        {FormatNumber, "N", 123.4, "123.4"},
        {FormatNumber, "N", -2.345, "-2.35"},
        {FormatNumber, "N", 999999999.0, "999999999.0"},
        {FormatNumber, "N", 1e9, "1.000e+09"},
        {FormatNumber, "N", 2.5e9, "2.500e+09"},
        {FormatNumberPrecise, "P", 0.0, "0"},
        {FormatNumberPrecise, "P", -0.0, "0"},
        {FormatNumberPrecise, "P", 5e-8, "5.0000e-08"},
        {FormatNumberPrecise, "P", 1e-7, "0.000000100"},
        {FormatNumberPrecise, "P", 9.9e-6, "0.00000990"},
        {FormatNumberPrecise, "P", 0.5, "0.5000"},
        {FormatNumberPrecise, "P", 999.99999, "1000.0"},
        {FormatNumberPrecise, "P", 1e9, "1.0000e+09"},
        {FormatNumberFixed, "F", 5e-8, "0.00"},
        {FormatNumberFixed, "F", -1e-8, "-0.00"},
        {FormatNumberFixed, "F", 5e-5, "0.000050000"},
        {FormatNumberFixed, "F", 50.0, "50.000"},
        {FormatNumberFixed, "F", 999.0, "999.00"},
        {FormatNumberFixed, "F", 1234.5, "1234.5"},
        {FormatNumberFixed, "F", 2.5e12, "2500000000000.0"},
        {FormatSIPrefixed, "S", 1500.0, "1.500 k"},
        {FormatSIPrefixed, "S", 0.0025, "2.500 m"},
        {FormatSIPrefixed, "S", 12.0, "12.00 "},
        {FormatSIPrefixed, "S", 0.0, "0.000 "},
        {FormatSIPrefixed, "S", -4.7e-10, "-470.0 p"},
        {FormatSIPrefixed, "S", 3.3e-8, "33.00 n"},
        {FormatSIPrefixed, "S", 2.2e-5, "22.00 u"},
        {FormatSIPrefixed, "S", 1e6, "1.000 M"},
        {FormatSIPrefixed, "S", 5e11, "500.0 G"},
        {FormatSIPrefixed, "S", 1e14, "100.0 T"},
        {FormatSIPrefixed, "S", 2e15, "N/A"},
        {FormatSIPrefixed, "S", 999.99, "1000.0 "},
        {FormatSIPrefixed, "S", 0.99999, "1000.0 m"},
        {FormatSIPrefixed, "S", kNaN, "N/A"},
        {FormatSIPrefixed, "S", kInf, "N/A"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(c.x), c.text) << c.name << " " << c.x;
}

TEST(NumberFormat, FixedNeverUsesAnExponent) {
    CString s = FormatNumberFixed(1e300);
    EXPECT_EQ(s.Find('e'), -1);
    EXPECT_EQ(s.GetLength(), 303);
}
