#include "Material.h"

#include "LibraryPaths.h"
#include "common/DataFiles.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

CMaterialLib g_cMaterialLib;

namespace {

bool NameLess(const CMaterial* a, const CMaterial* b) { return a->m_sName.CompareNoCase(b->m_sName) < 0; }

bool IsComment(const CString& line) { return !line.IsEmpty() && line[0] == '!'; }

// Relative agreement of two curve values where the pieces of a saturation curve meet.
bool Meets(double a, double b) { return std::fabs(a - b) <= 0.01 * std::max(std::fabs(a), std::fabs(b)) + 1e-9; }

}  // namespace

double ReadLibraryReal(const CString& text)
{
    double v = StringToDouble(text);
    return std::isfinite(v) ? v : 0.0;
}

CMaterial::CMaterial() = default;

// What the library's check and the solver's share: every parameter finite, p0 > 0, a real knee (p3 != 0),
// a positive permeability, and B rising over the knee (slope 2 p3 H + p4, linear in H, so both ends
// decide) and beyond it (p0 > 0).
bool CMaterial::HasFiniteRisingKnee() const
{
    const double* p = m_dSatPermParam;
    for (int i = 0; i < 7; ++i)
        if (!std::isfinite(p[i])) return false;
    if (!(m_dPermeability > 0) || !(p[0] > 0) || p[3] == 0) return false;
    return 2 * p[3] * p[1] + p[4] > 0 && 2 * p[3] * p[2] + p[4] > 0;
}

bool CMaterial::IsSaturationCurveValid() const
{
    const double* p = m_dSatPermParam;
    if (!HasFiniteRisingKnee() || !(p[1] > 0 && p[1] < p[2])) return false;
    return Meets(Piece(kLinearPiece, p[1]), Piece(kKneePiece, p[1])) &&
           Meets(Piece(kKneePiece, p[2]), Piece(kSaturatedPiece, p[2]));
}

bool CMaterial::IsSaturationCurveUsable() const
{
    const double* p = m_dSatPermParam;
    if (!FollowsSaturationCurve() || !HasFiniteRisingKnee()) return false;
    const double mr = m_dPermeability;
    if (!std::isfinite(mr)) return false;
    // The knee applies for h = b/mu0 between the end of the linear part and the start of saturation; its
    // radicand is linear in h, so both ends decide whether its root is real throughout.
    const double hLow = Piece(kLinearPiece, KneeField()), hHigh = Piece(kSaturatedPiece, SaturationField());
    if (!(hHigh > hLow)) return false;
    if (KneeRadicand(hLow) < 0 || KneeRadicand(hHigh) < 0) return false;
    // The knee's H rises with h (dH/dh = 1/S), so a positive H where it starts keeps the reluctivity positive
    // throughout; a negative one would make the stiffness indefinite.
    return (std::sqrt(KneeRadicand(hLow)) - p[4]) / (2 * p[3]) > 0;
}

double CMaterial::CurvePermeability(double h) const
{
    const double linear = 1 / CurveReluctivity(0);
    if (!(h > 0) || !std::isfinite(h)) return linear;
    // H(b) = b nu(b) / mu0 rises with b; below the knee b = mu0 mu_r h.
    const auto field = [this](double b) { return b * CurveReluctivity(b) / kMu0; };
    // Each piece of the curve gives b in closed form; taken where the piece the reluctivity picks for that b
    // gives h back (a curve whose pieces do not meet is searched as below).
    for (const CurvePiece piece : {kLinearPiece, kKneePiece, kSaturatedPiece}) {
        const double b = kMu0 * Piece(piece, h);
        if (b > 0 && std::isfinite(b) && std::fabs(field(b) - h) <= 1e-12 * h) return 1 / CurveReluctivity(b);
    }
    double lo = 0, hi = kMu0 * linear * h;
    for (int i = 0; i < 64 && field(hi) < h; i++) {
        lo = hi;
        hi *= 2;
    }
    if (!(field(hi) >= h)) return linear;
    for (int i = 0; i < 100 && hi - lo > 1e-15 * hi; i++) {
        const double b = 0.5 * (lo + hi);
        (field(b) < h ? lo : hi) = b;
    }
    const double b = 0.5 * (lo + hi);
    return b > 0 ? 1 / CurveReluctivity(b) : linear;
}

