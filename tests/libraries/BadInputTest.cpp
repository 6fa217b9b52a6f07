// Damaged library files load without a crash, report, and lose no record beside the damaged one.
#include "LibraryFixture.h"
#include "ThreadCpuTime.h"
#include "common/DataFiles.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using BadInput = LibraryFixture;

// The length is passed because the text begins with a NUL byte, at which a plain C string would
// end and leave nothing. The expected messages below count the whole text as a single line.
const std::string kBinary = std::string("\x00\x01\xff\xfe{}\x80\x81MATERIAL\x00X\r\n\x9f\x00", 18) + "\n";

// Damage put between two good records of each format.
const char* const kDamage[] = {
    "",                                 // nothing: the baseline
    "MATERIAL\n{\nCONDUCTIVITY\n",      // truncated record
    "CONDUIT\n",                        // truncated conduit
    "CONDUCTOR_SIZE_STRN\n{\n",         // truncated size block
    "}\n}\n{\n",                        // stray braces
    "  CONDUCTIVITY nan 1e999 -inf\n",  // numbers that are none
    "\t\t,,,,\n",                       // separators only
};

// Each damage is loaded between the same two records. FIRST shows that what was read before the
// damage stays as it was, LAST that the reader finds its way back to a record start. That matters
// most for the truncated record, whose missing brace leaves the reader inside a record when LAST
// begins.
TEST_F(BadInput, MaterialLibrarySurvives)
{
    const std::string good = "MATERIAL FIRST\n{\n\tCONDUCTIVITY 1e7\n\tRES_TEMP_COEF 0.004\n}\n";
    // Numbers that are none read as 0: here a curve without a knee, set aside (a flat one would be left out).
    const std::string last = "MATERIAL LAST\n{\n\tRES_TEMP_COEF 1e999\n\tSAT_PERM_PARAM 1 100 200 nan 1 0 inf\n}\n";
    // The shared array is copied so that this test can add cases of its own without changing what
    // the conductor test sees.
    std::vector<std::string> damages(std::begin(kDamage), std::end(kDamage));
    damages.push_back(kBinary);
    damages.push_back("MATERIAL first\n{\n}\n");  // the same name in another case
    for (const std::string& d : damages) {
        SCOPED_TRACE(d);
        LoadMaterials(good + d + last);
        // The list is walked by exact name instead of asking FindMaterial, so that the values
        // checked are those of the record stored as FIRST, also when the damage is a record named
        // "first".
        const CMaterial* first = nullptr;
        for (const CMaterial* m : g_cMaterialLib.m_vpMaterials)
            if (m->m_sName == "FIRST") first = m;
        // A fatal check, since the next line dereferences the pointer.
        ASSERT_NE(first, nullptr);
        EXPECT_DOUBLE_EQ(first->m_dConductivity, 1e7);
        const CMaterial* l = FindMaterial("LAST");
        ASSERT_NE(l, nullptr);
        // The file gives 1e999, which is beyond the range of a double. The expected 0 shows that
        // neither infinity nor a largest value gets into the record.
        EXPECT_DOUBLE_EQ(l->m_dResTempCoef, 0);
        // Two outcomes pass: a record without a curve, and one whose curve is valid. Only a curve
        // that is present and invalid fails, because code that asks just HasSaturationCurve would
        // then compute with it.
        EXPECT_FALSE(l->HasSaturationCurve() && !l->IsSaturationCurveValid());
    }
}

// The damage stands in one file and an intact record in a second, so the test covers both the rest
// of the damaged file and the files read beside it.
TEST_F(BadInput, ConduitLibrarySurvives)
{
    LoadMaterials(kBasicMaterials);
    const std::string good =
        "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 0.9 inches\n\tOUTER_DIAMETER 1 inches\n}\n";
    // The unit "furlongs", the missing opening brace and the nan values are each put after an
    // intact record, so the record A has to survive whatever follows it.
    for (const std::string& d :
         {std::string("CONDUIT\n\tSIZE B\n\tINNER_DIAMETER 3 furlongs\n}\n"), kBinary, std::string("CONDUIT\n"),
          std::string("CONDUIT\n\tSIZE nan\n\tTOLERANCE nan mm\n}\n")}) {
        SCOPED_TRACE(d);
        boxes.Clear();
        WriteData("T.conduit", good + d);
        WriteData("U.conduit", good);
        LoadConduitLibrary();
        // One type for each file, damaged or not. The count stays 2 on every pass, so a new load
        // replaces the types of the last one and does not add to them.
        ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 2u);
        CConduitSize* a = FindConduitSize("T", "A");
        ASSERT_NE(a, nullptr);
        // The file says 1 inch and the library keeps metres: 1 * 0.0254 = 0.0254.
        EXPECT_DOUBLE_EQ(a->m_dOuterDiameter, 0.0254);
        EXPECT_NE(FindConduitSize("U", "A"), nullptr);
        // Whichever records were kept, in both files, a tolerance of nan must not be among them,
        // as it would spread through any sum it enters.
        for (const CConduitType* t : g_cConduitLib.m_vpTypes)
            for (const CConduitSize* s : t->m_vpSizes) EXPECT_TRUE(std::isfinite(s->m_dTolerance));
    }
}

// Besides finding the two intact sizes, this test runs the electrical model on whatever sizes were
// kept, so a damaged record that gets past the reader must still not give infinite or nan results.
TEST_F(BadInput, ConductorTypesSurvive)
{
    LoadMaterials(kBasicMaterials);
    // The REACTANCE line mixes one readable number with nan and 1e999. The record has to stay,
    // with 0 for the values that could not be read.
    const std::string good =
        "CONDUCTOR_SIZE_STRN GOOD\n{\n\tMATERIALS COPPER_CON\n\tDIAMETER 0.01\n\tNUM_STRANDS 7 0\n"
        "\tSTRAND_DIA 0.003333 0\n\tRESISTANCE 3e-4 3e-4\n\tREACTANCE 1e-4 nan 1e999\n}\n";
    std::vector<std::string> damages(std::begin(kDamage), std::end(kDamage));
    damages.push_back(kBinary);
    // From here on the records are well formed and only their values are impossible. This wall of
    // 0.5 m, for instance, is ten times the outer diameter of 0.05 m, so an inner diameter taken
    // from the two would be negative.
    damages.push_back("CONDUCTOR_SIZE_PIPE P\n{\n\tDIAMETER 0.05\n\tTHICKNESS 0.5\n\tMATERIALS SOIL\n}\n");
    damages.push_back("CONDUCTOR_SIZE_NCYL N\n{\n\tCONDUCTOR_SHAPE 99\n\tMATERIALS COPPER_CON\n}\n");
    // The name repeats GOOD in another case and the count is the largest 32-bit int, so adding to
    // it or multiplying by it unchecked would overflow. A strand diameter of 1e300 squared is
    // beyond a double as well.
    damages.push_back("CONDUCTOR_SIZE_STRN good\n{\n\tNUM_STRANDS 2147483647 -5\n\tSTRAND_DIA 1e300 1e300\n}\n");
    // Here the zeros are the danger: no main strands and a strand diameter of 0 could each end up
    // as a divisor.
    damages.push_back("CONDUCTOR_SIZE_BMTL C\n{\n\tNUM_STRANDS 0 1\n\tSTRAND_DIA 0 0.004 0.004\n}\n");
    for (const std::string& d : damages) {
        SCOPED_TRACE(d);
        // A new library for each damage, so that no size from the pass before can satisfy the
        // checks.
        CConductorLib lib;
        // LocateLibrary comes before each load in these tests. It is a fatal check, as nothing
        // after it means anything without a folder to read from.
        ASSERT_TRUE(lib.LocateLibrary());
        WriteData("T.conductor", good + d + "CONDUCTOR_SIZE_STRN LAST\n{\n\tDIAMETER 0.02\n}\n");
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        // One file makes one type, however many of its records were dropped.
        ASSERT_EQ(lib.m_vpTypes.size(), 1u);
        CConductorType* t = lib.m_vpTypes[0];
        ASSERT_NE(t->FindSize("LAST"), nullptr);
        // The record gives a diameter of 0.02 and the size answers with the radius, 0.01.
        EXPECT_DOUBLE_EQ(t->FindSize("LAST")->GetRadius(), 0.01);
        const CConductorSize* g = t->FindSize("GOOD");
        ASSERT_NE(g, nullptr);
        // These two fields stand for the nan and the 1e999 of the REACTANCE line: unreadable
        // values arrive as 0.
        EXPECT_DOUBLE_EQ(g->m_dXC, 0);
        EXPECT_DOUBLE_EQ(g->m_dGMR, 0);
        // The loop takes every size that was kept, not just GOOD and LAST, since a damaged record
        // may stay in the list and be used like any other.
        for (CConductorSize* s : t->m_vpSizes) {
            CString report;
            s->CheckModel(&report);
            // The deviation is a global, so it is read directly after CheckModel and before the
            // next size is checked.
            EXPECT_TRUE(std::isfinite(g_dMaxModelDeviation));
            auto z = s->ComputeImpedanceAtFrequency(60);
            EXPECT_TRUE(std::isfinite(z.first) && std::isfinite(z.second)) << s->m_sName.str();
            EXPECT_TRUE(std::isfinite(s->ComputeModelRdc()));
            EXPECT_TRUE(std::isfinite(s->ComputeGMRAtFrequency(60)));
        }
    }
}

