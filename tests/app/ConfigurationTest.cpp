#include "AppFixture.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/MessageBox.h"

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace {

const std::string kDefaultFile =
    "UNIT_SYSTEM 1\r\n"
    "BASE_FREQUENCY 60.0000\r\n"
    "SPEECH_SYNTH 1 1\r\n"
    "SINGLE_CIRCUIT_MODE 0\r\n"
    "ARC_VOLTAGE 40.000\r\n"
    "OP_VOLTAGE 120.000\r\n"
    "CONDUIT_LENGTH 100.000\r\n"
    "CURRENT_RANGE 100.000 50.000\r\n"
    "OVCUR_DEV_RAT 150.000 5.00000\r\n"
    "FEA_SPARSITY_OPTIONS 1 0\r\n"
    "FEA_INTERPOLATION 1 1\r\n"
    "FEA_EARTH_PATH 1\r\n"
    "FEA_VAR_PERM 1\r\n"
    "FEA_TRIANGULATION_TOL 0.000100\r\n"
    "FEA_TRIANGULATION_LAYERS 4 3 2\r\n"
    "FEA_TRIANGULATION_SLICES 20 100\r\n"
    "FEA_EXT_TRIANGULATION 1 1.400000 0.100000\r\n"
    "FEA_CURRENT_DENSITY 1\r\n"
    "FEA_EXC_CURRENT 1000.000000\r\n"
    "FEA_PERM_TOLERANCE 0.100000\r\n"
    "FEA_PLOT_OPTIONS 2 0 0 0\r\n"
    "PHASE_CONDUCTOR\r\n"
    "\tELEMENT_TYPE 1\r\n"
    "\tCOND_TYPE_SIZE COPPER 2/0\r\n"
    "\tCENTER_COORD 0.00000 1.00000\r\n"
    "\tTHICKNESS 0.00300\r\n"
    "\tINSUL_MATERIAL PVC\r\n"
    "\tTEMPERATURE 25.00000\r\n"
    "\tEND_SECTION\r\n"
    "GROUND_CONDUCTOR\r\n"
    "\tELEMENT_TYPE 1\r\n"
    "\tCOND_TYPE_SIZE COPPER 2/0\r\n"
    "\tCENTER_COORD 0.00000 0.98200\r\n"
    "\tTHICKNESS 0.00300\r\n"
    "\tINSUL_MATERIAL PVC\r\n"
    "\tTEMPERATURE 25.00000\r\n"
    "\tEND_SECTION\r\n"
    "CONDUIT\r\n"
    "\tELEMENT_TYPE 2\r\n"
    "\tCOND_TYPE_SIZE EMT 2INCH(53)\r\n"
    "\tCENTER_COORD 0.00000 1.00000\r\n"
    "\tTHICKNESS 0.00000\r\n"
    "\tINSUL_MATERIAL \r\n"
    "\tTEMPERATURE 25.00000\r\n"
    "\tEND_SECTION\r\n"
    "END\r\n";

// The first word of every line: the structure a valid file has.
std::vector<std::string> Keywords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string w;
        l >> w;
        words.push_back(w);
    }
    return words;
}

}  // namespace

using Configuration = InstallTreeTest;

TEST_F(Configuration, DefaultsAreWrittenAsTheExpectedText)
{
    CSingleCircuitStudy study;
    study.WriteConfiguration();
    EXPECT_EQ(ReadConfig(), kDefaultFile);
    EXPECT_EQ(study.m_sConfigPath, g_sInstallRoot + "APPS\\ORVA\\SingleCircuitConfig.ORVA");
}

