// Older conductor records in imperial units, pipe-schedule lines, and the values a size can complete
// itself with: weight, ampacity, cladding and wall thickness, and catalogue values from its model.
#include "ConductorEditor.h"
#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"
#include "common/ProgramUtilities.h"
#include "numerics/Constants.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kPerMile = 0.00062137119223733;  // ohm/mile to ohm/m
constexpr double kMegaOhmMile = 1609344000.0;     // megohm-mile to ohm-m
constexpr double kKcmil = 5.067074790974978e-7;   // kcmil to m2
constexpr double kKcmilPerSquareMetre = 1973525.2413899847;
constexpr double kInch = 0.0254;
constexpr double kPoundForce = 4.4482216152605;          // lbf to N
constexpr double kPoundsPerKft = 0.0014881639435695524;  // lb/1000 ft to kg/m
constexpr double kPoundsPerFoot = 1.4881639435695524;    // lb/ft to kg/m
constexpr double kMissing = 9999;
constexpr int kLegacyTokens = 16;
constexpr double kCatalogueFrequency = 60;

double Square(double x) { return x * x; }

// A whole field that is a finite number; the lenient reading of the data files would take "abc" as 0.
bool ReadStrictReal(const CString& text, double& value)
{
    if (text.IsEmpty()) return false;
    const char* s = text.GetString();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// A value with the missing-data marker read as 0.
double Marked(const CString& text)
{
    double v = ReadLibraryReal(text);
    return v == kMissing ? 0 : v;
}

// A strand diameter in inches, with both spellings of the marker read as 0.
double MarkedDiameter(const CString& text)
{
    double v = Marked(text);
    return std::fabs(v - 9.999) <= 1e-4 ? 0 : v * kInch;
}

// The three lines of a legacy record, read whole before anything of the size changes.
struct LegacyRecord {
    CString l1[kLegacyTokens], l2[kLegacyTokens], l3[kLegacyTokens];
    double v1[8] = {};  // line 1 values 1..7

    bool Read(CStdioFile& file)
    {
        CString line;
        if (!file.ReadString(line)) return false;
        int n1 = SplitTokens(line, l1, kLegacyTokens);
        if (!file.ReadString(line)) return false;
        SplitTokens(line, l2, kLegacyTokens);
        if (!file.ReadString(line)) return false;
        SplitTokens(line, l3, kLegacyTokens);
        if (n1 < 8) return false;
        for (int i = 1; i < 8; ++i)
            if (!ReadStrictReal(l1[i], v1[i])) return false;
        return true;
    }
    // Line 1 into the catalogue fields common to every kind; the diameter is the caller's.
    void ApplyCatalogue(CConductorSize& s) const
    {
        s.m_sName = l1[0];
        s.m_dRdc = v1[1] * kPerMile;
        s.m_dRac = v1[2] * kPerMile;
        s.m_dXL = v1[3] * kPerMile;
        s.m_dXC = v1[4] * kMegaOhmMile;
        s.m_dAmpacity = v1[5] == kMissing ? 0 : v1[5];
        s.m_dMainArea = v1[6] * kKcmil;
    }
    double Diameter() const { return v1[7] * kInch; }
    double Weight() const { return Marked(l2[7]) * kPoundsPerKft; }
    // The three lines of the stranded kinds.
    template <class T>
    void ApplyStrandedRecord(T& s) const
    {
        ApplyCatalogue(s);
        s.m_dDiameter = Diameter();
        ApplyStranding(s);
    }
    template <class T>
    void ApplyStranding(T& s) const
    {
        CConductorSize::ParseStrandCounts(l2[1], s.m_nMainStrands, s.m_nCoreStrands);
        s.m_nMainStrands = std::max(0, s.m_nMainStrands);
        s.m_nCoreStrands = std::max(0, s.m_nCoreStrands);
        s.m_dMainStrandDia = MarkedDiameter(l2[2]);
        s.m_dBreakingForce = Marked(l2[3]) * kPoundForce;
        s.m_dStressStrain = Marked(l2[4]);
        s.m_dWeight = Weight();
        s.m_dCoreStrandDia = MarkedDiameter(l3[0]);
    }
};

CString TypeName(const CConductorSize& s) { return s.m_pType ? s.m_pType->m_sName : CString(); }

// Reactances read as missing leave the geometric mean radius and the diameter as they are: from XL = 0
// or XC = 0 the conversions would give 1 ft and 2 ft.
template <bool kDiameter = true, class T>
void TakeReactanceGeometry(T& s)
{
    if (s.m_dXL > 0) s.m_dGMR = s.ComputeGMRFromXL();
    if constexpr (kDiameter)
        if (s.m_dXC > 0) s.m_dDiameter = s.ComputeDiameterFromXC();
}

// The catalogue values of the model, in the order each one's model needs the ones before.
void UpdateCatalogueFromModel(CConductorSize& s)
{
    s.UpdateRdcFromModel();
    s.UpdateRacFromModel();
    s.UpdateXLFromModel();
    s.UpdateXCFromRadius();
    s.UpdateGMRFromModel();
}

// A weight or ampacity the record lacks, computed.
void CompleteWeightAndAmpacity(CConductorSize& s)
{
    if (!(s.m_dWeight > 0)) s.m_dWeight = s.ComputeWeight();
    if (!(s.m_dAmpacity > 0)) s.m_dAmpacity = s.EstimateAmpacity();
}

int StrandCountForArea(double squareMillimetres)
{
    if (squareMillimetres < 100) return 1;
    if (squareMillimetres < 200) return 7;
    if (squareMillimetres < 350) return 19;
    if (squareMillimetres < 600) return 37;
    return 61;
}

double Density(const CMaterial* m) { return m && m->m_dMassDensity > 0 ? m->m_dMassDensity : 0; }

CString UpperRecordName(const CMaterial* m)
{
    CString s = m ? m->m_sName : CString("N/A");
    s.MakeUpper();
    return s;
}

// Aluminium conductor ampacity, area in kcmil to amperes, read down each column pair of the table.
const double kAluminumTable[37][2] = {
    {26.2, 105},    {41.7, 140},    {66.4, 184},    {80.0, 204},    {101.8, 237},   {110.8, 246},   {134.6, 273},
    {159.0, 297},   {176.9, 312},   {190.8, 324},   {211.3, 340},   {266.8, 475},   {300.0, 492},   {336.4, 535},
    {397.5, 584},   {477.0, 659},   {556.5, 721},   {605.0, 750},   {636.0, 798},   {666.6, 812},   {715.5, 849},
    {795.0, 907},   {864.9, 950},   {900.0, 961},   {954.0, 996},   {1033.5, 1047}, {1113.0, 1093}, {1192.5, 1140},
    {1272.0, 1187}, {1351.5, 1232}, {1431.0, 1275}, {1510.0, 1318}, {1590.0, 1359}, {1780.0, 1453}, {2156.0, 1623},
    {2312.0, 1673}, {2515.0, 1751}};

double AmpacityByName(const CString& name, double kcmil, bool core)
{
    bool copper = name.Find("COPPER") >= 0, aluminum = name.Find("ALUMINUM") >= 0, steel = name.Find("STEEL") >= 0;
    if (core) {
        if (steel) return CConductorSize::EstimateSteelAmpacity(kcmil);
        if (copper) return CConductorSize::EstimateCopperAmpacity(kcmil);
        if (aluminum) return CConductorSize::EstimateAluminumAmpacity(kcmil);
        return 0;
    }
    if (copper) return CConductorSize::EstimateCopperAmpacity(kcmil);
    if (aluminum) return CConductorSize::EstimateAluminumAmpacity(kcmil);
    if (steel) return CConductorSize::EstimateSteelAmpacity(kcmil);
    return 0;
}

// The bimetallic conductance equation's thickness: the root within the core strand, or NaN.
double CladdingRoot(double f, double rc, double d, double k)
{
    double q = rc * rc - (d - k) / f;
    if (!(q >= 0)) return std::nan("");
    double t = rc - std::sqrt(q);
    return t > 0 && t <= rc ? t : std::nan("");
}

}  // namespace

