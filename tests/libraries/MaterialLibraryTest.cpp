/*
 * Exercises the material library from text to memory and back to a backup file. Tests write a
 * library file into a temporary folder, load it into the global library, and check the records,
 * the lookups and the one message that collects a load's complaints. The saturation curve of a
 * loaded record is compared with its separate pieces and with its own inverse. The last tests
 * cover when the backup may be rewritten: after a load that lost nothing, and with the old
 * contents kept if writing fails.
 */
#include "LibraryFixture.h"
#include "SaturationCurve.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using MaterialLibrary = LibraryFixture;

// Gives a value to each compared field except the test date. The colour is black, which is stored
// as 0 and must not be mistaken for a colour that was not given.
const char* kFullRecord =
    "! a comment line\n"
    "MATERIAL STEEL_TEST\n"
    "{\n"
    "\tCLASS           CONDUCTOR\n"
    "\tDESCRIPTION     Cold rolled strip, as formed\n"
    "\tTEST_TITLE      Handbook curve\n"
    "\tCONDUCTIVITY    6.8e6\n"
    "\tPERMITTIVITY    1\n"
    "\tPERMEABILITY    1000\n"
    "\tSAT_PERM_PARAM  20 400 2100 -0.288235294 1230.588235 -46117.64706 1225000\n"
    "\tRES_TEMP_COEF   0.005\n"
    "\tMASS_DENSITY    7870\n"
    "\tPOISSON_RATIO   0.29\n"
    "\tMOD_ELAST       2.05e11\n"
    "\tELASTIC_LIMIT   1.8e8\n"
    "\tMINIMUM_YIELD   1.8e8\n"
    "\tCOMPR_STRENGTH  3e8\n"
    "\tULT_STENGTH     3.65e8\n"
    "\tTHERMAL_EXP     1.22e-5\n"
    "\tCOLOR           0 0 0\n"
    "\tNON_EDITABLE\n"
    "}\n";

// Compares two records field by field without stopping at the first difference.
void ExpectSameRecord(const CMaterial& a, const CMaterial& b)
{
    EXPECT_EQ(a.m_sName, b.m_sName);
    EXPECT_EQ(a.m_sClass, b.m_sClass);
    EXPECT_EQ(a.m_sDescription, b.m_sDescription);
    EXPECT_EQ(a.m_sTestDate, b.m_sTestDate);
    EXPECT_EQ(a.m_sTestTitle, b.m_sTestTitle);
    // The two arrays pair fields by position, so a new field must go at the same place in both.
    // The index in the failure message counts along them.
    const double* x[] = {&a.m_dConductivity, &a.m_dPermittivity, &a.m_dPermeability, &a.m_dThermalExp,
                         &a.m_dResTempCoef,  &a.m_dPoissonRatio, &a.m_dMassDensity,  &a.m_dModElast,
                         &a.m_dElasticLimit, &a.m_dMinimumYield, &a.m_dUltStrength,  &a.m_dComprStrength};
    const double* y[] = {&b.m_dConductivity, &b.m_dPermittivity, &b.m_dPermeability, &b.m_dThermalExp,
                         &b.m_dResTempCoef,  &b.m_dPoissonRatio, &b.m_dMassDensity,  &b.m_dModElast,
                         &b.m_dElasticLimit, &b.m_dMinimumYield, &b.m_dUltStrength,  &b.m_dComprStrength};
    for (size_t i = 0; i < std::size(x); ++i) EXPECT_DOUBLE_EQ(*x[i], *y[i]) << "field " << i;
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(a.m_dSatPermParam[i], b.m_dSatPermParam[i]);
    EXPECT_EQ(a.m_crColor, b.m_crColor);
    EXPECT_EQ(a.m_bNonEditable, b.m_bNonEditable);
}