TEST_F(Configuration, EveryStoredValueComesBackThroughTheFile)
{
    {
        CSingleCircuitStudy study;
        study.WriteConfiguration();
        CSingleCircuitStudy back;
        ASSERT_TRUE(back.ReadConfiguration());
        back.WriteConfiguration();
        EXPECT_EQ(ReadConfig(), kDefaultFile);
    }
    // Every value changed from its default, within its bounds.
    CSingleCircuitStudy study;
    g_iUnitSystem = 0;
    g_dBaseFrequency = 50;
    g_iSpeechVoice = 2;
    g_iSpeechRate = 0;
    study.m_iAnalysisMode = CSingleCircuitStudy::kModeSupplementaryGround;
    study.m_dArcVoltage = 55.5;
    study.m_dOperatingVoltage = 277;
    study.m_dConduitLength = 61.25;
    study.m_dCurrentStart = 450;
    study.m_dCurrentStep = 75;
    study.m_dDeviceRating = 200;
    study.m_dDeviceMultiplier = 6.5;
    CConduitFEA& fea = *study.m_pFea;
    fea.m_bSparsityOrdering = 0;
    fea.m_bSparsityPivoting = 1;
    fea.m_bInterpolation = 0;
    fea.m_bPermeabilityWeighting = 0;
    fea.m_bEarthPath = 0;
    fea.m_bVariablePermeability = 0;
    fea.m_dVertexTolerance = 0.00005;
    fea.m_nConductorLayers = 6;
    fea.m_nWallLayers = 4;
    fea.m_nInsulationLayers = 3;
    fea.m_nConductorSlices = 24;
    fea.m_nConduitSlices = 120;
    fea.m_iGrowthMode = 0;
    fea.m_dGrowthRatio = 1.25;
    fea.m_dUniverseRadius = 0.15;
    fea.m_iCurrentDensity = kFilamentCurrents;
    fea.m_dExcitationCurrent = 500;
    fea.m_dPermTolerance = 0.05;
    fea.m_iDisplayQuantity = kQuantityPermeability;
    fea.m_iLinePlotComponent = kComponentAcross;
    fea.m_iPathType = 1;
    fea.m_bKeepPlotRange = 1;
    study.PhaseConductor()->m_sSizeName = "4/0";
    study.PhaseConductor()->m_dCenterX = 0.0071;
    study.GroundConductor()->m_sTypeName = "ALUMINUM";
    study.GroundConductor()->m_sInsulationName = "XLPE 90";
    study.GroundConductor()->m_dTemperature = 90;
    study.Conduit()->m_sTypeName = "RMC";
    study.Conduit()->m_sSizeName = "3INCH(78)";
    study.WriteConfiguration();
    const std::string written = ReadConfig();
    ASSERT_NE(written, kDefaultFile);

    const CString root = g_sInstallRoot;
    ResetProgramSettings();
    g_sInstallRoot = root;
    CSingleCircuitStudy back;
    ASSERT_TRUE(back.ReadConfiguration());
    EXPECT_EQ(g_iUnitSystem, 0);
    EXPECT_DOUBLE_EQ(g_dBaseFrequency, 50);
    EXPECT_EQ(back.m_iAnalysisMode, 4);
    EXPECT_DOUBLE_EQ(back.m_dDeviceMultiplier, 6.5);
    EXPECT_EQ(back.m_pFea->m_nInsulationLayers, 3);
    EXPECT_DOUBLE_EQ(back.m_pFea->m_dVertexTolerance, 0.00005);
    EXPECT_EQ(back.GroundConductor()->m_sInsulationName, "XLPE 90");
    EXPECT_EQ(back.Conduit()->m_sSizeName, "3INCH(78)");
    back.WriteConfiguration();
    EXPECT_EQ(ReadConfig(), written);
}

TEST_F(Configuration, MissingFileKeepsEveryDefault)
{
    CSingleCircuitStudy study;
    EXPECT_FALSE(study.ReadConfiguration());
    EXPECT_EQ(study.m_sConfigPath, g_sInstallRoot + "APPS\\ORVA\\SingleCircuitConfig.ORVA");
    study.WriteConfiguration();
    EXPECT_EQ(ReadConfig(), kDefaultFile);
}

