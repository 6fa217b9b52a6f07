#include "ConductorLib.h"

#include "ConductorSize.h"
#include "ConductorType.h"
#include "LibraryPaths.h"
#include "common/DataFiles.h"
#include "common/ProgramUtilities.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <numeric>

CConductorLib g_cConductorLib;

namespace {

// Gives a file a new name in its folder, never replacing a file that already has that name (in any case).
bool RenameWithoutReplace(const CString& from, const CString& to)
{
    if (platform::FileExists(to)) return false;
    std::string src = platform::ResolvePath(from), dst = platform::ResolvePath(to);
    if (::link(src.c_str(), dst.c_str()) == 0) {
        ::unlink(src.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // A file system without hard links: the existence test above is the guard.
    return std::rename(src.c_str(), dst.c_str()) == 0;
}

}  // namespace

CTypeSubstitution::~CTypeSubstitution()
{
    for (CSizeSubstitution* s : m_vpSizes) delete s;
}

CConductorLib::CConductorLib() = default;

CConductorLib::~CConductorLib()
{
    ClearTypes();
    ClearSubstitutions();
}

bool CConductorLib::LocateLibrary()
{
    m_sLibraryFolder = g_sInstallRoot + librarypaths::kLibraryFolder;
    m_sDataFolder = g_sInstallRoot + librarypaths::kDataFolder;
    m_sCurrentFolder = m_sDataFolder;
    // The folder the type files are read from decides, whatever its listing shows.
    if (platform::FolderExists(m_sDataFolder)) return true;
    AfxMessageBox("Data Library Directory Not Found in " + m_sLibraryFolder);
    m_sLibraryFolder.Empty();
    m_sDataFolder.Empty();
    m_sCurrentFolder.Empty();
    return false;
}

void CConductorLib::ClearTypes()
{
    for (CConductorType* t : m_vpTypes) delete t;
    m_vpTypes.clear();
    m_vpTypeView.clear();
    m_pCurrentType = nullptr;
}

void CConductorLib::ClearSubstitutions()
{
    for (CTypeSubstitution* t : m_vpSubstitutions) delete t;
    m_vpSubstitutions.clear();
}

bool CConductorLib::ListTypeFiles(std::vector<CString>& names, const CString& extension)
{
    std::vector<CString> files;
    return ListTypeFiles(names, files, extension);
}

bool CConductorLib::ListTypeFiles(std::vector<CString>& names, std::vector<CString>& files, const CString& extension)
{
    names.clear();
    files.clear();
    if (m_sCurrentFolder.IsEmpty()) return false;
    std::vector<std::pair<CString, CString>> found;  // type name, file name on disk
    CFileFind finder;
    bool more = finder.FindFile(m_sCurrentFolder + "*" + extension);
    while (more) {
        more = finder.FindNextFile();
        CString file = finder.GetFileName();
        // A backslash in a name on disk would read as a folder separator in a program path, and such a
        // path could reach files outside the library folder: leave the file alone.
        if (file.Find('\\') >= 0) continue;
        CString name = file;
        name.Trim();
        name.MakeUpper();
        if (("." + GetExtension(name)).CompareNoCase(extension) != 0) continue;
        CString title = RemoveExtension(name);
        CString id = title;
        MakeIdentifier(id);
        if (id.IsEmpty()) continue;
        // Only a file is renamed; anything else of the name is listed as it is, and its reader names it.
        if (id != title && !finder.IsDirectory() && platform::FileExists(m_sCurrentFolder + file)) {
            // A name that cannot serve as a type name gets its identifier form, with the canonical extension.
            CString renamed = id + extension;
            if (!RenameWithoutReplace(m_sCurrentFolder + file, m_sCurrentFolder + renamed)) continue;
            file = renamed;
        }
        found.emplace_back(id, file);
    }
    finder.Close();
    // Byte order of the type names; files whose names fold to the same type keep a fixed order too.
    std::sort(found.begin(), found.end());
    for (auto& f : found) {
        names.push_back(f.first);
        files.push_back(f.second);
    }
    return !names.empty();
}

bool CConductorLib::LoadTypes(const CString& extension, std::vector<CConductorType*>& types)
{
    return LoadTypes(extension, types, nullptr);
}

bool CConductorLib::LoadTypes(const CString& extension, std::vector<CConductorType*>& types,
                              std::vector<CString>* loadedFiles)
{
    std::vector<CString> names, files;
    if (m_sCurrentFolder.IsEmpty() || !ListTypeFiles(names, files, extension)) return false;
    CFindings findings;
    std::map<CString, CString> loaded;  // type name, the file it was read from
    for (size_t i = 0; i < names.size(); ++i) {
        // Library files whose names differ only in case give one type name, and lookups find only the
        // first: the others are named and left out. (Installation files of one name merge together.)
        if (extension == m_sConductorExt) {
            auto first = loaded.emplace(names[i], files[i]);
            if (!first.second) {
                findings.Add(files[i] + ": the type " + names[i] + " of " + first.first->second +
                             " again: type left out");
                continue;
            }
        }
        auto* type = new CConductorType(this);
        type->m_sName = names[i];
        CStdioFile file;
        CString tooLarge;
        bool refused = false;
        // Opened by its real name: on a case-sensitive disk the type name need not spell it.
        if (file.Open(m_sCurrentFolder + files[i], CFile::modeRead | CFile::typeText)) {
            if (IsDataFileTooLarge(file, tooLarge))
                findings.Add(tooLarge);
            else
                refused = !type->ReadFromFile(file, &findings);
            file.Close();
        } else {
            findings.Add(file.GetOpenFailure() + ": type left out");
            refused = true;
        }
        if (type->m_vpSizes.empty()) {
            if (tooLarge.IsEmpty() && !refused) findings.Add(files[i] + ": no conductor sizes: type left out");
            delete type;
            continue;
        }
        types.push_back(type);
        if (loadedFiles) loadedFiles->push_back(files[i]);
    }
    if (extension == m_sConductorExt) {
        for (const CString& file : m_vsUnmergedFiles) {
            CString name = RemoveExtension(file);
            name.MakeUpper();
            MakeIdentifier(name);
            auto* type = new CConductorType(this);
            type->m_sName = name;
            CStdioFile in;
            CString tooLarge;
            if (in.Open(m_sCurrentFolder + file, CFile::modeRead | CFile::typeText)) {
                if (!IsDataFileTooLarge(in, tooLarge)) type->ReadFromFile(in);
                in.Close();
            }
            // A merge that could not be written still gives its sizes to the library's type for this run.
            auto existing = std::find_if(types.begin(), types.end(),
                                         [&](const CConductorType* t) { return t->m_sName.CompareNoCase(name) == 0; });
            if (existing != types.end()) {
                (*existing)->AddSizesFrom(type, false);
                delete type;
            } else if (type->m_vpSizes.empty()) {
                delete type;
            } else {
                types.push_back(type);
            }
        }
    }
    ReportDamage(findings);
    return true;
}

void CConductorLib::ReportDamage(const CFindings& findings)
{
    if (findings.IsEmpty() || !m_shownDamage.insert(findings.GetSignature()).second) return;
    AfxMessageBox("Conductor Type Files in " + m_sCurrentFolder + "\r\n\r\n" + findings.GetText());
}

int CConductorLib::MergeInstallationFiles()
{
    m_vsUnmergedFiles.clear();
    if (g_bDevelopmentLayout) return 1;
    m_vsInstallDiffs.clear();
    // Nothing to merge: the library's files are read once, by the load that follows.
    std::vector<CString> names, files;
    if (!ListTypeFiles(names, files, m_sInstallExt)) return 1;
    ClearTypes();
    LoadTypes(m_sConductorExt, m_vpTypes, nullptr);
    std::vector<CConductorType*> installed;
    std::vector<CString> installedFiles;
    LoadTypes(m_sInstallExt, installed, &installedFiles);
    CString kept;
    CFindings unwritten;
    for (size_t i = 0; i < installed.size(); ++i) {
        CConductorType* inst = installed[i];
        const CString target = m_sCurrentFolder + inst->m_sName + m_sConductorExt;
        // Also finds a type that an earlier installation file of the same name (in another case) just made.
        auto it = std::find_if(m_vpTypes.begin(), m_vpTypes.end(), [inst](const CConductorType* t) {
            return t->m_sName.CompareNoCase(inst->m_sName) == 0;
        });
        bool placed = false, tooLarge = false, unreadable = false;
        if (it != m_vpTypes.end()) {
            bool written = false;
            int added = (*it)->MergeFrom(inst, &written, &tooLarge);
            placed = added == 0 || written;
            delete inst;
        } else if (platform::FileExists(target)) {
            // A library file that exists but did not load is never overwritten.
            kept += "  *  " + target + "\r\n";
            unreadable = true;
            delete inst;
        } else {
            m_vpTypes.push_back(inst);
            placed = inst->WriteToFile(m_sConductorExt, false, &tooLarge);
        }
        if (placed) {
            platform::DeleteFile(m_sCurrentFolder + installedFiles[i]);
        } else if (tooLarge) {
            // Refused: the library keeps its file as it was, and the installation file waits.
            unwritten.Add(TooLargeToWriteMessage(target) + ": " + installedFiles[i] + " is kept and not merged");
        } else {
            m_vsUnmergedFiles.push_back(installedFiles[i]);
            if (!unreadable)
                unwritten.Add(target + " could not be written: the sizes of " + installedFiles[i] +
                              " are used until the program ends, and the file is kept for the next start");
        }
    }
    ReportInstallDifferences();
    ReportDamage(unwritten);
    if (!kept.IsEmpty())
        AfxMessageBox("Conductor type files that could not be read were not replaced by installation files:\r\n\r\n" +
                      kept);
    return 1;
}

void CConductorLib::AddInstallDifference(const CString& text)
{
    if (std::find(m_vsInstallDiffs.begin(), m_vsInstallDiffs.end(), text) == m_vsInstallDiffs.end())
        m_vsInstallDiffs.push_back(text);
}

void CConductorLib::ReportInstallDifferences()
{
    if (m_vsInstallDiffs.empty()) return;
    CString text = "Conductor parameters in installation files";
    text += "\r\nare different than library parameters";
    text += "\r\nfor the following conductors:\r\n\r\n";
    text += "\tType\tSize\r\n";
    text += "\t--------\t--------\r\n";
    CFindings diffs;
    for (const CString& d : m_vsInstallDiffs) diffs.Add(d);
    text += diffs.GetText();
    text += "\r\nExisting conductor library parameters are retained.";
    AfxMessageBox(text);
    m_vsInstallDiffs.clear();
}

void CConductorLib::ReadSubstitutionFile()
{
    ClearSubstitutions();
    CString path = m_sDataFolder + librarypaths::kSubstitutionFile;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) {
        AfxMessageBox("Could not access conductor substitution file:\r\n\r\n" +
                      (file.OpenFoundNothing() ? path : file.GetOpenFailure()));
        return;
    }
    CString tooLarge;
    if (IsDataFileTooLarge(file, tooLarge)) {
        AfxMessageBox(tooLarge);
        return;
    }
    CString line;
    CString f[8];
    CTypeSubstitution* current = nullptr;
    size_t records = 0;
    // What is passed over is named, in one message: a line of no keyword, one short of its two names, a
    // SIZE line before any TYPE line.
    CFindings findings;
    auto passOver = [&](const CString& why) {
        findings.Add(FormatString("Line %d: ", file.GetLinesRead()) + QuoteStart(f[0]) + " " + why);
    };
    while (file.ReadString(line)) {
        line.Trim();
        line.MakeUpper();
        if (line.Left(2) == "//") continue;
        const int n = SplitTokens(line, f, 8);
        if (n == 0) continue;
        if (f[0] != "TYPE" && f[0] != "SIZE") {
            passOver("is no keyword: line not used");
            continue;
        }
        if (n < 3) {
            passOver("lacks the old or the new name: line not used");
            continue;
        }
        if (f[0] == "SIZE" && !current) {
            passOver("comes before any TYPE line: line not used");
            continue;
        }
        if (++records > kMaxDataFileRecords) {
            ClearSubstitutions();
            AfxMessageBox(TooManyRecordsMessage(path));
            return;
        }
        if (f[0] == "TYPE") {
            current = new CTypeSubstitution;
            current->m_sOld = f[1];
            current->m_sNew = f[2];
            m_vpSubstitutions.push_back(current);
        } else if (f[0] == "SIZE" && current) {
            current->m_vpSizes.push_back(new CSizeSubstitution{f[1], f[2]});
        }
    }
    file.Close();
    if (!findings.IsEmpty()) AfxMessageBox("Conductor Substitution File " + path + "\r\n\r\n" + findings.GetText());
    std::sort(m_vpSubstitutions.begin(), m_vpSubstitutions.end(),
              [](const CTypeSubstitution* a, const CTypeSubstitution* b) { return a->m_sOld < b->m_sOld; });
    for (CTypeSubstitution* t : m_vpSubstitutions)
        std::sort(t->m_vpSizes.begin(), t->m_vpSizes.end(),
                  [](const CSizeSubstitution* a, const CSizeSubstitution* b) { return a->m_sOld < b->m_sOld; });
}

CConductorType* CConductorLib::FindType(const CString& name) const
{
    for (CConductorType* t : m_vpTypes)
        if (t->m_sName.CompareNoCase(name) == 0) return t;
    return nullptr;
}

void CConductorLib::FilterTypesByGauge(int gauge)
{
    m_vpTypeView.clear();
    for (CConductorType* t : m_vpTypes) {
        if ((gauge == 0 || gauge == 1) && !t->m_vpSizes.empty()) {
            int g = t->m_vpSizes.front()->m_iGauge;
            bool same = std::all_of(t->m_vpSizes.begin(), t->m_vpSizes.end(),
                                    [g](const CConductorSize* s) { return s->m_iGauge == g; });
            if (same && (g == 0 || g == 1) && g != gauge) continue;
        }
        m_vpTypeView.push_back(t);
    }
}

void CConductorLib::SortAllSizesByName()
{
    for (CConductorType* t : m_vpTypes) {
        if (t->m_bSortedByName) continue;
        t->m_bSortedByName = 1;
        t->SortSizes(0);
    }
}

bool CConductorLib::CompareTypeNames(const CConductorType* a, const CConductorType* b)
{
    return a->m_sName < b->m_sName;
}

void LoadConductorLibrary()
{
    CConductorLib& lib = g_cConductorLib;
    if (!lib.LocateLibrary()) return;
    lib.MergeInstallationFiles();
    lib.ClearTypes();
    lib.ReadSubstitutionFile();
    lib.LoadTypes(lib.m_sConductorExt, lib.m_vpTypes);
}