TEST_F(MaterialLibrary, BackupReadsBackEveryFieldIncludingBlack)
{
    LoadMaterials(kFullRecord);
    ASSERT_EQ(g_cMaterialLib.m_vpMaterials.size(), 1u);
    // Copied by value, because the second load below replaces the library's records and a pointer
    // would not outlast it.
    CMaterial original = *g_cMaterialLib.m_vpMaterials[0];
    EXPECT_EQ(original.m_crColor, 0u);
    EXPECT_TRUE(original.IsSaturationCurveValid());

    ASSERT_TRUE(g_cMaterialLib.WriteBackup(DataPath("Materials_BACKUP.MLB")));
    std::string backup = ReadWritten("Materials_BACKUP.MLB");
    EXPECT_NE(backup.find("\tCOLOR           0 0 0\n"), std::string::npos);
    // Ten decimals in exponent form hold eleven significant digits. The longest parameters in the
    // record have ten, such as -46117.64706, so they read back unchanged.
    EXPECT_NE(backup.find("\tSAT_PERM_PARAM 2.0000000000e+01 4.0000000000e+02"), std::string::npos);
    // An empty test date is left out of the backup instead of being written as a blank line.
    EXPECT_EQ(backup.find("TEST_DATE"), std::string::npos);

    LoadMaterials(backup);
    ASSERT_EQ(g_cMaterialLib.m_vpMaterials.size(), 1u);
    ExpectSameRecord(original, *g_cMaterialLib.m_vpMaterials[0]);
    EXPECT_TRUE(boxes.messages.empty());
}

// Small records that fix the reader's rules. The MATERIAL keyword is case-sensitive but may be
// indented, and an exclamation mark turns a line into a comment.
TEST_F(MaterialLibrary, ReaderCases)
{
    // A conductivity of -1 stands for "not given", and 0xC0C0C0 is the colour of a record without
    // one.
    struct Case {
        const char* text;
        int count;
        double conductivity;
        uint32_t color;
    };
    // RESISTIVITY is stored as its inverse, 1 / 2e-8 = 5e7, and when a record has both keywords
    // the later line wins. A number is read as far as it goes, so 1,5 gives 1. Colours hold red in
    // the lowest byte and keep the low eight bits of each part: 511, 256 and -1 become 255, 0 and
    // 255, hence 0xFF00FF.
    const Case cases[] = {
        {"material A\n{\n}\n", 0, 0, 0},
        {"   MATERIAL A\n{\n\tCONDUCTIVITY 1e6\n}\n", 1, 1e6, 0xC0C0C0},
        {"!MATERIAL A\n{\n}\n", 0, 0, 0},
        {"MATERIAL A\n{\n\tRESISTIVITY 2e-8\n}\n", 1, 5e7, 0xC0C0C0},
        {"MATERIAL A\n{\n\tRESISTIVITY 0\n}\n", 1, 0, 0xC0C0C0},  // named at load
        {"MATERIAL A\n{\n\tCONDUCTIVITY 1e6\n\tRESISTIVITY 2e-8\n}\n", 1, 5e7, 0xC0C0C0},
        {"MATERIAL A\n{\n\tRESISTIVITY 2e-8\n\tCONDUCTIVITY 1e6\n}\n", 1, 1e6, 0xC0C0C0},
        {"MATERIAL A\n{\n\tCOLOR 255 0 0\n\tCONDUCTIVITY 1,5\n}\n", 1, 1, 0x0000FF},
        // No number: not used (and named), the conductivity stays not given.
        {"MATERIAL A\n{\n\tCOLOR 511 256 -1\n\tCONDUCTIVITY e+007\n}\n", 1, -1, 0xFF00FF},
        {"MATERIAL A\n{\n\tCONDUCTIVITY nan\n}\n", 1, -1, 0xC0C0C0},
        {"MATERIAL A\n{\n\tCONDUCTIVITY 1e999\n}\n", 1, -1, 0xC0C0C0},
        {"MATERIAL A\nCONDUCTIVITY 7\n{\n\tCONDUCTIVITY 5.8e+007\n}\n", 1, 5.8e7, 0xC0C0C0},
        {"MATERIAL A\n{\n!\tCONDUCTIVITY 3\n\t!CONDUCTIVITY 3\n}\n", 1, -1, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LoadMaterials(c.text);
        ASSERT_EQ(static_cast<int>(g_cMaterialLib.m_vpMaterials.size()), c.count);
        // Cases that expect no record have nothing to index below.
        if (c.count == 0) continue;
        const CMaterial* m = g_cMaterialLib.m_vpMaterials[0];
        EXPECT_EQ(m->m_sName, "A");
        EXPECT_DOUBLE_EQ(m->m_dConductivity, c.conductivity);
        EXPECT_EQ(m->m_crColor, c.color);
    }
}

TEST_F(MaterialLibrary, RecordWithoutClosingBraceDoesNotSwallowTheNext)
{
    // BROKEN runs into the next MATERIAL line and CUT into the end of the file. Both are dropped,
    // while the line that cut BROKEN short still opens GOOD, whose conductivity is its own 2e6 and
    // not 1e6.
    LoadMaterials(
        "MATERIAL BROKEN\n{\n\tCONDUCTIVITY 1e6\n"
        "MATERIAL GOOD\n{\n\tCONDUCTIVITY 2e6\n\tPERMEABILITY 5\n}\n"
        "MATERIAL CUT\n{\n\tCONDUCTIVITY 3e6\n");
    ASSERT_EQ(g_cMaterialLib.m_vpMaterials.size(), 1u);
    const CMaterial* good = g_cMaterialLib.m_vpMaterials[0];
    EXPECT_EQ(good->m_sName, "GOOD");
    EXPECT_DOUBLE_EQ(good->m_dConductivity, 2e6);
    EXPECT_DOUBLE_EQ(good->m_dPermeability, 5);
    // Both lost records are named in one message box.
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.Contains("BROKEN")) << boxes.messages[0].text.str();
    EXPECT_TRUE(boxes.Contains("CUT"));
}

