/*
 * Checks how conduit records in text files become types and sizes in the global conduit library.
 * Each library test writes files into a temporary data folder, loads them, and then inspects the
 * library and the recorded message boxes. Materials have to be loaded before the conduits that
 * name them, or the records stay unresolved and a message appears. The unit and size-name
 * conversions are tested apart, without files.
 */
#include "LibraryFixture.h"
#include "common/ProgramSettings.h"

#include <cmath>

namespace {

using ConduitLibrary = LibraryFixture;

// A record; one without diameters gets the bore and the wall every usable size has.
std::string Record(const std::string& body)
{
    // The defaults are added one by one, so a body that gives just its outer diameter still
    // receives the inner one and keeps its own value.
    std::string dims;
    if (body.find("INNER_DIAMETER") == std::string::npos) dims += "\tINNER_DIAMETER 0.5\n";
    if (body.find("OUTER_DIAMETER") == std::string::npos) dims += "\tOUTER_DIAMETER 0.6\n";
    return "CONDUIT\n{\n" + body + dims + "}\n";
}

// Factors convert to metres, letter case is ignored and a missing unit means metres. Feet, mils
// and km are refused rather than read as something else.
TEST(ConduitUnits, DimensionUnitsMeanWhatTheySay)
{
    struct Case {
        const char* unit;
        bool known;
        double factor;
    };
    const Case cases[] = {{"", true, 1},          {"m", true, 1},           {"Meters", true, 1}, {"metres", true, 1},
                          {"mm", true, 0.001},    {"MM", true, 0.001},      {"cm", true, 0.01},  {"in", true, 0.0254},
                          {"inch", true, 0.0254}, {"INCHES", true, 0.0254}, {"feet", false, 0},  {"ft", false, 0},
                          {"mils", false, 0},     {"km", false, 0}};
    for (const Case& c : cases) {
        // No factor is negative, so a known unit that left f unset would fail the comparison.
        double f = -1;
        EXPECT_EQ(ConduitDimensionFactor(c.unit, f), c.known) << c.unit;
        if (c.known) { EXPECT_DOUBLE_EQ(f, c.factor) << c.unit; }
    }
}

// The name must begin with a whole number, a fraction or both joined by a dash, followed by
// upper-case IN: 1-1/4INCH gives 1 + 1/4 = 1.25. Other names give 0, including one with a letter
// in front or without the unit.
TEST(ConduitUnits, NominalDiameterFromTheSizeNamePrefix)
{
    struct Case {
        const char* size;
        double inches;
    };
    const Case cases[] = {
        {"2INCH(53)", 2}, {"1-1/4INCH(35)", 1.25}, {"1/2INCH(16)", 0.5}, {"1INCH(27)", 1}, {"3-1/2IN", 3.5},
        {"10IN", 10},     {"X1/2IN", 0},           {"2inch", 0},         {"1-1/4", 0},     {"", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NominalInchesFromSizeName(c.size), c.inches) << c.size;
}

// Two records mix units, letter case and layout. The second has no opening brace and still loads,
// and the lower-case steel_con finds STEEL_CON.
TEST_F(ConduitLibrary, RecordValuesAndUnits)
{
    LoadMaterials(kBasicMaterials);
    WriteData("EMT.conduit",
              "// header comment outside a record\n" +
                  Record("\tSIZE 1-1/4INCH(35)\n\tMATERIAL steel_con\n\tINNER_DIAMETER 1.380 inches\n"
                         "\tOUTER_DIAMETER 38.4 mm\n\tTOLERANCE 0.1 cm\n\tRESISTANCE 1.0 OHMS/KM\n") +
                  "\n" +
                  "CONDUIT\n\tSIZE 2INCH(53)\n\tMATERIAL SOIL\n\tNOMINAL_DIAMETER 0.05\n\tRESISTANCE 1.0 ohms/mile\n"
                  "\tINNER_DIAMETER 2.067 inches\n\tOUTER_DIAMETER 2.197 inches\n}\n\n");
    EXPECT_EQ(LoadConduitLibrary(), 1);
    EXPECT_TRUE(boxes.messages.empty());
    CConduitSize* s = FindConduitSize("EMT", "1-1/4INCH(35)");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_sType, "EMT");
    EXPECT_DOUBLE_EQ(s->m_dInnerDiameter, 1.380 * 0.0254);
    EXPECT_DOUBLE_EQ(s->m_dOuterDiameter, 0.0384);
    EXPECT_DOUBLE_EQ(s->m_dTolerance, 0.001);
    // Resistance is kept per metre: 1 ohm/km is 0.001.
    EXPECT_DOUBLE_EQ(s->m_dResistance, 0.001);
    // No nominal diameter was given, so it comes from the size name: 1.25 inches.
    EXPECT_DOUBLE_EQ(s->m_dNominalDiameter, 1.25 * 0.0254);
    EXPECT_EQ(s->m_pMaterial, FindMaterial("STEEL_CON"));
    EXPECT_EQ(s->m_iMaterialIndex, g_cMaterialLib.FindMaterialIndex("STEEL_CON"));
    CConduitSize* t = FindConduitSize("EMT", "2INCH(53)");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->m_dNominalDiameter, 0.05);  // given, so not taken from the name
    // One ohm per mile, divided by the 1609.344 m of a mile.
    EXPECT_DOUBLE_EQ(t->m_dResistance, 0.00062137119223733);
}