// ---- small formats ------------------------------------------------------------------------------------

void CConductorSize::ParseStrandCounts(const CString& text, int& nMain, int& nCore)
{
    int slash = text.Find('/');
    if (slash >= 0) {
        nMain = StringToInt(text.Left(slash));
        nCore = StringToInt(text.Mid(slash + 1));
    } else {
        nMain = StringToInt(text);
        nCore = 0;
    }
}

// ---- model updates ------------------------------------------------------------------------------------

bool CConductorSize::UpdateXLFromModel()
{
    double x = ComputeImpedanceAtFrequency(kCatalogueFrequency).second;
    if (x == 0 || !std::isfinite(x)) return false;
    m_dXL = x;
    return true;
}

bool CConductorSize::UpdateXCFromRadius()
{
    if (!(GetRadius() > 0)) return false;
    double x = ComputeXCFromRadius();
    if (x == 0 || !std::isfinite(x)) return false;
    m_dXC = x;
    return true;
}

bool CConductorSize::UpdateGMRFromModel()
{
    double g = ComputeGMRAtFrequency(kCatalogueFrequency);
    if (!(g > 0) || !std::isfinite(g)) return false;
    m_dGMR = g;
    return true;
}

bool CConductorSize::UpdateRdcFromModel()
{
    double r = ComputeModelRdc();
    if (!(r > 0) || !std::isfinite(r)) return false;
    m_dRdc = r;
    return true;
}