// Names differing just in case count as the same material, and the first one read is kept.
TEST_F(MaterialLibrary, LookupIgnoresCaseAndACaseOnlyTwinIsLeftOut)
{
    LoadMaterials("MATERIAL b\n{\n}\nMATERIAL Copper\n{\n}\nMATERIAL a\n{\n}\nMATERIAL COPPER\n{\n}\n");
    // A lookup could never reach the second spelling.
    ASSERT_EQ(g_cMaterialLib.m_vpMaterials.size(), 3u);
    EXPECT_TRUE(boxes.Contains("Material COPPER: the name of material Copper again: record left out"));
    // Records are sorted by name without regard to case, giving a, b, Copper. A plain byte
    // comparison would put Copper first.
    EXPECT_EQ(g_cMaterialLib.m_vpMaterials[0]->m_sName, "a");
    EXPECT_EQ(g_cMaterialLib.m_vpMaterials[1]->m_sName, "b");
    EXPECT_EQ(g_cMaterialLib.FindMaterialIndex("A"), 0);
    EXPECT_EQ(g_cMaterialLib.FindMaterialIndex("B"), 1);
    const CMaterial* cu = FindMaterial("copper");
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(cu->m_sName.CompareNoCase("COPPER"), 0);
    // A lookup needs the whole name, so Copper does not answer for COPPER_CON. A miss gives a null
    // pointer here and -1 from the index lookup.
    EXPECT_EQ(FindMaterial("COPPER_CON"), nullptr);
    EXPECT_EQ(g_cMaterialLib.FindMaterialIndex("zz"), -1);
    EXPECT_EQ(GetMaterialName(nullptr), "N/A");
    EXPECT_EQ(GetMaterialName(cu), cu->m_sName);
}

// A coefficient of -10 means none was given. In the development layout ALUM_X and COP_STEEL
// receive defaults instead, PLAIN does not, and the value written for ZINC is kept.
TEST_F(MaterialLibrary, DefaultTemperatureCoefficientOnlyInDevelopmentLayout)
{
    const char* text =
        "MATERIAL ALUM_X\n{\n}\nMATERIAL COP_STEEL\n{\n}\nMATERIAL PLAIN\n{\n}\n"
        "MATERIAL ZINC\n{\n\tRES_TEMP_COEF 0.001\n}\n";
    g_bDevelopmentLayout = 1;
    LoadMaterials(text);
    EXPECT_DOUBLE_EQ(FindMaterial("ALUM_X")->m_dResTempCoef, 0.00403);
    EXPECT_DOUBLE_EQ(FindMaterial("COP_STEEL")->m_dResTempCoef, 0.00393);
    EXPECT_DOUBLE_EQ(FindMaterial("PLAIN")->m_dResTempCoef, -10);
    EXPECT_DOUBLE_EQ(FindMaterial("ZINC")->m_dResTempCoef, 0.001);
    // The defaults are filled in during loading, so the same text has to be loaded again for the
    // changed layout to count.
    g_bDevelopmentLayout = 0;
    LoadMaterials(text);
    EXPECT_DOUBLE_EQ(FindMaterial("ALUM_X")->m_dResTempCoef, -10);
}

