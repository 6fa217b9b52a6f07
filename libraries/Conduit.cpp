/*
 * Loads the conduit types and their trade sizes from the data library into g_cConduitLib and
 * answers lookups by type and size name. LoadConduitLibrary makes one type per file; the type's
 * ReadFile finds the CONDUIT lines and hands each record body to CConduitSize::Read, which shares
 * the open file and the line counter with it. Lengths are stored in metres and resistances in
 * ohm/m, whatever units the file used. ResolveMaterials then links the sizes to g_cMaterialLib, so
 * the materials must be loaded first. The library owns its types and each type owns its sizes,
 * while the material pointers are only borrowed.
 */
#include "Conduit.h"

#include "LibraryPaths.h"
#include "Material.h"
#include "common/DataFiles.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

CConduitLib g_cConduitLib;

// Works on a trimmed, lower-cased copy, so " IN " gives 0.0254 and a value of 2 becomes 0.0508 m.
// When the unit is unknown, factor is left untouched.
bool ConduitDimensionFactor(const CString& unitText, double& factor)
{
    CString unit = unitText;
    unit.Trim();
    unit.MakeLower();
    static const struct {
        const char* unit;
        double factor;
    } kUnits[] = {{"", 1.0},    {"m", 1.0},    {"meter", 1.0}, {"meters", 1.0},  {"metre", 1.0},    {"metres", 1.0},
                  {"cm", 0.01}, {"mm", 0.001}, {"in", 0.0254}, {"inch", 0.0254}, {"inches", 0.0254}};
    for (const auto& u : kUnits)
        if (unit == u.unit) {
            factor = u.factor;
            return true;
        }
    return false;
}

// Compares only the start of the name, with the prefixes in capitals. No prefix here begins
// another one: "10INCH" does not start with "1IN", nor "1-1/4INCH" with "1IN", so the order of the
// table does not matter.
double NominalInchesFromSizeName(const CString& size)
{
    static const struct {
        const char* prefix;
        double inches;
    } kPrefixes[] = {{"1/2IN", 0.5},   {"3/4IN", 0.75},  {"3/8IN", 0.375}, {"1-1/4IN", 1.25}, {"1-1/2IN", 1.5},
                     {"2-1/2IN", 2.5}, {"3-1/2IN", 3.5}, {"4-1/2IN", 4.5}, {"1IN", 1},        {"2IN", 2},
                     {"3IN", 3},       {"4IN", 4},       {"5IN", 5},       {"6IN", 6},        {"7IN", 7},
                     {"8IN", 8},       {"9IN", 9},       {"10IN", 10}};
    for (const auto& p : kPrefixes)
        if (size.str().rfind(p.prefix, 0) == 0) return p.inches;
    return 0;
}

