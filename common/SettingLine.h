// The values of one keyword line of a settings file (the configuration file and its section blocks). A
// value is taken only when its field is one number, whole, within the range of its setting; otherwise the
// value held stays and a finding names the line, the keyword, the text and the value kept. A line short of
// its values is not used at all, and is named too; so is a line of no keyword, and values beyond those a
// keyword takes. Commas separate values as blanks do, except on a line of numbers that then has more values
// than its keyword takes: there a comma is taken as a decimal comma, and "77,5" is a value that is no
// number. Between names ("ALUMINUM,4/0") a comma always separates.
#pragma once

#include "platform/CString.h"

#include <vector>

class CFindings;

// The values a real setting can take: from lo to hi, either end left out when open.
struct CSettingRange {
    double lo, hi;
    bool aboveLo = false;  // lo itself is refused
    bool belowHi = false;  // hi itself is refused
    bool Contains(double v) const { return (aboveLo ? v > lo : v >= lo) && (belowHi ? v < hi : v <= hi); }
    CString Describe() const;  // "0 to 1000000", "above 0, below 1e+15"
};

class CSettingLine {
public:
    // fields[0] is the keyword; count fields in all; line is the line's number in its file, text the line.
    CSettingLine(const CString* fields, int count, int line, CFindings* findings, const CString* text)
        : m_pFields(fields), m_nFields(count), m_iLine(line), m_pFindings(findings), m_pText(text)
    {
    }

    // Whether the line carries n values; a line that does not is named, as are values beyond n. numbers:
    // the values are numbers, in which a comma may be a decimal comma.
    bool Has(int values, bool numbers = true);
    // Names a line whose first field is no keyword: the line is not used.
    void PassOver();
    // Value i (from 1) as text.
    CString Text(int i) const { return Field(i); }
    // Value i (from 1) into member. name tells which value of the line it is (null for a line of one).
    bool TakeInt(int i, const char* name, int lo, int hi, int& member);
    bool TakeReal(int i, const char* name, const CSettingRange& range, double& member);
    // Any finite number.
    bool TakeFinite(int i, const char* name, double& member);
    // A value whose test is not a range: named, with why it is refused, when valid says no.
    bool TakeIntIf(int i, const char* name, bool (*valid)(int), const char* why, int& member);
    // Names a value refused for a reason of its own (why: "lies outside ..."), kept: the value held.
    void Refuse(int i, const char* name, const CString& why, const CString& kept);

private:
    bool ReadInt(int i, const char* name, const CString& kept, double& v);
    CString Field(int i) const { return i < m_nFields ? m_pFields[i] : CString(); }

    const CString* m_pFields;
    int m_nFields;
    int m_iLine;
    CFindings* m_pFindings;
    const CString* m_pText;
    std::vector<CString> m_vWords;  // the fields split at blanks only, where commas are decimal commas
};
