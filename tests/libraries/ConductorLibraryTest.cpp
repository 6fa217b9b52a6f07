/*
 * Runs a conductor library on a temporary data folder and checks the files, the types in memory
 * and the message boxes it leaves. StartUp follows the order the library needs: locate the folder,
 * merge installation files (.iconductor) into library files (.conductor), clear the types, then
 * load them. The tests share the rule that existing data wins: sizes already in the library are
 * kept, and a file that cannot be merged stays on disk. The remaining tests cover name lookup,
 * default materials, substitutions, gauge filtering, sorting and conversion between kinds.
 */
#include "LibraryFixture.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "platform/Files.h"

#include <sys/resource.h>
#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Makes one size as text. std::to_string writes six decimals, so 1e-4 becomes 0.000100 and
// anything below half a millionth would become zero; keep test resistances above that.
std::string Block(const std::string& name, double rdc = 1e-4, const char* kind = "CONDUCTOR_SIZE_STRN")
{
    return std::string(kind) + " " + name + "\n{\n\tMATERIALS COPPER_CON -\n\tDIAMETER 0.01\n\tRESISTANCE " +
           std::to_string(rdc) + " 1e-4\n\tNUM_STRANDS 7 0\n}\n";
}

class ConductorLibrary : public LibraryFixture {
protected:
    // Loads the materials that Block refers to and makes sure the data folder exists before a test
    // looks for it.
    ConductorLibrary()
    {
        LoadMaterials(kBasicMaterials);
        fs::create_directories(root.path() + "/APPS/ZUR/DataLib");
    }
    // Asks the disk directly with the exact spelling, so upper and lower case count on a
    // case-sensitive disk.
    bool Exists(const std::string& name) const { return fs::exists(root.path() + "/APPS/ZUR/DataLib/" + name); }
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root.path() + "/APPS/ZUR/DataLib"))
            if (e.path().filename() != "Materials.MLB") names.push_back(e.path().filename());
        // Directory order is not defined, so the names are sorted to be comparable. This is byte
        // order: capitals come before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The start-up sequence on the fixture's folder.
    void StartUp()
    {
        // A failed assertion here leaves only this function; the test that called it goes on with
        // its own checks.
        ASSERT_TRUE(lib.LocateLibrary());
        lib.MergeInstallationFiles();
        // Empties the list before loading, so a second StartUp in the same test does not add the
        // types twice.
        lib.ClearTypes();
        lib.LoadTypes(lib.m_sConductorExt, lib.m_vpTypes);
    }
    // Keeps the order of the type, so comparisons check the sorting as well as the names.
    std::vector<CString> SizeNames(const CConductorType* t) const
    {
        std::vector<CString> n;
        for (const CConductorSize* s : t->m_vpSizes) n.push_back(s->m_sName);
        return n;
    }
    CConductorLib lib;
};