namespace {

// The shipped EMT steel with its curve's value i replaced.
std::string Steel(const std::string& value, int i)
{
    std::string p[7] = {"3.1754193399e+00", "6.2946827083e+02", "1.3727051272e+04", "-2.0839876460e-03",
                        "6.0389429876e+01", "1.0863624389e+06", "1.4790522670e+06"};
    // The index is not checked, so it has to be from 0 to 6. The values are kept as text so that a
    // case can put in a number no double holds, and so that the message can repeat it as written.
    p[i] = value;
    std::string curve = "\tSAT_PERM_PARAM";
    for (const std::string& v : p) curve += " " + v;
    return "MATERIAL EMT\n{\n\tPERMEABILITY 1.7849190847e+03\n" + curve +
           "\n\tCONDUCTIVITY 6.8e6\n\tRES_TEMP_COEF 0.0049\n}\n";
}

}  // namespace

// Each case loads one damaged record between two intact ones and compares the whole message box,
// heading included. A change of wording in the reader therefore has to be made here too.
TEST_F(BadInput, MaterialDamageIsNamedAndTheRecordLeftOut)
{
    const std::string first = "MATERIAL FIRST\n{\n\tCONDUCTIVITY 1e7\n\tRES_TEMP_COEF 0.004\n}\n";
    const std::string last = "MATERIAL LAST\n{\n\tCONDUCTIVITY 2e7\n\tRES_TEMP_COEF 0.004\n}\n";
    struct Case {
        std::string damage;
        // The exact finding, without the heading and the line end, which the loop adds.
        const char* message;
        // A name that must not be found after the load. It is null where the record is kept, and
        // also where a lookup could not show the loss, as with "first", which repeats the name
        // FIRST.
        const char* leftOut;
        const char* kept = nullptr;  // the record stays, its doubtful value named
        bool lost = false;           // a value of the file was not used: the old backup stays
    };
    // The cases fall into two groups: records left out because a value would spoil every later
    // calculation, and records kept with a doubtful or unused value named. A value that was read
    // but is odd, such as CONDUCTIVITY 0, does not count as lost; one that could not be used does.
    const Case cases[] = {
        {"MATERIAL NEG\n{\n\tCONDUCTIVITY -5\n}\n", "Material NEG: line 8: negative CONDUCTIVITY -5: record left out",
         "NEG"},
        {"MATERIAL NEGR\n{\n\tRESISTIVITY -2\n}\n", "Material NEGR: line 8: negative RESISTIVITY -2: record left out",
         "NEGR"},
        {"MATERIAL ZERO\n{\n\tPERMEABILITY 0\n}\n",
         "Material ZERO: line 8: PERMEABILITY 0 is not positive: record left out", "ZERO"},
        {"MATERIAL HUGE\n{\n\tPERMEABILITY 1e999\n}\n",
         "Material HUGE: line 8: PERMEABILITY 1e999 is not positive: record left out", "HUGE"},
        // Values no material has: each once turned the conduit steel linear without a word.
        {"MATERIAL BIG\n{\n\tPERMEABILITY 2e6\n}\n",
         "Material BIG: line 8: PERMEABILITY 2e6 is above the 1e+06 of any material: record left out", "BIG"},
        {Steel("1e308", 0),
         "Material EMT: line 9: SAT_PERM_PARAM gives a relative permeability of inf at 13727.1 A/m: "
         "record left out",
         "EMT"},
        {Steel("1e308", 3),
         "Material EMT: line 9: SAT_PERM_PARAM gives a relative permeability of inf at 629.468 A/m: "
         "record left out",
         "EMT"},
        {Steel("1e308", 4),
         "Material EMT: line 9: SAT_PERM_PARAM gives a relative permeability of inf at 629.468 A/m: "
         "record left out",
         "EMT"},
        {Steel("-1e308", 6),
         "Material EMT: line 9: SAT_PERM_PARAM gives a relative permeability of -7.28489e+303 at 13727.1 A/m: "
         "record left out",
         "EMT"},
        {Steel("2e6", 4),
         "Material EMT: line 9: SAT_PERM_PARAM gives a relative permeability of 2.00172e+06 at 629.468 A/m, "
         "above the 1e+06 of any material: record left out",
         "EMT"},
        {"MATERIAL first\n{\n}\n", "Material first: the name of material FIRST again: record left out", nullptr},
        {"MATERIAL KEY\n{\n\tCONDUC" + std::string(1, '\0') + "TIVITY 5e7\n}\n",
         "Line 8 (in material KEY): bytes that are no text: record left out", "KEY"},
        {kBinary, "Line 6: bytes that are no text", nullptr},
        // Values that read as 0 or as no value at all: named, with their line, the record kept.
        {"MATERIAL AIR\n{\n\tPERMITTIVITY 1\n\tCONDUCTIVITY 0\n}\n",
         "Material AIR: line 9: CONDUCTIVITY 0: the material conducts nothing", nullptr, "AIR"},
        {"MATERIAL R0\n{\n\tRESISTIVITY 0\n}\n", "Material R0: line 8: RESISTIVITY 0 gives a conductivity of 0",
         nullptr, "R0"},
        {"MATERIAL NAN\n{\n\tCONDUCTIVITY nan\n}\n", "Material NAN: line 8: CONDUCTIVITY nan is no number: not used",
         nullptr, "NAN", true},
        {"MATERIAL TYPO\n{\n\tCONDUCTIVITY 5.8e7x\n}\n",
         "Material TYPO: line 8: CONDUCTIVITY 5.8e7x is no number: not used", nullptr, "TYPO", true},
        {"MATERIAL NEGP\n{\n\tPERMITTIVITY -2\n\tCONDUCTIVITY 1e-12\n}\n",
         "Material NEGP: line 8: negative PERMITTIVITY -2: taken as not given", nullptr, "NEGP"},
        {"MATERIAL NANP\n{\n\tPERMITTIVITY 3\n\tPERMITTIVITY nan\n\tCONDUCTIVITY 1e-12\n}\n",
         "Material NANP: line 9: PERMITTIVITY nan is no number: not used", nullptr, "NANP", true},
        // A misspelt keyword, or a record without a conductivity, once loaded without a word.
        {"MATERIAL TYPO\n{\n\tCONDUCTIVITY 5e6\n\tSAT_PERM_PARM 3 629 13727 -0.002 60 1e6 1.5e6\n\tRES_TEMP_COEF "
         "0.005\n}\n",
         "Material TYPO: line 9: SAT_PERM_PARM is no keyword of a material: not used", nullptr, "TYPO", true},
        {"MATERIAL BARE\n{\n\tPERMEABILITY 1\n}\n", "Material BARE: no CONDUCTIVITY or RESISTIVITY line", nullptr,
         "BARE"},
        {"MATERAIL LOST\n{\n\tCONDUCTIVITY 5e6\n}\n",
         "Line 6: MATERAIL is outside any material record: passed over up to the next MATERIAL line", nullptr},
        {"MATERIAL EARLY\nCONDUCTIVITY 5\n{\n\tCONDUCTIVITY 4\n}\n",
         "Material EARLY: line 7: CONDUCTIVITY before the record's \"{\": not used", nullptr, "EARLY", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The messages of the last pass are dropped, as the next check counts the boxes of this
        // load alone.
        boxes.Clear();
        LoadMaterials(first + c.damage + last);
        // One box for the load, and a fatal check, because the next line reads the first message.
        ASSERT_EQ(boxes.messages.size(), 1u);
        // Comparing the full text also proves that the intact records FIRST and LAST gave no
        // findings of their own.
        EXPECT_EQ(boxes.messages[0].text.str(),
                  ("Material Library File " + DataPath("Materials.MLB") + "\r\n\r\n" + c.message + "\r\n").str());
        if (c.leftOut) { EXPECT_EQ(FindMaterial(c.leftOut), nullptr); }
        if (c.kept) { EXPECT_NE(FindMaterial(c.kept), nullptr); }
        // A record or value is lost if the case names a record left out, sets the flag, or is one
        // of the two whose leftOut is null although a record went: the repeated name and the
        // misspelt MATERAIL. Calling rfind with position 0 tests only the start of the text. The
        // binary line has none of these, so it must not count as a loss.
        EXPECT_EQ(g_cMaterialLib.LostRecords(), c.leftOut != nullptr || c.lost ||
                                                    c.damage.rfind("MATERIAL first", 0) == 0 ||
                                                    c.damage.rfind("MATERAIL", 0) == 0)
            << "a library that lost a record or a value keeps the old backup";
        ASSERT_NE(FindMaterial("LAST"), nullptr);
        ASSERT_NE(FindMaterial("FIRST"), nullptr);
        // In the case of the repeated name the lookup could also return the later record. The
        // stored spelling shows that the earlier one was kept.
        EXPECT_EQ(FindMaterial("FIRST")->m_sName, "FIRST");
    }
    // A value not used leaves the record's own: not given, or the earlier line's.
    LoadMaterials(first + "MATERIAL NANP\n{\n\tPERMITTIVITY 3\n\tPERMITTIVITY nan\n\tCONDUCTIVITY x\n}\n");
    ASSERT_NE(FindMaterial("NANP"), nullptr);
    // The nan on the second PERMITTIVITY line is passed over, so the 3 of the line before it
    // stands.
    EXPECT_DOUBLE_EQ(FindMaterial("NANP")->m_dPermittivity, 3);
    // The only CONDUCTIVITY line holds no number, and -1 is what the field holds when no value was
    // given. It differs from a 0 in the file, which is a value.
    EXPECT_DOUBLE_EQ(FindMaterial("NANP")->m_dConductivity, -1);
    // Only the damaged record is left out: an intact one of the same name after it is the material.
    boxes.Clear();
    LoadMaterials(first + "MATERIAL KEY\n{\n\tCONDUC" + std::string(1, '\0') +
                  "TIVITY 5e7\n}\nMATERIAL KEY\n{\n\tCONDUCTIVITY 4e7\n\tRES_TEMP_COEF 0.004\n}\n" + last);
    EXPECT_TRUE(boxes.Contains("Line 8 (in material KEY): bytes that are no text: record left out"));
    ASSERT_NE(FindMaterial("KEY"), nullptr);
    // The value 4e7 comes from the second KEY. It shows that the first, left out for its bytes,
    // did not claim the name and make the intact record look like a repeat.
    EXPECT_DOUBLE_EQ(FindMaterial("KEY")->m_dConductivity, 4e7);
    // A library with nothing in it says so.
    for (const std::string& whole : {std::string(), kBinary}) {
        boxes.Clear();
        LoadMaterials(whole);
        // A search instead of a full comparison, because the binary text also has its unreadable
        // bytes to report. That text contains the word MATERIAL, which must not pass for a record.
        EXPECT_TRUE(boxes.Contains("No material records"));
    }
}

// Every library file reads the same whichever system wrote it: lines ending in LF, CR LF or CR alone, and a
// UTF-8 byte-order mark at its start (it once made a type file's first size "unrecognised").
TEST_F(BadInput, EveryReaderTakesAnyLineEndAndAByteOrderMark)
{
    // The mark goes in front of the whole text once, while the line end follows every line, the
    // last one included.
    auto lines = [](const std::string& head, const std::string& end, std::initializer_list<const char*> text) {
        std::string out = head;
        for (const char* l : text) out += l + end;
        return out;
    };
    // The mark is tried with CR LF and with CR alone, so a reader has to drop it before it looks
    // at line ends and not rely on LF to find the first line.
    const std::pair<const char*, const char*> ways[] = {
        {"", "\n"}, {"", "\r"}, {"\xEF\xBB\xBF", "\r\n"}, {"\xEF\xBB\xBF", "\r"}};
    for (const auto& [head, end] : ways) {
        SCOPED_TRACE(std::string(head).empty() ? "no mark" : "mark");
        SCOPED_TRACE(std::string(end) == "\r" ? "CR" : std::string(end) == "\n" ? "LF" : "CR LF");
        boxes.Clear();
        // With CR alone, a reader that splits at LF would see this whole file as one line; the
        // count of two materials below would then fail.
        LoadMaterials(lines(head, end,
                            {"MATERIAL STEEL_CON", "{", "\tCONDUCTIVITY 5e6", "\tPERMITTIVITY 1", "\tPERMEABILITY 300",
                             "\tRES_TEMP_COEF 0.005", "}", "MATERIAL PVC", "{", "\tCONDUCTIVITY 1e-12", "}"}));
        ASSERT_EQ(g_cMaterialLib.m_vpMaterials.size(), 2u);
        EXPECT_DOUBLE_EQ(FindMaterial("STEEL_CON")->m_dPermeability, 300);
        WriteData("EMT.conduit", lines(head, end,
                                       {"CONDUIT", "{", "\tSIZE A", "\tMATERIAL STEEL_CON", "\tINNER_DIAMETER 1 inches",
                                        "\tOUTER_DIAMETER 1.2 inches", "}"}));
        LoadConduitLibrary();
        ASSERT_NE(FindConduitSize("EMT", "A"), nullptr);
        // 1.2 inches in metres: 1.2 * 0.0254 = 0.03048. A CR left on the line would stay attached
        // to the unit.
        EXPECT_DOUBLE_EQ(FindConduitSize("EMT", "A")->m_dOuterDiameter, 1.2 * 0.0254);
        CConductorLib lib;
        ASSERT_TRUE(lib.LocateLibrary());
        // Two sizes are needed: A stands on the line that carries the mark, and B can only be
        // found if the lines after it are split correctly.
        WriteData("T.conductor", lines(head, end,
                                       {"CONDUCTOR_SIZE_STRN A", "{", "\tMATERIALS STEEL_CON", "\tDIAMETER 0.01",
                                        "\tRESISTANCE 1e-3 1e-3", "}", "CONDUCTOR_SIZE_STRN B", "{",
                                        "\tMATERIALS STEEL_CON", "\tDIAMETER 0.02", "\tRESISTANCE 1e-3 1e-3", "}"}));
        WriteData("Conductor_Substitution.txt", lines(head, end, {"TYPE A B", "SIZE 1 2"}));
        lib.ReadSubstitutionFile();
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        ASSERT_EQ(lib.m_vpTypes.size(), 1u);
        ASSERT_NE(lib.m_vpTypes[0]->FindSize("A"), nullptr);
        // B has a diameter of 0.02, hence the radius of 0.01. Size A would answer 0.005, so the
        // two cannot be confused.
        EXPECT_DOUBLE_EQ(lib.m_vpTypes[0]->FindSize("B")->GetRadius(), 0.01);
        ASSERT_EQ(lib.m_vpSubstitutions.size(), 1u);
        // In "TYPE A B" the first name is the old one. With the mark still in front of TYPE, the
        // line would not be recognised and the list would be empty.
        EXPECT_EQ(lib.m_vpSubstitutions[0]->m_sOld, "A");
        ASSERT_EQ(lib.m_vpSubstitutions[0]->m_vpSizes.size(), 1u);
        // The text after << is evaluated only if the check fails, and then there is at least one
        // message, so indexing the list is in order.
        EXPECT_TRUE(boxes.messages.empty()) << boxes.messages[0].text.str();
    }
}

// A message box has to fit a screen, so a long list shows its first 40 findings and gives the
// number of the others.
TEST_F(BadInput, FindingsAreCappedAtAReadableLength)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) text += FormatString("MATERIAL M%d\n{\n\tCONDUCTIVITY -1e3\n}\n", i).str();
    LoadMaterials(text);
    ASSERT_EQ(boxes.messages.size(), 1u);
    const std::string shown = boxes.messages[0].text.str();
    // The negative conductivities give 1000 findings and the library left empty gives one more:
    // 1001 - 40 shown = 961.
    EXPECT_NE(shown.find("\r\n... and 961 more"), std::string::npos);  // 1000 records and the empty library
    // The heading, the blank line after it, 40 findings and the closing count come to 43 lines,
    // which leaves some room below the bound.
    EXPECT_LT(std::count(shown.begin(), shown.end(), '\n'), 50);
    // Other lists are capped the same way: conduit materials missing from the library.
    std::string conduits;
    for (int i = 0; i < 50; ++i)
        conduits +=
            FormatString("CONDUIT\n{\n\tSIZE S%d\n\tMATERIAL X%d\n\tINNER_DIAMETER 1\n\tOUTER_DIAMETER 2\n}\n", i, i)
                .str();
    // Every conduit names a material of its own, X0 to X49, so no two findings can be merged and
    // the list is 50 long.
    WriteData("T.conduit", conduits);
    boxes.Clear();
    LoadConduitLibrary();
    ASSERT_EQ(boxes.messages.size(), 1u);
    // X39 is the fortieth name, followed directly by the count of the rest: 50 - 40 = 10.
    EXPECT_TRUE(boxes.Contains("  *  X39\r\n... and 10 more\r\n")) << boxes.messages[0].text.str();
    // These check the separators of the counts in such messages: two groups, the largest number
    // without a comma, and the smallest with one.
    EXPECT_EQ(FormatCount(4400000), "4,400,000");
    EXPECT_EQ(FormatCount(999), "999");
    EXPECT_EQ(FormatCount(1000), "1,000");
}

