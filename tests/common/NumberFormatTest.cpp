/*
 * Runs tables of inputs against exact expected texts and values, first for numbers written as
 * text, then for typed text read as numbers. Formatters share one signature, so a table can hold
 * them as function pointers and one loop can call them. The limits between formats are tested
 * again with the double just below each, because a comparison wrong in the equal case shows only
 * at the limit itself.
 */
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
struct Case {
    CString (*f)(double);
    const char* name;
    double x;
    const char* text;
};
}  // namespace

TEST(NumberFormat, Table)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // The formatters part ways near zero: for 5e-8 FormatNumber gives a bare 0,
    // FormatNumberPrecise an exponent and FormatNumberFixed 0.00. FormatNumber also drops the sign
    // there, while FormatNumberFixed turns -1e-8 into -0.00. FormatSIPrefixed ends in a blank even
    // without a prefix.
    const Case cases[] = {
        {FormatNumber, "N", 0.0, "0"},
        {FormatNumber, "N", 5e-8, "0"},
        {FormatNumber, "N", -5e-8, "0"},
        {FormatNumber, "N", 1.2e-7, "0.0000001"},
        {FormatNumber, "N", 0.00005, "0.0000500"},
        {FormatNumber, "N", 9.98e-5, "0.0000998"},
        {FormatNumber, "N", 9.99e-5, "0.000100"},  // on a threshold: the next row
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

TEST(NumberFormat, FixedNeverUsesAnExponent)
{
    // 1e300 has 301 digits before the point; the point and one decimal make 303, so the length
    // shows that no digit was lost.
    CString s = FormatNumberFixed(1e300);
    EXPECT_EQ(s.Find('e'), -1);
    EXPECT_EQ(s.GetLength(), 303);
}

// Every row limit with the largest double below it: the limit itself belongs to the next row, and a
// negative value takes the row of its magnitude.
TEST(NumberFormat, EachThresholdAndItsNeighbour)
{
    struct Pair {
        const char* below;
        const char* at;
    };
    struct Row {
        double limit;
        Pair number, precise, fixed;
    };
    // One list serves three formatters, so a pair of equal texts means no visible change for that
    // one: at 9.9e-6 only FormatNumberPrecise moves, from nine decimals to eight. The format is
    // chosen before rounding: just under 0.0999999 FormatNumber still has four decimals and reads
    // 0.1000, at the limit 0.100.
    const Row rows[] = {
        {1e-7, {"0", "0.0000001"}, {"1.0000e-07", "0.000000100"}, {"0.00", "0.000000100"}},
        {9.9e-6, {"0.0000099", "0.0000099"}, {"0.000009900", "0.00000990"}, {"0.000009900", "0.000009900"}},
        {9.99e-5, {"0.0000999", "0.000100"}, {"0.00009990", "0.0000999"}, {"0.000099900", "0.00009990"}},
        {9.999e-4, {"0.001000", "0.00100"}, {"0.0009999", "0.001000"}, {"0.00099990", "0.0009999"}},
        {0.0099999, {"0.01000", "0.0100"}, {"0.010000", "0.01000"}, {"0.0099999", "0.010000"}},
        {0.0999999, {"0.1000", "0.100"}, {"0.10000", "0.1000"}, {"0.100000", "0.10000"}},
        {0.9999999, {"1.000", "1.00"}, {"1.0000", "1.000"}, {"1.00000", "1.0000"}},
        {9.9999999, {"10.00", "10.0"}, {"10.000", "10.00"}, {"10.0000", "10.000"}},
        {99.999999, {"100.0", "100.0"}, {"100.00", "100.0"}, {"100.000", "100.00"}},
        {999.99999, {"1000.0", "1000.0"}, {"1000.0", "1000.0"}, {"1000.00", "1000.0"}},
        {1e9, {"1000000000.0", "1.000e+09"}, {"1000000000.0", "1.0000e+09"}, {"1000000000.0", "1000000000.0"}},
    };
    // Expected text of the mirrored value: only the exact text 0 stays unsigned, so the 0.00 of
    // FormatNumberFixed becomes -0.00.
    auto negative = [](const char* text) {
        return std::string(text) == "0" ? std::string("0") : "-" + std::string(text);
    };
    for (const Row& r : rows) {
        // One step towards zero leaves no double between the two values; a fixed epsilon could not
        // do that from 1e-7 up to 1e9.
        const double below = std::nextafter(r.limit, 0.0);
        const std::pair<CString (*)(double), Pair> functions[] = {
            {FormatNumber, r.number}, {FormatNumberPrecise, r.precise}, {FormatNumberFixed, r.fixed}};
        for (const auto& [f, expected] : functions) {
            EXPECT_EQ(f(below), expected.below) << r.limit;
            EXPECT_EQ(f(r.limit), expected.at) << r.limit;
            EXPECT_EQ(f(-below).str(), negative(expected.below)) << r.limit;
            EXPECT_EQ(f(-r.limit).str(), negative(expected.at)) << r.limit;
        }
    }
}

TEST(NumberFormat, SIPrefixAtEachLimitAndBelowIt)
{
    struct Case {
        double x;
        const char* below;
        const char* at;
    };
    // The prefix is picked before rounding: just under 1e3 the text is still "1000.0 ", and 1e3
    // itself gives "1.000 k". Decimals follow the same rule, three below 10, two below 100, then
    // one, so the neighbour of 10 reads 10.000 and 10 reads 10.00.
    const Case cases[] = {
        {1e-9, "1000.0 p", "1.000 n"},
        {1e-6, "1000.0 n", "1.000 u"},
        {1e-3, "1000.0 u", "1.000 m"},
        {1.0, "1000.0 m", "1.000 "},
        {1e3, "1000.0 ", "1.000 k"},
        {1e6, "1000.0 k", "1.000 M"},
        {1e9, "1000.0 M", "1.000 G"},
        {1e12, "1000.0 G", "1.000 T"},
        {1e15, "1000.0 T", "N/A"},
        // the decimals follow the scaled value
        {10.0, "10.000 ", "10.00 "},
        {100.0, "100.00 ", "100.0 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSIPrefixed(std::nextafter(c.x, 0.0)), c.below) << c.x;
        EXPECT_EQ(FormatSIPrefixed(c.x), c.at) << c.x;
        // N/A carries no sign, so 1e15 is left out here; the expected text would otherwise be
        // built as -N/A.
        if (std::string(c.at) != "N/A") { EXPECT_EQ(FormatSIPrefixed(-c.x).str(), "-" + std::string(c.at)) << c.x; }
    }
}

// What a person types is a number only when the whole text, blanks around it aside, is one.
TEST(TypedNumber, WholeDecimalNumbersOnly)
{
    // The C library's strtod accepts 0x10, inf and nan, and reads 4 from 4o; these rows demand a
    // refusal. 1e999 is well formed but too large for a double, while 1e308 still fits. The value
    // column is not read for refused texts.
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"40", true, 40},     {" 40.5 ", true, 40.5}, {"\t-1e3", true, -1000}, {"+.5", true, 0.5},  {"5.", true, 5},
        {"1E-2", true, 0.01}, {"1e308", true, 1e308}, {"", false, 0},          {"  ", false, 0},    {"abc", false, 0},
        {"4o", false, 0},     {"40,5", false, 0},     {"1 000", false, 0},     {".", false, 0},     {"-", false, 0},
        {"1e", false, 0},     {"1e+", false, 0},      {"0x10", false, 0},      {"inf", false, 0},   {"nan", false, 0},
        {"1e999", false, 0},  {"--1", false, 0},      {"12abc", false, 0},     {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -7, so finding it after a refusal proves that the caller's variable was
        // left alone.
        double v = -7;
        EXPECT_EQ(ParseTypedNumber(c.text, v), c.number) << "'" << c.text << "'";
        EXPECT_EQ(v, c.number ? c.value : -7) << "'" << c.text << "'";
    }
    // An integer must be typed as one: 6.0 and 1e1 are refused although their values are whole,
    // and 99999999999 exceeds a 32-bit int.
    const struct {
        const char* text;
        bool number;
        int value;
    } counts[] = {{"6", true, 6},    {" -3 ", true, -3}, {"6.5", false, 0},        {"6.0", false, 0},
                  {"1e1", false, 0}, {"", false, 0},     {"99999999999", false, 0}};
    for (const auto& c : counts) {
        int v = -7;
        EXPECT_EQ(ParseTypedInteger(c.text, v), c.number) << "'" << c.text << "'";
        EXPECT_EQ(v, c.number ? c.value : -7) << "'" << c.text << "'";
    }
}

// A typed text in a message: whole up to 40 characters, else by its first 32 and its length; a character
// the code page lacks (its mark and four hex digits) counts as one and is never cut, and a mark without
// its digits is a byte like any other.
TEST(TypedNumber, QuotedByItsStartAndItsLength)
{
    const CString omega = FormatString("%c03A9", kForeignMark);
    auto times = [](int n, const CString& unit) {
        CString text;
        for (int k = 0; k < n; ++k) text += unit;
        return text;
    };
    // Forty omegas take 200 bytes yet are quoted whole, so the limit counts characters. With 31
    // fives and ten omegas the total is 41, and the 32 kept are the fives and one complete omega
    // of five bytes.
    const struct {
        CString text, quoted;
    } cases[] = {
        {"", "\"\""},
        {times(40, "5"), "\"" + times(40, "5") + "\""},
        {times(41, "5"), "\"" + times(32, "5") + "...\" (41 characters)"},
        {times(40, omega), "\"" + times(40, omega) + "\""},
        {times(31, "5") + times(10, omega), "\"" + times(31, "5") + omega + "...\" (41 characters)"},
        {times(41, CString(kForeignMark)), "\"" + times(32, CString(kForeignMark)) + "...\" (41 characters)"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteTyped(c.text), c.quoted) << c.text.GetLength();
}

// A value the program puts into an edit of 16 characters: its format when that fits, else the shortest
// exponent form that reads back as the value, else the most digits that fit.
TEST(TypedNumber, ValuesForAnEditFitAndReadBack)
{
    // With %.2f 1e15 takes 19 characters, so the exponent form replaces it. 12345678901234567 has
    // no form that both fits and reads back: 1.2345678901 and e+16 fill the 16 exactly, and the
    // remaining digits are lost.
    const struct {
        double value;
        const char* format;
        int width;
        const char* text;
    } cases[] = {
        {750, "%.2f", 16, "750.00"},       {1e15, "%.2f", 16, "1e+15"},
        {5e16, "%.2f", 16, "5e+16"},       {1e300, "%.2f", 16, "1e+300"},
        {-1.5e20, "%.3f", 16, "-1.5e+20"}, {12345678901234567.0, "%.2f", 16, "1.2345678901e+16"},
        {1e300, "%.2f", 0, nullptr},  // no limit: the format's own text
    };
    for (const auto& c : cases) {
        const CString text = FormatForEdit(c.value, c.format, c.width);
        // A null text marks the row without a limit, where a length check against width 0 would
        // fail: 1e300 with two decimals has 304 characters.
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.value;
            EXPECT_LE(text.GetLength(), c.width);
        } else {
            EXPECT_EQ(text, FormatString(c.format, c.value));
        }
    }
}
