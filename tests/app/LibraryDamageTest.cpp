// The default study on the shipped data library with one damage of the kind a hand edit makes: a conductor
// whose material the material library does not hold is named at the start and its run refused. Its run
// once went on with a stand-in metal and answered 118.852 m for 111.207 m, "Analysis Completed".
#include "AppFixture.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LibraryDamage : public InstallTreeTest {
protected:
    void SetUp() override
    {
        InstallTreeTest::SetUp();
        const fs::path from = fs::path(ORVA_DIST_DIR) / "APPS" / "ZUR" / "DataLib";
        fs::create_directories(fs::path(tree.path()) / kData);
        for (const auto& e : fs::directory_iterator(from))
            if (e.is_regular_file())
                fs::copy_file(e.path(), fs::path(tree.path()) / kData / e.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_cConductorLib.ClearTypes();
        g_cConductorLib.ClearSubstitutions();
        InstallTreeTest::TearDown();
    }

    // Replaces the first `from` after `anchor` in a library file; false when either is not there.
    bool Damage(const std::string& file, const std::string& anchor, const std::string& from, const std::string& to)
    {
        std::string text = tree.read(std::string(kData) + file);
        const size_t at = text.find(anchor);
        const size_t p = at == std::string::npos ? at : text.find(from, at);
        if (p == std::string::npos) return false;
        text.replace(p, from.size(), to);
        tree.write(std::string(kData) + file, text);
        return true;
    }

    static constexpr const char* kData = "APPS/ZUR/DataLib/";
};

}  // namespace

TEST_F(LibraryDamage, AConductorWhoseMaterialIsMissingIsNamedAtTheStartAndItsRunRefused)
{
    const std::string copper =
        "MATERIAL COPPER_CON\n{\n\tCLASS           CONDUCTOR\n\tDESCRIPTION     Annealed copper, 100% IACS (IEC "
        "60028)\n\tCONDUCTIVITY    5.6883244250e+07\n\tPERMITTIVITY    1.0000000000e+00\n\tPERMEABILITY    "
        "1.0000000000e+00\n\tMASS_DENSITY    8.8900000000e+03\n\tTHERMAL_EXP     1.7000000000e-05\n\tRES_TEMP_COEF   "
        "3.8542637179e-03\n\tCOLOR           210 120 60\n\tNON_EDITABLE\n}\n";
    struct Case {
        const char* name;
        const char* file;
        std::string anchor, from, to;
        const char* type;
        const char* size;
        const char* material;             // the one named; null for the intact library
        const char* materialLibraryNote;  // what the material library's own message says; null for none
    };
    const Case cases[] = {
        {"intact", "Materials.MLB", "", "", "", "COPPER", "2/0", nullptr, nullptr},
        {"misspelt in the size", "COPPER.conductor", "CONDUCTOR_SIZE_STRN 2/0\n", "MATERIALS COPPER_CON -",
         "MATERIALS COPPER_CNO -", "COPPER", "2/0", "COPPER_CNO", nullptr},
        {"record deleted", "Materials.MLB", copper, copper, "", "COPPER", "2/0", "COPPER_CON", nullptr},
        {"record renamed", "Materials.MLB", "", "MATERIAL COPPER_CON\n", "MATERIAL COPPER\n", "COPPER", "2/0",
         "COPPER_CON", nullptr},
        {"record without its name", "Materials.MLB", "", "MATERIAL COPPER_CON\n", "MATERIAL\n", "COPPER", "2/0",
         "COPPER_CON", nullptr},
        {"a byte above 127 in its name", "Materials.MLB", "", "MATERIAL COPPER_CON\n", "MATERIAL COPPER_C\xD3N\n",
         "COPPER", "2/0", "COPPER_CON", nullptr},
        {"PERMEABILITY nan", "Materials.MLB", "MATERIAL COPPER_CON\n", "PERMEABILITY    1.0000000000e+00",
         "PERMEABILITY    nan", "COPPER", "2/0", "COPPER_CON",
         "Material COPPER_CON: line 10: PERMEABILITY nan is not positive: record left out"},
        {"CONDUCTIVITY -1e308", "Materials.MLB", "MATERIAL COPPER_CON\n", "CONDUCTIVITY    5.6883244250e+07",
         "CONDUCTIVITY    -1e308", "COPPER", "2/0", "COPPER_CON",
         "Material COPPER_CON: line 8: negative CONDUCTIVITY -1e308: record left out"},
        {"aluminium record deleted", "Materials.MLB", "", "MATERIAL ALUMINUM_CON\n", "MATERIAL ALUMINUM_GONE\n",
         "ALUMINUM", "4/0", "ALUMINUM_CON", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.from.empty()) ASSERT_TRUE(Damage(c.file, c.anchor, c.from, c.to));
        CRecordingMessageBox boxes;
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
        if (c.materialLibraryNote) { EXPECT_TRUE(boxes.Contains(c.materialLibraryNote)); }
        // The start-up's reading of the type files, by a library of its own: the program's shows the same
        // findings once per process.
        boxes.Clear();
        {
            CConductorLib lib;
            ASSERT_TRUE(lib.LocateLibrary());
            lib.LoadTypes(".conductor", lib.m_vpTypes);
            const std::string startup = std::string(c.type) + ".conductor: CONDUCTOR_SIZE_STRN " + c.size +
                                        ": main material " + (c.material ? c.material : "") +
                                        " is not in the material library\r\n";
            EXPECT_EQ(boxes.Contains(startup.c_str()), c.material != nullptr);
            if (!c.material) { EXPECT_TRUE(boxes.messages.empty()) << boxes.messages[0].text.str(); }
        }
        boxes.Clear();

        std::vector<std::string> status;
        CSingleCircuitStudy study;
        study.PhaseConductor()->m_sTypeName = c.type;
        study.PhaseConductor()->m_sSizeName = c.size;
        study.m_cHooks.status = [&](const CString& t) { status.push_back(t.str()); };
        study.PrepareInputs();
        study.m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
        study.RunAnalysis();
        ASSERT_FALSE(status.empty());
        if (!c.material) {
            EXPECT_EQ(status.back(), "Analysis Completed");
            EXPECT_EQ(study.m_iShownMode, CSingleCircuitStudy::kModeAllowableLength);
            EXPECT_NEAR(study.m_dResult, 111.207, 0.0005);
        } else {
            EXPECT_EQ(status.back(), std::string("The material ") + c.material + " of the phase conductor " + c.type +
                                         " " + c.size + " is not in the material library");
            EXPECT_EQ(study.m_iShownMode, CSingleCircuitStudy::kModeNone);
        }
        EXPECT_TRUE(boxes.messages.empty());
    }
}