// The damaged conduit stands between A and C in the same file. Each case must give one finding
// with its exact text and leave just those two sizes.
TEST_F(BadInput, ConduitDamageIsNamedAndTheRecordLeftOut)
{
    LoadMaterials(kBasicMaterials);
    const std::string good =
        "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 1 inches\n"
        "\tOUTER_DIAMETER 1.2 inches\n}\n";
    struct Case {
        // The lines put after "SIZE B" and the material. A body may hold a SIZE line of its own;
        // it replaces B, which is why two of the messages speak of conduit A and conduit a.
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {"\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER nan inches\n",
         "Conduit B: OUTER_DIAMETER nan is no number: record left out"},
        {"\tTOLERANCE 1e999 mm\n", "Conduit B: TOLERANCE 1e999 is no number: record left out"},
        {"\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER -2 inches\n", "Conduit B: negative diameter: record left out"},
        {"\tINNER_DIAMETER 3 inches\n\tOUTER_DIAMETER 2 inches\n",
         "Conduit B: INNER_DIAMETER larger than OUTER_DIAMETER: record left out"},
        {"\tOUTER_DIAMETER 2 inches\n", "Conduit B: zero or missing INNER_DIAMETER: record left out"},
        {"\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 0 inches\n",
         "Conduit B: zero or missing OUTER_DIAMETER: record left out"},
        {"\tSIZE A\n\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 2 inches\n",
         "Conduit A: the name of conduit A again: record left out"},
        {"\tSIZE a\n\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 2 inches\n",
         "Conduit a: the name of conduit A again: record left out"},
        {"\tINNER_DIAMETER 1 inches" + std::string(1, '\0') + "\n\tOUTER_DIAMETER 2 inches\n",
         "Conduit B: bytes that are no text: record left out"},
        // A line of no keyword of a record costs that record only, named with its line.
        {"\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 2 inches\n  // a comment  \n",
         "Conduit B: line 14, \"// a comment\", holds no keyword of a conduit record: record left out"},
        {"\tsize 2IN\n\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 2 inches\n\tCOLOUR red\n",
         "Conduit B: line 12, \"size 2IN\", holds no keyword of a conduit record: record left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.Clear();
        // C is smaller than A and otherwise intact, and stands after the damage. It is lost if the
        // reader stops at the damaged record or skips too far.
        WriteData("T.conduit", good + "CONDUIT\n{\n\tSIZE B\n\tMATERIAL STEEL_CON\n" + c.body + "}\n" +
                                   "CONDUIT\n{\n\tSIZE C\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 0.9 inches\n"
                                   "\tOUTER_DIAMETER 1 inches\n}\n");
        LoadConduitLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text.str(),
                  ("Conduit Data File " + DataPath("T.conduit") + "\r\n\r\n" + c.message + "\r\n").str());
        ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 1u);
        std::vector<CString> sizes;
        for (const CConduitSize* z : g_cConduitLib.m_vpTypes[0]->m_vpSizes) sizes.push_back(z->m_sSize);
        // The comparison covers order as well as content: the sizes are kept in the order of the
        // file.
        EXPECT_EQ(sizes, (std::vector<CString>{"A", "C"})) << "the rest of the file is read";
    }
    // A record whose "}" is missing ends where the next one starts; the size named is the one its SIZE
    // line gave, wherever it stands in the record.
    boxes.Clear();
    WriteData("T.conduit", good + "CONDUIT\n{\n\tWALL thin\n\tSIZE B\n}\nCONDUIT\n{\n\tSIZE D\n" +
                               "CONDUIT\n{\n\tSIZE C\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 0.9 inches\n"
                               "\tOUTER_DIAMETER 1 inches\n}\n");
    LoadConduitLibrary();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text.str(),
              ("Conduit Data File " + DataPath("T.conduit") + "\r\n\r\n" +
               "Conduit B: line 10, \"WALL thin\", holds no keyword of a conduit record: record left out\r\n"
               "Conduit D: no closing \"}\" before line 16: record left out\r\n")
                  .str());
    ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 1u);
    std::vector<CString> sizes;
    for (const CConduitSize* z : g_cConduitLib.m_vpTypes[0]->m_vpSizes) sizes.push_back(z->m_sSize);
    // C opens on the very line that ended D. It is read only if the reader uses that line again as
    // a start and does not consume it with the broken record.
    EXPECT_EQ(sizes, (std::vector<CString>{"A", "C"}));
    // A line outside the records once lost a misspelt CONDUIT line's record without a word; comments are
    // passed over unnamed. A record without its SIZE or MATERIAL line is kept, named.
    boxes.Clear();
    WriteData("T.conduit", "// heading\n! note\n" + good + "CONDUT\n{\n\tSIZE X\n}\nCONDUIT\n{\n\tSIZE Y\n" +
                               "\tINNER_DIAMETER 1\n\tOUTER_DIAMETER 2\n}\n");
    LoadConduitLibrary();
    ASSERT_EQ(boxes.messages.size(), 2u);  // and the missing material of Y
    EXPECT_EQ(boxes.messages[0].text.str(),
              ("Conduit Data File " + DataPath("T.conduit") + "\r\n\r\n" +
               "Line 10: CONDUT is outside any conduit record: passed over up to the next CONDUIT line\r\n"
               "Line 14: the conduit record Y has no MATERIAL line\r\n")
                  .str());
    EXPECT_NE(FindConduitSize("T", "Y"), nullptr);
}