TEST_F(ConductorLibrary, TypeFileFrame)
{
    // Covers what surrounds the sizes: a comment, a description with blanks to trim, and an end
    // line. C stands behind the end line and must not be read.
    WriteData("MIXED.conductor", "// any comment\nTYPE_DESCRIPTION   Hard drawn, class B  \n" + Block("b") +
                                     Block("A") + Block("D") + "END_CONDUCTOR_TYPE\n" + Block("C"));
    WriteData("PLAIN.conductor", Block("X"));
    StartUp();
    ASSERT_EQ(lib.m_vpTypes.size(), 2u);
    CConductorType* t = lib.FindType("mixed");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_sDescription, "Hard drawn, class B");
    // Sorted by bytes, so the small b comes after D, although lookup ignores case: FindSize("a")
    // finds A.
    EXPECT_EQ(SizeNames(t), (std::vector<CString>{"A", "D", "b"}));
    EXPECT_EQ(t->FindSize("a"), t->m_vpSizes[0]);
    EXPECT_EQ(t->FindSize("C"), nullptr);

    ASSERT_TRUE(t->WriteToFile(".conductor", false));
    std::string text = ReadWritten("MIXED.conductor");
    // rfind with position 0 can match only at the start, so this tests how the file begins.
    EXPECT_EQ(text.rfind("//  Conductor Type: MIXED\n//  ------", 0), 0u);
    // GAUGE 1 was not in the text that was read; the writer spells out the default.
    EXPECT_NE(text.find("Stress-Strain\n\n//  * Applicable to non-cylindrical conductor types only \n\n"
                        "TYPE_DESCRIPTION Hard drawn, class B\nCONDUCTOR_SIZE_STRN A\n{\n\tGAUGE 1\n"
                        "\tMATERIALS COPPER_CON -\n"),
              std::string::npos);
    EXPECT_LT(text.find("CONDUCTOR_SIZE_STRN D\n"), text.find("CONDUCTOR_SIZE_STRN b\n"));
    ASSERT_TRUE(lib.FindType("PLAIN")->WriteToFile(".conductor", false));
    // PLAIN had no description, and the writer then leaves out the whole line.
    EXPECT_EQ(ReadWritten("PLAIN.conductor").find("TYPE_DESCRIPTION"), std::string::npos);
}

TEST_F(ConductorLibrary, DefaultMaterialNamesFromTheTypeName)
{
    struct Case {
        const char* type;
        const char* main;
        const char* core;
    };
    // Matching ignores case, and the longer names have to be tried first: COPPERWE also contains
    // COPPER but needs a steel core. An unknown name leaves both materials empty.
    const Case cases[] = {{"ACSR", "ALUMINUM_CON", "STEEL_CON"},
                          {"copperwe", "COPPER_CON", "STEEL_CON"},
                          {"ACAR_X", "ALUMINUM_CON", "ALUMINUM_CON"},
                          {"AAC", "ALUMINUM_CON", ""},
                          {"ALUMINUM_STEEL", "STEEL_CON", ""},
                          {"THS", "STEEL_CON", ""},
                          {"COPPER", "COPPER_CON", ""},
                          {"OTHER", "", ""}};
    for (const Case& c : cases) {
        CConductorType t(&lib);
        t.m_sName = c.type;
        CString main, core;
        t.SetDefaultMaterials(main, core);
        EXPECT_EQ(main, c.main) << c.type;
        EXPECT_EQ(core, c.core) << c.type;
        // Names already filled in are kept whatever the type is called; the defaults only fill
        // gaps.
        CString given = "MINE", givenCore = "OURS";
        t.SetDefaultMaterials(given, givenCore);
        EXPECT_EQ(given, "MINE");
        EXPECT_EQ(givenCore, "OURS");
    }
}

TEST_F(ConductorLibrary, MergeFromAddsOnlyNewSizesOnce)
{
    ASSERT_TRUE(lib.LocateLibrary());
    const std::string original = Block("A") + Block("B");
    WriteData("T.conductor", original);
    lib.LoadTypes(".conductor", lib.m_vpTypes);
    CConductorType* t = lib.m_vpTypes.at(0);

    // The size "a" counts as the existing "A". With nothing to add the file is not rewritten, so
    // it still holds the original text byte for byte.
    CConductorType same(&lib);
    same.m_sName = "T";
    same.m_vpSizes.push_back(same.CreateSize(0));
    same.m_vpSizes.back()->m_sName = "a";
    EXPECT_EQ(t->MergeFrom(&same), 0);
    EXPECT_EQ(ReadData("T.conductor"), original);

    CConductorType more(&lib);
    more.m_sName = "T";
    // B exists already, and aBC repeats Abc within the same source. Two of the four sizes are
    // therefore added.
    for (const char* n : {"Abc", "B", "New", "aBC"}) {
        more.m_vpSizes.push_back(more.CreateSize(0));
        more.m_vpSizes.back()->m_sName = n;
    }
    bool written = false;
    EXPECT_EQ(t->MergeFrom(&more, &written), 2);
    EXPECT_TRUE(written);
    // The new sizes go to their sorted places and not to the end.
    EXPECT_EQ(SizeNames(t), (std::vector<CString>{"A", "Abc", "B", "New"}));
    EXPECT_NE(ReadWritten("T.conductor").find("CONDUCTOR_SIZE_STRN New\n"), std::string::npos);
    // An added size must point to the type that now holds it, since the source type is a separate
    // object.
    EXPECT_EQ(t->m_vpSizes[1]->m_pType, t);
}