// A bad record ends the reading of its file: size A before it is kept, and neither B nor the sound
// record C after it appears.
TEST_F(ConduitLibrary, EachBadRecordReportsItsReasonAndKeepsEarlierSizes)
{
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"\tOUTER_DIAMETER\n", "Missing dimension value in conduit data: OUTER_DIAMETER"},
        {"\tINNER_DIAMETER 2.5 Feet\n", "Unrecognized dimension units in conduit data: feet"},
        {"\tRESISTANCE\n", "Missing resistance value in conduit data: RESISTANCE"},
        {"\tRESISTANCE 1.0 ohm/m\n", "Unrecognized resistance units in conduit data: ohm/m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Recorded messages pile up across cases, and the check below looks at the first one.
        boxes.Clear();
        std::string path = WriteData(
            "T.conduit", Record("\tSIZE A\n") + "CONDUIT\n\tSIZE B\n" + c.line + "}\n" + Record("\tSIZE C\n"));
        LoadConduitLibrary();
        ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 1u);
        const CConduitType* type = g_cConduitLib.m_vpTypes[0];
        ASSERT_EQ(type->m_vpSizes.size(), 1u);
        EXPECT_EQ(type->m_vpSizes[0]->m_sSize, "A");
        ASSERT_GE(boxes.messages.size(), 1u);
        CString program = DataPath("T.conduit");
        // The text names the file by its program path and shows the faulty unit in lower case:
        // Feet is reported as feet.
        EXPECT_EQ(boxes.messages[0].text, "Error while reading conduit data file\r\n" + program + "\r\n" + c.reason);
    }
    boxes.Clear();
    // The file ends inside a record, without its closing brace.
    WriteData("T.conduit", "CONDUIT\n\tSIZE A\n");
    LoadConduitLibrary();
    EXPECT_TRUE(boxes.Contains("\r\nUnexpected End of File"));
}