// These findings concern whole files. A conduit file without records still gives a type, only an
// empty one, while a second file for the same type is left out altogether.
TEST_F(BadInput, ConduitFilesWithoutRecordsOrOfATypeAlreadyReadAreNamed)
{
    LoadMaterials(kBasicMaterials);
    const std::string record =
        "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 1 inches\n\tOUTER_DIAMETER 1.2 inches\n}\n";
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string named;  // the file the message names
        std::string findings;
        std::vector<CString> types;
    };
    // The pair EMT and emt are two files only where the file system tells case apart. They count
    // as one type, and the spelling of the file read first is kept.
    const Case cases[] = {
        {{{"T.conduit", ""}}, "T.conduit", "No conduit records\r\n", {"T"}},
        {{{"T.conduit", kBinary}}, "T.conduit", "Line 1: bytes that are no text\r\nNo conduit records\r\n", {"T"}},
        {{{"EMT.conduit", record}, {"emt.conduit", record}},
         "emt.conduit",
         "Type EMT: the type of EMT.conduit again: file left out",
         {"EMT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findings);
        // The files of the case before have to go, or they would be read again and add types. This
        // takes the material library with them, so it is written anew on the next line.
        std::filesystem::remove_all(root.path() + "/APPS/ZUR/DataLib");
        LoadMaterials(kBasicMaterials);
        for (const auto& [name, text] : c.files) WriteData(name, text);
        // Cleared after the materials and before the conduits, so that the count below belongs to
        // the conduit load alone.
        boxes.Clear();
        LoadConduitLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, "Conduit Data File " + DataPath(c.named) + "\r\n\r\n" + c.findings.c_str());
        std::vector<CString> types;
        for (const CConduitType* t : g_cConduitLib.m_vpTypes) types.push_back(t->m_sName);
        EXPECT_EQ(types, c.types);
    }
}