TEST_F(ConductorLibrary, StartUpMergeScenarios)
{
    // Both files have 2/0, with 2e-4 and 3e-4. The library keeps 2e-4 and the difference is
    // reported, while #4 is simply added.
    WriteData("COPPER.conductor", Block("#2") + Block("2/0", 2e-4));
    WriteData("COPPER.iconductor", Block("#4") + Block("2/0", 3e-4));  // one new size, one changed
    WriteData("NEW.iconductor", Block("1"));
    StartUp();
    // Once merged, the installation files are gone. NEW had no library file and becomes one.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"COPPER.conductor", "NEW.conductor"}));
    EXPECT_EQ(SizeNames(lib.FindType("COPPER")), (std::vector<CString>{"#2", "#4", "2/0"}));
    EXPECT_DOUBLE_EQ(lib.FindType("COPPER")->FindSize("2/0")->m_dRdc, 2e-4);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text,
              "Conductor parameters in installation files\r\nare different than library "
              "parameters\r\nfor the following conductors:\r\n\r\n\tType\tSize\r\n"
              "\t--------\t--------\r\n\tCOPPER\t2/0\r\n\r\nExisting conductor library "
              "parameters are retained.");
    // The list of differences is emptied after it was shown, so the next start does not report
    // them again.
    EXPECT_TRUE(lib.m_vsInstallDiffs.empty());
    ASSERT_NE(lib.FindType("new"), nullptr);

    // In the development layout installation files stay as they are.
    WriteData("DEV.iconductor", Block("1"));
    // The folder still holds the merged files, so this second start shows that only the new
    // installation file is passed over.
    g_bDevelopmentLayout = 1;
    StartUp();
    EXPECT_TRUE(Exists("DEV.iconductor"));
    EXPECT_EQ(lib.FindType("DEV"), nullptr);
}

