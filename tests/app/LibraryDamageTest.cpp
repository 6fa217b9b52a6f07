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

#include <algorithm>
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

    // The start-up's libraries, their messages in boxes.
    void LoadLibraries()
    {
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
    }
    // The default study with the given phase conductor run in mode 0 as the main window runs it: the status
    // texts it gave, the last first.
    std::vector<std::string> RunDefaultStudy(CSingleCircuitStudy& study, const char* type, const char* size)
    {
        std::vector<std::string> status;
        study.PhaseConductor()->m_sTypeName = type;
        study.PhaseConductor()->m_sSizeName = size;
        study.m_cHooks.status = [&](const CString& t) { status.insert(status.begin(), t.str()); };
        study.PrepareInputs();
        study.m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
        study.RunAnalysis();
        study.m_cHooks.status = nullptr;
        if (status.empty()) status.emplace_back();
        return status;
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
        LoadLibraries();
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

        CSingleCircuitStudy study;
        const std::string said = RunDefaultStudy(study, c.type, c.size)[0];
        if (!c.material) {
            EXPECT_EQ(said, "Analysis Completed");
            EXPECT_EQ(study.m_iShownMode, CSingleCircuitStudy::kModeAllowableLength);
            EXPECT_NEAR(study.m_dResult, 111.2076, 0.0005);
        } else {
            EXPECT_EQ(said, std::string("The material ") + c.material + " of the phase conductor " + c.type + " " +
                                c.size + " is not in the material library");
            EXPECT_EQ(study.m_iShownMode, CSingleCircuitStudy::kModeNone);
        }
        EXPECT_TRUE(boxes.messages.empty());
    }
}

// A value of the conduit steel's curve that no material has (1e308, first, fourth or fifth) once turned the
// steel linear without a word: 49.875 m for 111.207 m. The record is named and left out, and the run refused.
TEST_F(LibraryDamage, ASteelCurveNoMaterialHasIsNamedAndItsRunRefused)
{
    const std::string curve =
        "3.1754193399e+00 6.2946827083e+02 1.3727051272e+04 -2.0839876460e-03 "
        "6.0389429876e+01 1.0863624389e+06 1.4790522670e+06";
    const std::pair<int, const char*> cases[] = {
        {0, "inf at 13727.1 A/m"}, {3, "inf at 629.468 A/m"}, {4, "inf at 629.468 A/m"}};
    for (const auto& [value, found] : cases) {
        SCOPED_TRACE(value);
        SetUp();
        std::vector<std::string> p;
        for (size_t from = 0, to; from < curve.size(); from = to + 1) {
            to = std::min(curve.find(' ', from), curve.size());
            p.push_back(curve.substr(from, to - from));
        }
        std::string damaged;
        for (int i = 0; i < 7; ++i) damaged += (i ? " " : "") + (i == value ? std::string("1e308") : p[i]);
        ASSERT_TRUE(Damage("Materials.MLB", "MATERIAL STEEL_EMT\n", curve, damaged));
        CRecordingMessageBox boxes;
        LoadLibraries();
        EXPECT_TRUE(boxes.Contains(("Material STEEL_EMT: line 58: SAT_PERM_PARAM gives a relative permeability of " +
                                    std::string(found) + ": record left out")
                                       .c_str()));
        boxes.Clear();
        CSingleCircuitStudy study;
        EXPECT_EQ(RunDefaultStudy(study, "COPPER", "2/0")[0],
                  "Conduit Wall Material Not Found: STEEL_EMT (EMT 2INCH(53))");
        EXPECT_EQ(study.m_iShownMode, CSingleCircuitStudy::kModeNone);
    }
}