// The load is run twice for each case: the first time the damage must be reported in one box with
// its exact text, the second time it must stay silent.
TEST_F(BadInput, ConductorTypeDamageIsNamedOnce)
{
    LoadMaterials(kBasicMaterials);
    const std::string good =
        "CONDUCTOR_SIZE_STRN GOOD\n{\n\tMATERIALS COPPER_CON\n\tDIAMETER 0.01\n\tRESISTANCE 2e-4 2e-4\n}\n";
    struct Case {
        std::string text;
        const char* message;
    };
    // A missing brace is tried both at the end of the file and in front of another size, as the
    // reader meets it in two ways. In quoted lines the control bytes appear as "?", while bytes
    // from 128 up stay as they are. A repeated name counts across kinds of size and regardless of
    // case, as with the PIPE named good.
    const Case cases[] = {
        {good + "CONDUCTOR_SIZE_STRN CUT\n{\n\tDIAMETER 0.01\n",
         "T.conductor: CONDUCTOR_SIZE_STRN CUT has no closing \"}\": left out"},
        {"CONDUCTOR_SIZE_STRN CUT\n{\n\tDIAMETER 0.01\n" + good,
         "T.conductor: CONDUCTOR_SIZE_STRN CUT has no closing \"}\": left out"},
        {"CONDUCTOR_SI" + std::string(1, '\0') + "ZE_STRN NUL\n{\n\tDIAMETER 0.01\n}\n" + good,
         "T.conductor: line 1: unrecognised line \"CONDUCTOR_SI?ZE_STRN NUL\" (bytes that are no text)"},
        {"CONDUCTOR_SIZE_STRN NUL\n{\n\tDIAM" + std::string(1, '\0') + "ETER 0.01\n}\n" + good,
         "T.conductor: CONDUCTOR_SIZE_STRN NUL: bytes that are no text: left out"},
        {"", "T.conductor: no conductor sizes: type left out"},
        {kBinary,
         "T.conductor: line 1: unrecognised line \"??\xff\xfe{}\x80\x81MATERIAL?X\" (bytes that are no text)\r\n"
         "T.conductor: no conductor sizes: type left out"},
        {good + "CONDUCTOR_SIZE_STRN GOOD\n{\n\tDIAMETER 0.02\n}\n",
         "T.conductor: CONDUCTOR_SIZE_STRN GOOD: the name of size GOOD again: left out"},
        {good + "CONDUCTOR_SIZE_PIPE good\n{\n\tDIAMETER 0.02\n}\n",
         "T.conductor: CONDUCTOR_SIZE_PIPE good: the name of size GOOD again: left out"},
        // Strands of 1e-21 m around a core once made the drawing's ring count run out of memory.
        {"CONDUCTOR_SIZE_STRN THIN\n{\n\tDIAMETER 0.02814\n\tNUM_STRANDS 26 7\n\tSTRAND_DIA 1e-21 0.00345\n}\n" + good,
         "T.conductor: CONDUCTOR_SIZE_STRN THIN: main strand diameter 1e-21 m is thinner than any wire: left out"},
        {"CONDUCTOR_SIZE_OPGW WIDE\n{\n\tDIAMETER 0.0161\n\tNUM_STRANDS 12 6 1\n\tSTRAND_DIA 50 0.003 0.003\n}\n" +
             good,
         "T.conductor: CONDUCTOR_SIZE_OPGW WIDE: main strand diameter 50 m is larger than the DIAMETER 0.0161 m: "
         "left out"},
        {"CONDUCTOR_SIZE_OPGW TUBE\n{\n\tDIAMETER 0.0161\n\tNUM_STRANDS 12 6 1\n\tSTRAND_DIA 0.0035 0.003 0.02\n}\n" +
             good,
         "T.conductor: CONDUCTOR_SIZE_OPGW TUBE: tube diameter 0.02 m is larger than the DIAMETER 0.0161 m: left out"},
        {"CONDUCTOR_SIZE_PIPE DOT\n{\n\tDIAMETER 3e-9\n}\n" + good,
         "T.conductor: CONDUCTOR_SIZE_PIPE DOT: DIAMETER 3e-09 m is thinner than any wire: left out"},
        // A material the library does not hold, and a byte from 128 up that stays inside its name (it once
        // split the name into a main and a core material).
        {"CONDUCTOR_SIZE_STRN GOOD\n{\n\tMATERIALS COPPER_CNO\n\tDIAMETER 0.01\n\tRESISTANCE 2e-4 2e-4\n}\n",
         "T.conductor: CONDUCTOR_SIZE_STRN GOOD: main material COPPER_CNO is not in the material library"},
        {"CONDUCTOR_SIZE_STRN GOOD\n{\n\tMATERIALS COPPER\xE9_CON -\n\tDIAMETER 0.01\n\tRESISTANCE 2e-4 2e-4\n}\n",
         "T.conductor: CONDUCTOR_SIZE_STRN GOOD: main material COPPER\xE9_CON is not in the material library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.Clear();
        CConductorLib lib;
        ASSERT_TRUE(lib.LocateLibrary());
        WriteData("T.conductor", c.text);
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text.str(),
                  ("Conductor Type Files in " + lib.m_sCurrentFolder + "\r\n\r\n" + c.message + "\r\n").str());
        // Two cases hold no size at all and their type is left out, so there is no first type to
        // look at.
        if (!lib.m_vpTypes.empty()) {
            std::vector<CString> sizes;
            for (const CConductorSize* z : lib.m_vpTypes[0]->m_vpSizes) sizes.push_back(z->m_sName);
            // The list must hold GOOD once and nothing else, so a damaged record that was reported
            // but still kept would fail here.
            EXPECT_EQ(sizes, (std::vector<CString>{"GOOD"}));
        }
        // Start-up reads the files again: the same damage is not shown twice.
        lib.ClearTypes();
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        // The messages are not cleared between the two loads, so a count still at 1 means that the
        // second load showed nothing.
        EXPECT_EQ(boxes.messages.size(), 1u);
    }
}