TEST_F(ConductorLibrary, NamesOnACaseSensitiveDisk)
{
    // A name differing just in case is left as it is, while a blank must become an underscore to
    // make an identifier. Abc and ABC are two files on this disk but one type, so their sizes end
    // up together.
    WriteData("copper.conductor", Block("2/0"));
    WriteData("my type.conductor", Block("A"));
    WriteData("acsr.iconductor", Block("B"));
    WriteData("Abc.iconductor", Block("X"));
    WriteData("ABC.iconductor", Block("Y"));
    StartUp();
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"ABC.conductor", "ACSR.conductor", "MY_TYPE.conductor", "copper.conductor"}));
    EXPECT_NE(lib.FindType("COPPER"), nullptr);
    EXPECT_NE(lib.FindType("MY_TYPE"), nullptr);
    EXPECT_NE(lib.FindType("ACSR"), nullptr);
    EXPECT_EQ(SizeNames(lib.FindType("ABC")), (std::vector<CString>{"X", "Y"}));
    // Merged once: a second start finds nothing left to merge.
    StartUp();
    EXPECT_EQ(lib.m_vpTypes.size(), 4u);
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(ConductorLibrary, NothingIsReplacedOrDeletedThatHoldsData)
{
    // A rename never replaces the file already holding the identifier name.
    WriteData("MY_TYPE.conductor", Block("KEEP"));
    WriteData("my type.conductor", Block("OTHER"));
    // A library file that exists but does not load is not overwritten by its installation file.
    WriteData("OLD.conductor", "END_CONDUCTOR_TYPE\n" + Block("LATE"));
    WriteData("OLD.iconductor", Block("A"));
    // A write that cannot be committed keeps the installation file for the next start.
    fs::create_directories(root.path() + "/APPS/ZUR/DataLib/NEW.conductor");
    WriteData("NEW.iconductor", Block("A"));
    StartUp();
    // Both files with the same identifier name survive: the one in place with its contents, the
    // other under its old name.
    EXPECT_EQ(ReadData("MY_TYPE.conductor"), Block("KEEP"));
    EXPECT_TRUE(Exists("my type.conductor"));
    EXPECT_EQ(ReadData("OLD.conductor"), "END_CONDUCTOR_TYPE\n" + Block("LATE"));
    EXPECT_TRUE(Exists("OLD.iconductor"));
    EXPECT_TRUE(Exists("NEW.iconductor"));
    // One message says the file holds no sizes, one that it was kept, one that a write failed.
    ASSERT_EQ(boxes.messages.size(), 3u);
    EXPECT_TRUE(boxes.Contains("OLD.conductor: no conductor sizes"));
    EXPECT_TRUE(boxes.Contains("could not be read were not replaced"));
    EXPECT_TRUE(boxes.Contains(DataPath("NEW.conductor") +
                               " could not be written: the sizes of NEW.iconductor are used until the program ends, "
                               "and the file is kept for the next start"));
    // The types that could not be merged are still in the library, read from their installation files.
    ASSERT_NE(lib.FindType("NEW"), nullptr);
    ASSERT_NE(lib.FindType("OLD"), nullptr);
    EXPECT_NE(lib.FindType("OLD")->FindSize("A"), nullptr);
}

TEST_F(ConductorLibrary, MergesThatCannotBeWrittenAreNamedAndKeepTheLibraryFile)
{
    std::string many;  // small blocks that the writer spells out in full: 20 MB as a type file
    // Each block is 59 bytes, about 3 MB in all, so the input is well below the limit and only the
    // written form exceeds 16 MB.
    for (int i = 0; i < 50000; ++i)
        many += FormatString("CONDUCTOR_SIZE_STRN N%05d\n{\n\tDIAMETER 1\n\tRESISTANCE 1 1\n}\n", i).str();
    struct Case {
        const char* what;
        std::string installation;
        bool limitWrites;  // a file-size limit makes every write fail, whoever runs the test
        std::vector<CString> sizes;
        std::string finding;
    };
    const Case cases[] = {
        {"write fails",
         Block("NEWSIZE"),
         true,
         {"#2", "2/0", "NEWSIZE"},
         " could not be written: the sizes of COPPER.iconductor are used until the program ends, and the file is "
         "kept for the next start"},
        {"too large",
         many,
         false,
         {"#2", "2/0"},
         " would be larger than 16 MB: not written: COPPER.iconductor is kept and not merged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string library = Block("#2") + Block("2/0");
        WriteData("COPPER.conductor", library);
        WriteData("COPPER.iconductor", c.installation);
        boxes.Clear();
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write return an error that the library can handle.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitWrites) {
            rlimit small = saved;
            // Only the soft limit is lowered, so it can be raised again without special rights.
            // The two input files were written before this point.
            small.rlim_cur = 200;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        StartUp();
        // Limit and handler are put back before any check runs, so a failing check cannot leave
        // later tests with a limit of 200 bytes.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(ReadData("COPPER.conductor"), library);
        EXPECT_TRUE(Exists("COPPER.iconductor"));
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, "Conductor Type Files in " + lib.m_sCurrentFolder + "\r\n\r\n" +
                                              lib.m_sCurrentFolder + "COPPER.conductor" + c.finding.c_str() + "\r\n");
        ASSERT_NE(lib.FindType("COPPER"), nullptr);
        // The two cases differ here: after a failed write the new size is still usable in memory,
        // while the oversized merge is dropped and the library has only its two old sizes.
        EXPECT_EQ(SizeNames(lib.FindType("COPPER")), c.sizes);
    }
}