CMaterial::CCurveSpans CMaterial::CurveSpans() const
{
    CCurveSpans c;
    c.material = this;
    if (!FollowsSaturationCurve()) {
        c.spans[c.count++] = {HUGE_VAL, true, RelPermeability(), 0, 0};
        return c;
    }
    if (!IsSaturationCurveUsable()) {
        c.spans[c.count++] = {HUGE_VAL, false, 0, 0, 0};
        return c;
    }
    // By field intensity the pieces CurvePermeability takes: the linear one below p1, the knee where it gives
    // a flux density between the two knots (from p1 on), the saturated line from p2 on where the knee does
    // not.
    const double* p = m_dSatPermParam;
    const auto kneeField = [&](double b) {
        return (std::sqrt(std::max(0.0, KneeRadicand(b / kMu0))) - p[4]) / (2 * p[3]);
    };
    const double kneeFrom = std::max(KneeField(), kneeField(KneeFluxDensity()));
    const double kneeTo = std::max(kneeFrom, kneeField(SaturationFluxDensity()));
    const double satFrom = std::max(SaturationField(), kneeTo);
    c.spans[c.count++] = {KneeField(), true, m_dPermeability, 0, 0};
    if (kneeFrom > KneeField()) c.spans[c.count++] = {kneeFrom, false, 0, 0, 0};
    c.spans[c.count++] = {kneeTo, true, p[4], p[3], p[5]};
    if (satFrom > kneeTo) c.spans[c.count++] = {satFrom, false, 0, 0, 0};
    c.spans[c.count++] = {HUGE_VAL, true, p[0], 0, p[6]};
    return c;
}

CString CMaterial::FindImpossiblePermeability() const
{
    const double* p = m_dSatPermParam;
    const double knee = KneeField(), saturation = SaturationField();
    if (!(knee > 0 && saturation > knee)) return CString();
    // B / mu0 over H on each piece (Piece): mu_r H up to the knee, p3 H^2 + p4 H + p5 up to saturation,
    // p0 H + p6 beyond. Each piece's secant and slope take their extremes at its ends, the knee's secant also
    // where p3 H^2 = p5.
    std::vector<std::pair<double, double>> at;  // field strength, relative permeability
    for (const double h : {knee, saturation}) {
        at.emplace_back(h, Piece(kKneePiece, h) / h);
        at.emplace_back(h, 2 * p[3] * h + p[4]);
    }
    const double turn = p[3] != 0 ? std::sqrt(p[5] / p[3]) : 0;
    if (turn > knee && turn < saturation) at.emplace_back(turn, Piece(kKneePiece, turn) / turn);
    at.emplace_back(saturation, Piece(kSaturatedPiece, saturation) / saturation);
    at.emplace_back(saturation, p[0]);
    for (const auto& [h, mu] : at)
        if (!(mu > 0) || !std::isfinite(mu) || mu > kMaxRelPermeability)
            return FormatString("SAT_PERM_PARAM gives a relative permeability of %g at %g A/m", mu, h) +
                   (mu > kMaxRelPermeability && std::isfinite(mu)
                        ? FormatString(", above the %g of any material", kMaxRelPermeability)
                        : CString());
    return CString();
}

void CMaterial::SetDefaultTempCoefficient()
{
    if (!g_bDevelopmentLayout || m_dResTempCoef > 0) return;
    CString name = m_sName;
    name.MakeUpper();
    static const struct {
        const char* word;
        double coef;
    } kDefaults[] = {{"ALUM", 0.00403}, {"COP", 0.00393}, {"STEEL", 0.005}, {"ZIN", 0.0037}};
    for (const auto& d : kDefaults)
        if (name.Find(d.word) >= 0) {
            m_dResTempCoef = d.coef;
            return;
        }
}