bool CConductorSize::UpdateRacFromModel()
{
    double r = ComputeImpedanceAtFrequency(kCatalogueFrequency).first;
    if (!(r > 0) || !std::isfinite(r)) return false;
    m_dRac = r;
    return true;
}

// ---- weight -------------------------------------------------------------------------------------------

double CConductorSize_Strn::ComputeWeight() const
{
    double rm = Density(m_pMainMaterial);
    if (rm <= 0) return 0;
    double w = m_dMainStrandDia > 0 ? rm * m_nMainStrands * kQuarterPi * Square(m_dMainStrandDia) : 0;
    if (m_nCoreStrands > 0) {
        double rc = Density(m_pCoreMaterial);
        if (rc <= 0 || !(m_dCoreStrandDia > 0)) return 0;
        w += rc * m_nCoreStrands * kQuarterPi * Square(m_dCoreStrandDia);
    }
    return w;
}

namespace {

template <class T>
double CladWeight(const T& s)
{
    double rm = Density(s.m_pMainMaterial);
    if (rm <= 0) return 0;
    double w = rm * s.ComputeMainArea();
    if (s.m_nCoreStrands > 0) {
        double rc = Density(s.m_pCoreMaterial);
        if (rc <= 0) return 0;
        w += rc * s.ComputeCoreArea();
    }
    return w;
}

}  // namespace

double CConductorSize_Bmtl::ComputeWeight() const { return CladWeight(*this); }
double CConductorSize_Opgw::ComputeWeight() const { return CladWeight(*this); }
double CConductorSize_Pipe::ComputeWeight() const { return Density(m_pMainMaterial) * ComputeMainArea(); }
double CConductorSize_Ncyl::ComputeWeight() const { return Density(m_pMainMaterial) * ComputeMainArea(); }

// ---- ampacity -----------------------------------------------------------------------------------------

double CConductorSize::EstimateSteelAmpacity(double kcmil)
{
    if (!(kcmil > 0)) return 0;
    return 1000 * kcmil * kKcmil * 1e6 * std::sqrt(1.2678711442537079e-6 * std::log(2.263157894736842));
}