TEST_F(ConductorLibrary, TypeNamesNeverLeaveTheFolder)
{
    // A legal Linux name that a program path would read as two folders up, where a bait file waits.
    WriteData("..\\..\\x.iconductor", Block("A"));
    root.write("APPS/x.iconductor", Block("BAIT"));
    StartUp();
    EXPECT_EQ(root.read("APPS/x.iconductor"), Block("BAIT"));
    EXPECT_TRUE(Exists("..\\..\\x.iconductor"));
    // The file is neither merged nor renamed, and nothing new appears in the folder.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"..\\..\\x.iconductor"}));
    EXPECT_FALSE(fs::exists(root.path() + "/APPS/X.conductor"));

    CConductorType t(&lib);
    // Gives the type a size, so that an empty type cannot be the reason why the writes below are
    // refused.
    t.m_vpSizes.push_back(t.CreateSize(0));
    for (const char* name : {"..", "A/B", "..\\..\\Y", ""}) {
        t.m_sName = name;
        EXPECT_FALSE(t.WriteToFile(".conductor", false)) << name;
    }
    EXPECT_FALSE(fs::exists(root.path() + "/APPS/Y.conductor"));
}

TEST_F(ConductorLibrary, LocatingTheDataFolder)
{
    EXPECT_TRUE(lib.LocateLibrary());  // exists, and is empty
    // False here means that no type file was found; an empty folder is still a valid library
    // folder.
    EXPECT_FALSE(lib.LoadTypes(".conductor", lib.m_vpTypes));
    fs::remove_all(root.path() + "/APPS");
    EXPECT_FALSE(lib.LocateLibrary());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Data Library Directory Not Found in " + g_sInstallRoot + "APPS\\ZUR\\");
    // The first call had succeeded. The failed one must clear the paths, so nothing goes on using
    // the old folder.
    EXPECT_TRUE(lib.m_sCurrentFolder.IsEmpty());
    EXPECT_TRUE(lib.m_sDataFolder.IsEmpty());
}

TEST_F(ConductorLibrary, SubstitutionFile)
{
    ASSERT_TRUE(lib.LocateLibrary());
    lib.ReadSubstitutionFile();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Could not access conductor substitution file:\r\n\r\n" + lib.m_sDataFolder +
                                          "Conductor_Substitution.txt");
    // Nine lines, three of them unusable. Keywords are accepted in either case, a line starting
    // with // after blanks is a comment, and a bad line does not end the current TYPE: the last
    // SIZE still belongs to alpha.
    WriteData("Conductor_Substitution.txt",
              "size a b\n   // type x y\nTYPE zeta z2\nSIZE 9 nine\nSIZE 1 one\nSIZE 5\n"
              "type alpha a2\nBOGUS 1 2\nsize q r\n");
    boxes.Clear();
    lib.ReadSubstitutionFile();
    // What is passed over is named, with its line, in one message.
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Conductor Substitution File " + lib.m_sDataFolder +
                                          "Conductor_Substitution.txt\r\n\r\n"
                                          "Line 1: SIZE comes before any TYPE line: line not used\r\n"
                                          "Line 6: SIZE lacks the old or the new name: line not used\r\n"
                                          "Line 8: BOGUS is no keyword: line not used\r\n");
    ASSERT_EQ(lib.m_vpSubstitutions.size(), 2u);
    // Names are stored in capitals and sorted by the old name, so ALPHA comes before ZETA although
    // it was read later. The sizes within a type are sorted too.
    EXPECT_EQ(lib.m_vpSubstitutions[0]->m_sOld, "ALPHA");
    EXPECT_EQ(lib.m_vpSubstitutions[0]->m_vpSizes.size(), 1u);
    EXPECT_EQ(lib.m_vpSubstitutions[0]->m_vpSizes[0]->m_sNew, "R");
    const CTypeSubstitution* z = lib.m_vpSubstitutions[1];
    EXPECT_EQ(z->m_sNew, "Z2");
    ASSERT_EQ(z->m_vpSizes.size(), 2u);
    EXPECT_EQ(z->m_vpSizes[0]->m_sOld, "1");
    EXPECT_EQ(z->m_vpSizes[1]->m_sOld, "9");
}