bool CMaterial::Read(CStdioFile& file, bool* nextRecord, CString* nextName, ReadLog* log)
{
    // No keyword takes more than seven values: the fields after the eighth are never looked at, and a
    // line of more fields gives the same values as with 128.
    CString line;
    CString f[8];
    bool inBlock = false;
    auto atLine = [log](const CString& what) {
        return log ? FormatString("line %d: %s", log->line, what.GetString()) : what;
    };
    // The first value no material can have, which leaves the record out.
    auto damage = [&](const CString& what) {
        if (m_sDamage.IsEmpty()) m_sDamage = atLine(what);
    };
    auto note = [&](const CString& what) {
        if (log) log->notes.push_back(atLine(what));
    };
    // A line of no keyword is passed over, named: a misspelt keyword would otherwise lose its value
    // silently (a saturation curve, and with it the answer). The backup would lose it too.
    auto passOver = [&](const CString& what) {
        note(what);
        if (log) log->dropped = true;
    };
    bool conductivity = false;  // a CONDUCTIVITY or RESISTIVITY line was read
    int curveLine = 0;          // of the SAT_PERM_PARAM line
    while (file.ReadString(line)) {
        if (log) ++log->line;
        if (IsComment(line)) continue;
        int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        const CString& key = f[0];
        const CString value = n > 1 ? f[1] : CString("(no value)");
        if (key == "MATERIAL") {
            // A record that never closed: leave the new record's name to the caller instead of letting
            // its values overwrite this one.
            if (nextRecord) *nextRecord = true;
            if (nextName) *nextName = n > 1 ? f[1] : CString();
            return false;
        }
        if (!inBlock) {
            if (key == "{")
                inBlock = true;
            else
                passOver(QuoteStart(key) + " before the record's \"{\": not used");
            continue;
        }
        auto num = [&](int i) { return i < n ? ReadLibraryReal(f[i]) : 0.0; };
        if (key == "}") {
            // Without a conductivity the material conducts nothing a run could use.
            if (!conductivity && log) log->notes.push_back("no CONDUCTIVITY or RESISTIVITY line");
            // A curve that turns the steel into what no material is (1e308 among its values once made it
            // linear without a word) gives no answer worth having.
            if (const CString impossible = FindImpossiblePermeability(); m_sDamage.IsEmpty() && !impossible.IsEmpty())
                m_sDamage = (log ? FormatString("line %d: ", curveLine) : CString()) + impossible;
            SetDefaultTempCoefficient();
            return true;
        } else if (key == "CLASS") {
            m_sClass = n > 1 ? f[1] : CString();
        } else if (key == "DESCRIPTION") {
            m_sDescription = GetTextAfterFirstBlank(line);
        } else if (key == "TEST_DATE") {
            m_sTestDate = GetTextAfterFirstBlank(line);
        } else if (key == "TEST_TITLE") {
            m_sTestTitle = GetTextAfterFirstBlank(line);
        } else if (key == "NON_EDITABLE") {
            m_bNonEditable = 1;
        } else if (key == "CONDUCTIVITY" || key == "RESISTIVITY") {
            // A conductivity that is no number is not used; one of 0 suits an insulation but would make
            // a conductor or a conduit wall of the material carry no current: both are named.
            double v;
            conductivity = true;
            if (!ParseTypedNumber(value, v)) {
                note(key + " " + QuoteStart(value) + " is no number: not used");
                if (log) log->dropped = true;
                continue;
            }
            if (key == "CONDUCTIVITY") {
                m_dConductivity = v;
            } else {
                m_dConductivity = v != 0 ? 1.0 / v : 0.0;
                if (!std::isfinite(m_dConductivity)) m_dConductivity = 0;
            }
            if (m_dConductivity < 0)
                damage("negative " + key + " " + QuoteStart(value));
            else if (m_dConductivity == 0)
                note(key == "CONDUCTIVITY" ? "CONDUCTIVITY " + QuoteStart(value) + ": the material conducts nothing"
                                           : "RESISTIVITY " + QuoteStart(value) + " gives a conductivity of 0");
        } else if (key == "PERMITTIVITY") {
            if (!std::isfinite(StringToDouble(value))) {
                note("PERMITTIVITY " + QuoteStart(value) + " is no number: not used");
                if (log) log->dropped = true;
                continue;
            }
            m_dPermittivity = num(1);
            // A negative value stands for a permittivity not given, which the file would not say that way.
            if (m_dPermittivity < 0) note("negative PERMITTIVITY " + QuoteStart(value) + ": taken as not given");
        } else if (key == "PERMEABILITY") {
            m_dPermeability = num(1);
            if (!(m_dPermeability > 0))
                damage("PERMEABILITY " + QuoteStart(n > 1 ? f[1] : CString()) + " is not positive");
            else if (m_dPermeability > kMaxRelPermeability)
                damage("PERMEABILITY " + QuoteStart(f[1]) +
                       FormatString(" is above the %g of any material", kMaxRelPermeability));
        } else if (key == "MASS_DENSITY") {
            m_dMassDensity = num(1);
        } else if (key == "POISSON_RATIO") {
            m_dPoissonRatio = num(1);
        } else if (key == "MOD_ELAST") {
            m_dModElast = num(1);
        } else if (key == "ELASTIC_LIMIT") {
            m_dElasticLimit = num(1);
        } else if (key == "MINIMUM_YIELD") {
            m_dMinimumYield = num(1);
        } else if (key == "COMPR_STRENGTH") {
            m_dComprStrength = num(1);
        } else if (key == "ULT_STENGTH") {
            m_dUltStrength = num(1);
        } else if (key == "THERMAL_EXP") {
            m_dThermalExp = num(1);
        } else if (key == "RES_TEMP_COEF") {
            m_dResTempCoef = num(1);
        } else if (key == "SAT_PERM_PARAM") {
            for (int i = 0; i < 7; ++i) m_dSatPermParam[i] = num(i + 1);
            curveLine = log ? log->line : 0;
        } else if (key == "COLOR") {
            auto c = [&](int i) { return static_cast<uint32_t>(i < n ? StringToInt(f[i]) : 0) & 0xFF; };
            m_crColor = c(1) | (c(2) << 8) | (c(3) << 16);
        } else {
            passOver(QuoteStart(key) + " is no keyword of a material: not used");
        }
    }
    return false;
}

