/*
 * Turns doubles into display text and typed text back into numbers. The FormatNumber functions
 * pick a printf format by magnitude from tables, while FormatRoundTrip and FormatForEdit try
 * growing precision and convert each attempt back to see whether it still gives the value. Both
 * parsers check the syntax with TrimmedNumber before converting, and leave the caller's value
 * unchanged when they return false.
 */
#include "NumberFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// |x| below a row's limit (and not below an earlier one) selects its format; the last row has no limit.
struct Row {
    double limit;
    const char* format;
};

constexpr double kNoLimit = HUGE_VAL;

// Rows must be in ascending order of limit, since the first one above |x| wins: 0.05 in kNumber
// passes five limits, stops at 0.0999999 and prints as 0.0500. The negated comparison sends NaN to
// the last row, whose limit is never tested.
CString ByRows(double x, const Row* rows, int n)
{
    double a = std::fabs(x);
    int i = 0;
    while (i < n - 1 && !(a < rows[i].limit)) ++i;
    // A row without a leading % is finished text, so kNumber shows anything below 1e-7 as a plain
    // 0 without a sign.
    if (rows[i].format[0] != '%') return CString(rows[i].format);
    return FormatString(rows[i].format, x);
}

const Row kNumber[] = {
    {1e-7, "0"},         {9.9e-6, "%.7f"},    {9.99e-5, "%.7f"},   {9.999e-4, "%.6f"},
    {0.0099999, "%.5f"}, {0.0999999, "%.4f"}, {0.9999999, "%.3f"}, {9.9999999, "%.2f"},
    {99.999999, "%.1f"}, {999.99999, "%.1f"}, {1e9, "%.1f"},       {kNoLimit, "%.3e"},
};
const Row kPrecise[] = {
    {1e-7, "%.4e"},      {9.9e-6, "%.9f"},    {9.99e-5, "%.8f"},   {9.999e-4, "%.7f"},
    {0.0099999, "%.6f"}, {0.0999999, "%.5f"}, {0.9999999, "%.4f"}, {9.9999999, "%.3f"},
    {99.999999, "%.2f"}, {999.99999, "%.1f"}, {1e9, "%.1f"},       {kNoLimit, "%.4e"},
};
const Row kFixed[] = {
    {1e-7, "%.2f"},      {9.9e-6, "%.9f"},    {9.99e-5, "%.9f"},   {9.999e-4, "%.8f"},
    {0.0099999, "%.7f"}, {0.0999999, "%.6f"}, {0.9999999, "%.5f"}, {9.9999999, "%.4f"},
    {99.999999, "%.3f"}, {999.99999, "%.2f"}, {1e9, "%.1f"},       {kNoLimit, "%.1f"},
};