TEST_F(ConductorLibrary, GaugeFilterKeepsMixedAndEmptyTypes)
{
    // The gauges are set directly on the sizes, so types can be built that no single file is
    // needed for, such as one with an unknown gauge of 2.
    auto add = [&](const char* name, std::initializer_list<int> gauges) {
        auto* t = new CConductorType(&lib);
        t->m_sName = name;
        for (int g : gauges) {
            t->m_vpSizes.push_back(t->CreateSize(0));
            t->m_vpSizes.back()->m_iGauge = g;
        }
        lib.m_vpTypes.push_back(t);
    };
    add("METRIC", {0, 0});
    add("ENGLISH", {1});
    add("MIXED", {0, 1});
    add("EMPTY", {});
    add("ODD", {2, 2});
    // Joins the visible types into one string, so a single comparison checks both selection and
    // order.
    auto view = [&](int gauge) {
        lib.FilterTypesByGauge(gauge);
        CString s;
        for (const CConductorType* t : lib.m_vpTypeView) s += t->m_sName + " ";
        return s;
    };
    // A type is hidden when its sizes are all of the other gauge: ENGLISH here, METRIC below. A
    // mixed type, one without sizes and one with gauge 2 stay visible in both views.
    EXPECT_EQ(view(0), "METRIC MIXED EMPTY ODD ");
    EXPECT_EQ(view(1), "ENGLISH MIXED EMPTY ODD ");
    // Gauge 2 filters nothing.
    EXPECT_EQ(view(2), "METRIC ENGLISH MIXED EMPTY ODD ");
}

// What the selection form leaves behind: sizes in name order in every type not sorted before, a type
// already marked sorted left as it stands, and types in case-sensitive byte order of their names.
TEST_F(ConductorLibrary, SortingByNameForTheSelectionForm)
{
    auto add = [&](const char* name, std::initializer_list<const char*> sizes, int sorted) {
        auto* t = new CConductorType(&lib);
        t->m_sName = name;
        t->m_bSortedByName = sorted;
        for (const char* n : sizes) {
            t->m_vpSizes.push_back(t->CreateSize(0));
            t->m_vpSizes.back()->m_sName = n;
            // The areas fall as sizes are added: 1, 1/2, 1/3. Sorting by area would thus give an
            // order unlike the one by name.
            t->m_vpSizes.back()->m_dMainArea = 1.0 / (t->m_vpSizes.size());  // another key's order
        }
        lib.m_vpTypes.push_back(t);
        return t;
    };
    CConductorType* open = add("CU", {"4/0", "250", "1/0", "2", "10"}, 0);
    CConductorType* done = add("AL", {"b", "a"}, 1);
    // The sort key is changed before the call, yet the result below is in name order:
    // SortAllSizesByName does not follow this global.
    g_iSizeSortKey = 1;
    lib.SortAllSizesByName();
    // Compared as text and not as numbers: the slash comes before the digit 0, so 1/0 precedes 10,
    // and 250 precedes 4/0.
    EXPECT_EQ(SizeNames(open), (std::vector<CString>{"1/0", "10", "2", "250", "4/0"}));
    EXPECT_EQ(SizeNames(done), (std::vector<CString>{"b", "a"}));
    EXPECT_EQ(open->m_bSortedByName, 1);
    // "0" would sort to the front, but the type is already marked as sorted, so it stays last.
    // Code that adds sizes has to clear the mark to get them sorted.
    open->m_vpSizes.push_back(open->CreateSize(0));
    open->m_vpSizes.back()->m_sName = "0";
    lib.SortAllSizesByName();
    EXPECT_EQ(SizeNames(open).back(), "0") << "sorted once only";

    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // Equal names must give false, as std::sort requires of its comparison. The byte 0xC9 has to
    // count as 201, after Z with 90; as a signed char it would be negative and come first.
    const Case cases[] = {{"AAC", "ACSR", true}, {"ACSR", "AAC", false}, {"ACSR", "ACSR", false},
                          {"ACSR", "aac", true}, {"CU", "CU_HD", true},  {"\xc9", "Z", false}};
    CConductorType a(&lib), b(&lib);
    for (const Case& c : cases) {
        a.m_sName = c.a;
        b.m_sName = c.b;
        EXPECT_EQ(CConductorLib::CompareTypeNames(&a, &b), c.before) << c.a << " : " << c.b;
    }
}

