/*
 * Checks the values of one split settings line and stores those that pass. Has must be called
 * first, since it may split the line anew, after which Field reads the new words instead of the
 * caller's array. Each Take method then parses its field into a local variable and writes the
 * member last, so a refused value changes nothing. Refuse only reports, and without a findings
 * list the same decisions are made silently.
 */
#include "SettingLine.h"

#include "DataFiles.h"
#include "NumberFormat.h"
#include "ProgramUtilities.h"

#include <climits>
#include <cmath>

namespace {
// Fifteen digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
CString Real(double v) { return FormatString("%.15g", v); }
}  // namespace

CString CSettingRange::Describe() const
{
    if (!aboveLo && !belowHi) return Real(lo) + " to " + Real(hi);
    // With lo = 0 refused and hi = 100 allowed this reads "above 0, up to 100".
    return (aboveLo ? "above " : "from ") + Real(lo) + (belowHi ? ", below " : ", up to ") + Real(hi);
}

bool CSettingLine::Has(int values, bool numbers)
{
    // For a keyword of one value, "77,5" arrives as three fields with the keyword, so two values
    // are given where one is taken. The new split leaves two fields, and "77,5" is later refused
    // as no number.
    if (numbers && m_nFields - 1 > values && m_pText && m_pText->Find(',') >= 0) {
        // More values than the keyword takes, and a comma among them: "77,5" was meant as one value, not
        // as 77 and 5. The line is split at its blanks alone.
        CString words = *m_pText;
        // SplitTokens would split at the commas again. A point takes the same single place, so
        // positions in words also hold in the original text.
        words.Replace(',', '.');
        m_vWords.resize(static_cast<size_t>(m_nFields) + 1);
        const int n = SplitTokens(words, m_vWords.data(), static_cast<int>(m_vWords.size()));
        // Only the blanks split it now: the values as the file spells them, commas and all.
        int from = 0;
        for (int k = 0; k < n; ++k) {
            const int at = words.Find(m_vWords[static_cast<size_t>(k)], from);
            const int length = m_vWords[static_cast<size_t>(k)].GetLength();
            m_vWords[static_cast<size_t>(k)] = m_pText->Mid(at, length);
            // The search goes on behind the word just found, so that of two equal words each finds
            // its own place.
            from = at + length;
        }
        m_vWords.resize(static_cast<size_t>(n));
        // From here on the fields lie in m_vWords; resizing it later without setting this pointer
        // again would leave the pointer dangling.
        m_pFields = m_vWords.data();
        m_nFields = n;
    }
    const int given = m_nFields - 1;
    if (given > values && m_pFindings)
        m_pFindings->Add(FormatString("Line %d: %s has %d values where it takes %d: the others are not used", m_iLine,
                                      QuoteStart(Field(0)).GetString(), given, values));
    // Surplus values are reported but do not spoil the line; only missing ones do.
    if (given >= values) return true;
    if (m_pFindings)
        m_pFindings->Add(FormatString("Line %d: %s has %d of its %d values: line not used", m_iLine,
                                      QuoteStart(Field(0)).GetString(), given, values));
    return false;
}

void CSettingLine::PassOver()
{
    if (m_pFindings)
        m_pFindings->Add(
            FormatString("Line %d: %s is no keyword: line not used", m_iLine, QuoteStart(Field(0)).GetString()));
}

void CSettingLine::Refuse(int i, const char* name, const CString& why, const CString& kept)
{
    if (!m_pFindings) return;
    const CString what = name ? Field(0) + " " + name : Field(0);
    m_pFindings->Add(FormatString("Line %d: %s %s %s: %s kept", m_iLine, what.GetString(),
                                  QuoteStart(Field(i)).GetString(), why.GetString(), kept.GetString()));
}

bool CSettingLine::ReadInt(int i, const char* name, const CString& kept, double& v)
{
    if (!ParseTypedNumber(Field(i), v)) {
        Refuse(i, name, "is not a number", kept);
        return false;
    }
    // The value stays a double, so "1e3" passes as 1000 and 3000000000 passes too; the callers
    // test the range before they convert.
    if (v != std::floor(v)) {
        Refuse(i, name, "is not a whole number", kept);
        return false;
    }
    return true;
}

bool CSettingLine::TakeInt(int i, const char* name, int lo, int hi, int& member)
{
    const CString kept = FormatString("%d", member);
    double v;
    if (!ReadInt(i, name, kept, v)) return false;
    if (v < lo || v > hi) {
        Refuse(i, name, FormatString("lies outside its range (%d to %d)", lo, hi), kept);
        return false;
    }
    member = static_cast<int>(v);
    return true;
}

bool CSettingLine::TakeIntIf(int i, const char* name, bool (*valid)(int), const char* why, int& member)
{
    const CString kept = FormatString("%d", member);
    double v;
    if (!ReadInt(i, name, kept, v)) return false;
    // The range test must come first, since converting a double outside the range of an int is
    // undefined.
    if (!(v >= INT_MIN && v <= INT_MAX) || !valid(static_cast<int>(v))) {
        Refuse(i, name, why, kept);
        return false;
    }
    member = static_cast<int>(v);
    return true;
}

bool CSettingLine::TakeReal(int i, const char* name, const CSettingRange& range, double& member)
{
    double v;
    if (!ParseTypedNumber(Field(i), v)) {
        Refuse(i, name, "is not a number", Real(member));
        return false;
    }
    if (!range.Contains(v)) {
        Refuse(i, name, "lies outside its range (" + range.Describe() + ")", Real(member));
        return false;
    }
    member = v;
    return true;
}

bool CSettingLine::TakeFinite(int i, const char* name, double& member)
{
    double v;
    if (!ParseTypedNumber(Field(i), v)) {
        Refuse(i, name, "is not a number", Real(member));
        return false;
    }
    // No further test is needed, as ParseTypedNumber already refuses a number too large for a
    // double.
    member = v;
    return true;
}
