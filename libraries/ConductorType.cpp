/*
 * Keeps one conductor type as a list of sizes that it owns, and moves it between memory, its text
 * file and another type. ReadFromFile finds the blocks, has CreateSize make an object of the
 * matching kind and lets that object read its own lines; it keeps the size if it is closed,
 * undamaged, possible and new by name. WriteToFile goes the other way, and MergeFrom copies in
 * sizes that another type has and this one lacks, then writes the file. Sorting depends on a
 * global key that SortSizes sets just before it sorts.
 */
#include "ConductorType.h"

#include "ConductorLib.h"
#include "ConductorSize.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "platform/Files.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

// std::sort gets CompareSizes as a plain function, so the key has to reach it through this global.
// Change it by way of SortSizes; a change in the middle of a sort would break the ordering.
int g_iSizeSortKey = 0;

namespace {

// Words for NameContainsAny: they must be in upper case, because the name is upper-cased before
// the search, and the list must end in nullptr, which stops the loop.
const char* const kAluminium[] = {"AAAC505",       "AAAC621",  "AAC",        "ALUMINUM", "AACTW",
                                  "ALUMINUM_PIPE", "ALU_PIPE", "ALU_PIPE_C", nullptr};
const char* const kAluminiumAlloy[] = {"ACAR", nullptr};
const char* const kSteelReinforced[] = {"OPGW", "OPTGW", "ALUMOWE", "ACSR", "ACSRAW", "ACSREHS", nullptr};
const char* const kCopper[] = {"COPPER", nullptr};
const char* const kCopperClad[] = {"COPPERWE", "COPPERWE1", "COP_CLAD", nullptr};
const char* const kSteel[] = {"EHS", "HS", "RAILROAD", "STEEL", "STEEL_STRIP", "STL_PIPE", "ST_STEEL", nullptr};

// The lines begin with "//", which ReadFromFile passes over between blocks without a finding. A
// line without those slashes would be reported as unrecognised.
const char* const kHeader[] = {
    "//  ----------------------------------------------------\n",
    "//  MATERIALS:         Material names (from material library)\n",
    "//  DIAMETER:          Overall Diameter (meters)\n",
    "//  CONDUCTOR_SHAPE    Section shape code (0=strip,1=railroad rail)*\n",
    "//  SECTION_DIMENSIONS Section Width and Height (meters)*\n",
    "//  AREA:              Main Cross-Sectional Area (m2),\n",
    "//                     Core Cross-Sectional Area (m2)\n",
    "//  AMPACITY:          Ampacity at 40C, 2f/s wind, no sun (Amperes)\n",
    "//  RESISTANCE:        DC and 60 Hz resistances at 25C (Ohms/meter)\n",
    "//  REACTANCE:         60Hz Inductive Reactance at 1ft (Ohms/meter),\n",
    "//                     60 Hz Capacitive Reactance at 1ft (Ohm.Meters)\n",
    "//                     60 Hz Geometric Mean Radius (meters)\n",
    "//  NUM_STRANDS:       Number of main and core strands, (and number of tubes, if any)\n",
    "//  STRAND_DIA:        Main and core Strand Diameters (and tube diameters, if any) (meters)\n",
    "//  THICKNESS:         Thickness of cladding or tupbe wall (meters)\n",
    "//  WEIGHT:            Mass per unit of length (kilograms/meter)\n",
    "//  STRENGTH:          Breaking force(Newtons) and Stress-Strain\n\n",
    "//  * Applicable to non-cylindrical conductor types only \n\n",
};

// The six construction fields the three stranded kinds share, for conversions between them.
struct Stranding {
    // The order of the fields matters: the values are filled by position, as in {0, 1, 0, tubeOd,
    // tubeOd, 0}, so a field moved here would silently change the conversions.
    int compacted = 0, nMain = 0, nCore = 0;
    double diameter = 0, mainDia = 0, coreDia = 0;
};

// Returns false and leaves st untouched for a tube or a non-cylindrical size.
bool GetStranding(const CConductorSize* s, Stranding& st)
{
    if (s->m_iKind == CConductorSize::kStrn || s->m_iKind == CConductorSize::kBmtl) {
        // Serves the bimetallic kind as well, which holds only as long as that class derives from
        // CConductorSize_Strn.
        auto* p = static_cast<const CConductorSize_Strn*>(s);
        st = {p->m_bCompacted, p->m_nMainStrands,   p->m_nCoreStrands,
              p->m_dDiameter,  p->m_dMainStrandDia, p->m_dCoreStrandDia};
        return true;
    }
    if (s->m_iKind == CConductorSize::kOpgw) {
        auto* p = static_cast<const CConductorSize_Opgw*>(s);
        st = {p->m_bCompacted, p->m_nMainStrands,   p->m_nCoreStrands,
              p->m_dDiameter,  p->m_dMainStrandDia, p->m_dCoreStrandDia};
        return true;
    }
    return false;
}

template <class T>
void SetStranding(T* p, const Stranding& st)
{
    p->m_bCompacted = st.compacted;
    p->m_nMainStrands = st.nMain;
    p->m_nCoreStrands = st.nCore;
    p->m_dDiameter = st.diameter;
    p->m_dMainStrandDia = st.mainDia;
    p->m_dCoreStrandDia = st.coreDia;
}

// The caller owns the new size. A number that is no kind gives nullptr.
CConductorSize* NewSize(int kind, CConductorType* type)
{
    switch (kind) {
    case CConductorSize::kStrn: return new CConductorSize_Strn(type);
    case CConductorSize::kBmtl: return new CConductorSize_Bmtl(type);
    case CConductorSize::kOpgw: return new CConductorSize_Opgw(type);
    case CConductorSize::kPipe: return new CConductorSize_Pipe(type);
    case CConductorSize::kNcyl: return new CConductorSize_Ncyl(type);
    default: return nullptr;
    }
}

// Copies through the real class, since a copy through the base would lose the fields of the kind.
// The copy may still refer to the type of its source, so CreateSize sets m_pType afterwards.
CConductorSize* CopySize(const CConductorSize* t)
{
    switch (t->m_iKind) {
    case CConductorSize::kStrn: return new CConductorSize_Strn(*static_cast<const CConductorSize_Strn*>(t));
    case CConductorSize::kBmtl: return new CConductorSize_Bmtl(*static_cast<const CConductorSize_Bmtl*>(t));
    case CConductorSize::kOpgw: return new CConductorSize_Opgw(*static_cast<const CConductorSize_Opgw*>(t));
    case CConductorSize::kPipe: return new CConductorSize_Pipe(*static_cast<const CConductorSize_Pipe*>(t));
    case CConductorSize::kNcyl: return new CConductorSize_Ncyl(*static_cast<const CConductorSize_Ncyl*>(t));
    default: return nullptr;
    }
}

// Fills the kind fields of a converted size from a template of another kind.
void ConvertKindFields(CConductorSize* s, const CConductorSize* t)
{
    // Fields that the source kind cannot supply are estimated from its diameters. A
    // non-cylindrical source or target matches no branch, so the kind fields then keep what the
    // constructor gave them.
    Stranding st;
    bool stranded = GetStranding(t, st);
    double tubeOd = t->m_iKind == CConductorSize::kPipe ? static_cast<const CConductorSize_Pipe*>(t)->m_dDiameter : 0;
    double clad = t->m_iKind == CConductorSize::kBmtl ? static_cast<const CConductorSize_Bmtl*>(t)->m_dCladThickness
                  : t->m_iKind == CConductorSize::kOpgw
                      ? static_cast<const CConductorSize_Opgw*>(t)->m_dCoreCladThickness
                      : 0;
    bool fromPipe = t->m_iKind == CConductorSize::kPipe;
    // A tube turned into a stranded size becomes one main strand as wide as the tube: 0.05 m
    // outside gives a single strand of 0.05 m.
    Stranding solid{0, 1, 0, tubeOd, tubeOd, 0};
    switch (s->m_iKind) {
    case CConductorSize::kStrn:
        if (stranded)
            SetStranding(static_cast<CConductorSize_Strn*>(s), st);
        else if (fromPipe)
            SetStranding(static_cast<CConductorSize_Strn*>(s), solid);
        break;
    case CConductorSize::kBmtl: {
        auto* b = static_cast<CConductorSize_Bmtl*>(s);
        if (stranded) {
            SetStranding(b, st);
            // Plain strands have no cladding to copy, so 5 % of the core strand is assumed: 0.003
            // m gives 0.00015 m. An optical ground wire hands over its own core cladding.
            b->m_dCladThickness = t->m_iKind == CConductorSize::kStrn ? 0.05 * st.coreDia : clad;
        } else if (fromPipe) {
            SetStranding(b, solid);
            b->m_dCladThickness = 0;
        }
        break;
    }
    case CConductorSize::kOpgw: {
        auto* o = static_cast<CConductorSize_Opgw*>(s);
        if (stranded) {
            SetStranding(o, st);
            // The source has no tube, so one as wide as a core strand is assumed, with a wall of 5
            // % of that width.
            o->m_nTubes = 1;
            o->m_dTubeDia = st.coreDia;
            o->m_dCoreCladThickness = t->m_iKind == CConductorSize::kStrn ? 0.05 * st.coreDia : clad;
            o->m_dTubeWallThickness = 0.05 * st.coreDia;
        } else if (fromPipe) {
            // An assumed layout in proportion to the tube: 0.02 m outside gives 19 strands of
            // 0.002 m and one tube of 0.004 m with a wall of 0.001 m.
            SetStranding(o, Stranding{0, 19, 0, tubeOd, 0.1 * tubeOd, 0});
            o->m_nTubes = 1;
            o->m_dTubeDia = 0.2 * tubeOd;
            o->m_dCoreCladThickness = 0;
            o->m_dTubeWallThickness = 0.05 * tubeOd;
        }
        break;
    }
    case CConductorSize::kPipe:
        if (stranded) {
            auto* p = static_cast<CConductorSize_Pipe*>(s);
            p->m_dDiameter = st.diameter;
            // The wall is assumed to be 5 % of the overall diameter: 0.03 m gives 0.0015 m.
            p->m_dWallThickness = 0.05 * st.diameter;
        }
        break;
    default: break;
    }
}

// The key for comparing names without regard to case in the maps and sets of this class.
CString UpperName(const CString& name)
{
    CString upper = name;
    upper.MakeUpper();
    return upper;
}

}  // namespace

