/*
 * Checks the helpers that split lines into words, find the install root from a program path, take
 * paths and texts apart and build names and the window title. Most tests are tables of input and
 * exact output. Those for the running program and the title work on global variables, so the order
 * of their steps matters.
 */
#include "common/ProgramUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies only the fields that SplitTokens counted, so comparing the returned vector checks the
// count and the words at once.
std::vector<std::string> Split(const std::string& line, int n)
{
    std::vector<CString> fields(static_cast<size_t>(n));
    int count = SplitTokens(CString(line), fields.data(), n);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(fields[static_cast<size_t>(i)].str());
    return out;
}

}  // namespace

TEST(SplitTokens, SeparatorsAndLimits)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string line;
        int n;
        V fields;
    };
    // Runs of separators yield no empty fields, a carriage return and a zero byte also separate,
    // and words beyond n are dropped: "A B C" with n 2 gives A and B. The literals with \xb5 are
    // split because C and D would otherwise be read as further hex digits.
    const Case cases[] = {
        {"A,B  C\t1.5", 8, {"A", "B", "C", "1.5"}},
        {"", 8, {}},
        {",,,", 8, {}},
        {"A B C", 2, {"A", "B"}},
        // A byte from 128 up (a letter of another code page) stays inside its word, whatever char's
        // signedness: split there, a damaged keyword once read as a block's keyword and a type as two words.
        {"AB\xb5"
         "CD \xe9",
         8,
         {"AB\xb5"
          "CD",
          "\xe9"}},
        {"X 1.5\r", 8, {"X", "1.5"}},
        {"  lead,,trail  ", 8, {"lead", "trail"}},
        {std::string("A\0B", 3), 8, {"A", "B"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.line, c.n), c.fields) << c.line;
}

TEST(SplitTokens, NoStaleFieldsAfterAShortLine)
{
    CString f[4];
    ASSERT_EQ(SplitTokens("KEY 1 2 3", f, 4), 4);
    // The same array is used again on purpose: fields 1 to 3 still hold 1, 2 and 3 and must come
    // back empty.
    ASSERT_EQ(SplitTokens("KEY", f, 4), 1);
    EXPECT_EQ(f[0], "KEY");
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(f[i].IsEmpty()) << i;
}

TEST(InstallRoot, BothLayouts)
{
    struct Case {
        const char* path;
        const char* root;
        int dev;
    };
    // Roots come back in upper case with backslashes. In the development layout the root ends one
    // folder above the product's; otherwise it is the program's own folder, or empty for a path
    // without a separator.
    const Case cases[] = {
        {"C:\\Tools\\Kaldora\\Orva\\Bin\\X.exe", "C:\\TOOLS\\KALDORA\\", 1},
        {"/home/u/kaldora/orva/bin/x", "\\HOME\\U\\KALDORA\\", 1},
        {"D:\\Apps\\Prog\\x.exe", "D:\\APPS\\PROG\\", 0},
        {"/opt/apps/prog/orva", "\\OPT\\APPS\\PROG\\", 0},
        {"/x/KALDORA/ORVA_OLD/bin/p", "\\X\\KALDORA\\ORVA_OLD\\BIN\\", 0},  // a sibling of the product folder
        {"\\KALDORA\\ORVA\\p", "\\KALDORA\\", 1},                           // marker at position 0
        {"prog", "", 0},
    };
    for (const Case& c : cases) {
        CString root;
        int dev = -1;
        ResolveInstallRootFromPath(c.path, root, dev);
        EXPECT_EQ(root, c.root) << c.path;
        EXPECT_EQ(dev, c.dev) << c.path;
    }
}

TEST(InstallRoot, LongProgramPathIsNotCut)
{
    // The folder name alone exceeds the 260 characters of MAX_PATH. The expected length is the
    // leading separator, 300 letters and the five characters of /bin/.
    std::string dir(300, 'a');
    CString root;
    int dev = -1;
    ResolveInstallRootFromPath(CString("/" + dir + "/bin/orva"), root, dev);
    EXPECT_EQ(root.GetLength(), 1 + 300 + 5);
    EXPECT_EQ(dev, 0);
}