int CMaterial::Write(CStdioFile& file) const
{
    CString s;
    auto put = [&](const char* fmt, double v) {
        s.Format(fmt, v);
        file.WriteString(s);
    };
    file.WriteString("MATERIAL " + m_sName + "\n{\n");
    file.WriteString("\tCLASS           " + m_sClass + "\n");
    file.WriteString("\tDESCRIPTION     " + m_sDescription + "\n");
    if (!m_sTestDate.IsEmpty()) file.WriteString("\tTEST_DATE     " + m_sTestDate + "\n");
    if (!m_sTestTitle.IsEmpty()) file.WriteString("\tTEST_TITLE    " + m_sTestTitle + "\n");
    if (m_dConductivity >= 0) put("\tCONDUCTIVITY    %.10e\n", m_dConductivity);
    if (m_dPermittivity >= 0) put("\tPERMITTIVITY    %.10e\n", m_dPermittivity);
    if (m_dPermeability >= 0) put("\tPERMEABILITY    %.10e\n", m_dPermeability);
    if (m_dSatPermParam[1] > 0 || m_dSatPermParam[2] > 0) {
        const double* p = m_dSatPermParam;
        s.Format("\tSAT_PERM_PARAM %.10e %.10e %.10e %.10e %.10e %.10e %.10e\n", p[0], p[1], p[2], p[3], p[4], p[5],
                 p[6]);
        file.WriteString(s);
    }
    if (m_dMassDensity >= 0) put("\tMASS_DENSITY    %.10e\n", m_dMassDensity);
    if (m_dPoissonRatio >= 0) put("\tPOISSON_RATIO   %.10e\n", m_dPoissonRatio);
    if (m_dModElast >= 0) put("\tMOD_ELAST       %.10e\n", m_dModElast);
    if (m_dElasticLimit >= 0) put("\tELASTIC_LIMIT   %.10e\n", m_dElasticLimit);
    if (m_dMinimumYield >= 0) put("\tMINIMUM_YIELD   %.10e\n", m_dMinimumYield);
    if (m_dComprStrength >= 0) put("\tCOMPR_STRENGTH  %.10e\n", m_dComprStrength);
    if (m_dUltStrength >= 0) put("\tULT_STENGTH     %.10e\n", m_dUltStrength);
    if (m_dThermalExp > -0.5) put("\tTHERMAL_EXP     %.10e\n", m_dThermalExp);
    if (m_dResTempCoef > -1) put("\tRES_TEMP_COEF   %.10e\n", m_dResTempCoef);
    // Every colour but the default grey is written, black included, so that none is lost.
    if (m_crColor != 0xC0C0C0) {
        s.Format("\tCOLOR           %d %d %d\n", static_cast<int>(m_crColor & 0xFF),
                 static_cast<int>((m_crColor >> 8) & 0xFF), static_cast<int>((m_crColor >> 16) & 0xFF));
        file.WriteString(s);
    }
    if (m_bNonEditable) file.WriteString("\tNON_EDITABLE\n");
    file.WriteString("}\n");
    return 1;
}