TEST_F(Configuration, ReadingTable)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const CSingleCircuitStudy&)> check;
    };
    auto mode = [](int m) { return [m](const CSingleCircuitStudy& s) { EXPECT_EQ(s.m_iAnalysisMode, m); }; };
    auto layers = [](int l, int w, int i) {
        return [=](const CSingleCircuitStudy& s) {
            EXPECT_EQ(s.m_pFea->m_nConductorLayers, l);
            EXPECT_EQ(s.m_pFea->m_nWallLayers, w);
            EXPECT_EQ(s.m_pFea->m_nInsulationLayers, i);
        };
    };
    auto slices = [](int c, int d) {
        return [=](const CSingleCircuitStudy& s) {
            EXPECT_EQ(s.m_pFea->m_nConductorSlices, c);
            EXPECT_EQ(s.m_pFea->m_nConduitSlices, d);
        };
    };
    auto tolerance = [](double t) {
        return [=](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dVertexTolerance, t); };
    };
    auto exterior = [](int m, double ratio, double radius) {
        return [=](const CSingleCircuitStudy& s) {
            EXPECT_EQ(s.m_pFea->m_iGrowthMode, m);
            EXPECT_DOUBLE_EQ(s.m_pFea->m_dGrowthRatio, ratio);
            EXPECT_DOUBLE_EQ(s.m_pFea->m_dUniverseRadius, radius);
        };
    };
    auto speech = [](int v, int r) {
        return [=](const CSingleCircuitStudy&) {
            EXPECT_EQ(g_iSpeechVoice, v);
            EXPECT_EQ(g_iSpeechRate, r);
        };
    };
    auto frequency = [](double f) {
        return [=](const CSingleCircuitStudy&) { EXPECT_DOUBLE_EQ(g_dBaseFrequency, f); };
    };
    auto range = [](double a, double b) {
        return [=](const CSingleCircuitStudy& s) {
            EXPECT_DOUBLE_EQ(s.m_dCurrentStart, a);
            EXPECT_DOUBLE_EQ(s.m_dCurrentStep, b);
        };
    };
    const Case cases[] = {
        {"only END", "END\r\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_iAnalysisMode, 0);
             EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
             EXPECT_EQ(g_iUnitSystem, 1);
         }},
        {"comment in column 1", "! SINGLE_CIRCUIT_MODE 3\n", mode(0)},
        {"'!' after a blank is no keyword", " ! SINGLE_CIRCUIT_MODE 3\n", mode(0)},
        {"lower-case keyword", "single_circuit_mode 3\n", mode(0)},
        {"last occurrence wins", "SINGLE_CIRCUIT_MODE 3\nSINGLE_CIRCUIT_MODE 4\n", mode(4)},
        {"END stops reading", "END\nSINGLE_CIRCUIT_MODE 3\n", mode(0)},
        {"commas separate fields", "CURRENT_RANGE 200,25\n", range(200, 25)},
        {"short line keeps both values", "OVCUR_DEV_RAT 150 7\nCURRENT_RANGE 200\n", range(100, 50)},
        {"short speech line", "CURRENT_RANGE 1 2\nSPEECH_SYNTH 0\n", speech(1, 1)},
        {"mode 6 and 0 accepted", "SINGLE_CIRCUIT_MODE 6\n", mode(6)},
        {"mode 7 refused", "SINGLE_CIRCUIT_MODE 7\n", mode(0)},
        {"mode -1 refused", "SINGLE_CIRCUIT_MODE 3\nSINGLE_CIRCUIT_MODE -1\n", mode(3)},
        {"unit system 0 accepted", "UNIT_SYSTEM 0\n", [](const CSingleCircuitStudy&) { EXPECT_EQ(g_iUnitSystem, 0); }},
        {"unit system 2 and -1 refused", "UNIT_SYSTEM 2\nUNIT_SYSTEM -1\n",
         [](const CSingleCircuitStudy&) { EXPECT_EQ(g_iUnitSystem, 1); }},
        {"frequency 50 accepted", "BASE_FREQUENCY 50\n", frequency(50)},
        {"frequency 0 and below refused", "BASE_FREQUENCY 0\nBASE_FREQUENCY -50\n", frequency(60)},
        {"frequency 0.0001 accepted", "BASE_FREQUENCY 0.0001\n", frequency(0.0001)},
        {"frequency the file cannot keep refused", "BASE_FREQUENCY 0.00004\n", frequency(60)},
        {"speech 2 0 accepted", "SPEECH_SYNTH 2 0\n", speech(2, 0)},
        {"speech 0 2 accepted", "SPEECH_SYNTH 0 2\n", speech(0, 2)},
        {"speech 3 and rate 7 refused", "SPEECH_SYNTH 3 7\n", speech(1, 1)},
        {"speech -1 refused", "SPEECH_SYNTH -1 -1\n", speech(1, 1)},
        {"layers 1 1 0 accepted", "FEA_TRIANGULATION_LAYERS 1 1 0\n", layers(1, 1, 0)},
        {"conductor layers 0 refused", "FEA_TRIANGULATION_LAYERS 0 5 3\n", layers(4, 5, 3)},
        {"wall layers 0 refused", "FEA_TRIANGULATION_LAYERS 5 0 3\n", layers(5, 3, 3)},
        {"16 radial widths accepted", "FEA_TRIANGULATION_LAYERS 12 50 4\n", layers(12, 50, 4)},
        {"17 radial widths refused", "FEA_TRIANGULATION_LAYERS 13 51 4\n", layers(4, 3, 2)},
        {"negative insulation layers", "FEA_TRIANGULATION_LAYERS 4 3 -1\n", layers(4, 3, 2)},
        {"slices 3 accepted", "FEA_TRIANGULATION_SLICES 3 3\n", slices(3, 3)},
        {"slices 2 and 0 refused", "FEA_TRIANGULATION_SLICES 2 0\n", slices(20, 100)},
        {"slices at their upper bounds", "FEA_TRIANGULATION_SLICES 1000 2000\n", slices(1000, 2000)},
        {"slices past their upper bounds", "FEA_TRIANGULATION_SLICES 1001 2001\n", slices(20, 100)},
        {"tolerance 1e-6 accepted", "FEA_TRIANGULATION_TOL 0.000001\n", tolerance(1e-6)},
        {"tolerance 0 refused", "FEA_TRIANGULATION_TOL 0.000000\n", tolerance(1e-4)},
        {"tolerance 9e-7 refused", "FEA_TRIANGULATION_TOL 9e-7\n", tolerance(1e-4)},
        {"tolerance 1 mm accepted", "FEA_TRIANGULATION_TOL 0.001\n", tolerance(1e-3)},
        {"tolerance above 1 mm refused", "FEA_TRIANGULATION_TOL 0.0011\n", tolerance(1e-4)},
        {"negative tolerance refused", "FEA_TRIANGULATION_TOL -0.0001\n", tolerance(1e-4)},
        {"exterior at its lower bounds", "FEA_EXT_TRIANGULATION 0 1 0.001\n", exterior(0, 1, 0.001)},
        {"exterior at its upper bounds", "FEA_EXT_TRIANGULATION 2 10 10\n", exterior(2, 10, 10)},
        {"exterior below its bounds", "FEA_EXT_TRIANGULATION -1 0.99 0.0009\n", exterior(1, 1.4, 0.1)},
        {"exterior above its bounds", "FEA_EXT_TRIANGULATION 3 10.01 10.01\n", exterior(1, 1.4, 0.1)},
        {"flags of 2 refused", "FEA_SPARSITY_OPTIONS 2 2\nFEA_EARTH_PATH 2\nFEA_VAR_PERM -1\nFEA_INTERPOLATION 2 0\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_bSparsityOrdering, 1);
             EXPECT_EQ(s.m_pFea->m_bSparsityPivoting, 0);
             EXPECT_EQ(s.m_pFea->m_bEarthPath, 1);
             EXPECT_EQ(s.m_pFea->m_bVariablePermeability, 1);
             EXPECT_EQ(s.m_pFea->m_bInterpolation, 1);
             EXPECT_EQ(s.m_pFea->m_bPermeabilityWeighting, 0);
         }},
        {"current-density models", "FEA_CURRENT_DENSITY 0\nFEA_CURRENT_DENSITY 3\n",
         [](const CSingleCircuitStudy& s) { EXPECT_EQ(s.m_pFea->m_iCurrentDensity, 0); }},
        {"plot quantity of the electric problem refused", "FEA_PLOT_OPTIONS 3 3 2 2\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_iDisplayQuantity, 2);
             EXPECT_EQ(s.m_pFea->m_iLinePlotComponent, 0);
             EXPECT_EQ(s.m_pFea->m_iPathType, 0);
             EXPECT_EQ(s.m_pFea->m_bKeepPlotRange, 0);
         }},
        {"plot options accepted", "FEA_PLOT_OPTIONS 6 2 1 1\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_iDisplayQuantity, 6);
             EXPECT_EQ(s.m_pFea->m_iLinePlotComponent, 2);
             EXPECT_EQ(s.m_pFea->m_iPathType, 1);
             EXPECT_EQ(s.m_pFea->m_bKeepPlotRange, 1);
         }},
        {"permeability tolerance must be positive", "FEA_PERM_TOLERANCE 0\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 0.1); }},
        {"permeability tolerance the file cannot keep refused", "FEA_PERM_TOLERANCE 0.0000004\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 0.1); }},
        {"permeability tolerance 1e-6 accepted", "FEA_PERM_TOLERANCE 0.000001\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 1e-6); }},
        {"conduit stays at the origin", "CONDUIT\n\tCENTER_COORD 0.05 2.0\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dCenterX, 0);
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dCenterY, 1.0);
         }},
        {"a kind in the file changes nothing",
         "PHASE_CONDUCTOR\n\tELEMENT_TYPE 2\n\tEND_SECTION\nCONDUIT\n\tELEMENT_TYPE 1\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.PhaseConductor()->m_iElementType, 1);
             EXPECT_EQ(s.Conduit()->m_iElementType, 2);
         }},
        {"block without END_SECTION ends at END", "UNIT_SYSTEM 0\nPHASE_CONDUCTOR\n\tTEMPERATURE 90\nEND\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dTemperature, 90);
             EXPECT_EQ(g_iUnitSystem, 0);
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dCenterY, 1.0);
         }},
        {"blocks go to their components",
         "GROUND_CONDUCTOR\n\tCOND_TYPE_SIZE COPPER 6\n\tCENTER_COORD 0.004 0.99\n\tEND_SECTION\n"
         "PHASE_CONDUCTOR\n\tCOND_TYPE_SIZE ALUMINUM 250\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.GroundConductor()->m_sSizeName, "6");
             EXPECT_DOUBLE_EQ(s.GroundConductor()->m_dCenterX, 0.004);
             EXPECT_EQ(s.PhaseConductor()->m_sTypeName, "ALUMINUM");
             EXPECT_EQ(s.PhaseConductor()->m_sSizeName, "250");
             EXPECT_EQ(s.Conduit()->m_sTypeName, "EMT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteConfig(c.text);
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        c.check(study);
    }
}