TEST(InstallRoot, RunningProgramAndConfigFolder)
{
    // This call fills the globals that the checks below read, so it has to come first. The root
    // must end in a backslash because the config folder is expected to follow it directly.
    ResolveInstallRoot();
    EXPECT_EQ(g_bDevelopmentLayout, 0);
    ASSERT_FALSE(g_sInstallRoot.IsEmpty());
    EXPECT_EQ(g_sInstallRoot.Right(1), "\\");
    EXPECT_EQ(GetConfigFolder(), g_sInstallRoot + "APPS\\ORVA\\");
}

TEST(PathAndText, Table)
{
    using F = CString (*)(const CString&);
    struct Case {
        const char* name;
        F f;
        const char* in;
        const char* out;
    };
    // A separator at position 0 counts as none for the folder and the file name, so the path
    // returns unchanged. A leading dot is no extension to RemoveExtension, yet GetExtension reads
    // cfg from .cfg. A dot in a folder name is ignored by both.
    const Case cases[] = {
        {"folder", GetPathFolder, "C:\\a\\b.txt", "C:\\a\\"},
        {"folder", GetPathFolder, "file.txt", "file.txt"},
        {"folder", GetPathFolder, "\\file.txt", "\\file.txt"},
        {"noext", RemoveExtension, "C:\\a\\b.conduit", "C:\\a\\b"},
        {"noext", RemoveExtension, ".cfg", ".cfg"},
        {"noext", RemoveExtension, "C:\\A.B\\FILE", "C:\\A.B\\FILE"},
        {"name", GetPathFileName, "C:\\a\\b.txt", "b.txt"},
        {"name", GetPathFileName, "b.txt", "b.txt"},
        {"name", GetPathFileName, "\\b.txt", "\\b.txt"},
        {"ext", GetExtension, "a.b.conduit ", "conduit"},
        {"ext", GetExtension, "noext", ""},
        {"ext", GetExtension, ".cfg", "cfg"},
        {"ext", GetExtension, "\\a.b\\file", ""},
        {"ext", GetExtension, "X.Conductor", "Conductor"},
        {"under", GetTextAfterUnderscore, "PHASE_A", "A"},
        {"under", GetTextAfterUnderscore, "PHASE_", ""},
        {"under", GetTextAfterUnderscore, "_A", ""},
        {"under", GetTextAfterUnderscore, "A_B_C", "C"},
        {"under", GetTextAfterUnderscore, "none", ""},
        {"blank", GetTextAfterFirstBlank, "  DESCRIPTION  Soft drawn copper ", "Soft drawn copper"},
        {"blank", GetTextAfterFirstBlank, "  DESCRIPTION  Soft drawn copper \r", "Soft drawn copper"},
        {"blank", GetTextAfterFirstBlank, "NAME\tSteel 1010", "Steel 1010"},
        {"blank", GetTextAfterFirstBlank, "KEY", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(c.in), c.out) << c.name << " '" << c.in << "'";
}

TEST(MakeIdentifier, SafeFileNames)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Each unsuitable character becomes one underscore. Dots survive inside a name, but . and ..
    // are replaced whole, since they mean the current and the parent folder.
    const Case cases[] = {
        {" my type 1 ", "my_type_1"}, {"Cu\xe9", "Cu_"}, {"../x", ".._x"}, {"a/b", "a_b"},
        {"a\\b:c*?", "a_b_c__"},      {".", "_"},        {"..", "__"},     {"MixedCase", "MixedCase"},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        EXPECT_EQ(MakeIdentifier(s), c.out) << c.in;
    }
}

TEST(FindOrAddString, ExactMatchOrAppend)
{
    std::vector<CString> v{"a", "B"};
    EXPECT_EQ(FindOrAddString(v, "B"), 1);
    EXPECT_EQ(FindOrAddString(v, "b"), 2);
    EXPECT_EQ(v.size(), 3u);
}

TEST(WindowTitle, CarriesTheVersion)
{
    // The version is global, so it is put back for later tests; EXPECT_EQ does not leave the
    // function on a mismatch, so the last line still runs.
    CString saved = g_sVersion;
    g_sVersion = "3.03 - 1/13/2022";
    EXPECT_EQ(GetWindowTitle(), "ORVA - Single Circuit Analysis, 3.03 - 1/13/2022");
    g_sVersion = saved;
}