// The two names are separate files only on a file system that tells case apart, yet they stand for
// one type. Merging them or keeping both would make a lookup by type name ambiguous.
TEST_F(BadInput, TypeFilesDifferingOnlyInCaseKeepTheFirst)
{
    LoadMaterials(kBasicMaterials);
    CConductorLib lib;
    ASSERT_TRUE(lib.LocateLibrary());
    WriteData("COPPER.conductor", "CONDUCTOR_SIZE_STRN A\n{\n\tDIAMETER 0.01\n\tRESISTANCE 2e-4 2e-4\n}\n");
    WriteData("copper.conductor", "CONDUCTOR_SIZE_STRN B\n{\n\tDIAMETER 0.01\n\tRESISTANCE 2e-4 2e-4\n}\n");
    lib.LoadTypes(".conductor", lib.m_vpTypes);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Conductor Type Files in " + lib.m_sCurrentFolder +
                                          "\r\n\r\ncopper.conductor: the type COPPER of COPPER.conductor again: "
                                          "type left out\r\n");
    ASSERT_EQ(lib.m_vpTypes.size(), 1u);
    // A stands only in COPPER.conductor, so finding it proves that the sizes kept belong to the
    // file whose name was kept.
    EXPECT_NE(lib.m_vpTypes[0]->FindSize("A"), nullptr);
}

// A strand count from the file is limited when it is read, so the code that later adds or loops
// over counts need not guard against huge or negative ones.
TEST_F(BadInput, CountsAreBoundedWhereRead)
{
    LoadMaterials(kBasicMaterials);
    CConductorLib lib;
    ASSERT_TRUE(lib.LocateLibrary());
    // The number 2147483647 is the largest 32-bit int, so adding even one strand to it would
    // overflow. The -5 tries the other end of the range.
    WriteData("T.conductor",
              "CONDUCTOR_SIZE_OPGW O\n{\n\tMATERIALS COPPER_CON\n\tNUM_STRANDS 2147483647 0 1\n}\n"
              "CONDUCTOR_SIZE_STRN S\n{\n\tNUM_STRANDS 2147483647 -5\n}\n");
    lib.LoadTypes(".conductor", lib.m_vpTypes);
    ASSERT_EQ(lib.m_vpTypes.size(), 1u);
    for (CConductorSize* z : lib.m_vpTypes[0]->m_vpSizes) {
        SCOPED_TRACE(z->m_sName.str());
        EXPECT_LE(z->GetMainStrandCount(), 100000);
        EXPECT_GE(z->GetCoreStrandCount(), 0);
        CString report;
        z->Validate(report);  // adds the counts: no overflow under the sanitizer
        // A limited count must not pass for a good one: validation still has something to say
        // about each of these sizes.
        EXPECT_FALSE(report.IsEmpty());
    }
}