template <size_t N>
int Count(const Row (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace

CString FormatNumber(double x) { return ByRows(x, kNumber, Count(kNumber)); }

CString FormatNumberPrecise(double x)
{
    // Zero would otherwise fall in the first row and print as 0.0000e+00.
    if (x == 0.0) return CString("0");
    return ByRows(x, kPrecise, Count(kPrecise));
}

CString FormatNumberFixed(double x) { return ByRows(x, kFixed, Count(kFixed)); }

// Scales x by the first prefix whose limit exceeds |x|: 0.047 is below 1.0, becomes 47 and prints
// as "47.00 m". Zero skips the search. With no prefix the text still ends in the separating blank,
// so a unit can follow directly.
CString FormatSIPrefixed(double x)
{
    struct Prefix {
        double limit;
        double scale;
        const char* text;
    };
    static const Prefix kPrefixes[] = {
        {1e-9, 1e12, "p"}, {1e-6, 1e9, "n"}, {1e-3, 1e6, "u"},  {1.0, 1e3, "m"},    {1e3, 1.0, ""},
        {1e6, 1e-3, "k"},  {1e9, 1e-6, "M"}, {1e12, 1e-9, "G"}, {1e15, 1e-12, "T"},
    };
    double a = std::fabs(x);
    double scaled = x;
    const char* prefix = "";
    if (x != 0.0) {
        const Prefix* found = nullptr;
        for (const Prefix& p : kPrefixes)
            if (a < p.limit) {
                found = &p;
                break;
            }
        if (!found) return CString("N/A");  // also NaN and infinity
        scaled = x * found->scale;
        prefix = found->text;
    }
    double s = std::fabs(scaled);
    const char* format = s < 10.0 ? "%.3f %s" : (s < 100.0 ? "%.2f %s" : "%.1f %s");
    CString text = FormatString(format, scaled, prefix);
    return text.TrimLeft();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text between the blanks around it when it is one decimal number; integer: without point or exponent.
bool TrimmedNumber(const CString& text, bool integer, CString& number)
{
    CString t(text);
    t.Trim();
    const char* p = t.GetString();
    if (*p == '+' || *p == '-') ++p;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass but a lone "."
    // does not.
    int digits = 0;
    while (IsDigit(*p)) ++p, ++digits;
    if (!integer && *p == '.') {
        ++p;
        while (IsDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (!integer && (*p == 'e' || *p == 'E')) {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!IsDigit(*p)) return false;
        while (IsDigit(*p)) ++p;
    }
    // Anything left over refuses the whole text, such as the "x10" of "0x10".
    if (*p != '\0') return false;
    number = t;
    return true;
}

}  // namespace

bool ParseTypedNumber(const CString& text, double& value)
{
    CString number;
    if (!TrimmedNumber(text, false, number)) return false;
    const double v = StringToDouble(number);
    // Well-formed text can still have an exponent too large for a double.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

CString QuoteTyped(const CString& text)
{
    constexpr int kWhole = 40, kShown = 32;
    // Characters as the user sees them: a character Windows-1252 lacks is one, never cut.
    auto next = [&text](int at) { return at + (HoldsForeignAt(text, at) ? kForeignLength : 1); };
    int characters = 0, shownEnd = 0;
    // Counts to the end of the text but notes the offset just after the 32nd character, so the cut
    // cannot split a foreign one. A text of 45 characters shows 32 and the count; up to 40 it is
    // shown whole.
    for (int at = 0; at < text.GetLength(); at = next(at))
        if (++characters == kShown) shownEnd = next(at);
    if (characters <= kWhole) return "\"" + text + "\"";
    return FormatString("\"%s...\" (%d characters)", text.Left(shownEnd).GetString(), characters);
}

// Keeps the requested decimals if they give the value back, otherwise adds only as many as needed.
// With 2 decimals, 0.1234 fails as 0.12, needs 4 digits at exponent -1, and so prints with max(2,
// 3 + 1) = 4 decimals.
CString FormatRoundTrip(double value, int decimals)
{
    const CString fixed = FormatString("%.*f", decimals, value);
    // NaN never equals itself, so no attempt below could match it.
    if (!std::isfinite(value)) return fixed;
    const double magnitude = std::fabs(value);
    if (StringToDouble(fixed) == value && magnitude < 1e15) return fixed;
    // The fewest significant digits that give the value back, and the exponent they have.
    int digits = 1;
    CString e;
    // 17 significant digits always identify a double, so the loop may end there without a test.
    for (; digits < 17; ++digits) {
        e = FormatString("%.*e", digits - 1, value);
        if (StringToDouble(e) == value) break;
    }
    e = FormatString("%.*e", digits - 1, value);
    const int exponent = std::atoi(e.GetString() + e.Find('e') + 1);
    if (exponent >= -5 && exponent < 15) {
        const CString more = FormatString("%.*f", std::max(decimals, digits - 1 - exponent), value);
        if (StringToDouble(more) == value) return more;
    }
    // Very large or small values end up here: 1e20 gives 1e+20.
    return FormatString("%.*g", digits, value);
}

bool ParseTypedInteger(const CString& text, int& value)
{
    CString number;
    if (!TrimmedNumber(text, true, number)) return false;
    const double v = StringToDouble(number);
    // A double holds each int exactly, so the range can be tested before the cast, which would be
    // undefined outside it.
    if (!(v >= INT_MIN && v <= INT_MAX)) return false;
    value = static_cast<int>(v);
    return true;
}

// Falls back to exponent form when the text exceeds maxChars; zero or less means no limit.
// 123456.789 in 8 characters grows from 1e+05 to 1.23e+05 and stops, as the next try takes 9. The
// result may thus be rounded.
CString FormatForEdit(double value, const char* format, int maxChars)
{
    CString text = FormatString(format, value);
    if (maxChars <= 0 || text.GetLength() <= maxChars || !std::isfinite(value)) return text;
    CString best;
    for (int digits = 0; digits <= 17; ++digits) {
        CString e = FormatString("%.*e", digits, value);
        if (e.GetLength() > maxChars) break;
        best = e;
        if (StringToDouble(e) == value) break;
    }
    // If even the shortest form is too long it is returned anyway, so the text can exceed
    // maxChars.
    return best.IsEmpty() ? FormatString("%.0e", value) : best;
}