CMaterialLib::~CMaterialLib() { Clear(); }

void CMaterialLib::Clear()
{
    for (CMaterial* m : m_vpMaterials) delete m;
    m_vpMaterials.clear();
}

void CMaterialLib::Load()
{
    Clear();
    m_bLostRecords = false;
    CStdioFile file;
    if (!file.Open(m_sLibraryPath, CFile::modeRead | CFile::typeText)) {
        AfxMessageBox(file.OpenFoundNothing() ? "Material Library File Not Found: " + m_sLibraryPath
                                              : "Material Library File Not Read: " + file.GetOpenFailure());
        return;
    }
    CString tooLarge;
    if (IsDataFileTooLarge(file, tooLarge)) {
        m_bLostRecords = true;
        AfxMessageBox(tooLarge);
        return;
    }
    // Damaged records and doubtful values, reported in one message.
    CFindings findings;
    auto note = [&findings](const CString& text) { findings.Add(text); };
    CString line;
    CString f[8];
    // Records holding bytes that are no text (binary data, a NUL in a keyword) cannot be trusted. They are
    // marked by their place among the "MATERIAL" lines, which the reading below meets in the same order.
    std::vector<char> damaged;
    {
        CString record;
        int lineNo = 0;
        while (file.ReadString(line)) {
            ++lineNo;
            const bool fields = !IsComment(line) && SplitTokens(line, f, 2) > 0;
            if (fields && f[0] == "MATERIAL") {
                record = f[1];
                damaged.push_back(0);
            }
            if (HasNonTextBytes(line)) {
                note("Line " + CString(std::to_string(lineNo)) +
                     (record.IsEmpty() ? CString() : " (in material " + QuoteStart(record) + ")") +
                     ": bytes that are no text" + (record.IsEmpty() ? CString() : ": record left out"));
                if (!record.IsEmpty()) damaged.back() = 1;
            }
            if (fields && f[0] == "}") record.Empty();
        }
        file.Seek(0, CFile::begin);
    }
    size_t index = 0;  // of the record being read, among the "MATERIAL" lines
    // Lookups ignore letter case: of names equal that way only the first in the file can be found.
    std::unordered_map<std::string, CString> names;  // upper-cased name, name as first given
    CMaterial::ReadLog log;
    bool outsideRun = false;  // one finding for a run of lines outside the records
    while (file.ReadString(line)) {
        ++log.line;
        if (IsComment(line)) continue;
        int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        if (f[0] != "MATERIAL") {
            // A misspelt MATERIAL line would lose its whole record without a word. (Bytes that are no
            // text are named already.)
            if (!outsideRun && !HasNonTextBytes(line)) {
                note("Line " + CString(std::to_string(log.line)) + ": " + QuoteStart(f[0]) +
                     " is outside any material record: passed over up to the next MATERIAL line");
                m_bLostRecords = true;  // the backup would lose what these lines hold
            }
            outsideRun = true;
            continue;
        }
        outsideRun = false;
        CString name = n > 1 ? f[1] : CString();
        for (;;) {
            // Read into one record on the stack: a record left out costs no allocation.
            CMaterial m;
            m.m_sName = name;
            bool nextRecord = false;
            CString next;
            const bool damagedRecord = index < damaged.size() && damaged[index];
            ++index;
            log.notes.clear();
            log.dropped = false;
            if (m.Read(file, &nextRecord, &next, &log)) {
                CString upper = name;
                upper.MakeUpper();
                if (damagedRecord) {
                    m_bLostRecords = true;
                } else if (!m.m_sDamage.IsEmpty()) {
                    note("Material " + QuoteStart(name) + ": " + m.m_sDamage + ": record left out");
                    m_bLostRecords = true;
                } else if (auto first = names.emplace(upper.str(), name); !first.second) {
                    note("Material " + QuoteStart(name) + ": the name of material " + QuoteStart(first.first->second) +
                         " again: record left out");
                    m_bLostRecords = true;
                } else if (m_vpMaterials.size() == kMaxDataFileRecords) {
                    Clear();
                    m_bLostRecords = true;
                    AfxMessageBox(TooManyRecordsMessage(m_sLibraryPath));
                    return;
                } else {
                    for (const CString& n : log.notes) note("Material " + QuoteStart(name) + ": " + n);
                    // The backup would keep the record without the value the file gave.
                    if (log.dropped) m_bLostRecords = true;
                    m_vpMaterials.push_back(new CMaterial(std::move(m)));
                }
                break;
            }
            m_bLostRecords = true;
            note("Material " + QuoteStart(name) + " has no closing \"}\": record skipped");
            if (!nextRecord) break;  // end of the file
            name = next;
        }
    }
    file.Close();
    std::sort(m_vpMaterials.begin(), m_vpMaterials.end(), NameLess);
    if (m_vpMaterials.empty()) note("No material records");

    for (CMaterial* m : m_vpMaterials) {
        if (m->HasSaturationCurve() && !m->IsSaturationCurveValid()) {
            // The field engine would divide by zero or invert a falling knee: treat the steel as linear.
            for (double& p : m->m_dSatPermParam) p = 0;
            m_bLostRecords = true;  // the backup would keep the material without its curve
            note("Material " + QuoteStart(m->m_sName) +
                 ": invalid SAT_PERM_PARAM curve ignored (material taken as linear)");
        }
        if (m->m_dConductivity > 1000 && m->m_dResTempCoef <= -1)
            note("Material " + QuoteStart(m->m_sName) +
                 ": no RES_TEMP_COEF (its resistance will not follow the temperature)");
    }
    if (!findings.IsEmpty()) AfxMessageBox("Material Library File " + m_sLibraryPath + "\r\n\r\n" + findings.GetText());
}

