// Construction, strand texts and the text blocks of the five kinds of conductor size.
#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "Material.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "numerics/Constants.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <tuple>

double g_dMaxModelDeviation = 0;

// The position of a keyword is the kind number: WriteHeader indexes this table with m_iKind, and
// CConductorType::ReadFromFile hands the matching index to CreateSize. A reordered entry would
// make blocks read and write as another kind.
const char* const kConductorBlockKeywords[5] = {"CONDUCTOR_SIZE_STRN", "CONDUCTOR_SIZE_BMTL", "CONDUCTOR_SIZE_OPGW",
                                                "CONDUCTOR_SIZE_PIPE", "CONDUCTOR_SIZE_NCYL"};

namespace {

// An empty material name is written as "-" so that the names after it keep their places on the line.
const char* kNoMaterial = "-";

// With no main material and the core STEEL_CON the line reads "MATERIALS - STEEL_CON"; without the
// dash the reader would take STEEL_CON as the main material.
CString MaterialField(const CString& name) { return name.IsEmpty() ? CString(kNoMaterial) : name; }
// The inverse of MaterialField: a "-" in the file becomes an empty name, which the default
// materials may then fill.
CString MaterialName(const CString& field) { return field == kNoMaterial ? CString() : field; }

// Tells whether a line can stand only outside a block. ReadBlock uses it to notice that a closing
// brace is missing before it swallows the next size.
bool IsFrameKeyword(const CString& key)
{
    if (key == "END_CONDUCTOR_TYPE" || key == "TYPE_DESCRIPTION") return true;
    for (const char* k : kConductorBlockKeywords)
        if (key == k) return true;
    return false;
}

// Reads the value fields of one keyword line; a missing value keeps what the field held.
struct Values {
    // Borrowed from the token array in ReadBlock, so it holds good only during the handler call.
    // f[0] is the keyword; the values start at index 1.
    const CString* f;
    // Number of tokens, the keyword included: "RESISTANCE 1e-4" gives 2, so Real(1) stores the
    // value and Real(2) leaves its target alone.
    int n;
    void Real(int i, double& v) const
    {
        if (i < n) v = ReadLibraryReal(f[i]);
    }
    void Int(int i, int& v) const
    {
        if (i < n) v = StringToInt(f[i]);
    }
    // A count of strands or tubes: sums and products of counts must stay far from overflow.
    void Count(int i, int& v) const
    {
        // Out-of-range counts are pulled to the nearest limit instead of being refused: -3 becomes
        // 0 and 2000000 becomes 100000.
        constexpr int kMaxCount = 100000;
        if (i < n) v = std::clamp(StringToInt(f[i]), 0, kMaxCount);
    }
    // A real number truncated to an integer, as the size-system code is written.
    void Truncated(int i, int& v) const
    {
        if (i >= n) return;
        double d = ReadLibraryReal(f[i]);
        // Converting a double that does not fit an int is undefined, so the size is tested first.
        // 4.7 gives 4, 1e12 gives 0, and a NaN fails the comparison and gives 0 as well.
        v = std::fabs(d) < 2e9 ? static_cast<int>(d) : 0;
    }
};

// The attribute lets the compiler check the arguments against the format. They pass through "...",
// so a CString has to be handed over as GetString().
void Put(CStdioFile& file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Put(CStdioFile& file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    file.WriteString(s);
}

}  // namespace

CConductorSize::CConductorSize(int kind, CConductorType* type) : m_iKind(kind), m_pType(type) {}

CConductorSize::~CConductorSize() = default;

CConductorSize_Ncyl::CConductorSize_Ncyl(CConductorType* type) : CConductorSize_Solid(kNcyl, type)
{
    // This area stays in force when the block has no AREA line, because ReadBlock does not reset
    // the value fields.
    m_dMainArea = 0.0025;
}

namespace {

// "main/core/tubes" with the counts that are not 0.
CString StrandingText(int main, int core, int tubes)
{
    // 26 main and 7 core strands give "26/7". A count of 0 drops its slash too, so 12 main
    // strands, no core and 1 tube give "12/1".
    CString s;
    if (main != 0) s.Format("%d", main);
    if (core != 0) s.AppendFormat("/%d", core);
    if (tubes != 0) s.AppendFormat("/%d", tubes);
    return s;
}

}  // namespace

CString CConductorSize_Strn::GetStrandingText() const { return StrandingText(m_nMainStrands, m_nCoreStrands, 0); }

CString CConductorSize_Opgw::GetStrandingText() const
{
    return StrandingText(m_nMainStrands, m_nCoreStrands, m_nTubes);
}

// Brings the material pointers back in step with the names, so it has to run again after either
// name changes. A null pointer beside a name that is not empty is what NoteMissingValues reports
// as an unknown material.
void CConductorSize::LookUpMaterials()
{
    m_pMainMaterial = m_sMainMaterial.IsEmpty() ? nullptr : FindMaterial(m_sMainMaterial);
    m_pCoreMaterial = m_sCoreMaterial.IsEmpty() ? nullptr : FindMaterial(m_sCoreMaterial);
}

void CConductorSize::ApplyDefaultMaterials(bool fillCore)
{
    if (m_pType) {
        // SetDefaultMaterials fills empty names only. Passing "-" when the core is not wanted
        // keeps it from choosing one, and the member m_sCoreMaterial stays as it was.
        CString core = fillCore ? m_sCoreMaterial : CString("-");
        m_pType->SetDefaultMaterials(m_sMainMaterial, core);
        if (fillCore) m_sCoreMaterial = core;
    }
    // Runs even without a type: names that came from the file still need their pointers.
    LookUpMaterials();
}

// Reads lines up to the closing brace. Keywords common to the kinds are handled here and the
// others go to the handler, which returns false for a word it does not know. The result is true
// only when "}" was found; the end of the file or the start of another block gives false, and the
// caller then drops the size.
template <class Handler>
bool CConductorSize::ReadBlock(CStdioFile& file, CString* pendingLine, Handler handle)
{
    // Flags and notes start afresh for this block. The numeric fields do not: a keyword that is
    // absent leaves its field at the value it had before.
    m_bUserProp = 0;
    m_bNonTextLine = 0;
    m_vsReadNotes.clear();
    CString line;
    CString f[8];
    while (file.ReadString(line)) {
        // Tested on the raw line, before splitting, so that damage anywhere in the line counts.
        // ReadFromFile leaves out a closed size with this flag set.
        if (HasNonTextBytes(line)) m_bNonTextLine = 1;
        int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        const CString& key = f[0];
        if (key == "}") return true;
        // ReadFromFile takes the line handed back as its next one, so a missing brace costs this
        // size but not the one that follows.
        if (IsFrameKeyword(key)) {
            // The brace is missing: this line belongs to the type file, not to this block.
            if (pendingLine) *pendingLine = line;
            return false;
        }
        Values v{f, n};
        if (key == "{") {
            // The block's opening brace.
        } else if (key == "USER_PROP") {
            // Outside the development layout the keyword is still recognised, so it raises no
            // note, but it has no effect.
            if (g_bDevelopmentLayout) m_bUserProp = 1;
        } else if (key == "GAUGE") {
            v.Truncated(1, m_iGauge);
        } else if (key == "AMPACITY") {
            v.Real(1, m_dAmpacity);
        } else if (key == "RESISTANCE") {
            v.Real(1, m_dRdc);
            v.Real(2, m_dRac);
        } else if (key == "REACTANCE") {
            v.Real(1, m_dXL);
            v.Real(2, m_dXC);
            v.Real(3, m_dGMR);
        } else if (key == "WEIGHT") {
            v.Real(1, m_dWeight);
        } else if (!handle(key, v)) {
            // A misspelt keyword would lose its value without a word.
            m_vsReadNotes.push_back(FormatString("line %d: ", file.GetLinesRead()) + QuoteStart(key) +
                                    " is no keyword of this kind of size: not used");
        }
    }
    // The file ended before the closing brace.
    return false;
}

// Collects remarks, not refusals: ReadFromFile reports them and still keeps the size. Call it
// after ReadBlock, which empties the list, and after the materials were looked up, since it
// compares names with pointers.
void CConductorSize::NoteMissingValues(bool needsDiameter, double diameter)
{
    // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too.
    if (needsDiameter && !(diameter > 0)) m_vsReadNotes.push_back("no DIAMETER above 0");
    if (m_sMainMaterial.IsEmpty()) m_vsReadNotes.push_back("no main material in MATERIALS");
    // A run would stand another metal in for a material the library does not hold.
    if (!m_sMainMaterial.IsEmpty() && !m_pMainMaterial)
        m_vsReadNotes.push_back("main material " + QuoteStart(m_sMainMaterial) + " is not in the material library");
    if (!m_sCoreMaterial.IsEmpty() && !m_pCoreMaterial)
        m_vsReadNotes.push_back("core material " + QuoteStart(m_sCoreMaterial) + " is not in the material library");
    if (!(m_dRdc > 0)) m_vsReadNotes.push_back("no DC resistance above 0 in RESISTANCE");
}

void CConductorSize::WriteHeader(CStdioFile& file) const
{
    // Opens the block that the WriteText methods close with "}". The name goes on the keyword
    // line, where ReadFromFile takes it as the second token.
    file.WriteString(CString(kConductorBlockKeywords[m_iKind]) + " " + m_sName + "\n{\n");
    Put(file, "\tGAUGE %d\n", m_iGauge);
}

// ---- diameters no conductor can have ------------------------------------------------------------------

namespace {

// No wire is drawn thinner than a micrometre; a strand may reach the overall diameter (a solid wire) but,
// beyond rounding, not pass it.
constexpr double kThinnestWire = 1e-6;
// With a DIAMETER of 0.01 m the limit is 0.0101 m: a strand of 0.01005 m passes as rounding, one
// of 0.0102 m is impossible.
constexpr double kStrandOverWhole = 1.01;

// Gives an empty text when there is nothing to object to. A diameter of 0 or less passes here
// because it means no usable value, which is a matter for NoteMissingValues.
CString TooThin(const char* what, double d)
{
    return d > 0 && d < kThinnestWire ? FormatString("%s %g m is thinner than any wire", what, d) : CString();
}

// The first impossible diameter among the groups (name, count, diameter) of a size of overall diameter D.
CString FindImpossibleStrands(double D, std::initializer_list<std::tuple<const char*, int, double>> groups)
{
    // The overall diameter is judged first, and a complaint about it ends the loop at once. After
    // that the order of the groups decides which problem is named.
    CString found = TooThin("DIAMETER", D);
    for (const auto& [what, count, d] : groups) {
        if (!found.IsEmpty()) break;
        // The diameter of a group with no strands describes nothing, so it cannot make the size
        // impossible.
        if (count <= 0) continue;
        found = TooThin(what, d);
        // Without an overall diameter above 0 there is nothing to compare a strand with, and only
        // the lower limit applies.
        if (found.IsEmpty() && D > 0 && d > kStrandOverWhole * D)
            found = FormatString("%s %g m is larger than the DIAMETER %g m", what, d, D);
    }
    return found;
}

}  // namespace

CString CConductorSize_Strn::FindImpossibleDiameter() const
{
    return FindImpossibleStrands(m_dDiameter, {{"main strand diameter", m_nMainStrands, m_dMainStrandDia},
                                               {"core strand diameter", m_nCoreStrands, m_dCoreStrandDia}});
}

CString CConductorSize_Opgw::FindImpossibleDiameter() const
{
    return FindImpossibleStrands(m_dDiameter, {{"main strand diameter", m_nMainStrands, m_dMainStrandDia},
                                               {"core strand diameter", m_nCoreStrands, m_dCoreStrandDia},
                                               {"tube diameter", m_nTubes, m_dTubeDia}});
}

CString CConductorSize_Pipe::FindImpossibleDiameter() const { return TooThin("DIAMETER", m_dDiameter); }

// ---- stranded, bimetallic and optical ground wire ------------------------------------------------------

namespace {

// The keywords that the laid-strand kinds share (S is the stranded or the optical-ground-wire size). The
// kinds read the values they add to NUM_STRANDS and STRAND_DIA themselves. False for another keyword.
template <class S>
bool ReadStrandedKeyword(S& s, const CString& key, const Values& v)
{
    if (key == "DIAMETER") {
        v.Real(1, s.m_dDiameter);
    } else if (key == "AREA") {
        v.Real(1, s.m_dMainArea);
        v.Real(2, s.m_dCoreArea);
    } else if (key == "NUM_STRANDS") {
        v.Count(1, s.m_nMainStrands);
        v.Count(2, s.m_nCoreStrands);
    } else if (key == "STRAND_DIA") {
        v.Real(1, s.m_dMainStrandDia);
        v.Real(2, s.m_dCoreStrandDia);
    } else if (key == "STRENGTH") {
        v.Real(1, s.m_dBreakingForce);
        v.Real(2, s.m_dStressStrain);
    } else if (key == "MATERIALS") {
        // v.n counts the keyword, so a line with one name sets the main material and leaves the
        // core name alone.
        if (v.n > 1) s.m_sMainMaterial = MaterialName(v.f[1]);
        if (v.n > 2) s.m_sCoreMaterial = MaterialName(v.f[2]);
    } else if (key == "COMPACTED_STRANDS") {
        // The keyword carries no value and can only switch the flag on, which is why the ReadText
        // methods clear it before reading.
        s.m_bCompacted = 1;
    } else {
        return false;
    }
    return true;
}

// %.9e keeps ten significant digits whatever the magnitude: 0.0281 is written as 2.810000000e-02.
void WriteCatalogue(CStdioFile& file, const CConductorSize& s)
{
    Put(file, "\tAMPACITY %.9e\n", s.m_dAmpacity);
    Put(file, "\tRESISTANCE %.9e %.9e\n", s.m_dRdc, s.m_dRac);
    Put(file, "\tREACTANCE %.9e %.9e %.9e\n", s.m_dXL, s.m_dXC, s.m_dGMR);
}

// USER_PROP is written under the same condition under which ReadBlock honours it.
void WriteFlags(CStdioFile& file, int compacted, int userProp)
{
    if (compacted) file.WriteString("\tCOMPACTED_STRANDS\n");
    if (userProp && g_bDevelopmentLayout) file.WriteString("\tUSER_PROP\n");
}

// What a laid-strand kind adds to the shared body: values after the strand counts and after the strand
// diameters (each with its leading blank), and whole lines before WEIGHT.
struct StrandedExtras {
    CString counts;
    CString diameters;
    // Written as it stands, so each line in it needs its own tab and newline.
    CString lines;
};

// The block body after the header line, closing brace included.
template <class S>
bool WriteStrandedBody(CStdioFile& file, const S& s, const StrandedExtras& extras)
{
    Put(file, "\tMATERIALS %s %s\n", MaterialField(s.m_sMainMaterial).GetString(),
        MaterialField(s.m_sCoreMaterial).GetString());
    Put(file, "\tDIAMETER %.9e\n", s.m_dDiameter);
    Put(file, "\tAREA %.9e %.9e\n", s.m_dMainArea, s.m_dCoreArea);
    WriteCatalogue(file, s);
    // The extra counts land before the newline: 12 main strands, no core and 1 tube give
    // "NUM_STRANDS 12 0 1", where the third value is the one the optical ground wire reads back.
    Put(file, "\tNUM_STRANDS %d %d%s\n", s.m_nMainStrands, s.m_nCoreStrands, extras.counts.GetString());
    Put(file, "\tSTRAND_DIA %.9e %.9e%s\n", s.m_dMainStrandDia, s.m_dCoreStrandDia, extras.diameters.GetString());
    file.WriteString(extras.lines);
    Put(file, "\tWEIGHT %.9e\n", s.m_dWeight);
    Put(file, "\tSTRENGTH %.9e %.9e\n", s.m_dBreakingForce, s.m_dStressStrain);
    WriteFlags(file, s.m_bCompacted, s.m_bUserProp);
    return file.WriteString("}\n");
}

}  // namespace

bool CConductorSize_Strn::ReadText(CStdioFile& file, CString* pendingLine)
{
    m_bCompacted = 0;
    bool closed = ReadBlock(file, pendingLine,
                            [this](const CString& key, const Values& v) { return ReadStrandedKeyword(*this, key, v); });
    // The defaults wait until the whole block is read, since only then is it known which names are
    // missing. The notes come last, so a name filled by default is not reported as absent.
    ApplyDefaultMaterials(true);
    NoteMissingValues(true, m_dDiameter);
    return closed;
}

bool CConductorSize_Bmtl::ReadText(CStdioFile& file, CString* pendingLine)
{
    m_bCompacted = 0;
    bool closed = ReadBlock(file, pendingLine, [this](const CString& key, const Values& v) {
        // The shared reader goes first and takes the first two values of STRAND_DIA; the cladding
        // thickness is the third value on that same line.
        if (!ReadStrandedKeyword(*this, key, v)) return false;
        if (key == "STRAND_DIA") v.Real(3, m_dCladThickness);
        return true;
    });
    ApplyDefaultMaterials(true);
    NoteMissingValues(true, m_dDiameter);
    return closed;
}

bool CConductorSize_Opgw::ReadText(CStdioFile& file, CString* pendingLine)
{
    m_bCompacted = 0;
    bool closed = ReadBlock(file, pendingLine, [this](const CString& key, const Values& v) {
        // A shared keyword may carry a third value for the tubes, so the line is looked at again
        // after the shared reader accepted it. THICKNESS exists for this kind alone and is tried
        // when the shared reader declines.
        if (ReadStrandedKeyword(*this, key, v)) {
            if (key == "NUM_STRANDS") v.Count(3, m_nTubes);
            if (key == "STRAND_DIA") v.Real(3, m_dTubeDia);
        } else if (key == "THICKNESS") {
            v.Real(1, m_dTubeWallThickness);
            v.Real(2, m_dCoreCladThickness);
        } else {
            return false;
        }
        return true;
    });
    ApplyDefaultMaterials(true);
    NoteMissingValues(true, m_dDiameter);
    return closed;
}

bool CConductorSize_Strn::WriteText(CStdioFile& file, bool bSkipUserProp)
{
    // A size skipped on request counts as success, not as a failed write.
    if (bSkipUserProp && m_bUserProp) return true;
    WriteHeader(file);
    return WriteStrandedBody(file, *this, {});
}

bool CConductorSize_Bmtl::WriteText(CStdioFile& file, bool bSkipUserProp)
{
    if (bSkipUserProp && m_bUserProp) return true;
    WriteHeader(file);
    StrandedExtras extras;
    extras.diameters.Format(" %.9e", m_dCladThickness);
    return WriteStrandedBody(file, *this, extras);
}

bool CConductorSize_Opgw::WriteText(CStdioFile& file, bool bSkipUserProp)
{
    if (bSkipUserProp && m_bUserProp) return true;
    WriteHeader(file);
    StrandedExtras extras;
    // The leading blank separates the value from the two that WriteStrandedBody prints before it.
    extras.counts.Format(" %d", m_nTubes);
    extras.diameters.Format(" %.9e", m_dTubeDia);
    extras.lines.Format("\tTHICKNESS %.9e %.9e\n", m_dTubeWallThickness, m_dCoreCladThickness);
    return WriteStrandedBody(file, *this, extras);
}

// ---- tube ---------------------------------------------------------------------------------------------

bool CConductorSize_Pipe::ReadText(CStdioFile& file, CString* pendingLine)
{
    bool closed = ReadBlock(file, pendingLine, [this](const CString& key, const Values& v) {
        if (key == "DIAMETER")
            v.Real(1, m_dDiameter);
        else if (key == "THICKNESS")
            v.Real(1, m_dWallThickness);
        else if (key == "AREA")
            v.Real(1, m_dMainArea);
        else if (key == "MATERIALS") {
            if (v.n > 1) m_sMainMaterial = MaterialName(v.f[1]);
        } else
            return false;
        return true;
    });
    // Both branches end in LookUpMaterials. The defaults are asked for without a core, since a
    // tube has none to fill.
    if (m_sMainMaterial.IsEmpty())
        ApplyDefaultMaterials(false);
    else
        LookUpMaterials();
    NoteMissingValues(true, m_dDiameter);
    if (m_dWallThickness <= 0) {
        // The wall of the tube of this area; an area that fills the whole circle makes a solid rod.
        double r = m_dDiameter / 2;
        // q is the square of the inner radius: r * r less the area over pi. For a diameter of 0.1
        // m and an area of 0.0028274 m2, q is 0.0025 - 0.0009 = 0.0016, the inner radius 0.04 and
        // the wall 0.01 m.
        double q = r * r - m_dMainArea / kPi;
        m_dWallThickness = q > 0 ? r - std::sqrt(q) : r;
    }
    return closed;
}

bool CConductorSize_Pipe::WriteText(CStdioFile& file, bool bSkipUserProp)
{
    if (bSkipUserProp && m_bUserProp) return true;
    WriteHeader(file);
    Put(file, "\tMATERIALS %s\n", MaterialField(m_sMainMaterial).GetString());
    Put(file, "\tDIAMETER %.9e\n", m_dDiameter);
    Put(file, "\tTHICKNESS %.9e\n", m_dWallThickness);
    // Two values are written, though the reader of this kind takes the first one and passes over
    // the core area.
    Put(file, "\tAREA %.9e %.9e\n", m_dMainArea, m_dCoreArea);
    WriteCatalogue(file, *this);
    Put(file, "\tWEIGHT %.9e\n", m_dWeight);
    WriteFlags(file, 0, m_bUserProp);
    return file.WriteString("}\n");
}

// ---- non-cylindrical ----------------------------------------------------------------------------------

bool CConductorSize_Ncyl::ReadText(CStdioFile& file, CString* pendingLine)
{
    bool closed = ReadBlock(file, pendingLine, [this](const CString& key, const Values& v) {
        if (key == "CONDUCTOR_SHAPE") {
            v.Int(1, m_iShape);
        } else if (key == "SECTION_DIMENSIONS") {
            v.Real(1, m_dSectionDim[0]);
            v.Real(2, m_dSectionDim[1]);
            // Five tokens are the keyword and four values. The last two dimensions are taken as a
            // pair: a line with three values sets the first two and ignores the third.
            if (v.n >= 5) {
                v.Real(3, m_dSectionDim[2]);
                v.Real(4, m_dSectionDim[3]);
            }
        } else if (key == "AREA") {
            v.Real(1, m_dMainArea);
        } else if (key == "MATERIALS") {
            if (v.n > 1) m_sMainMaterial = MaterialName(v.f[1]);
        } else {
            return false;
        }
        return true;
    });
    // As for the tube: a missing main material is chosen from the type's name, while the core name
    // is left untouched.
    if (m_sMainMaterial.IsEmpty())
        ApplyDefaultMaterials(false);
    else
        LookUpMaterials();
    // Its radius comes from its outline, not from a diameter.
    NoteMissingValues(false, 0);
    return closed;
}

bool CConductorSize_Ncyl::WriteText(CStdioFile& file, bool bSkipUserProp)
{
    if (bSkipUserProp && m_bUserProp) return true;
    WriteHeader(file);
    Put(file, "\tCONDUCTOR_SHAPE %d\n", m_iShape);
    Put(file, "\tSECTION_DIMENSIONS %.9e %.9e %.9e %.9e\n", m_dSectionDim[0], m_dSectionDim[1], m_dSectionDim[2],
        m_dSectionDim[3]);
    Put(file, "\tAREA %.9e %.9e\n", m_dMainArea, m_dCoreArea);
    Put(file, "\tMATERIALS %s\n", MaterialField(m_sMainMaterial).GetString());
    WriteCatalogue(file, *this);
    Put(file, "\tWEIGHT %.9e\n", m_dWeight);
    WriteFlags(file, 0, m_bUserProp);
    return file.WriteString("}\n");
}