double CConductorSize::EstimateCopperAmpacity(double kcmil)
{
    if (!(kcmil > 0)) return 0;
    return 1000 * kcmil * kKcmil * 1e6 * std::sqrt(1.0118941949227765e-5 * std::log(2.3138686131386863));
}

double CConductorSize::EstimateAluminumAmpacity(double kcmil)
{
    // No area, no current: the table's first rows would extrapolate to 45.8 A at 0 kcmil.
    if (!(kcmil > 0)) return 0;
    const int n = 37;
    if (kcmil >= kAluminumTable[n - 1][0]) return kAluminumTable[n - 1][1];
    int i = 1;
    while (i < n - 1 && !(kAluminumTable[i][0] > kcmil)) ++i;
    const double* a = kAluminumTable[i - 1];
    const double* b = kAluminumTable[i];
    return a[1] + (kcmil - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
}

double CConductorSize::EstimateAmpacity() const
{
    double a = AmpacityByName(UpperRecordName(m_pMainMaterial), m_dMainArea * kKcmilPerSquareMetre, false);
    double c = m_dCoreArea * kKcmilPerSquareMetre;
    if (c > 0) a += AmpacityByName(UpperRecordName(m_pCoreMaterial), c, true);
    return a;
}

// ---- thickness, height, stranded diameter -------------------------------------------------------------

double CConductorSize_Bmtl::ComputeThickness() const
{
    if (m_nCoreStrands <= 0 || m_dCoreArea < 0) return 0;
    double ri = std::sqrt(m_dCoreArea / (m_nCoreStrands * kPi));
    double q;
    if (m_nMainStrands > 0) {
        q = (m_dMainArea / kPi - m_nMainStrands * Square(m_dMainStrandDia / 2)) / m_nCoreStrands + ri * ri;
        if (!(q > 0)) return 0;
    } else {
        q = m_dMainArea / (m_nCoreStrands * kPi) + ri * ri;
    }
    double t = std::sqrt(q) - ri;
    return t > 0 ? t : 0;
}

double CConductorSize_Pipe::ComputeThickness() const
{
    double r = m_dDiameter / 2;
    if (!(r > 0) || !(m_dMainArea > 0)) return 0;
    // An area that fills the circle exactly is a solid bar, whose wall is the radius.
    double q = r * r - m_dMainArea / kPi;
    return q >= 0 ? r - std::sqrt(q) : 0;
}

double CConductorSize_Ncyl::ScaleHeightToArea() const { return SolveSectionDimension(*this, 1); }

double ComputeStrandedDiameter(const CConductorSize_Strn& s)
{
    double sum = s.m_nCoreStrands * Square(s.m_dCoreStrandDia) + s.m_nMainStrands * Square(s.m_dMainStrandDia);
    if (!(sum > 0)) return 0;
    double k = s.m_nCoreStrands + s.m_nMainStrands == 1 ? 1 : s.m_bCompacted ? 1.05 : 1.25;
    return std::sqrt(k * sum);
}

double ComputeStrandedDiameterWithTubes(const CConductorSize_Opgw& s)
{
    double sum = s.m_nCoreStrands * Square(s.m_dCoreStrandDia) + s.m_nMainStrands * Square(s.m_dMainStrandDia) +
                 s.m_nTubes * Square(s.m_dTubeDia);
    if (!(sum > 0)) return 0;
    double k = s.m_nCoreStrands + s.m_nMainStrands + s.m_nTubes == 1 ? 1 : s.m_bCompacted ? 1.05 : 1.25;
    return std::sqrt(k * sum);
}

// ---- cladding from the resistances --------------------------------------------------------------------

bool CConductorSize_Bmtl::ComputeCladdingFromResistances()
{
    if (!(m_dRdc > 0)) return false;
    double sm = ModelConductivity(m_pMainMaterial), sc = ModelConductivity(m_pCoreMaterial);
    double rc = m_dCoreStrandDia / 2, rm = m_dMainStrandDia / 2;
    double f = m_nCoreStrands * (sc - sm);
    double d = m_nMainStrands * sm * rm * rm + m_nCoreStrands * sc * rc * rc;
    if (f == 0 || !std::isfinite(f) || !(rc > 0)) return false;
    // Conductance / pi = d + f t^2 - 2 rc f t: the root t = rc - sqrt(rc^2 - (d - K) / f) is the one inside
    // the strand whichever metal conducts better.
    double t1 = CladdingRoot(f, rc, d, 1 / (kPi * m_dRdc));
    if (!std::isfinite(t1)) return false;
    double saved = m_dCladThickness;
    m_dCladThickness = t1;
    double r60 = ComputeModelRac(kCatalogueFrequency);
    m_dCladThickness = saved;
    if (!(r60 > 0)) return false;
    double rdc = m_dRdc - (r60 - m_dRac) / 2;
    if (!(rdc > 0)) return false;
    double t = CladdingRoot(f, rc, d, 1 / (kPi * rdc));
    if (!std::isfinite(t)) return false;
    m_dCladThickness = t;
    return true;
}

// ---- legacy records -----------------------------------------------------------------------------------

CConductorSize::ScheduleLineResult CConductorSize::ReadScheduleLine(CStdioFile&) { return kScheduleEnd; }

bool CConductorSize_Strn::ReadLegacy(CStdioFile& file)
{
    LegacyRecord r;
    if (!r.Read(file)) return false;
    r.ApplyStrandedRecord(*this);
    ApplyDefaultMaterials(true);
    if (m_nMainStrands > 998) m_nMainStrands = 0;
    if (m_nCoreStrands > 998) m_nCoreStrands = 0;
    if (m_dMainStrandDia == 0 && m_dCoreStrandDia > 0) std::swap(m_dMainStrandDia, m_dCoreStrandDia);
    if (TypeName(*this).CompareNoCase("ACAR") != 0) {
        if (m_nMainStrands < 1) m_nMainStrands = StrandCountForArea(m_dMainArea * 1e6);
        m_dCoreArea = m_nCoreStrands * kQuarterPi * Square(m_dCoreStrandDia);
        double dm = ComputeMainStrandDiameter();
        if (dm > 0) m_dMainStrandDia = dm;
    } else if (m_nMainStrands > 0 && m_nCoreStrands > 0) {
        double d = 2 * std::sqrt(m_dMainArea / ((m_nMainStrands + m_nCoreStrands) * kPi));
        m_dMainStrandDia = m_dCoreStrandDia = d;
        m_dMainArea = m_nMainStrands * kQuarterPi * d * d;
        m_dCoreArea = m_nCoreStrands * kQuarterPi * d * d;
    }
    CompleteWeightAndAmpacity(*this);
    TakeReactanceGeometry(*this);
    return true;
}

bool CConductorSize_Bmtl::ReadLegacy(CStdioFile& file)
{
    LegacyRecord r;
    if (!r.Read(file)) return false;
    r.ApplyStrandedRecord(*this);
    ApplyDefaultMaterials(true);
    if (TypeName(*this).CompareNoCase("COP_CLAD") == 0) {
        m_nMainStrands = 0;
        m_nCoreStrands = 1;
        m_dMainStrandDia = 0;
        static const std::pair<const char*, double> kWires[] = {
            {"3/8", 0.0090932}, {"1/2", 0.0128016}, {"5/8", 0.014224}, {"3/4", 0.0172974}};
        double dia = 0.0229616;
        for (const auto& w : kWires)
            if (m_sName.CompareNoCase(w.first) == 0) dia = w.second;
        m_dDiameter = m_dCoreStrandDia = dia;
        m_dCladThickness = 0.000254;
        double a = ComputeMainArea(), c = ComputeCoreArea();
        if (a > 0) m_dMainArea = a;
        if (c > 0) m_dCoreArea = c;
        UpdateCatalogueFromModel(*this);
        double w = ComputeWeight(), amp = EstimateAmpacity();
        if (w > 0) m_dWeight = w;
        if (amp > 0) m_dAmpacity = amp;
        return true;
    }
    bool capped = false;
    if (m_nCoreStrands > 900) m_nCoreStrands = 0, capped = true;
    if (m_nMainStrands > 900) m_nMainStrands = 0, capped = true;
    if (!capped && m_nMainStrands > 0 && m_nCoreStrands == 0) {
        std::swap(m_nMainStrands, m_nCoreStrands);
        std::swap(m_dMainStrandDia, m_dCoreStrandDia);
    }
    ComputeCladdingFromResistances();
    TakeReactanceGeometry(*this);
    double c = ComputeCoreArea(), a = ComputeMainArea();
    if (c > 0) m_dCoreArea = c;
    if (a > 0) m_dMainArea = a;
    CompleteWeightAndAmpacity(*this);
    return true;
}

bool CConductorSize_Opgw::ReadLegacy(CStdioFile& file)
{
    LegacyRecord r;
    if (!r.Read(file)) return false;
    r.ApplyStrandedRecord(*this);
    ApplyDefaultMaterials(true);
    // Counts no record holds are missing values, as the stranded reader takes them.
    if (m_nMainStrands > 998) m_nMainStrands = 0;
    if (m_nCoreStrands > 998) m_nCoreStrands = 0;
    TakeReactanceGeometry(*this);
    return true;
}

bool CConductorSize_Pipe::ReadLegacy(CStdioFile& file)
{
    LegacyRecord r;
    if (!r.Read(file)) return false;
    r.ApplyCatalogue(*this);
    m_dDiameter = r.Diameter();
    m_dWeight = r.Weight();
    ApplyDefaultMaterials(false);
    // The wall follows the final outer diameter, and the weight the wall.
    TakeReactanceGeometry(*this);
    double t = ComputeThickness();
    if (t > 0) m_dWallThickness = t;
    CompleteWeightAndAmpacity(*this);
    return true;
}

bool CConductorSize_Ncyl::ReadLegacy(CStdioFile& file)
{
    LegacyRecord r;
    if (!r.Read(file)) return false;
    r.ApplyCatalogue(*this);
    m_dWeight = r.Weight();
    ApplyDefaultMaterials(false);
    // The record gives no section; the present one is scaled to the record's area so that the weight
    // computed from the outline is that of the record.
    double h = ScaleHeightToArea();
    if (h > 0 && m_iShape != 2) m_dSectionDim[1] = h;  // an I-section's area is not linear in its height
    CompleteWeightAndAmpacity(*this);
    TakeReactanceGeometry<false>(*this);
    return true;
}

CConductorSize::ScheduleLineResult CConductorSize_Pipe::ReadScheduleLine(CStdioFile& file)
{
    CString line;
    if (!file.ReadString(line)) return kScheduleEnd;
    CString f[8];
    if (SplitTokens(line, f, 8) != 6) return kScheduleSkipped;
    double schedule, od, wall, weight;
    if (!ReadStrictReal(f[1], schedule) || !ReadStrictReal(f[2], od) || !ReadStrictReal(f[4], wall) ||
        !ReadStrictReal(f[5], weight))
        return kScheduleSkipped;
    // A schedule is a whole number; a tube needs a wall within its radius.
    if (schedule != std::floor(schedule) || schedule < 0 || schedule > 999 || !(od > 0) || !(wall > 0) ||
        wall > od / 2 || weight < 0)
        return kScheduleSkipped;
    m_sName.Format("S%03d-%s", static_cast<int>(schedule), f[0].GetString());
    m_dDiameter = od * kInch;
    m_dWallThickness = wall * kInch;
    m_dWeight = weight * kPoundsPerFoot;
    ApplyDefaultMaterials(false);
    double a = ComputeMainArea();
    if (a > 0) m_dMainArea = a;
    UpdateCatalogueFromModel(*this);
    double amp = EstimateAmpacity();
    if (amp > 0) m_dAmpacity = amp;
    return kScheduleRead;
}