bool NameContainsAny(const CString& name, const char* const* words)
{
    CString upper = name;
    upper.MakeUpper();
    // A word matches anywhere in the name, so ACSR is also found in "ACSREHS". The lists therefore
    // overlap, and callers must decide which match goes first.
    for (; *words; ++words)
        if (upper.Find(*words) >= 0) return true;
    return false;
}

CConductorType::CConductorType(CConductorLib* library) : m_pLibrary(library) {}

CConductorType::~CConductorType() { ClearSizes(); }

// Deletes the sizes and also drops the selection, the view and the current size, so that none of
// them refers to a size that is gone. Pointers held elsewhere end here as well.
void CConductorType::ClearSizes()
{
    for (CConductorSize* s : m_vpSizes) delete s;
    m_vpSizes.clear();
    m_sSelectedSize.Empty();
    m_vpView.clear();
    m_iViewGauge = m_iViewSortKey = -1;
    m_pCurrentSize = nullptr;
}

// Makes an empty size, a copy of templ or a conversion of it to another kind. The caller owns the
// result, which is not yet in the list; an unknown kind gives nullptr.
CConductorSize* CConductorType::CreateSize(int kind, const CConductorSize* templ)
{
    if (!templ) return NewSize(kind, this);
    CConductorSize* s;
    // A negative kind means the kind of the template, which is how AddSizesFrom asks for a plain
    // copy.
    if (kind < 0 || kind == templ->m_iKind) {
        s = CopySize(templ);
        if (!s) return nullptr;
        // Tubes and non-cylindrical sizes have no core, so core values and strength figures are
        // not carried into the copy.
        if (s->m_iKind == CConductorSize::kPipe || s->m_iKind == CConductorSize::kNcyl) {
            s->m_dCoreArea = 0;
            s->m_sCoreMaterial.Empty();
            s->m_pCoreMaterial = nullptr;
            s->m_dBreakingForce = s->m_dStressStrain = 0;
        }
        s->m_iGauge = templ->m_iGauge;
    } else {
        // Across kinds the shared fields are copied one by one; the gauge is not among them. A
        // field added to the base class needs a line here to survive a conversion.
        s = NewSize(kind, this);
        if (!s) return nullptr;
        s->m_sName = templ->m_sName;
        s->m_dMainArea = templ->m_dMainArea;
        s->m_dCoreArea = templ->m_dCoreArea;
        s->m_dRdc = templ->m_dRdc;
        s->m_dRac = templ->m_dRac;
        s->m_dXL = templ->m_dXL;
        s->m_dXC = templ->m_dXC;
        s->m_dGMR = templ->m_dGMR;
        s->m_sMainMaterial = templ->m_sMainMaterial;
        s->m_sCoreMaterial = templ->m_sCoreMaterial;
        s->m_pMainMaterial = templ->m_pMainMaterial;
        s->m_pCoreMaterial = templ->m_pCoreMaterial;
        s->m_dAmpacity = templ->m_dAmpacity;
        s->m_dWeight = templ->m_dWeight;
        s->m_dBreakingForce = templ->m_dBreakingForce;
        s->m_dStressStrain = templ->m_dStressStrain;
        ConvertKindFields(s, templ);
    }
    s->m_bUserProp = 0;
    // The new size must refer to this type and not to the template's, because its default
    // materials are chosen from the name of the type it points to.
    s->m_pType = this;
    return s;
}