TEST_F(Configuration, BadInputLoadsAndTheNextWriteIsValid)
{
    const std::string longLine(10000, 'x');
    std::string binary = "UNIT_SYSTEM 0\n";
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    binary += "\nARC_VOLTAGE 41\n";
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const CSingleCircuitStudy&)> check;
    };
    auto untouched = [](const CSingleCircuitStudy& s) {
        EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
        EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
        EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dTemperature, 25);
    };
    const Case cases[] = {
        {"garbage", "this is not a configuration file\n%%$#@ 1 2 3\n,,,,\n\n\t\n", untouched},
        {"binary bytes", binary,
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(g_iUnitSystem, 0);
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 41);
         }},
        {"NUL bytes inside values",
         std::string("ARC_VOLTAGE 4") + '\0' + "5\nPHASE_CONDUCTOR\n\tINSUL_MATERIAL P" + '\0' + "VC\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 4);
             EXPECT_EQ(s.PhaseConductor()->m_sInsulationName, "P VC");
         }},
        {"missing END", "OP_VOLTAGE 240\nCONDUIT_LENGTH 30",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 240);
             EXPECT_DOUBLE_EQ(s.m_dConduitLength, 30);
         }},
        {"missing END_SECTION", "PHASE_CONDUCTOR\n\tTEMPERATURE 60\nGROUND_CONDUCTOR\n\tTEMPERATURE 70\n",
         [](const CSingleCircuitStudy& s) {
             // The phase block runs on to the end of the file.
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dTemperature, 70);
             EXPECT_DOUBLE_EQ(s.GroundConductor()->m_dTemperature, 25);
         }},
        {"lines of 10,000 characters",
         longLine + "\nARC_VOLTAGE " + longLine + "\nPHASE_CONDUCTOR\n\tINSUL_MATERIAL " + longLine +
             "\n\tCOND_TYPE_SIZE " + longLine + " 4/0\n\tEND_SECTION\nOP_VOLTAGE 208 " + longLine + "\n",
         [&](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 0);
             EXPECT_EQ(s.PhaseConductor()->m_sInsulationName, CString(longLine));
             EXPECT_EQ(s.PhaseConductor()->m_sSizeName, "4/0");
             EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 208);
         }},
        {"nan, inf and 1e999",
         "ARC_VOLTAGE nan\nOVCUR_DEV_RAT inf -inf\nBASE_FREQUENCY 1e999\nFEA_TRIANGULATION_TOL nan\n"
         "FEA_EXT_TRIANGULATION 1 inf 1e999\nFEA_EXC_CURRENT -1e999\nFEA_PERM_TOLERANCE nan\n"
         "CURRENT_RANGE 1e999 nan\nSINGLE_CIRCUIT_MODE 1e999\nFEA_TRIANGULATION_LAYERS 1e999 nan inf\n"
         "PHASE_CONDUCTOR\n\tTEMPERATURE nan\n\tCENTER_COORD inf 1e999\n\tTHICKNESS 1e999\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
             EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
             EXPECT_DOUBLE_EQ(s.m_dDeviceMultiplier, 5);
             EXPECT_DOUBLE_EQ(g_dBaseFrequency, 60);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dVertexTolerance, 1e-4);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dGrowthRatio, 1.4);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dUniverseRadius, 0.1);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dExcitationCurrent, 1000);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 0.1);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStart, 100);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStep, 50);
             EXPECT_EQ(s.m_iAnalysisMode, 1);  // integers read leniently: "1e999" is 1
             EXPECT_EQ(s.m_pFea->m_nConductorLayers, 1);
             EXPECT_EQ(s.m_pFea->m_nWallLayers, 3);
             EXPECT_EQ(s.m_pFea->m_nInsulationLayers, 0);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dTemperature, 25);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dCenterX, 0);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dCenterY, 1.0);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dThickness, 0.003);
         }},
        {"huge integers", "UNIT_SYSTEM 99999999999999999999\nFEA_TRIANGULATION_SLICES 4294967316 -4294967296\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(g_iUnitSystem, 1);
             EXPECT_EQ(s.m_pFea->m_nConductorSlices, 20);
             EXPECT_EQ(s.m_pFea->m_nConduitSlices, 100);
         }},
    };
    const std::vector<std::string> structure = Keywords(kDefaultFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteConfig(c.text);
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        c.check(study);

        CRecordingMessageBox box;
        study.WriteConfiguration();
        EXPECT_TRUE(box.messages.empty());
        const std::string written = ReadConfig();
        EXPECT_EQ(Keywords(written), structure);
        for (const char* bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(written.find(bad), std::string::npos) << bad;
        // Read once more, the written file gives the same file again.
        CSingleCircuitStudy again;
        ASSERT_TRUE(again.ReadConfiguration());
        again.WriteConfiguration();
        EXPECT_EQ(ReadConfig(), written);
    }
}