TEST_F(MaterialLibrary, DoubtfulValuesAreReportedAtLoad)
{
    // A knee with p3 = 0 would divide by zero in the field engine, and p1 >= p2 has no knee at all.
    LoadMaterials(
        "MATERIAL FLAT\n{\n\tPERMEABILITY 100\n\tSAT_PERM_PARAM 1 100 200 0 1 0 0\n}\n"
        "MATERIAL BACKWARDS\n{\n\tPERMEABILITY 100\n\tSAT_PERM_PARAM 20 2100 400 -0.29 1230 -46117 1.2e6\n}\n"
        "MATERIAL METAL\n{\n\tCONDUCTIVITY 1e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n}\n");
    // Counting the parameters from 0, FLAT has p3 = 0, and BACKWARDS has p1 = 2100 above p2 = 400.
    // Both records stay in the library but lose their curve.
    EXPECT_FALSE(FindMaterial("FLAT")->HasSaturationCurve());
    EXPECT_FALSE(FindMaterial("BACKWARDS")->HasSaturationCurve());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.Contains("FLAT: invalid SAT_PERM_PARAM"));
    EXPECT_TRUE(boxes.Contains("BACKWARDS: invalid SAT_PERM_PARAM"));
    // METAL conducts but has no temperature coefficient, which earns it a line in the same
    // message.
    EXPECT_TRUE(boxes.Contains("METAL: no RES_TEMP_COEF"));
}

// The curve the field engine follows, by field intensity: on each piece its permeability is the B / (mu0 H)
// of the pieces written out apart, and the reluctivity at that flux density gives the field intensity back;
// at the knots, where pieces that meet within the check's 1 % leave a step, it keeps to that step. The
// record's curve, whose pieces meet, and the shipped EMT steel's, whose knee starts 8 parts in a million
// above its linear piece.
TEST_F(MaterialLibrary, CurveByFieldIntensityIsItsPiecesAndInvertsItsReluctivity)
{
    LoadMaterials(std::string(kFullRecord) +
                  "MATERIAL STEEL_EMT\n{\n\tPERMEABILITY 1.7849190847e+03\n\tSAT_PERM_PARAM 3.1754193399e+00 "
                  "6.2946827083e+02 1.3727051272e+04 -2.0839876460e-03 6.0389429876e+01 1.0863624389e+06 "
                  "1.4790522670e+06\n}\n");
    for (const char* name : {"STEEL_TEST", "STEEL_EMT"}) {
        SCOPED_TRACE(name);
        const CMaterial* m = FindMaterial(name);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->IsSaturationCurveUsable());
        // p1 and p2 are the field intensities where the knee piece begins and ends.
        const double p1 = m->KneeField(), p2 = m->SaturationField();
        // One point on the linear piece, three on the knee and two in saturation. For STEEL_TEST,
        // with knots at 400 and 2100, they are 200, then 400.4, about 916.5 and 2097.9, then
        // 2102.1 and 42000. The knots themselves are left for the loop below.
        for (const double h : {0.5 * p1, 1.001 * p1, std::sqrt(p1 * p2), 0.999 * p2, 1.001 * p2, 20 * p2}) {
            // Relative permeability times mu0 times H gives the flux density.
            const double b = m->CurvePermeability(h) * kMu0 * h;
            EXPECT_NEAR(b, CurveB(*m, h), 1e-12 * b) << h << " A/m";
            // The reluctivity is relative too, so B times it over mu0 must return the H that was
            // started from.
            EXPECT_NEAR(b * m->CurveReluctivity(b) / kMu0, h, 1e-12 * h) << h << " A/m";
        }
        for (const double knot : {p1, p2}) {
            // The height of the step at this knot, between the knee piece and the neighbour it
            // meets there: the linear piece at p1, the saturated one at p2.
            const double step =
                std::fabs(m->Piece(CMaterial::kKneePiece, knot) -
                          m->Piece(knot == p1 ? CMaterial::kLinearPiece : CMaterial::kSaturatedPiece, knot));
            // At a knot either piece may supply the value, so the difference may be as large as
            // the step, plus a little for rounding.
            EXPECT_NEAR(m->CurvePermeability(knot) * knot, CurveB(*m, knot) / kMu0, step + 1e-9 * knot) << knot;
        }
    }
}