CConductorSize* CConductorType::FindSize(const CString& name) const
{
    // The list is in byte order, which does not keep names equal without regard to case together.
    for (CConductorSize* s : m_vpSizes)
        if (s->m_sName.CompareNoCase(name) == 0) return s;
    return nullptr;
}

bool CConductorType::CompareSizes(const CConductorSize* a, const CConductorSize* b)
{
    switch (g_iSizeSortKey) {
    case 0: return a->m_sName < b->m_sName;
    case 1: return a->m_dMainArea < b->m_dMainArea;
    case 2: return a->GetRadius() < b->GetRadius();
    case 3: return a->m_dRac < b->m_dRac;
    // Any key other than 0 to 3 sorts by ampacity.
    default: return a->m_dAmpacity < b->m_dAmpacity;
    }
}

void CConductorType::SortSizes(int key)
{
    g_iSizeSortKey = key;
    // std::sort does not keep the order of equal elements, so sizes with the same value may change
    // places. m_bSortedByName is not touched here; callers that sort by name set it themselves.
    std::sort(m_vpSizes.begin(), m_vpSizes.end(), CompareSizes);
}

bool CConductorType::ReadFromFile(CStdioFile& file, CFindings* findings)
{
    // The old sizes go before anything is read, so a failed read leaves the type empty.
    ClearSizes();
    m_sName.MakeUpper();
    CString line, pending;
    CString f[8];
    const CString where = GetPathFileName(file.GetFilePath());
    auto note = [&](const CString& text) {
        // Findings are optional: without a list the same sizes are dropped, just without a
        // message.
        if (findings) findings->Add(where + ": " + text);
    };
    bool unknownRun = false;  // one finding for a run of lines that belong to no block
    // Lookups ignore case: of size names equal that way only the first in the file is kept.
    std::unordered_map<std::string, size_t> names;  // upper-cased name, the size's place in the list
    for (;;) {
        // A line handed back by an unclosed block comes before the next one from the file. It has
        // to be emptied once taken, or the loop would handle it for ever.
        if (!pending.IsEmpty()) {
            line = pending;
            pending.Empty();
        } else if (!file.ReadString(line)) {
            break;
        }
        int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        int kind = -1;
        for (int k = 0; k < 5; ++k)
            if (f[0] == kConductorBlockKeywords[k]) kind = k;
        const bool known = kind >= 0 || f[0] == "TYPE_DESCRIPTION" || f[0] == "END_CONDUCTOR_TYPE";
        CString trimmed;
        if (!known) trimmed = CString(line).Trim();
        // Comment lines skip this branch and reach the reset below, so they end a run of unknown
        // lines, while blank lines do not. Bad lines on both sides of a comment thus give two
        // findings.
        if (!known && trimmed.Left(2) != "//") {
            // A damaged block header (a NUL in the keyword) leaves its block here: its size is lost.
            if (!unknownRun)
                note(FormatString("line %d: unrecognised line \"", file.GetLinesRead()) + QuoteStart(trimmed) + "\"" +
                     (HasNonTextBytes(line) ? " (bytes that are no text)" : ""));
            unknownRun = true;
            continue;
        }
        unknownRun = false;
        if (kind >= 0) {
            CString name = n > 1 ? f[1] : CString();
            // From here s belongs to this method until it enters the list: each branch below
            // either stores it or deletes it.
            CConductorSize* s = CreateSize(kind);
            // A block cut off by the end of the file or by the next block's header is dropped, not merged.
            const bool closed = s->ReadText(file, &pending);
            // Both tests need a complete block: an unclosed one is judged by its missing brace
            // alone and falls through to the last branch.
            const CString upper = UpperName(name), impossible = closed ? s->FindImpossibleDiameter() : CString();
            if (closed && s->m_bNonTextLine) {
                // A damaged keyword inside the block would silently lose its value.
                note(f[0] + " " + QuoteStart(name) + ": bytes that are no text: left out");
                delete s;
            } else if (closed && !impossible.IsEmpty()) {
                note(f[0] + " " + QuoteStart(name) + ": " + impossible + ": left out");
                delete s;
            } else if (auto first = closed ? names.find(upper.str()) : names.end(); first != names.end()) {
                // The stored position is still right here, since the list is not sorted until the
                // whole file is read.
                note(f[0] + " " + QuoteStart(name) + ": the name of size " +
                     QuoteStart(m_vpSizes[first->second]->m_sName) + " again: left out");
                delete s;
            } else if (closed && m_vpSizes.size() == kMaxDataFileRecords) {
                // One size too many refuses the whole type instead of cutting it short, and the
                // sizes already read are deleted too.
                delete s;
                ClearSizes();
                if (findings) findings->Add(TooManyRecordsMessage(file.GetFilePath()));
                return false;
            } else if (closed) {
                for (const CString& n : s->m_vsReadNotes) note(f[0] + " " + QuoteStart(name) + ": " + n);
                s->m_vsReadNotes.clear();
                s->m_sName = name;
                // Must come before push_back, while the length of the list is still the position
                // the new size will get. Only sizes that are kept are entered, so a rejected block
                // does not block a later good one of the same name.
                names.emplace(upper.str(), m_vpSizes.size());
                m_vpSizes.push_back(s);
            } else {
                note(f[0] + " " + QuoteStart(name) + " has no closing \"}\": left out");
                delete s;
            }
        } else if (f[0] == "TYPE_DESCRIPTION") {
            // Taken from the raw line, because the tokens stop at eight and lose the blanks
            // between words.
            m_sDescription = GetTextAfterFirstBlank(line);
        } else if (f[0] == "END_CONDUCTOR_TYPE") {
            // Whatever follows this keyword is not read.
            break;
        }
    }
    MakeIdentifier(m_sName);
    m_bSortedByName = 1;
    SortSizes(0);
    return true;
}