TEST_F(BadInput, ManyFindingsTakeTimeInProportion)
{
    // Files with one finding in every record: a reader that searched its earlier findings for each new one
    // took seconds for 30,000 records (and a minute for 100,000). Five times the records must take about
    // five times the processor time, not twenty-five; a ratio holds under a sanitizer and on a loaded machine,
    // where a bound in seconds does not.
    struct Times {
        // Processor seconds for each of the three readers, kept apart so that a slow one cannot
        // hide behind two fast ones.
        double types, materials, conduits;
    };
    // Every record is given exactly one fault: no closing brace for the sizes, a NUL byte for the
    // materials, and a material of its own, missing from the library, for each conduit. The
    // findings are all different, which is the worst case for a reader that compares each with the
    // earlier ones.
    auto read = [&](int n) {
        std::string types, materials, conduits;
        for (int i = 0; i < n; ++i) {
            types += FormatString("CONDUCTOR_SIZE_STRN S%05d\n{\n\tDIAMETER 0.01\n", i).str();
            // The NUL is joined on as a separate string, because a format text would end at it.
            materials += FormatString("MATERIAL M%05d\n{\n\tCLASS A", i).str() + std::string(1, '\0') + "\n}\n";
            conduits += FormatString(
                            "CONDUIT\n{\n\tSIZE S%05d\n\tMATERIAL X%05d\n\tINNER_DIAMETER 1\n"
                            "\tOUTER_DIAMETER 2\n}\n",
                            i, i)
                            .str();
        }
        boxes.Clear();
        // These two files are written before the clock runs, so that only their reading is
        // measured.
        WriteData("T.conductor", types);
        WriteData("T.conduit", conduits);
        CConductorLib lib;
        EXPECT_TRUE(lib.LocateLibrary());
        Times t{};
        t.types = ThreadCpuSeconds([&] { lib.LoadTypes(".conductor", lib.m_vpTypes); });
        t.materials = ThreadCpuSeconds([&] { LoadMaterials(materials); });
        t.conduits = ThreadCpuSeconds([&] { LoadConduitLibrary(); });
        return t;
    };
    const int n = 30000;
    // The small run comes first and the large one last. As each run clears the messages at its
    // start, the checks at the end see those of the 30,000 records.
    const Times few = read(n / 5);
    const Times many = read(n);
    // 12 leaves room for the noise of short runs; a quadratic reader is at 25. The 20 ms cover a short run
    // that the clock's resolution or a page fault made look shorter than it is.
    EXPECT_LT(many.types, 12 * few.types + 0.02);
    // With 0.1 s for the 6,000 records, a reader in proportion needs about 0.5 s for the 30,000,
    // well below the limit of 1.22 s, while a quadratic one needs 2.5 s and fails.
    EXPECT_LT(many.materials, 12 * few.materials + 0.02);
    EXPECT_LT(many.conduits, 12 * few.conduits + 0.02);
    // One box for each reader, however many findings it has.
    ASSERT_EQ(boxes.messages.size(), 3u);
    EXPECT_TRUE(boxes.Contains("T.conductor: CONDUCTOR_SIZE_STRN S00000 has no closing \"}\": left out\r\n"));
    // This is the count for a list of exactly n findings, such as the conduits' missing materials.
    // The material list is longer by one, since leaving out every record also leaves the library
    // empty.
    EXPECT_TRUE(boxes.Contains("... and " + FormatCount(n - CFindings::kShown) + " more"));
    EXPECT_TRUE(boxes.Contains("Line 3 (in material M00000): bytes that are no text: record left out"));
    EXPECT_TRUE(boxes.Contains("  *  X00000\r\n"));
}

// For each reader one record above the limit must refuse the file as a whole, with nothing of it
// kept. For the materials the limit itself is tried as well.
TEST_F(BadInput, FilesOfMoreRecordsThanAReaderKeepsAreRefused)
{
    // Within 16 MB, small records would fill hundreds of megabytes and take seconds to read.
    auto many = [](int n, const char* format) {
        // Each format holds a single number, which keeps the names apart so that no record is
        // dropped as a repeat.
        std::string text;
        for (int i = 0; i < n; ++i) text += FormatString(format, i).str();
        return text;
    };
    const int n = static_cast<int>(kMaxDataFileRecords);
    {
        WriteData("Materials.MLB", many(n, "MATERIAL M%06d\n{\n\tCONDUCTIVITY 1\n}\n"));
        LoadMaterialLibrary();  // as many as a reader keeps: read
        EXPECT_EQ(g_cMaterialLib.m_vpMaterials.size(), kMaxDataFileRecords);
        EXPECT_TRUE(boxes.messages.empty());
        // The load that succeeded may have left a backup. It is removed here so that the check
        // below shows whether the refused load wrote one.
        std::filesystem::remove(root.path() + "/APPS/ZUR/DataLib/Materials_BACKUP.MLB");
        WriteData("Materials.MLB", many(n + 1, "MATERIAL M%06d\n{\n\tCONDUCTIVITY 1\n}\n"));
        LoadMaterialLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, DataPath("Materials.MLB") + " holds more than 100,000 records: not read");
        // The materials of the load before are gone too: a refused file leaves an empty library,
        // not the former contents.
        EXPECT_TRUE(g_cMaterialLib.m_vpMaterials.empty());
        EXPECT_FALSE(std::filesystem::exists(root.path() + "/APPS/ZUR/DataLib/Materials_BACKUP.MLB"));
    }
    // The refused file left no materials, so the basic ones are put back for the conduits and
    // conductors that name them.
    LoadMaterials(kBasicMaterials);
    {
        boxes.Clear();
        WriteData(
            "T.conduit",
            many(n + 1, "CONDUIT\n{\n\tSIZE S%06d\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 1\n\tOUTER_DIAMETER 2\n}\n"));
        LoadConduitLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, DataPath("T.conduit") + " holds more than 100,000 records: not read");
        // The type stays in the list without sizes, as it does for a conduit file that holds no
        // records.
        ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 1u);
        EXPECT_TRUE(g_cConduitLib.m_vpTypes[0]->m_vpSizes.empty());
        std::filesystem::remove(root.path() + "/APPS/ZUR/DataLib/T.conduit");
    }
    {
        boxes.Clear();
        CConductorLib lib;
        ASSERT_TRUE(lib.LocateLibrary());
        WriteData(
            "T.conductor",
            many(n + 1, "CONDUCTOR_SIZE_PIPE S%06d\n{\n\tMATERIALS COPPER_CON\n\tDIAMETER 1\n\tRESISTANCE 1\n}\n"));
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, "Conductor Type Files in " + lib.m_sCurrentFolder + "\r\n\r\n" +
                                              DataPath("T.conductor") +
                                              " holds more than 100,000 records: not read\r\n");
        // Unlike a conduit type, a conductor type whose file is refused does not appear at all.
        EXPECT_TRUE(lib.m_vpTypes.empty());
        boxes.Clear();
        // The TYPE line counts as a record too, so n SIZE lines are enough to pass the limit by
        // one.
        WriteData("Conductor_Substitution.txt", "TYPE A B\n" + many(n, "SIZE S%06d T\n"));
        lib.ReadSubstitutionFile();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text,
                  DataPath("Conductor_Substitution.txt") + " holds more than 100,000 records: not read");
        EXPECT_TRUE(lib.m_vpSubstitutions.empty());
    }
}

// The library itself is within both limits and has to load. Only its backup would be too large for
// the reader to take back, so the older backup must stay.
TEST_F(BadInput, BackupThatWouldPassTheLimitIsNotWritten)
{
    // 7 MB of short number lines, which the backup spells out to 17 MB.
    std::string text;
    const char* keys[] = {"CONDUCTIVITY",   "PERMITTIVITY", "PERMEABILITY",  "MASS_DENSITY",
                          "POISSON_RATIO",  "MOD_ELAST",    "ELASTIC_LIMIT", "MINIMUM_YIELD",
                          "COMPR_STRENGTH", "ULT_STENGTH",  "THERMAL_EXP",   "RES_TEMP_COEF"};
    // 36,000 records are far below the limit of 100,000, so it is the size in bytes that decides.
    // With twelve values each they make 432,000 number lines, every one of which grows when
    // written out in full.
    for (int i = 0; i < 36000; ++i) {
        text += FormatString("MATERIAL M%05d\n{\n", i).str();
        for (const char* k : keys) text += std::string(k) + " 1\n";
        text += "}\n";
    }
    WriteData("Materials.MLB", text);
    // Written before the load, so that its unchanged text at the end proves that the new backup
    // was refused before the old one was touched.
    WriteData("Materials_BACKUP.MLB", "the last good backup\n");
    LoadMaterialLibrary();
    // Refusing the backup must not cost the library anything: every record is there.
    EXPECT_EQ(g_cMaterialLib.m_vpMaterials.size(), 36000u);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, DataPath("Materials_BACKUP.MLB") + " would be larger than 16 MB: not written");
    EXPECT_EQ(ReadData("Materials_BACKUP.MLB"), "the last good backup\n");
}