// Tells two kinds of trouble apart. A missing value or an unknown unit returns false, which makes
// ReadFile give up the rest of the file; other faults go into m_sDamage and reading goes on, so
// that only this record is lost. The m_sDamage.IsEmpty() tests keep the first fault found.
bool CConduitSize::Read(CStdioFile& file, CString& error, int* lineCount, bool* nextRecord)
{
    CString line;
    CString f[16];
    bool sized = false, walled = false;  // a SIZE line, a MATERIAL line
    // A record without them is kept, as the reader always kept it, and named: no study can name its size,
    // and its wall has no metal.
    auto lacks = [&] {
        m_sMissing.Empty();
        if (!sized) m_sMissing = "no SIZE line";
        if (!walled) m_sMissing += CString(m_sMissing.IsEmpty() ? "" : " and ") + "no MATERIAL line";
    };
    while (file.ReadString(line)) {
        // Counted before anything is checked, so that messages name the line just read.
        if (lineCount) ++*lineCount;
        // A NUL or other control byte would only separate fields: the record's values cannot be trusted.
        if (HasNonTextBytes(line) && m_sDamage.IsEmpty()) m_sDamage = "bytes that are no text";
        line.Trim();
        int n = SplitTokens(line, f, 16);
        if (n == 0) continue;
        const CString& key = f[0];
        // The opening brace is passed over wherever it stands and is not required.
        if (key == "{") continue;
        if (key == "SIZE") {
            m_sSize = n > 1 ? f[1] : CString();
            sized = true;
        } else if (key == "MATERIAL") {
            m_sMaterial = n > 1 ? f[1] : CString();
            walled = true;
        } else if (key == "NOMINAL_DIAMETER" || key == "INNER_DIAMETER" || key == "OUTER_DIAMETER" ||
                   key == "TOLERANCE") {
            if (n < 2) {
                error = "Missing dimension value in conduit data: " + key;
                return false;
            }
            double factor = 1.0;
            CString unit = n > 2 ? f[2] : CString();
            if (!ConduitDimensionFactor(unit, factor)) {
                // Lower-cased for the message only; the lookup works on its own copy.
                unit.MakeLower();
                error = "Unrecognized dimension units in conduit data: " + QuoteStart(unit);
                return false;
            }
            double v = ReadLibraryReal(f[1]) * factor;
            // Tested on the text itself, apart from the value stored above, so that a text giving
            // no finite number marks the record as damaged.
            if (!std::isfinite(StringToDouble(f[1])) && m_sDamage.IsEmpty())
                m_sDamage = key + " " + QuoteStart(f[1]) + " is no number";
            if (key == "NOMINAL_DIAMETER")
                m_dNominalDiameter = v;
            else if (key == "INNER_DIAMETER")
                m_dInnerDiameter = v;
            else if (key == "OUTER_DIAMETER")
                m_dOuterDiameter = v;
            else
                m_dTolerance = v;
        } else if (key == "RESISTANCE") {
            if (n < 2) {
                error = "Missing resistance value in conduit data: " + key;
                return false;
            }
            CString unit = n > 2 ? f[2] : CString();
            unit.MakeLower();
            unit.Trim();
            // Brings the value to ohm/m: 1 ohms/mile is stored as 0.000621 (1 / 1609.344) and 1
            // ohms/km as 0.001.
            double factor;
            if (unit.IsEmpty() || unit == "ohms/m")
                factor = 1.0;
            else if (unit == "ohms/mile")
                factor = 0.00062137119223733;
            else if (unit == "ohms/km")
                factor = 0.001;
            else {
                error = "Unrecognized resistance units in conduit data: " + QuoteStart(unit);
                return false;
            }
            m_dResistance = ReadLibraryReal(f[1]) * factor;
        } else if (key == "}") {
            // The dimensions can be compared only here, because their lines may come in any order.
            // Equal inner and outer diameters pass, so later code can meet a wall of zero area.
            if (m_sDamage.IsEmpty() && (m_dOuterDiameter < 0 || m_dInnerDiameter < 0)) m_sDamage = "negative diameter";
            // No bore holds a conductor, no wall carries a current.
            else if (m_sDamage.IsEmpty() && m_dInnerDiameter == 0)
                m_sDamage = "zero or missing INNER_DIAMETER";
            else if (m_sDamage.IsEmpty() && m_dOuterDiameter == 0)
                m_sDamage = "zero or missing OUTER_DIAMETER";
            else if (m_sDamage.IsEmpty() && m_dInnerDiameter > m_dOuterDiameter)
                m_sDamage = "INNER_DIAMETER larger than OUTER_DIAMETER";
            // A nominal diameter not given, or not positive, is taken from the size name:
            // "1-1/4INCH" gives 1.25 * 0.0254 = 0.03175 m. With no diameter given and no matching
            // prefix it stays 0.
            if (m_dNominalDiameter <= 0) {
                double inches = NominalInchesFromSizeName(m_sSize);
                m_dNominalDiameter = (inches > 0 ? inches : m_dNominalDiameter) * 0.0254;
                if (inches > 0 && g_bDevelopmentLayout)
                    AfxMessageBox("Updated Conduit Niminal Diameters: " + m_sType + " " + m_sSize);
            }
            lacks();
            return true;
        } else if (key == "CONDUIT") {
            // The record lacks its "}": this line starts the next one.
            if (m_sDamage.IsEmpty())
                m_sDamage = lineCount ? FormatString("no closing \"}\" before line %d", *lineCount)
                                      : CString("no closing \"}\"");
            // This CONDUIT line has already been consumed, so the caller must start the next
            // record without reading another line.
            if (nextRecord) *nextRecord = true;
            lacks();
            return true;
        } else if (m_sDamage.IsEmpty()) {
            // One damaged line costs its record, not the records after it.
            m_sDamage = (lineCount ? FormatString("line %d, ", *lineCount) : CString()) + "\"" + QuoteStart(line) +
                        "\", holds no keyword of a conduit record";
        }
    }
    // Reached when the file ends before a "}": the unfinished record is an error, not a damaged
    // record.
    error = "Unexpected End of File";
    return false;
}

CConduitType::~CConduitType()
{
    for (CConduitSize* s : m_vpSizes) delete s;
}