// The name becomes part of a path, so separators, a colon and the two dot names are refused: they
// would point away from the library folder.
bool CConductorType::IsSafeFileTitle(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..") return false;
    return name.FindOneOf("/\\:") < 0;
}

bool CConductorType::WriteToFile(const CString& extension, bool bSkipUserProp, bool* tooLarge)
{
    if (tooLarge) *tooLarge = false;
    // The user may have sorted the list by another key; the file is written in name order all the
    // same.
    if (!m_bSortedByName) {
        m_bSortedByName = 1;
        SortSizes(0);
    }
    if (!m_pLibrary || m_pLibrary->m_sCurrentFolder.IsEmpty()) return false;
    if (!IsSafeFileTitle(m_sName)) return false;
    CStdioFile file;
    // Folder, name and extension are simply joined, so m_sCurrentFolder has to end in a separator.
    if (!file.Open(m_pLibrary->m_sCurrentFolder + m_sName + extension,
                   CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return false;
    file.WriteString(FormatString("//  Conductor Type: %s\n", m_sName.GetString()));
    for (const char* h : kHeader) file.WriteString(h);
    if (!m_sDescription.IsEmpty()) file.WriteString("TYPE_DESCRIPTION " + m_sDescription + "\n");
    for (CConductorSize* s : m_vpSizes) {
        s->WriteText(file, bSkipUserProp);
        // A type file its reader would refuse would lose the whole type, its shipped sizes too.
        if (file.GetBytesWritten() > kMaxDataFileBytes) {
            // Giving up before Close leaves the old file in place. tooLarge lets the caller tell
            // this case from the other failures, which return false as well.
            file.Abort();
            if (tooLarge) *tooLarge = true;
            return false;
        }
    }
    return file.Close();  // the old file is replaced only when every line was written
}

// Returns the number of sizes added even when writing fails, since they are in memory by then;
// written tells whether the file followed. With nothing to add the file is not touched.
int CConductorType::MergeFrom(CConductorType* installation, bool* written, bool* tooLarge)
{
    if (written) *written = false;
    if (tooLarge) *tooLarge = false;
    const int added = AddSizesFrom(installation, true);
    if (added == 0) return 0;
    bool ok = WriteToFile(m_pLibrary ? m_pLibrary->m_sConductorExt : CString(".conductor"), false, tooLarge);
    if (written) *written = ok;
    return added;
}

// Copies the sizes this type lacks; the other type keeps its own. With compare set, sizes present
// in both are passed to CompareWithInstalled, and this type's version stays as it is.
int CConductorType::AddSizesFrom(CConductorType* installation, bool compare)
{
    // The sizes by upper-cased name, the first of equal names as FindSize finds it: one look-up per size
    // keeps a merge of large types linear.
    std::map<CString, CConductorSize*> mine;
    // emplace ignores a key that is already there, which is what makes the first of equal names
    // win.
    for (CConductorSize* s : m_vpSizes) mine.emplace(UpperName(s->m_sName), s);
    std::vector<CConductorSize*> collected;
    std::set<CString> copied;
    for (CConductorSize* s : installation->m_vpSizes) {
        const CString upper = UpperName(s->m_sName);
        if (auto it = mine.find(upper); it != mine.end()) {
            if (compare) s->CompareWithInstalled(it->second);
            continue;
        }
        // Names equal without regard to case need not be neighbours in byte order: test every copy so far.
        if (copied.insert(upper).second) collected.push_back(CreateSize(-1, s));
    }
    if (collected.empty()) return 0;
    // The copies are owned by this type from here on. They arrive at the end, so the list has to
    // be sorted again.
    m_vpSizes.insert(m_vpSizes.end(), collected.begin(), collected.end());
    m_bSortedByName = 1;
    SortSizes(0);
    return static_cast<int>(collected.size());
}

// Fills empty names from words in the type's name and leaves given ones alone. If no word matches,
// the name stays empty, and NoteMissingValues reports a missing main material.
void CConductorType::SetDefaultMaterials(CString& mainMaterial, CString& coreMaterial) const
{
    bool alloy = NameContainsAny(m_sName, kAluminiumAlloy);
    bool reinforced = NameContainsAny(m_sName, kSteelReinforced);
    bool copper = NameContainsAny(m_sName, kCopper);
    bool clad = NameContainsAny(m_sName, kCopperClad);
    bool steel = NameContainsAny(m_sName, kSteel);
    if (mainMaterial.IsEmpty()) {
        // The order settles names that match several lists: "ACSREHS" holds both ACSR and EHS, and
        // gets an aluminium main material because the reinforced test precedes the steel one.
        if (alloy || reinforced)
            mainMaterial = "ALUMINUM_CON";
        else if (copper || clad)
            mainMaterial = "COPPER_CON";
        else if (steel)
            mainMaterial = "STEEL_CON";
        else if (NameContainsAny(m_sName, kAluminium))
            mainMaterial = "ALUMINUM_CON";
    }
    if (coreMaterial.IsEmpty()) {
        // "COPPERWE" matches the copper and the clad list and gets a copper main material with a
        // steel core. Plain "COPPER" matches neither test here, so its core stays empty.
        if (reinforced || clad)
            coreMaterial = "STEEL_CON";
        else if (alloy)
            coreMaterial = "ALUMINUM_CON";
    }
}