TEST_F(BadInput, FilesBeyondSixteenMegabytesAreRefusedWithOneMessage)
{
    // A file grown past the limit (a device that never ends is no regular file, refused before reading).
    auto grow = [](const std::string& path) { std::filesystem::resize_file(path, kMaxDataFileBytes + 1); };
    LoadMaterials(kBasicMaterials);
    {
        boxes.Clear();
        // The text before the added bytes is an intact library, so the size is the only reason to
        // refuse it. The file is one byte above the limit, the smallest that must be refused.
        grow(WriteData("Materials.MLB", kBasicMaterials));
        LoadMaterialLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, DataPath("Materials.MLB") + " is larger than 16 MB: not read");
        EXPECT_FALSE(std::filesystem::exists(root.path() + "/APPS/ZUR/DataLib/Materials_BACKUP.MLB"));
    }
    // The oversized file is removed and the library written afresh, since the next two parts need
    // materials that load.
    std::filesystem::remove(root.path() + "/APPS/ZUR/DataLib/Materials.MLB");
    LoadMaterials(kBasicMaterials);
    {
        boxes.Clear();
        grow(WriteData("T.conduit", "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n}\n"));
        LoadConduitLibrary();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, DataPath("T.conduit") + " is larger than 16 MB: not read");
    }
    {
        boxes.Clear();
        CConductorLib lib;
        ASSERT_TRUE(lib.LocateLibrary());
        grow(WriteData("T.conductor", "CONDUCTOR_SIZE_STRN A\n{\n}\n"));
        grow(WriteData("Conductor_Substitution.txt", "TYPE A B\n"));
        // The substitution file is read first, and the check of the first message below relies on
        // that order.
        lib.ReadSubstitutionFile();
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        EXPECT_TRUE(lib.m_vpTypes.empty());
        ASSERT_EQ(boxes.messages.size(), 2u);
        EXPECT_EQ(boxes.messages[0].text, DataPath("Conductor_Substitution.txt") + " is larger than 16 MB: not read");
        // This message is searched and not compared in full, because findings on conductor types
        // stand under a heading that names the folder.
        EXPECT_TRUE(boxes.Contains(DataPath("T.conductor") + " is larger than 16 MB: not read"));
    }
}

// Every library file opens only as a regular file: a named pipe in its place once held the start-up in
// its open for ever. Whatever stands there is named with what it is, and the reading goes on without it
// as without the file; a type or conduit file that cannot be read is named with the system's reason.
TEST_F(BadInput, WhatIsNoRegularFileIsNamedAndNotRead)
{
    // Each way takes the path of a file already written and puts something else in its place, so
    // the name is one the readers look for.
    struct Way {
        const char* name;
        std::function<void(const std::string& path)> make;
        // Appended to the path in every expected message. The last of them is the system's own
        // wording for the error, so it depends on the platform.
        const char* failure;  // after the path
    };
    const Way ways[] = {
        {"named pipe",
         [](const std::string& p) {
             // The regular file has to go first, as mkfifo fails on a path that exists.
             std::filesystem::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         " is not a regular file (a named pipe)"},
        {"folder",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         " is not a regular file (a folder)"},
        {"link to a device",
         [](const std::string& p) {
             std::filesystem::remove(p);
             // Reading /dev/zero never reaches an end. The message speaks of a device and not of a
             // link, so the check has to look at what the link leads to.
             std::filesystem::create_symlink("/dev/zero", p);
         },
         " is not a regular file (a device)"},
        {"link to itself",
         [](const std::string& p) {
             std::filesystem::remove(p);
             // A link that leads to itself cannot be resolved, so there is no kind of file to name
             // and the system's reason is given instead.
             std::filesystem::create_symlink(p, p);
         },
         ": Too many levels of symbolic links"},
    };
    alarm(30);  // a reader that waits on a pipe fails the test instead of holding it
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // The pipe, folder or link of the way before is cleared away, so that WriteData again
        // starts from an empty place.
        std::filesystem::remove_all(root.path() + "/APPS/ZUR/DataLib");
        {
            boxes.Clear();
            w.make(WriteData("Materials.MLB", kBasicMaterials));
            LoadMaterialLibrary();
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_EQ(boxes.messages[0].text,
                      "Material Library File Not Read: " + DataPath("Materials.MLB") + w.failure);
            // Nothing is left over from an earlier load when the file cannot be read.
            EXPECT_TRUE(g_cMaterialLib.m_vpMaterials.empty());
        }
        // The library is still a pipe, folder or link here. Opening a pipe to write would wait for
        // a reader, so it is removed before the materials are written again.
        std::filesystem::remove_all(root.path() + "/APPS/ZUR/DataLib");
        LoadMaterials(kBasicMaterials);
        {
            boxes.Clear();
            const std::string record =
                "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 1 inches\n"
                "\tOUTER_DIAMETER 1.2 inches\n}\n";
            w.make(WriteData("T.conduit", record));
            WriteData("U.conduit", record);
            LoadConduitLibrary();
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_EQ(boxes.messages[0].text,
                      "Error Opening Conduit Data File\r\n" + DataPath("T.conduit") + w.failure);
            // The unreadable T costs only itself: the file beside it is read as usual.
            EXPECT_NE(FindConduitSize("U", "A"), nullptr);
        }
        {
            boxes.Clear();
            CConductorLib lib;
            ASSERT_TRUE(lib.LocateLibrary());
            const std::string type =
                "CONDUCTOR_SIZE_STRN A\n{\n\tMATERIALS COPPER_CON\n\tDIAMETER 0.01\n"
                "\tRESISTANCE 2e-4 2e-4\n}\n";
            w.make(WriteData("T.conductor", type));
            WriteData("U.conductor", type);
            // Both the type file and the substitution file are replaced, to show that each is
            // reported by itself and that neither keeps U from being read.
            w.make(WriteData("Conductor_Substitution.txt", "TYPE A B\n"));
            lib.ReadSubstitutionFile();
            lib.LoadTypes(".conductor", lib.m_vpTypes);
            ASSERT_EQ(lib.m_vpTypes.size(), 1u);
            // Only U is left, so the unreadable type is dropped and not kept as an empty one.
            EXPECT_EQ(lib.m_vpTypes[0]->m_sName, "U");
            ASSERT_EQ(boxes.messages.size(), 2u);
            // The order of the two messages follows the order of the calls above, substitutions
            // before types.
            EXPECT_EQ(boxes.messages[0].text, "Could not access conductor substitution file:\r\n\r\n" +
                                                  DataPath("Conductor_Substitution.txt") + w.failure);
            EXPECT_EQ(boxes.messages[1].text, "Conductor Type Files in " + lib.m_sCurrentFolder + "\r\n\r\n" +
                                                  lib.m_sCurrentFolder + "T.conductor" + w.failure +
                                                  ": type left out\r\n");
        }
    }
    // The alarm is called off, since it belongs to the process and would otherwise end a later
    // test that is still running when the 30 seconds are over.
    alarm(0);
}

}  // namespace