// Collects what it finds wrong and shows it in one message at the end instead of one box per
// record. When Read fails, the sizes stored before that point stay in the type; when there are too
// many records, all of them are dropped.
bool CConduitType::ReadFile(const CString& path)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) {
        AfxMessageBox("Error Opening Conduit Data File\r\n" + (file.OpenFoundNothing() ? path : file.GetOpenFailure()));
        return false;
    }
    CString tooLarge;
    if (IsDataFileTooLarge(file, tooLarge)) {
        AfxMessageBox(tooLarge);
        return false;
    }
    CFindings findings;
    auto report = [&findings, &path] {
        if (!findings.IsEmpty()) AfxMessageBox("Conduit Data File " + path + "\r\n\r\n" + findings.GetText());
    };
    // Sizes are looked up by name: of names equal without regard to case only the first is kept.
    std::map<CString, CString> names;  // upper-cased name, name as first given
    CString line;
    CString f[16];
    int lineNo = 0;
    bool anyRecord = false;
    bool nextRecord = false;
    bool outsideRun = false;  // one finding for a run of lines outside the records
    // With nextRecord set no line is read: Read has already taken the CONDUIT line that opens the
    // next record, and reading again would swallow the first line of its body.
    while (nextRecord || file.ReadString(line)) {
        if (!nextRecord) {
            ++lineNo;
            const bool binary = HasNonTextBytes(line);
            if (binary) findings.Add(FormatString("Line %d: bytes that are no text", lineNo));
            line.Trim();
            if (SplitTokens(line, f, 16) == 0) continue;
            if (f[0] != "CONDUIT") {
                // Comments ("//" or "!") head the files; anything else might be a misspelt CONDUIT line,
                // which would lose its whole record without a word.
                const bool comment = line.Left(2) == "//" || line.Left(1) == "!";
                if (!comment && !binary && !outsideRun)
                    findings.Add(FormatString("Line %d: ", lineNo) + QuoteStart(f[0]) +
                                 " is outside any conduit record: passed over up to the next CONDUIT line");
                // Blank and comment lines do not end a run. Only the next CONDUIT line does, so
                // ten stray lines in a row give one finding.
                outsideRun = outsideRun || !comment;
                continue;
            }
        }
        outsideRun = false;
        nextRecord = false;
        anyRecord = true;
        // Kept before Read moves lineNo on, so that the finding below names the record's CONDUIT
        // line and not its last line.
        const int recordLine = lineNo;
        // Belongs to this loop until push_back hands it to m_vpSizes; each way out before that has
        // to delete it.
        auto* size = new CConduitSize;
        size->m_sType = m_sName;
        CString error;
        if (!size->Read(file, error, &lineNo, &nextRecord)) {
            delete size;
            file.Close();
            AfxMessageBox(
                FormatString("Error while reading conduit data file\r\n%s\r\n%s", path.GetString(), error.GetString()));
            report();
            return false;
        }
        // Tested before the name is registered: a damaged record does not claim its name, and a
        // sound record of the same name further down is still kept.
        if (!size->m_sDamage.IsEmpty()) {
            findings.Add("Conduit " + QuoteStart(size->m_sSize) + ": " + size->m_sDamage + ": record left out");
            delete size;
            continue;
        }
        CString key = size->m_sSize;
        key.MakeUpper();
        // emplace leaves an existing entry alone, so with "2Inch" followed by "2INCH" the first
        // stays and the message can quote it as it was written. Records without a SIZE line share
        // the empty name, so only the first of them is kept.
        auto first = names.emplace(key, size->m_sSize);
        if (!first.second) {
            findings.Add("Conduit " + QuoteStart(size->m_sSize) + ": the name of conduit " +
                         QuoteStart(first.first->second) + " again: record left out");
            delete size;
            continue;
        }
        if (!size->m_sMissing.IsEmpty())
            findings.Add(FormatString("Line %d: the conduit record", recordLine) +
                         (size->m_sSize.IsEmpty() ? CString() : " " + QuoteStart(size->m_sSize)) + " has " +
                         size->m_sMissing);
        // Tested before adding, so a file of exactly kMaxDataFileRecords sizes is accepted and one
        // more empties the type. The current size is not in the vector yet and is deleted
        // separately.
        if (m_vpSizes.size() == kMaxDataFileRecords) {
            delete size;
            for (CConduitSize* s : m_vpSizes) delete s;
            m_vpSizes.clear();
            file.Close();
            AfxMessageBox(TooManyRecordsMessage(path));
            return false;
        }
        m_vpSizes.push_back(size);
    }
    file.Close();
    if (!anyRecord) findings.Add("No conduit records");
    report();
    return true;
}

