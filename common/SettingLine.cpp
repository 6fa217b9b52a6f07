#include "SettingLine.h"

#include "DataFiles.h"
#include "NumberFormat.h"

#include <climits>
#include <cmath>

namespace {
CString Real(double v) { return FormatString("%.15g", v); }
}  // namespace

CString CSettingRange::Describe() const
{
    if (!aboveLo && !belowHi) return Real(lo) + " to " + Real(hi);
    return (aboveLo ? "above " : "from ") + Real(lo) + (belowHi ? ", below " : ", up to ") + Real(hi);
}

bool CSettingLine::Has(int values)
{
    const int given = m_nFields - 1;
    if (given >= values) return true;
    if (m_pFindings)
        m_pFindings->Add(FormatString("Line %d: %s has %d of its %d values: line not used", m_iLine,
                                      Field(0).GetString(), given, values));
    return false;
}

void CSettingLine::Refuse(int i, const char* name, const CString& why, const CString& kept)
{
    if (!m_pFindings) return;
    const CString what = name ? Field(0) + " " + name : Field(0);
    // A message shows the start of a value of any length.
    CString value = Field(i);
    if (value.GetLength() > 40) value = value.Left(40) + "...";
    m_pFindings->Add(FormatString("Line %d: %s %s %s: %s kept", m_iLine, what.GetString(), value.GetString(),
                                  why.GetString(), kept.GetString()));
}

bool CSettingLine::ReadInt(int i, const char* name, const CString& kept, double& v)
{
    if (!ParseTypedNumber(Field(i), v)) {
        Refuse(i, name, "is not a number", kept);
        return false;
    }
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
    member = v;
    return true;
}