// No materials are loaded here, so each name is missing. STEEL, used by two EMT sizes, is listed
// once there and again under GRC, all in a single message.
TEST_F(ConduitLibrary, MissingMaterialsAreListedOncePerType)
{
    WriteData("EMT.conduit", Record("\tSIZE A\n\tMATERIAL STEEL\n") + Record("\tSIZE B\n\tMATERIAL STEEL\n") +
                                 Record("\tSIZE C\n\tMATERIAL Zinc\n"));
    WriteData("GRC.conduit", Record("\tSIZE A\n\tMATERIAL STEEL\n"));
    EXPECT_EQ(LoadConduitLibrary(), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text,
              "MISSING CONDUIT MATERIAL DATA\r\n\r\n"
              "Missing Material Data for Conduit Type EMT\r\n\r\n  *  STEEL\r\n  *  Zinc\r\n\r\n"
              "Missing Material Data for Conduit Type GRC\r\n\r\n  *  STEEL\r\n\r\n");
    // A size with an unresolved material stays in the library, with a null pointer and index -1,
    // so users of a size must expect both.
    CConduitSize* s = FindConduitSize("EMT", "A");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_pMaterial, nullptr);
    EXPECT_EQ(s->m_iMaterialIndex, -1);
}

// The type name is the file name in upper case with blanks turned into underscores, so "my type"
// becomes MY_TYPE. A file whose last extension is not conduit is passed over.
TEST_F(ConduitLibrary, FilesOfAnyCaseLoadInNameOrderAndLookUpExactly)
{
    // Written in an order a directory listing may well return as is.
    WriteData("zeta.conduit", Record("\tSIZE 1IN\n"));
    WriteData("EMT.CONDUIT", Record("\tSIZE 2INCH(53)\n"));
    WriteData("my type.Conduit", Record("\tSIZE 1IN\n"));
    WriteData("notes.conduit.txt", Record("\tSIZE 1IN\n"));
    LoadConduitLibrary();
    boxes.Clear();  // no materials: one message
    std::vector<CString> names;
    for (const CConduitType* t : g_cConduitLib.m_vpTypes) names.push_back(t->m_sName);
    EXPECT_EQ(names, (std::vector<CString>{"EMT", "MY_TYPE", "ZETA"}));
    EXPECT_NE(FindConduitSize("EMT", "2INCH(53)"), nullptr);
    EXPECT_TRUE(boxes.messages.empty());
    // Loading ignores the case of the extension, but lookup compares type and size exactly, and
    // each miss adds a message.
    EXPECT_EQ(FindConduitSize("emt", "2INCH(53)"), nullptr);
    EXPECT_EQ(FindConduitSize("EMT", "2inch(53)"), nullptr);
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[0].text, "Conduit emt 2INCH(53) not found");
}

TEST_F(ConduitLibrary, SortsEveryTypeAndSpeaksOnlyWithAVoice)
{
    WriteData("EMT.conduit", Record("\tSIZE B\n\tOUTER_DIAMETER 1\n") + Record("\tSIZE C\n\tOUTER_DIAMETER 3\n") +
                                 Record("\tSIZE A\n\tOUTER_DIAMETER 2\n"));
    LoadConduitLibrary();
    auto order = [] {
        CString s;
        for (const CConduitSize* z : g_cConduitLib.m_vpTypes[0]->m_vpSizes) s += z->m_sSize;
        return s;
    };
    // Loading keeps the order of the file. Mode 2 then sorts by name to ABC, and mode 1 by outer
    // diameter: B 1, A 2, C 3.
    EXPECT_EQ(order(), "BCA");
    std::vector<CString> spoken;
    g_cConduitLib.SortSizes(2);
    EXPECT_EQ(order(), "ABC");
    // The hook holds a reference to a local vector while the library is global, so it is removed
    // before the test ends.
    g_cConduitLib.m_fnSpeak = [&](const CString& t) { spoken.push_back(t); };
    g_cConduitLib.SortSizes(1);
    EXPECT_EQ(order(), "BAC");
    g_cConduitLib.SortSizes(7);
    // With the speech option off the sort is silent, whatever hook is set.
    const int voice = g_iSpeechVoice;
    g_iSpeechVoice = 0;
    g_cConduitLib.SortSizes(2);
    // The fixture does not restore this program-wide setting, so the test does.
    g_iSpeechVoice = voice;
    EXPECT_EQ(order(), "ABC");
    g_cConduitLib.m_fnSpeak = nullptr;
    EXPECT_EQ(spoken, (std::vector<CString>{"Sorted by size"}));
}

}  // namespace
