/*
 * Checks the string class and the number parsers against fixed texts: extraction, search, editing,
 * formatting, lenient parsing and byte-wise comparison. Each test builds its own strings, so their
 * order doesn't matter. The one shared state is the process-wide numeric locale, which the
 * formatting test changes and puts back.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

TEST(CString, ExtractionClampsToTheText)
{
    CString s("ABCDEF");
    EXPECT_EQ(s.Left(2), "AB");
    EXPECT_EQ(s.Left(99), "ABCDEF");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "EF");
    EXPECT_EQ(s.Mid(4), "EF");
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Mid(1, 3), "BCD");
    EXPECT_EQ(s.Mid(5, 9), "F");
}

TEST(CString, SearchAndEdit)
{
    CString s("a\\b\\c.d");
    EXPECT_EQ(s.Find('\\'), 1);
    // The search starts at index 2, but the result still counts from the start of the text.
    EXPECT_EQ(s.Find('\\', 2), 3);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    EXPECT_EQ(s.Find("c.d"), 4);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(s, "a/b/c.d");
    CString t(" \t x y \r\n\v\f");
    // All six ASCII white-space characters go from both ends, while the blank between x and y
    // stays.
    EXPECT_EQ(t.Trim(), "x y");
    CString u("aXbXc");
    EXPECT_EQ(u.Replace("X", "--"), 2);
    EXPECT_EQ(u, "a--b--c");
    EXPECT_EQ(CString("Ab\xe9z").MakeUpper(), "AB\xe9Z");  // bytes from 128 up are left alone
    EXPECT_EQ(CString("emt").CompareNoCase("EMT"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

TEST(CString, FormatIsUnboundedAndUsesThePoint)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the storage the pointer
    // refers to.
    std::string saved = old ? old : "C";
    // A comma locale must not change the program's numbers, where one is installed.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CString s;
    s.Format("%.3f", 1.5);
    EXPECT_EQ(s, "1.500");
    EXPECT_DOUBLE_EQ(StringToDouble("1.5"), 1.5);
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this line and the locale
    // doesn't leak into other tests.
    std::setlocale(LC_NUMERIC, saved.c_str());

    CString big;
    big.Format("%.1f", 1e300);
    // 1e300 has 301 digits before the point; the point and one decimal make 303.
    EXPECT_EQ(big.GetLength(), 303);
    big.AppendFormat("%s", "!");
    EXPECT_EQ(big.Right(3), ".0!");
}

TEST(CString, LenientNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    // Parsing skips leading blanks and stops at the first character that doesn't fit, so "1,5"
    // gives 1; text without a number gives 0.
    const Case cases[] = {{"  12.5kg", 12.5}, {"abc", 0.0}, {"", 0.0}, {"-1e-3", -1e-3}, {"1,5", 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(StringToDouble("1e999")));
    EXPECT_TRUE(std::isnan(StringToDouble("nan")));
    EXPECT_EQ(StringToInt(" 42x"), 42);
    EXPECT_EQ(StringToInt("x"), 0);
    // A value beyond the range of int is held at its maximum instead of wrapping round.
    EXPECT_EQ(StringToInt("99999999999"), 2147483647);
}

TEST(CString, InsertReverseCompareAndByteAccess)
{
    // Insert clamps the position to the text and returns the new length.
    struct InsertCase {
        int pos;
        const char* result;
    };
    const InsertCase inserts[] = {{-3, "xyABC"}, {0, "xyABC"}, {2, "ABxyC"}, {3, "ABCxy"}, {9, "ABCxy"}};
    for (const InsertCase& c : inserts) {
        CString s("ABC");
        EXPECT_EQ(s.Insert(c.pos, "xy"), 5) << c.pos;
        EXPECT_EQ(s, c.result) << c.pos;
    }

    CString r("a\\b\xe9");
    // The expected literal is split because a hex escape takes in every hex digit after it, and
    // the b would be read as part of it.
    EXPECT_EQ(r.MakeReverse(),
              "\xe9"
              "b\\a");
    EXPECT_EQ(r.GetAt(0), '\xe9');
    EXPECT_EQ(r.GetAt(3), 'a');
    EXPECT_EQ(CString().MakeReverse(), "");

    // Byte order, case-sensitive, bytes from 128 up after ASCII, a prefix first.
    struct CompareCase {
        const char* a;
        const char* b;
        int sign;
    };
    // Byte e9 is 233 unsigned but negative as a signed char; only the unsigned comparison puts it
    // after z (122).
    const CompareCase compares[] = {{"EMT", "EMT", 0}, {"EMT", "emt", -1}, {"abd", "abc", 1},
                                    {"ab", "abc", -1}, {"\xe9", "z", 1},   {"", "", 0}};
    for (const CompareCase& c : compares) {
        const int got = CString(c.a).Compare(c.b);
        // Only the sign of the result is compared, since its size is not part of what is tested.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " : " << c.b;
    }
}
