// Damaged library files load without a crash, report, and lose no record beside the damaged one.
#include "ConductorSize.h"
#include "ConductorType.h"
#include "LibraryFixture.h"

#include <cmath>

namespace {

using BadInput = LibraryFixture;

const std::string kBinary = std::string("\x00\x01\xff\xfe{}\x80\x81MATERIAL\x00X\r\n\x9f\x00", 18) + "\n";

// Damage put between two good records of each format.
const char* const kDamage[] = {
    "",                                       // nothing: the baseline
    "MATERIAL\n{\nCONDUCTIVITY\n",            // truncated record
    "CONDUIT\n",                              // truncated conduit
    "CONDUCTOR_SIZE_STRN\n{\n",              // truncated size block
    "}\n}\n{\n",                              // stray braces
    "  CONDUCTIVITY nan 1e999 -inf\n",        // numbers that are none
    "\t\t,,,,\n",                              // separators only
};

TEST_F(BadInput, MaterialLibrarySurvives) {
    const std::string good = "MATERIAL FIRST\n{\n\tCONDUCTIVITY 1e7\n\tRES_TEMP_COEF 0.004\n}\n";
    const std::string last = "MATERIAL LAST\n{\n\tRES_TEMP_COEF 1e999\n\tSAT_PERM_PARAM nan 1 2 0 0 0 inf\n}\n";
    std::vector<std::string> damages(std::begin(kDamage), std::end(kDamage));
    damages.push_back(kBinary);
    damages.push_back("MATERIAL first\n{\n}\n");  // the same name in another case
    for (const std::string& d : damages) {
        SCOPED_TRACE(d);
        LoadMaterials(good + d + last);
        const CMaterial* first = nullptr;
        for (const CMaterial* m : g_cMaterialLib.m_vpMaterials)
            if (m->m_sName == "FIRST") first = m;
        ASSERT_NE(first, nullptr);
        EXPECT_DOUBLE_EQ(first->m_dConductivity, 1e7);
        const CMaterial* l = FindMaterial("LAST");
        ASSERT_NE(l, nullptr);
        EXPECT_DOUBLE_EQ(l->m_dResTempCoef, 0);
        EXPECT_FALSE(l->HasSaturationCurve() && !l->IsSaturationCurveValid());
    }
}

TEST_F(BadInput, ConduitLibrarySurvives) {
    LoadMaterials(kBasicMaterials);
    const std::string good = "CONDUIT\n{\n\tSIZE A\n\tMATERIAL STEEL_CON\n\tOUTER_DIAMETER 1 inches\n}\n";
    for (const std::string& d : {std::string("CONDUIT\n\tSIZE B\n\tINNER_DIAMETER 3 furlongs\n}\n"), kBinary,
                                 std::string("CONDUIT\n"), std::string("CONDUIT\n\tSIZE nan\n\tTOLERANCE nan mm\n}\n")}) {
        SCOPED_TRACE(d);
        boxes.Clear();
        WriteData("T.conduit", good + d);
        WriteData("U.conduit", good);
        LoadConduitLibrary();
        ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 2u);
        CConduitSize* a = FindConduitSize("T", "A");
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->m_dOuterDiameter, 0.0254);
        EXPECT_NE(FindConduitSize("U", "A"), nullptr);
        for (const CConduitType* t : g_cConduitLib.m_vpTypes)
            for (const CConduitSize* s : t->m_vpSizes) EXPECT_TRUE(std::isfinite(s->m_dTolerance));
    }
}

TEST_F(BadInput, ConductorTypesSurvive) {
    LoadMaterials(kBasicMaterials);
    const std::string good =
        "CONDUCTOR_SIZE_STRN GOOD\n{\n\tMATERIALS COPPER_CON\n\tDIAMETER 0.01\n\tNUM_STRANDS 7 0\n"
        "\tSTRAND_DIA 0.003333 0\n\tRESISTANCE 3e-4 3e-4\n\tREACTANCE 1e-4 nan 1e999\n}\n";
    std::vector<std::string> damages(std::begin(kDamage), std::end(kDamage));
    damages.push_back(kBinary);
    damages.push_back("CONDUCTOR_SIZE_PIPE P\n{\n\tDIAMETER 0.05\n\tTHICKNESS 0.5\n\tMATERIALS SOIL\n}\n");
    damages.push_back("CONDUCTOR_SIZE_NCYL N\n{\n\tCONDUCTOR_SHAPE 99\n\tMATERIALS COPPER_CON\n}\n");
    damages.push_back("CONDUCTOR_SIZE_STRN good\n{\n\tNUM_STRANDS 2147483647 -5\n\tSTRAND_DIA 1e300 1e300\n}\n");
    damages.push_back("CONDUCTOR_SIZE_BMTL C\n{\n\tNUM_STRANDS 0 1\n\tSTRAND_DIA 0 0.004 0.004\n}\n");
    for (const std::string& d : damages) {
        SCOPED_TRACE(d);
        CConductorLib lib;
        ASSERT_TRUE(lib.LocateLibrary());
        WriteData("T.conductor", good + d + "CONDUCTOR_SIZE_STRN LAST\n{\n\tDIAMETER 0.02\n}\n");
        lib.LoadTypes(".conductor", lib.m_vpTypes);
        ASSERT_EQ(lib.m_vpTypes.size(), 1u);
        CConductorType* t = lib.m_vpTypes[0];
        ASSERT_NE(t->FindSize("LAST"), nullptr);
        EXPECT_DOUBLE_EQ(t->FindSize("LAST")->GetRadius(), 0.01);
        const CConductorSize* g = t->FindSize("GOOD");
        ASSERT_NE(g, nullptr);
        EXPECT_DOUBLE_EQ(g->m_dXC, 0);
        EXPECT_DOUBLE_EQ(g->m_dGMR, 0);
        for (CConductorSize* s : t->m_vpSizes) {
            CString report;
            s->CheckModel(&report);
            EXPECT_TRUE(std::isfinite(g_dMaxModelDeviation));
            auto z = s->ComputeImpedanceAtFrequency(60);
            EXPECT_TRUE(std::isfinite(z.first) && std::isfinite(z.second)) << s->m_sName.str();
            EXPECT_TRUE(std::isfinite(s->ComputeModelRdc()));
            EXPECT_TRUE(std::isfinite(s->ComputeGMRAtFrequency(60)));
        }
    }
}

}  // namespace
