/*
 * Tests how conductor and conduit sections are written as text blocks and read back, and checks
 * their geometry and naming helpers. The block tests go through temporary files: one helper writes
 * a component and returns the bytes, the other reads text into a component and returns the line
 * after the block. A snapshot of the compared fields lets a test take the state before a read,
 * edit it into the expected state and compare it with the result. The remaining tests set members
 * directly and need no files.
 */
#include "fea/ComponentSection.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "platform/Files.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads one block from the text into the component and returns the first line left unread.
CString ReadBlock(CComponentSection& c, const std::string& text)
{
    // The file object is declared after the directory and so is destroyed before it.
    TempDir t;
    std::string path = t.write("block.txt", text);
    CStdioFile f;
    EXPECT_TRUE(f.Open(CString(path), CFile::modeRead | CFile::typeText));
    // Blocks with unusable values or without an end line pass through here too, so the return
    // value must be 1 for them as well.
    EXPECT_EQ(c.ReadSection(f), 1);
    CString rest;
    // When the block ran to the end of the file there is no line left, and the callers expect an
    // empty string.
    f.ReadString(rest);
    return rest;
}

std::string WriteBlock(const CComponentSection& c)
{
    TempDir t;
    CStdioFile f;
    EXPECT_TRUE(f.Open(CString(t.path() + "/block.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    c.WriteSection(f);
    // Closing comes before reading the file back, so that text still held in the buffer reaches
    // the disk; a failed close fails the test.
    EXPECT_TRUE(f.Close());
    return t.read("block.txt");
}

struct SectionFields {
    int type;
    CString typeName, sizeName, insulation;
    double x, y, thickness, temperature;
};

SectionFields Fields(const CComponentSection& c)
{
    // The values are matched to the struct by position. Two swapped strings or two swapped doubles
    // would still compile, so a new field must take the same place in both lists.
    return {c.m_iElementType, c.m_sTypeName, c.m_sSizeName,  c.m_sInsulationName,
            c.m_dCenterX,     c.m_dCenterY,  c.m_dThickness, c.m_dTemperature};
}

// Text and type must match exactly, numbers within tol; a tol of 0 demands equal numbers.
void ExpectSameFields(const SectionFields& a, const SectionFields& b, double tol, const std::string& what)
{
    EXPECT_EQ(a.type, b.type) << what;
    EXPECT_EQ(a.typeName, b.typeName) << what;
    EXPECT_EQ(a.sizeName, b.sizeName) << what;
    EXPECT_EQ(a.insulation, b.insulation) << what;
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.thickness, b.thickness, tol) << what;
    EXPECT_NEAR(a.temperature, b.temperature, tol) << what;
}

}  // namespace

TEST(SectionBlock, ConductorIsWrittenAsTheSevenLines)
{
    CConductorSection c(nullptr);
    c.m_sTypeName = "ALUMINUM";
    c.m_sSizeName = "4/0";
    c.m_dCenterX = -0.0123456;
    c.m_dCenterY = 1.00421;
    c.m_dThickness = 0.0015;
    c.m_sInsulationName = "XLPE 90";
    c.m_dTemperature = 75;
    // Compares the bytes, so tabs, line order and CR LF ends all count. Thickness is padded to
    // five decimals (0.0015 becomes 0.00150), while the coordinates carry no padding.
    EXPECT_EQ(WriteBlock(c),
              "\tELEMENT_TYPE 1\r\n"
              "\tCOND_TYPE_SIZE ALUMINUM 4/0\r\n"
              "\tCENTER_COORD -0.0123456 1.00421\r\n"
              "\tTHICKNESS 0.00150\r\n"
              "\tINSUL_MATERIAL XLPE 90\r\n"
              "\tTEMPERATURE 75.00000\r\n"
              "\tEND_SECTION\r\n");
}

TEST(SectionBlock, RoundTripGivesEveryFieldBackExactly)
{
    CConductorSection conductor(nullptr);
    conductor.m_sSizeName = "500";
    // Needs more than six significant digits: rounded to 0.00444444 it would fail the comparison
    // at tolerance 0.
    conductor.m_dCenterX = 0.004444444;
    conductor.m_dCenterY = 0.987654321;
    conductor.m_dThickness = 0.00201;
    conductor.m_sInsulationName = "THHN nylon jacket";  // blanks survive
    conductor.m_dTemperature = -12.5;
    CConduitSection conduit(nullptr);
    conduit.m_sTypeName = "RMC";
    conduit.m_sSizeName = "1-1/2INCH(41)";
    conduit.m_dTemperature = 40;
    conduit.m_dThickness = 0.00145;

    CConductorSection conductorBack(nullptr);
    CConduitSection conduitBack(nullptr);
    // Each block goes back into an object of the class that wrote it, because ELEMENT_TYPE in the
    // text does not change the kind of the reader.
    const std::pair<const CComponentSection*, CComponentSection*> cases[] = {{&conductor, &conductorBack},
                                                                             {&conduit, &conduitBack}};
    for (auto [written, read] : cases) {
        // The added line must be the next one read, which shows that reading stops directly after
        // END_SECTION.
        EXPECT_EQ(ReadBlock(*read, WriteBlock(*written) + "NEXT\r\n"), "NEXT");
        ExpectSameFields(Fields(*read), Fields(*written), 0, written->m_sTypeName.str());
    }
}

TEST(SectionBlock, ReadingTable)
{
    // Each block is read into a default conductor; expect() turns the defaults into the expected fields.
    struct Case {
        const char* name;
        // A std::string, because one case holds a zero byte, which would cut a C string short.
        std::string text;
        std::function<void(SectionFields&)> expect;
        // Stays empty for blocks that use up the whole file.
        const char* nextLine = "";
    };
    const Case cases[] = {
        {"END ends the block", "\tTHICKNESS 0.004\nEND\n\tTEMPERATURE 90\n",
         [](SectionFields& e) { e.thickness = 0.004; }, "\tTEMPERATURE 90"},
        {"END_SECTION ends the block", "\tTEMPERATURE 90\n\tEND_SECTION\nCONDUIT\n",
         [](SectionFields& e) { e.temperature = 90; }, "CONDUIT"},
        {"missing end: the file's end", "\tTEMPERATURE 90\n\tTHICKNESS 0.001",
         [](SectionFields& e) {
             e.temperature = 90;
             e.thickness = 0.001;
         }},
        {"leading blanks and tabs", "   \t  TEMPERATURE 75\r\n", [](SectionFields& e) { e.temperature = 75; }},
        {"comment line", "!TEMPERATURE 75\n", [](SectionFields&) {}},
        {"'!' after a tab is no keyword", "\t! TEMPERATURE 75\n", [](SectionFields&) {}},
        {"lower-case keyword", "\ttemperature 75\n", [](SectionFields&) {}},
        {"text that is no number is not taken", "\tTEMPERATURE warm\n\tTHICKNESS 0.002m\n", [](SectionFields&) {}},
        {"commas separate fields", "\tCOND_TYPE_SIZE ALUMINUM,4/0,X\n\tCENTER_COORD 0.01,0.99\n",
         [](SectionFields& e) {
             // The third field, X, is dropped: only the type and the size are taken from the line.
             e.typeName = "ALUMINUM";
             e.sizeName = "4/0";
             e.x = 0.01;
             e.y = 0.99;
         }},
        // Decimal commas once moved the conductor to (0, 1 m) and took its insulation off without a word.
        {"decimal commas in numbers separate nothing", "\tCENTER_COORD 0,01 0,99\n\tTHICKNESS 0,002\n",
         [](SectionFields&) {}},
        {"insulation keeps its inner blanks", "\tINSUL_MATERIAL   XLPE  rubber \r\n",
         [](SectionFields& e) { e.insulation = "XLPE  rubber"; }},
        {"empty type name leaves no stale token", "\tCOND_TYPE_SIZE  2/0\n", [](SectionFields&) {}},
        {"keyword without values", "\tTEMPERATURE\n\tCENTER_COORD 0.5\n\tINSUL_MATERIAL \n", [](SectionFields&) {}},
        {"the class fixes the kind", "\tELEMENT_TYPE 2\n", [](SectionFields&) {}},
        {"unusable numbers", "\tTEMPERATURE nan\n\tTHICKNESS inf\n\tCENTER_COORD 1e999 -inf\n", [](SectionFields&) {}},
        {"negative thickness, below absolute zero", "\tTHICKNESS -0.001\n\tTEMPERATURE -300\n", [](SectionFields&) {}},
        {"molten metal", "\tTEMPERATURE 1e9\n\tTHICKNESS 1.5\n", [](SectionFields&) {}},
        {"the bounds themselves", "\tTEMPERATURE 1000\n\tTHICKNESS 1\n",
         [](SectionFields& e) {
             // Both limits are inclusive: 1000 and 1 are taken, while 1e9 and 1.5 in the case
             // above leave the defaults.
             e.temperature = 1000;
             e.thickness = 1;
         }},
        {"a DEL in a name", "\tINSUL_MATERIAL P\x7fVC\n", [](SectionFields& e) { e.insulation = "P VC"; }},
        // A control byte would split a value in two: the line is not used (the configuration names it).
        {"control bytes in a line", "\tINSUL_MATERIAL P\x01VC\n\tTHICKNESS 0.00" + std::string(1, '\0') + "5\n",
         [](SectionFields&) {}},
    };
    for (const Case& c : cases) {
        CConductorSection read(nullptr);
        // Taken before the read, so the table does not depend on what the constructor's defaults
        // are.
        SectionFields expected = Fields(read);
        c.expect(expected);
        EXPECT_EQ(ReadBlock(read, c.text), c.nextLine) << c.name;
        ExpectSameFields(Fields(read), expected, 1e-12, c.name);
    }
}

// The component reaches 0.005 + 0.003 = 0.008 from its centre. In the third box only the lower y
// bound lies inside that reach, so it alone moves, from 0 to -0.008.
TEST(ComponentGeometry, ExpandExtentsMovesOnlyBoundsThatLieInside)
{
    CConductorSection c(nullptr);
    c.m_dRadius = 0.005;
    c.m_dThickness = 0.003;
    struct Case {
        // Order: lower x, lower y, upper x, upper y.
        double box[4];
        double expected[4];
    };
    const Case cases[] = {
        {{-0.1, -0.1, 0.1, 0.1}, {-0.1, -0.1, 0.1, 0.1}},
        {{0, 0, 0, 0}, {-0.008, -0.008, 0.008, 0.008}},
        {{-0.008, 0.0, 0.008, 0.01}, {-0.008, -0.008, 0.008, 0.01}},
    };
    for (const Case& k : cases) {
        // A copy, because the bounds are changed through the pointers and the table is const.
        double b[4] = {k.box[0], k.box[1], k.box[2], k.box[3]};
        c.ExpandExtents(&b[0], &b[1], &b[2], &b[3]);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(b[i], k.expected[i]) << i;
    }
}

// A centre exactly one radius away (0.02645) counts as outside; 0.02644 is inside.
TEST(ComponentGeometry, CenterWithinIsStrictAndNeverItself)
{
    CConduitSection conduit(nullptr);
    conduit.m_dRadius = 0.02645;
    conduit.m_dCenterY = 1.0;
    CConductorSection conductor(nullptr);
    struct Case {
        double dx;
        bool inside;
    };
    for (Case k : {Case{0.0, true}, Case{0.02644, true}, Case{0.02645, false}, Case{0.03, false}}) {
        conductor.m_dCenterX = k.dx;
        conductor.m_dCenterY = 1.0;
        EXPECT_EQ(conductor.IsCenterWithin(conduit), k.inside) << k.dx;
    }
    // The distance to itself is 0, well under the radius, so distance alone would give true here.
    EXPECT_FALSE(conduit.IsCenterWithin(conduit));
}

TEST(ComponentNames, PhaseLetterAndPrefixes)
{
    CConductorSection c(nullptr);
    for (auto [name, letter] : {std::pair{"PHASE_A", "A"}, {"", ""}, {"N", "N"}}) {
        c.m_sPhaseName = name;
        EXPECT_EQ(c.GetPhaseLetter(), letter) << name;
    }
    struct Case {
        const char* name;
        const char* head;
        const char* out;
    };
    // The text before the last underscore is replaced and the underscore kept: A_B_C with X gives
    // X_C. A name without an underscore stays as it is, and an empty head leaves just the rest, so
    // A_ becomes "_".
    for (const Case& k : {Case{"OLD_A", "NEW", "NEW_A"}, Case{"A_B_C", "X", "X_C"}, Case{"plain", "X", "plain"},
                          Case{"_A", "X", "X_A"}, Case{"A_", "", "_"}}) {
        // The name is changed in place, so each case works on its own string.
        CString n(k.name);
        CComponentSection::ReplaceNamePrefix(n, k.head);
        EXPECT_EQ(n, k.out) << k.name;
    }
}

// Group names match regardless of case. The prefix " feeder 2" arrives trimmed and in capitals,
// and the receiver keeps its own ending: old_B becomes FEEDER 2_B. The edited section's own name
// keeps its blank and lower case.
TEST(ComponentNames, PrefixesReachOnlyTheOtherMembersOfTheGroup)
{
    CConduitFEA fea(nullptr);
    CConductorSection edited(&fea), sameGroup(&fea), otherGroup(&fea);
    edited.m_sGroupName = "Circuit 1";
    edited.m_sPhaseName = " feeder 2_A";
    edited.m_sSecondName = "ret_N";
    sameGroup.m_sGroupName = "CIRCUIT 1";
    sameGroup.m_sPhaseName = "old_B";
    sameGroup.m_sSecondName = "plain";
    otherGroup.m_sGroupName = "Circuit 2";
    otherGroup.m_sPhaseName = "old_C";
    // The edited section finds the others through this list of the model it was constructed with.
    fea.m_vSections = {&edited, &sameGroup, &otherGroup};
    edited.PropagateNamePrefixes();
    EXPECT_EQ(sameGroup.m_sPhaseName, "FEEDER 2_B");
    EXPECT_EQ(sameGroup.m_sSecondName, "plain");
    EXPECT_EQ(otherGroup.m_sPhaseName, "old_C");
    EXPECT_EQ(edited.m_sPhaseName, " feeder 2_A");
    // The model is declared first and so destroyed last, after the sections on the stack; emptying
    // the list leaves it no pointers to them.
    fea.m_vSections.clear();
}