// One folder goes through several start-ups in turn, and the old backup must come through each
// flawed library before the final good one replaces it.
TEST_F(MaterialLibrary, StartUpRefreshesTheBackupOnlyFromAGoodLibrary)
{
    // A rewritten backup would have CR LF line ends and CLASS and DESCRIPTION lines, so even
    // rewriting this same material would fail the comparisons below.
    const std::string good = "MATERIAL OLD\n{\n}\n";
    WriteData("Materials_BACKUP.MLB", good);

    LoadMaterialLibrary();  // no library file
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Material Library File Not Found: " + DataPath("Materials.MLB"));
    EXPECT_EQ(ReadData("Materials_BACKUP.MLB"), good);

    WriteData("Materials.MLB", "MATERIAL A\n{\n\tCONDUCTIVITY 1\n");  // damaged: lost its only record
    LoadMaterialLibrary();
    EXPECT_EQ(ReadData("Materials_BACKUP.MLB"), good);

    WriteData("Materials.MLB", "MATERIAL A\n{\n}\nMATERIAL B\n{\n\tCONDUCTIVITY 1\n");  // one record lost
    LoadMaterialLibrary();
    // One record loaded, yet the backup stays: a partial loss is enough to block the refresh, as
    // the backup would otherwise lose B as well.
    EXPECT_EQ(g_cMaterialLib.m_vpMaterials.size(), 1u);
    EXPECT_EQ(ReadData("Materials_BACKUP.MLB"), good);

    // A curve set aside at load would be missing from a backup written from what was loaded.
    WriteData("Materials.MLB", "MATERIAL S\n{\n\tPERMEABILITY 100\n\tSAT_PERM_PARAM 1 100 200 0 1 0 0\n}\n");
    LoadMaterialLibrary();
    EXPECT_FALSE(FindMaterial("S")->HasSaturationCurve());
    EXPECT_EQ(ReadData("Materials_BACKUP.MLB"), good);

    // Nothing is lost or set aside this time, so the backup is replaced. CLASS and DESCRIPTION are
    // written even when empty, while the numeric fields that were not given are left out.
    WriteData("Materials.MLB", "MATERIAL NEW\n{\n}\n");
    LoadMaterialLibrary();
    EXPECT_EQ(ReadWritten("Materials_BACKUP.MLB"), "MATERIAL NEW\n{\n\tCLASS           \n\tDESCRIPTION     \n}\n");
}

// A failed write has to return false, report the backup's path rather than the library's, and
// leave what stood there in place.
TEST_F(MaterialLibrary, FailedBackupNamesTheBackupAndKeepsTheOldOne)
{
    LoadMaterials("MATERIAL A\n{\n\tCONDUCTIVITY 1\n}\n");
    // A folder in the backup's place makes the final rename fail after a complete write.
    std::filesystem::create_directories(root.path() + "/APPS/ZUR/DataLib/Materials_BACKUP.MLB/keep");
    CString path = DataPath("Materials_BACKUP.MLB");
    // The inner folder keeps the one at the backup's path from being empty, and a rename cannot
    // replace a folder that has contents.
    EXPECT_FALSE(g_cMaterialLib.WriteBackup(path));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "Error Updating Material Library File: " + path);
    EXPECT_TRUE(std::filesystem::exists(root.path() + "/APPS/ZUR/DataLib/Materials_BACKUP.MLB/keep"));
}

}  // namespace