TEST_F(ConductorLibrary, CopiesAndConversionsOfSizes)
{
    CConductorType t(&lib);
    CConductorSize_Strn s(&t);
    s.m_sName = "X";
    s.m_iGauge = 0;
    s.m_bUserProp = 1;
    s.m_dDiameter = 0.02;
    s.m_nMainStrands = 19;
    s.m_nCoreStrands = 7;
    s.m_dCoreStrandDia = 0.002;
    s.m_dCoreArea = 1e-5;
    s.m_dRdc = 1e-4;
    // Kind -1 means the kind of the source. The gauge is copied, but the user mark is not: a copy
    // starts with 0.
    std::unique_ptr<CConductorSize> copy(t.CreateSize(-1, &s));
    EXPECT_EQ(copy->m_iKind, CConductorSize::kStrn);
    EXPECT_EQ(copy->m_iGauge, 0);
    EXPECT_EQ(copy->m_bUserProp, 0);
    EXPECT_EQ(static_cast<CConductorSize_Strn*>(copy.get())->m_nCoreStrands, 7);

    // A change of kind carries over what both kinds have, here diameter and resistance, and fills
    // the wall that a stranded size lacks. The gauge is not carried over: the source has 0 and the
    // pipe gets 1.
    std::unique_ptr<CConductorSize> pipe(t.CreateSize(CConductorSize::kPipe, &s));
    auto* p = static_cast<CConductorSize_Pipe*>(pipe.get());
    EXPECT_DOUBLE_EQ(p->m_dDiameter, 0.02);
    EXPECT_DOUBLE_EQ(p->m_dWallThickness, 0.001);
    EXPECT_DOUBLE_EQ(p->m_dRdc, 1e-4);
    EXPECT_EQ(p->m_iGauge, 1);
    std::unique_ptr<CConductorSize> pipeCopy(t.CreateSize(-1, p));
    // The stranded source had a core area of 1e-5, but a pipe has no core, and its copy must show
    // none either.
    EXPECT_DOUBLE_EQ(pipeCopy->m_dCoreArea, 0);

    // Converts from the pipe and not from s, so strands and tubes have to be filled in for a
    // source that is a plain tube.
    std::unique_ptr<CConductorSize> opgw(t.CreateSize(CConductorSize::kOpgw, p));
    auto* o = static_cast<CConductorSize_Opgw*>(opgw.get());
    EXPECT_EQ(o->m_nMainStrands, 19);
    EXPECT_EQ(o->m_nTubes, 1);
    EXPECT_DOUBLE_EQ(o->m_dTubeDia, 0.004);
    std::unique_ptr<CConductorSize> bmtl(t.CreateSize(CConductorSize::kBmtl, &s));
    EXPECT_DOUBLE_EQ(static_cast<CConductorSize_Bmtl*>(bmtl.get())->m_dCladThickness, 0.0001);
}

}  // namespace