TEST_F(Configuration, DamageIsNamedOnceAndItsValuesNotUsed)
{
    struct Case {
        const char* name;
        std::string text;  // empty: the file is a link to /dev/zero
        std::string message;
        double phaseX, phaseY, groundX, groundY;
    };
    const std::string block = "Configuration File " + std::string(g_sInstallRoot.GetString()) +
                              "APPS\\ORVA\\SingleCircuitConfig.ORVA\r\n\r\n";
    const Case cases[] = {
        // A centre the drawing cannot show once opened the program with nothing visible.
        {"phase centre of 1e300", "PHASE_CONDUCTOR\n\tCENTER_COORD 1e300 1\n\tEND_SECTION\n",
         block + "PHASE_CONDUCTOR: centre 1e+300, 0 lies outside the drawing (more than 10 m from the conduit "
                 "centre): not used\r\n",
         0, 1.0, 0, 0.982},
        {"ground centre far below", "GROUND_CONDUCTOR\n\tCENTER_COORD 0.01 -20\n\tEND_SECTION\n",
         block + "GROUND_CONDUCTOR: centre 0.01, -21 lies outside the drawing (more than 10 m from the conduit "
                 "centre): not used\r\n",
         0, 1.0, 0, 0.982},
        {"centres at the edge of the drawing",
         "PHASE_CONDUCTOR\n\tCENTER_COORD 10 11\n\tEND_SECTION\nGROUND_CONDUCTOR\n\tCENTER_COORD -10 -9\n"
         "\tEND_SECTION\n",
         "", 10, 11, -10, -9},
        {"a link to a device without end", "",
         std::string(g_sInstallRoot.GetString()) +
             "APPS\\ORVA\\SingleCircuitConfig.ORVA is larger than 16 MB: not read",
         0, 1.0, 0, 0.982},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.text.empty()) {
            std::filesystem::create_directories(tree.path() + "/APPS/ORVA");
            std::filesystem::remove(tree.path() + "/APPS/ORVA/SingleCircuitConfig.ORVA");
            std::filesystem::create_symlink("/dev/zero", tree.path() + "/APPS/ORVA/SingleCircuitConfig.ORVA");
        } else {
            WriteConfig(c.text);
        }
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        study.ReadConfiguration();
        study.ReadConfiguration();  // as the main window opens: nothing shown again
        if (c.message.empty()) {
            EXPECT_TRUE(box.messages.empty());
        } else {
            ASSERT_EQ(box.messages.size(), 1u);
            EXPECT_EQ(box.messages[0].text, c.message.c_str());
        }
        EXPECT_DOUBLE_EQ(study.PhaseConductor()->m_dCenterX, c.phaseX);
        EXPECT_DOUBLE_EQ(study.PhaseConductor()->m_dCenterY, c.phaseY);
        EXPECT_DOUBLE_EQ(study.GroundConductor()->m_dCenterX, c.groundX);
        EXPECT_DOUBLE_EQ(study.GroundConductor()->m_dCenterY, c.groundY);
        std::filesystem::remove(tree.path() + "/APPS/ORVA/SingleCircuitConfig.ORVA");
    }
}

TEST_F(Configuration, WriteFailureIsReportedWithThePath)
{
    std::filesystem::remove_all(tree.path() + "/APPS");
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    study.WriteConfiguration();
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "Cannot Create Data File: " + study.m_sConfigPath);
}

TEST_F(Configuration, FailedWriteLeavesThePreviousFileWhole)
{
    const std::string previous = "SINGLE_CIRCUIT_MODE 3\r\nEND\r\n";
    WriteConfig(previous);
    CSingleCircuitStudy study;
    CRecordingMessageBox box;
    // A file-size limit below the file's length makes the writes fail, whoever runs the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    study.WriteConfiguration();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "Cannot Create Data File: " + study.m_sConfigPath);
    EXPECT_EQ(ReadConfig(), previous);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tree.path() + "/APPS/ORVA")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file left behind
}