bool CMaterialLib::WriteBackup(const CString& path) const
{
    CStdioFile file;
    bool ok = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    if (ok) {
        for (const CMaterial* m : m_vpMaterials) {
            m->Write(file);
            // A backup the reader would refuse is no backup: the old one stays.
            if (file.GetBytesWritten() > kMaxDataFileBytes) {
                file.Abort();
                AfxMessageBox(TooLargeToWriteMessage(path));
                return false;
            }
        }
        ok = file.Close();  // the old backup is replaced only by a complete new one
    }
    if (!ok) AfxMessageBox("Error Updating Material Library File: " + path);
    return ok;
}

CMaterial* CMaterialLib::FindMaterial(const CString& name) const
{
    int i = FindMaterialIndex(name);
    return i < 0 ? nullptr : m_vpMaterials[static_cast<size_t>(i)];
}

int CMaterialLib::FindMaterialIndex(const CString& name) const
{
    auto it =
        std::lower_bound(m_vpMaterials.begin(), m_vpMaterials.end(), name,
                         [](const CMaterial* m, const CString& key) { return m->m_sName.CompareNoCase(key) < 0; });
    if (it == m_vpMaterials.end() || (*it)->m_sName.CompareNoCase(name) != 0) return -1;
    return static_cast<int>(it - m_vpMaterials.begin());
}

void LoadMaterialLibrary()
{
    g_cMaterialLib.m_sLibraryPath = g_sInstallRoot + librarypaths::kMaterialFile;
    g_cMaterialLib.m_sBackupPath = g_sInstallRoot + librarypaths::kMaterialBackupFile;
    g_cMaterialLib.Load();
    // A library that lost records to damage must not overwrite the last good backup.
    if (!g_cMaterialLib.m_vpMaterials.empty() && !g_cMaterialLib.LostRecords())
        g_cMaterialLib.WriteBackup(g_cMaterialLib.m_sBackupPath);
}

CMaterial* FindMaterial(const CString& name) { return g_cMaterialLib.FindMaterial(name); }

CString GetMaterialName(const CMaterial* material) { return material ? material->m_sName : CString("N/A"); }