// Sets index and pointer of every size, also when some are missing: those keep a null m_pMaterial,
// which users of a size must test for. The message is written only when false is returned.
bool CConduitType::ResolveMaterials(CString& message)
{
    std::vector<CString> missing;  // in order of first appearance
    std::set<CString> seen;
    for (CConduitSize* s : m_vpSizes) {
        s->m_iMaterialIndex = g_cMaterialLib.FindMaterialIndex(s->m_sMaterial);
        s->m_pMaterial =
            s->m_iMaterialIndex < 0 ? nullptr : g_cMaterialLib.m_vpMaterials[static_cast<size_t>(s->m_iMaterialIndex)];
        // insert reports true only the first time a name is seen, so three sizes lacking the same
        // material give one line in the message.
        if (!s->m_pMaterial && seen.insert(s->m_sMaterial).second) missing.push_back(s->m_sMaterial);
    }
    if (missing.empty()) return true;
    CFindings names;
    for (const CString& name : missing) names.Add("  *  " + QuoteStart(name));
    message = "Missing Material Data for Conduit Type " + m_sName + "\r\n\r\n" + names.GetText();
    return false;
}

CConduitLib::~CConduitLib() { Clear(); }

// Deletes the sizes along with their types, so pointers obtained from FindConduitSize are invalid
// afterwards. The selected type and size names are kept.
void CConduitLib::Clear()
{
    for (CConduitType* t : m_vpTypes) delete t;
    m_vpTypes.clear();
}

// Reorders the pointers, not the records: a CConduitSize* stays valid, but a row number taken
// before the sort may mean another size. A table on screen must therefore be refilled after it.
// Modes other than 1 and 2 do nothing.
void CConduitLib::SortSizes(int mode)
{
    if (mode != 1 && mode != 2) return;
    for (CConduitType* t : m_vpTypes) {
        if (mode == 1)
            std::sort(t->m_vpSizes.begin(), t->m_vpSizes.end(), [](const CConduitSize* a, const CConduitSize* b) {
                // Sizes of equal outer diameter come in no particular order, as std::sort is not
                // stable.
                return a->m_dOuterDiameter < b->m_dOuterDiameter;
            });
        else
            std::sort(t->m_vpSizes.begin(), t->m_vpSizes.end(),
                      [](const CConduitSize* a, const CConduitSize* b) { return a->m_sSize < b->m_sSize; });
    }
    if (m_fnSpeak && g_iSpeechVoice != 0) m_fnSpeak(mode == 1 ? "Sorted by size" : "Sorted by name");
}

// Starts from an empty library, so a second call replaces the first load. The result speaks of
// materials only: a file that could not be read has shown its own message and does not turn it to
// 0.
int LoadConduitLibrary()
{
    g_cConduitLib.Clear();
    CString collected;
    CFileFind finder;
    std::map<CString, CString> files;  // type name, the file it was read from
    // The listing comes sorted by name and matches the extension in any letter case.
    bool more = finder.FindFile(g_sInstallRoot + librarypaths::kConduitPattern);
    while (more) {
        // FindNextFile makes the current file available and tells whether another follows, so the
        // last file is still handled in the pass where more becomes false.
        more = finder.FindNextFile();
        // A folder of the name is read like a file, so that the reader names it.
        if (GetExtension(finder.GetFileName()).CompareNoCase("conduit") != 0) continue;
        // A backslash in a name on disk would read as a folder separator in a program path.
        if (finder.GetFileName().Find('\\') >= 0) continue;
        CString name = finder.GetFileTitle();
        name.Trim();
        name.MakeUpper();
        MakeIdentifier(name);
        // Files whose names differ only in case (or in the bytes an identifier replaces) give one type name,
        // and lookups would search them as one type: the first file listed is the type.
        auto first = files.emplace(name, finder.GetFileName());
        if (!first.second) {
            AfxMessageBox("Conduit Data File " + finder.GetFilePath() + "\r\n\r\nType " + name + ": the type of " +
                          first.first->second + " again: file left out");
            continue;
        }
        auto* type = new CConduitType;
        // Added before it is read, so that the library owns it from the start. A type whose file
        // fails stays listed, with the sizes read until then or with none.
        g_cConduitLib.m_vpTypes.push_back(type);
        type->m_sName = name;
        type->ReadFile(finder.GetFilePath());
        CString message;
        if (!type->ResolveMaterials(message)) collected += message + "\r\n";
    }
    finder.Close();
    if (!collected.IsEmpty()) AfxMessageBox("MISSING CONDUIT MATERIAL DATA\r\n\r\n" + collected);
    return collected.IsEmpty() ? 1 : 0;
}

// The result still belongs to the library and must not be deleted. When nothing matches, the user
// gets a message and the caller a null pointer it has to handle.
CConduitSize* FindConduitSize(const CString& type, const CString& size)
{
    for (CConduitType* t : g_cConduitLib.m_vpTypes) {
        if (t->m_sName != type) continue;
        for (CConduitSize* s : t->m_vpSizes)
            if (s->m_sSize == size) return s;
    }
    AfxMessageBox("Conduit " + type + " " + size + " not found");
    return nullptr;
}
