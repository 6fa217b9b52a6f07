/*
 * Finds out where the program's data lives and offers the path and text helpers built on CString.
 * ResolveInstallRoot fills the shared root and layout flag from the program's path, and must run
 * before GetConfigFolder, which merely appends to that root. The path helpers look for backslashes
 * alone, so a path with forward slashes has to be converted first, as ResolveInstallRootFromPath
 * does for itself.
 */
#include "ProgramUtilities.h"

#include "platform/FileSystem.h"

CString g_sInstallRoot;
int g_bDevelopmentLayout = 1;
CString g_sVersion;

void ResolveInstallRootFromPath(const CString& programPath, CString& root, int& developmentLayout)
{
    CString path = programPath;
    path.Replace('/', '\\');
    path.MakeUpper();
    // The development tree holds the product folder ORVA inside the suite folder KALDORA; the marker must
    // end at a separator so that a sibling such as ORVA_OLD is not taken for it.
    const CString marker("\\KALDORA\\ORVA\\");
    int p = path.Find(marker);
    if (p >= 0) {
        developmentLayout = 1;
        // The 9 characters kept are "\KALDORA\", so the root is the suite folder:
        // "D:\KALDORA\ORVA\BIN\X.EXE" has p = 2 and gives "D:\KALDORA\".
        root = path.Left(p + 9);
        return;
    }
    developmentLayout = 0;
    int last = path.ReverseFind('\\');
    root = last >= 0 ? path.Left(last + 1) : CString();
}

void ResolveInstallRoot()
{
    ResolveInstallRootFromPath(platform::GetProgramPath(), g_sInstallRoot, g_bDevelopmentLayout);
}

CString GetConfigFolder() { return g_sInstallRoot + "APPS\\ORVA\\"; }

int SplitTokens(CString line, CString* fields, int n)
{
    std::string& s = line.str();
    for (char& c : s) {
        // Unsigned, because a plain char may be negative from 128 up and would then pass for a
        // control byte.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || c == ',') c = ' ';
    }
    int count = 0;
    size_t i = 0;
    // A run of separators counts as one, so "A,,B" gives two fields and no empty one between them.
    // Words beyond the n-th are dropped.
    while (i < s.size() && count < n) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        fields[count++] = CString(s.substr(i, j - i));
        i = j;
    }
    for (int k = count; k < n; ++k) fields[k].Empty();
    return count;
}

int FindOrAddString(std::vector<CString>& list, const CString& text)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    list.push_back(text);
    return static_cast<int>(list.size()) - 1;
}

CString GetPathFolder(const CString& path)
{
    int p = path.ReverseFind('\\');
    return p > 0 ? path.Left(p + 1) : path;
}

namespace {
// The last dot of the file name part: a dot inside a folder name is no extension.
int ExtensionDot(const CString& path)
{
    int dot = path.ReverseFind('.');
    // With neither a dot nor a backslash both searches give -1, and the comparison yields -1 as
    // well.
    return dot > path.ReverseFind('\\') ? dot : -1;
}
}  // namespace

CString RemoveExtension(const CString& path)
{
    int p = ExtensionDot(path);
    // A dot in first place is kept: ".CFG" stays whole here, while GetExtension returns "CFG" for
    // it.
    return p > 0 ? path.Left(p) : path;
}

CString GetPathFileName(const CString& path)
{
    int p = path.ReverseFind('\\');
    return p > 0 ? path.Mid(p + 1) : path;
}

CString GetExtension(const CString& path)
{
    int p = ExtensionDot(path);
    if (p < 0) return CString();
    CString ext = path.Mid(p + 1);
    return ext.Trim();
}

CString GetTextAfterFirstBlank(const CString& text)
{
    CString t = text;
    t.Trim();
    int blank = t.Find(' ');
    int tab = t.Find('\t');
    // The nearer of blank and tab; -1 stands for not found, so a plain minimum would pick the
    // missing one.
    int p = (blank < 0) ? tab : (tab < 0 ? blank : (blank < tab ? blank : tab));
    if (p < 0) return CString();
    CString rest = t.Mid(p + 1);
    return rest.Trim();
}

CString GetTextAfterUnderscore(const CString& text)
{
    int p = text.ReverseFind('_');
    return p > 0 ? text.Mid(p + 1) : CString();
}

CString& MakeIdentifier(CString& text)
{
    // Trimming comes first, so outer blanks vanish instead of becoming underscores: " A/B " gives
    // "A_B".
    text.Trim();
    static const char kReserved[] = "/\\:*?\"<>|";
    for (char& c : text.str()) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 128)
            c = '_';
        else
            for (const char* r = kReserved; *r; ++r)
                if (c == *r) {
                    c = '_';
                    break;
                }
    }
    if (text == "." || text == "..") text.Replace('.', '_');
    return text;
}

CString GetWindowTitle() { return CString("ORVA - Single Circuit Analysis, ") + g_sVersion; }
CString GetWindowTitle(const CString& windowName) { return windowName + " - " + GetWindowTitle(); }
