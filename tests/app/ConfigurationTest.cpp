#include "AppFixture.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/MessageBox.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Runs a step (a save, or a read that keeps a copy) with a file-size limit of 200 bytes, which makes longer
// writes fail whoever runs the test.
void WithFilesOf200BytesAtMost(const std::function<void()>& step)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    step();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

// The entries of a folder, names only, sorted.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a child process under the unprivileged user "nobody", so that the system refuses what
// permissions refuse (it refuses nothing to the superuser): the child's findings, empty when all held, or
// "skip: " and the reason when it cannot become that user.
std::string AsAnOrdinaryUser(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0) return "skip: no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "skip: no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0)
            out = "skip: this user cannot become the user nobody";
        else
            out = body();
        if (!out.empty() && ::write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child process ended abnormally)";
    return out;
}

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

// The start-up message of a configuration whose reading found damage: the findings, then where the file
// as it stands is kept.
// A saved file ends in its END line; a case about its other lines gets one (a file without it is cut short).
std::string Whole(const std::string& text)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line == "END" || line == "END\r") return text;
    return text + "END\n";
}

std::string DamageMessage(const std::vector<std::string>& findings)
{
    const std::string path = std::string(g_sInstallRoot.GetString()) + "APPS\\ORVA\\SingleCircuitConfig.ORVA";
    std::string text = "Configuration File " + path + "\r\n\r\n";
    for (const std::string& f : findings) text += f + "\r\n";
    return text + "\r\nThe file as it stands is kept as " + path + ".bak.";
}

TEST_F(Configuration, ReadingTable)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const CSingleCircuitStudy&)> check;
        std::vector<std::string> named = {};  // the findings of the one start-up message, none without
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
        {"lower-case keyword",
         "single_circuit_mode 3\n",
         mode(0),
         {"Line 1: single_circuit_mode is no keyword: line not used"}},
        // A misspelt keyword once kept the held value without a word, and the next save wrote it.
        {"misspelt keyword",
         "CONDUIT_LENTGH 77\nFEA_VAR_PERM 0\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dConduitLength, 100);
             EXPECT_EQ(s.m_pFea->m_bVariablePermeability, 0);
         },
         {"Line 1: CONDUIT_LENTGH is no keyword: line not used"}},
        // A decimal comma once read as 77 without a word: a line of more values than it takes has commas
        // that are no separators.
        {"decimal comma",
         "CONDUIT_LENGTH 77,5\nCURRENT_RANGE 200,5 50\n",
         range(100, 50),
         {"Line 1: CONDUIT_LENGTH 77,5 is not a number: 100 kept",
          "Line 2: CURRENT_RANGE start 200,5 is not a number: 100 kept"}},
        {"decimal commas past the values",
         "CURRENT_RANGE 1,5,2,5\n",
         range(100, 50),
         {"Line 1: CURRENT_RANGE has 1 of its 2 values: line not used"}},
        {"values beyond those a keyword takes",
         "OP_VOLTAGE 208 240\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 208); },
         {"Line 1: OP_VOLTAGE has 2 values where it takes 1: the others are not used"}},
        {"last occurrence wins", "SINGLE_CIRCUIT_MODE 3\nSINGLE_CIRCUIT_MODE 4\n", mode(4)},
        {"END stops reading", "END\nSINGLE_CIRCUIT_MODE 3\n", mode(0)},
        {"commas separate fields", "CURRENT_RANGE 200,25\n", range(200, 25)},
        {"short line keeps both values",
         "OVCUR_DEV_RAT 150 7\nCURRENT_RANGE 200\n",
         range(100, 50),
         {"Line 2: CURRENT_RANGE has 1 of its 2 values: line not used"}},
        {"short speech line",
         "CURRENT_RANGE 1 2\nSPEECH_SYNTH 0\n",
         speech(1, 1),
         {"Line 2: SPEECH_SYNTH has 1 of its 2 values: line not used"}},
        {"mode 6 and 0 accepted", "SINGLE_CIRCUIT_MODE 6\n", mode(6)},
        {"mode 7 refused",
         "SINGLE_CIRCUIT_MODE 7\n",
         mode(0),
         {"Line 1: SINGLE_CIRCUIT_MODE 7 lies outside its range (0 to 6): 0 kept"}},
        {"mode -1 refused",
         "SINGLE_CIRCUIT_MODE 3\nSINGLE_CIRCUIT_MODE -1\n",
         mode(3),
         {"Line 2: SINGLE_CIRCUIT_MODE -1 lies outside its range (0 to 6): 3 kept"}},
        {"unit system 0 accepted", "UNIT_SYSTEM 0\n", [](const CSingleCircuitStudy&) { EXPECT_EQ(g_iUnitSystem, 0); }},
        {"unit system 2 and -1 refused",
         "UNIT_SYSTEM 2\nUNIT_SYSTEM -1\n",
         [](const CSingleCircuitStudy&) { EXPECT_EQ(g_iUnitSystem, 1); },
         {"Line 1: UNIT_SYSTEM 2 lies outside its range (0 to 1): 1 kept",
          "Line 2: UNIT_SYSTEM -1 lies outside its range (0 to 1): 1 kept"}},
        {"frequency 50 accepted", "BASE_FREQUENCY 50\n", frequency(50)},
        {"frequency 0 and below refused",
         "BASE_FREQUENCY 0\nBASE_FREQUENCY -50\n",
         frequency(60),
         {"Line 1: BASE_FREQUENCY 0 lies outside its range (0.0001 to 1000000): 60 kept",
          "Line 2: BASE_FREQUENCY -50 lies outside its range (0.0001 to 1000000): 60 kept"}},
        {"frequency 0.0001 accepted", "BASE_FREQUENCY 0.0001\n", frequency(0.0001)},
        {"frequency below 0.0001 refused",
         "BASE_FREQUENCY 0.00004\n",
         frequency(60),
         {"Line 1: BASE_FREQUENCY 0.00004 lies outside its range (0.0001 to 1000000): 60 kept"}},
        {"speech 2 0 accepted", "SPEECH_SYNTH 2 0\n", speech(2, 0)},
        {"speech 0 2 accepted", "SPEECH_SYNTH 0 2\n", speech(0, 2)},
        {"speech 3 and rate 7 refused",
         "SPEECH_SYNTH 3 7\n",
         speech(1, 1),
         {"Line 1: SPEECH_SYNTH voice 3 lies outside its range (0 to 2): 1 kept",
          "Line 1: SPEECH_SYNTH rate 7 lies outside its range (0 to 2): 1 kept"}},
        {"speech voice refused, rate taken",
         "SPEECH_SYNTH -1 2\n",
         speech(1, 2),
         {"Line 1: SPEECH_SYNTH voice -1 lies outside its range (0 to 2): 1 kept"}},
        {"layers 1 1 0 accepted", "FEA_TRIANGULATION_LAYERS 1 1 0\n", layers(1, 1, 0)},
        {"conductor layers 0 refused",
         "FEA_TRIANGULATION_LAYERS 0 5 3\n",
         layers(4, 5, 3),
         {"Line 1: FEA_TRIANGULATION_LAYERS conductor layers 0 lies outside its range (1 to 16): 4 kept"}},
        {"wall layers 0 refused",
         "FEA_TRIANGULATION_LAYERS 5 0 3\n",
         layers(5, 3, 3),
         {"Line 1: FEA_TRIANGULATION_LAYERS wall layers 0 lies outside its range (1 to 50): 3 kept"}},
        {"16 radial widths accepted", "FEA_TRIANGULATION_LAYERS 12 50 4\n", layers(12, 50, 4)},
        {"17 radial widths refused",
         "FEA_TRIANGULATION_LAYERS 13 51 4\n",
         layers(4, 3, 2),
         {"Line 1: FEA_TRIANGULATION_LAYERS wall layers 51 lies outside its range (1 to 50): 3 kept",
          "Line 1: FEA_TRIANGULATION_LAYERS insulation layers 4 with 13 conductor layers passes 16 radial widths: 4 "
          "and 2 kept"}},
        {"negative insulation layers",
         "FEA_TRIANGULATION_LAYERS 4 3 -1\n",
         layers(4, 3, 2),
         {"Line 1: FEA_TRIANGULATION_LAYERS insulation layers -1 lies outside its range (0 to 16): 2 kept"}},
        {"slices 3 accepted", "FEA_TRIANGULATION_SLICES 3 3\n", slices(3, 3)},
        {"slices 2 and 0 refused",
         "FEA_TRIANGULATION_SLICES 2 0\n",
         slices(20, 100),
         {"Line 1: FEA_TRIANGULATION_SLICES conductor slices 2 lies outside its range (3 to 1000): 20 kept",
          "Line 1: FEA_TRIANGULATION_SLICES conduit slices 0 lies outside its range (3 to 2000): 100 kept"}},
        {"slices at their upper bounds", "FEA_TRIANGULATION_SLICES 1000 2000\n", slices(1000, 2000)},
        {"slices past their upper bounds and past an int",
         "FEA_TRIANGULATION_SLICES 1001 4294967316\n",
         slices(20, 100),
         {"Line 1: FEA_TRIANGULATION_SLICES conductor slices 1001 lies outside its range (3 to 1000): 20 kept",
          "Line 1: FEA_TRIANGULATION_SLICES conduit slices 4294967316 lies outside its range (3 to 2000): 100 "
          "kept"}},
        {"slices that are no whole number",
         "FEA_TRIANGULATION_SLICES 20.5 1e2\n",
         slices(20, 100),
         {"Line 1: FEA_TRIANGULATION_SLICES conductor slices 20.5 is not a whole number: 20 kept"}},
        {"tolerance 1e-6 accepted", "FEA_TRIANGULATION_TOL 0.000001\n", tolerance(1e-6)},
        {"tolerance 0 refused",
         "FEA_TRIANGULATION_TOL 0.000000\n",
         tolerance(1e-4),
         {"Line 1: FEA_TRIANGULATION_TOL 0.000000 lies outside its range (1e-06 to 0.001): 0.0001 kept"}},
        {"tolerance 9e-7 refused",
         "FEA_TRIANGULATION_TOL 9e-7\n",
         tolerance(1e-4),
         {"Line 1: FEA_TRIANGULATION_TOL 9e-7 lies outside its range (1e-06 to 0.001): 0.0001 kept"}},
        {"tolerance 1 mm accepted", "FEA_TRIANGULATION_TOL 0.001\n", tolerance(1e-3)},
        {"tolerance above 1 mm and below 0 refused",
         "FEA_TRIANGULATION_TOL 0.0011\nFEA_TRIANGULATION_TOL -0.0001\n",
         tolerance(1e-4),
         {"Line 1: FEA_TRIANGULATION_TOL 0.0011 lies outside its range (1e-06 to 0.001): 0.0001 kept",
          "Line 2: FEA_TRIANGULATION_TOL -0.0001 lies outside its range (1e-06 to 0.001): 0.0001 kept"}},
        {"exterior at its lower bounds", "FEA_EXT_TRIANGULATION 0 1 0.001\n", exterior(0, 1, 0.001)},
        {"exterior at its upper bounds", "FEA_EXT_TRIANGULATION 2 10 10\n", exterior(2, 10, 10)},
        {"exterior below its bounds",
         "FEA_EXT_TRIANGULATION -1 0.99 0.0009\n",
         exterior(1, 1.4, 0.1),
         {"Line 1: FEA_EXT_TRIANGULATION growth mode -1 lies outside its range (0 to 2): 1 kept",
          "Line 1: FEA_EXT_TRIANGULATION growth ratio 0.99 lies outside its range (1 to 10): 1.4 kept",
          "Line 1: FEA_EXT_TRIANGULATION universe radius 0.0009 lies outside its range (0.001 to 10): 0.1 kept"}},
        {"flags of 2 refused",
         "FEA_SPARSITY_OPTIONS 2 2\nFEA_EARTH_PATH 2\nFEA_VAR_PERM -1\nFEA_INTERPOLATION 2 0\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_bSparsityOrdering, 1);
             EXPECT_EQ(s.m_pFea->m_bSparsityPivoting, 0);
             EXPECT_EQ(s.m_pFea->m_bEarthPath, 1);
             EXPECT_EQ(s.m_pFea->m_bVariablePermeability, 1);
             EXPECT_EQ(s.m_pFea->m_bInterpolation, 1);
             EXPECT_EQ(s.m_pFea->m_bPermeabilityWeighting, 0);
         },
         {"Line 1: FEA_SPARSITY_OPTIONS ordering 2 lies outside its range (0 to 1): 1 kept",
          "Line 1: FEA_SPARSITY_OPTIONS pivoting 2 lies outside its range (0 to 1): 0 kept",
          "Line 2: FEA_EARTH_PATH 2 lies outside its range (0 to 1): 1 kept",
          "Line 3: FEA_VAR_PERM -1 lies outside its range (0 to 1): 1 kept",
          "Line 4: FEA_INTERPOLATION interpolation 2 lies outside its range (0 to 1): 1 kept"}},
        // Text that is no number once read as 0: the steel became linear and the answer changed.
        {"a flag that is no number",
         "FEA_VAR_PERM x\n",
         [](const CSingleCircuitStudy& s) { EXPECT_EQ(s.m_pFea->m_bVariablePermeability, 1); },
         {"Line 1: FEA_VAR_PERM x is not a number: 1 kept"}},
        {"values no input can take",
         "CONDUIT_LENGTH -5\nARC_VOLTAGE 1e308\nOP_VOLTAGE 0\nOVCUR_DEV_RAT 0 2e6\nCURRENT_RANGE -1 0\n"
         "FEA_EXC_CURRENT 1e15\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dConduitLength, 100);
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
             EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 120);
             EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
             EXPECT_DOUBLE_EQ(s.m_dDeviceMultiplier, 5);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStart, 100);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStep, 50);
             EXPECT_DOUBLE_EQ(s.m_pFea->m_dExcitationCurrent, 1000);
         },
         {"Line 1: CONDUIT_LENGTH -5 lies outside its range (above 0, up to 1000000): 100 kept",
          "Line 2: ARC_VOLTAGE 1e308 lies outside its range (0 to 1000000): 40 kept",
          "Line 3: OP_VOLTAGE 0 lies outside its range (above 0, up to 1000000): 120 kept",
          "Line 4: OVCUR_DEV_RAT rating 0 lies outside its range (above 0, below 1e+15): 150 kept",
          "Line 4: OVCUR_DEV_RAT multiplier 2e6 lies outside its range (-1000000 to 1000000): 5 kept",
          "Line 5: CURRENT_RANGE start -1 lies outside its range (from 0, below 1e+15): 100 kept",
          "Line 5: CURRENT_RANGE step 0 lies outside its range (above 0, below 1e+15): 50 kept",
          "Line 6: FEA_EXC_CURRENT 1e15 lies outside its range (above 0, below 1e+15): 1000 kept"}},
        // At the ends of the ranges of typed input: the file takes what a run takes and names what it refuses.
        {"values a run refuses",
         "CONDUIT_LENGTH 0\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_dConduitLength, 100); },
         {"Line 1: CONDUIT_LENGTH 0 lies outside its range (above 0, up to 1000000): 100 kept"}},
        // A multiplier below 1 acts as 1 (the fault current is the rating) and is kept as stored.
        {"a multiplier below 1",
         "OVCUR_DEV_RAT 150 0.5\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
             EXPECT_DOUBLE_EQ(s.m_dDeviceMultiplier, 0.5);
         },
         {}},
        {"values a run takes",
         "CONDUIT_LENGTH 1e-3\nARC_VOLTAGE 0\nOP_VOLTAGE 1e6\nOVCUR_DEV_RAT 1e-3 1\nCURRENT_RANGE 0 1e-3\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dConduitLength, 1e-3);
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 0);
             EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 1e6);
             EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 1e-3);
             EXPECT_DOUBLE_EQ(s.m_dDeviceMultiplier, 1);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStart, 0);
             EXPECT_DOUBLE_EQ(s.m_dCurrentStep, 1e-3);
         }},
        {"current-density models",
         "FEA_CURRENT_DENSITY 0\nFEA_CURRENT_DENSITY 3\n",
         [](const CSingleCircuitStudy& s) { EXPECT_EQ(s.m_pFea->m_iCurrentDensity, 0); },
         {"Line 2: FEA_CURRENT_DENSITY 3 lies outside its range (0 to 2): 0 kept"}},
        {"plot quantity of the electric problem refused",
         "FEA_PLOT_OPTIONS 3 3 2 2\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_iDisplayQuantity, 2);
             EXPECT_EQ(s.m_pFea->m_iLinePlotComponent, 0);
             EXPECT_EQ(s.m_pFea->m_iPathType, 0);
             EXPECT_EQ(s.m_pFea->m_bKeepPlotRange, 0);
         },
         {"Line 1: FEA_PLOT_OPTIONS quantity 3 is no quantity of the magnetic field: 2 kept",
          "Line 1: FEA_PLOT_OPTIONS component 3 lies outside its range (0 to 2): 0 kept",
          "Line 1: FEA_PLOT_OPTIONS path type 2 lies outside its range (0 to 1): 0 kept",
          "Line 1: FEA_PLOT_OPTIONS keep range 2 lies outside its range (0 to 1): 0 kept"}},
        {"plot options accepted", "FEA_PLOT_OPTIONS 6 2 1 1\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.m_pFea->m_iDisplayQuantity, 6);
             EXPECT_EQ(s.m_pFea->m_iLinePlotComponent, 2);
             EXPECT_EQ(s.m_pFea->m_iPathType, 1);
             EXPECT_EQ(s.m_pFea->m_bKeepPlotRange, 1);
         }},
        {"permeability tolerance must be positive",
         "FEA_PERM_TOLERANCE 0\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 0.1); },
         {"Line 1: FEA_PERM_TOLERANCE 0 lies outside its range (1e-06 to 100): 0.1 kept"}},
        {"permeability tolerance 1e-6 accepted", "FEA_PERM_TOLERANCE 0.000001\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.m_pFea->m_dPermTolerance, 1e-6); }},
        {"conduit stays at the origin", "CONDUIT\n\tCENTER_COORD 0.05 2.0\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dCenterX, 0);
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dCenterY, 1.0);
         }},
        {"a kind in the file changes nothing",
         "PHASE_CONDUCTOR\n\tELEMENT_TYPE 2\n\tEND_SECTION\nCONDUIT\n\tELEMENT_TYPE 1\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_EQ(s.PhaseConductor()->m_iElementType, 1);
             EXPECT_EQ(s.Conduit()->m_iElementType, 2);
         }},
        // A file cut inside a block once read without a word, and no copy of it was kept.
        {"file cut inside a block",
         "UNIT_SYSTEM 0\nPHASE_CONDUCTOR\n\tELEMENT_TYPE 1\n\tCOND_TYPE_SIZE COPPER 4/0\n",
         [](const CSingleCircuitStudy& s) { EXPECT_EQ(s.PhaseConductor()->m_sSizeName, "4/0"); },
         {"Line 4: the file ends inside the PHASE_CONDUCTOR block of line 2: it is cut short"}},
        {"misspelt keyword in a block",
         "GROUND_CONDUCTOR\n\tTEMPERATUR 90\n\tEND_SECTION\n",
         [](const CSingleCircuitStudy& s) { EXPECT_DOUBLE_EQ(s.GroundConductor()->m_dTemperature, 25); },
         {"Line 2: TEMPERATUR is no keyword: line not used"}},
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
        // The lines of a block count on from the file's: its damage is named where it stands.
        {"block values named with their lines",
         "UNIT_SYSTEM 0\nPHASE_CONDUCTOR\n\tTEMPERATURE 1e9\n\tTHICKNESS -0.001\n\tCENTER_COORD 0.01 abc\n"
         "\tCOND_TYPE_SIZE COPPER\n\tEND_SECTION\nCONDUIT\n\tTEMPERATURE -300\nEND\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dTemperature, 25);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dThickness, 0.003);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dCenterX, 0.01);
             EXPECT_DOUBLE_EQ(s.PhaseConductor()->m_dCenterY, 1.0);
             EXPECT_EQ(s.PhaseConductor()->m_sSizeName, "2/0");
             EXPECT_DOUBLE_EQ(s.Conduit()->m_dTemperature, 25);
         },
         {"Line 3: TEMPERATURE 1e9 lies outside its range (-273.15 to 1000): 25 kept",
          "Line 4: THICKNESS -0.001 lies outside its range (0 to 1): 0.003 kept",
          "Line 5: CENTER_COORD y abc is not a number: 1 kept",
          "Line 6: COND_TYPE_SIZE has 1 of its 2 values: line not used",
          "Line 9: TEMPERATURE -300 lies outside its range (-273.15 to 1000): 25 kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool cut = std::any_of(c.named.begin(), c.named.end(),
                                     [](const std::string& f) { return f.find("cut short") != std::string::npos; });
        WriteConfig(cut ? c.text : Whole(c.text));
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        c.check(study);
        study.ReadConfiguration();  // as the main window opens: nothing shown again
        if (c.named.empty()) {
            EXPECT_TRUE(box.messages.empty()) << box.messages[0].text.str();
        } else {
            ASSERT_EQ(box.messages.size(), 1u);
            EXPECT_EQ(box.messages[0].text.str(), DamageMessage(c.named));
        }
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
        // A NUL once split "45" into the value 4.
        {"NUL bytes inside values",
         std::string("ARC_VOLTAGE 4") + '\0' + "5\nPHASE_CONDUCTOR\n\tINSUL_MATERIAL P" + '\0' + "VC\n",
         [](const CSingleCircuitStudy& s) {
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
             EXPECT_EQ(s.PhaseConductor()->m_sInsulationName, "PVC");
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
             EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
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
             EXPECT_EQ(s.m_iAnalysisMode, 0);
             EXPECT_EQ(s.m_pFea->m_nConductorLayers, 4);
             EXPECT_EQ(s.m_pFea->m_nWallLayers, 3);
             EXPECT_EQ(s.m_pFea->m_nInsulationLayers, 2);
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
        std::filesystem::remove(tree.path() + "/" + kConfig + ".bak");
        CSingleCircuitStudy study;
        {
            CRecordingMessageBox reading;
            ASSERT_TRUE(study.ReadConfiguration());
            c.check(study);
            // Damage is named in one message, and the file as it was is kept when the settings are saved.
            ASSERT_LE(reading.messages.size(), 1u);
            study.WriteConfiguration();
            EXPECT_EQ(tree.read(std::string(kConfig) + ".bak"), reading.messages.empty() ? "" : c.text);
        }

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
    const Case cases[] = {
        // A centre the drawing cannot show once opened the program with nothing visible.
        {"phase centre of 1e300", "PHASE_CONDUCTOR\n\tCENTER_COORD 1e300 1\n\tEND_SECTION\n",
         DamageMessage({"PHASE_CONDUCTOR: centre 1e+300, 0 lies outside the drawing (more than 10 m from the conduit "
                        "centre): not used"}),
         0, 1.0, 0, 0.982},
        {"ground centre far below", "GROUND_CONDUCTOR\n\tCENTER_COORD 0.01 -20\n\tEND_SECTION\n",
         DamageMessage({"GROUND_CONDUCTOR: centre 0.01, -21 lies outside the drawing (more than 10 m from the "
                        "conduit centre): not used"}),
         0, 1.0, 0, 0.982},
        {"centres at the edge of the drawing",
         "PHASE_CONDUCTOR\n\tCENTER_COORD 10 11\n\tEND_SECTION\nGROUND_CONDUCTOR\n\tCENTER_COORD -10 -9\n"
         "\tEND_SECTION\n",
         "", 10, 11, -10, -9},
        // A device is no file: refused before it is read, as is a pipe, which once held the start-up.
        {"a link to a device without end", "",
         std::string(g_sInstallRoot.GetString()) +
             "APPS\\ORVA\\SingleCircuitConfig.ORVA is not a regular file (a device): the settings start from "
             "their defaults\r\n\r\nThe file is left as it is: the settings will not be saved over it.",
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
            WriteConfig(Whole(c.text));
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

// A file written on another system reads the same: its lines may end in CR alone (read as one line, it
// once kept every default, and the next save wrote them over the user's values), and it may start with
// a byte-order mark.
TEST_F(Configuration, LinesEndingInCrAloneAndAByteOrderMarkReadTheSame)
{
    const std::string lines[] = {"UNIT_SYSTEM 0",    "CONDUIT_LENGTH 77", "SINGLE_CIRCUIT_MODE 4", "PHASE_CONDUCTOR",
                                 "\tTEMPERATURE 90", "\tEND_SECTION",     "ARC_VOLTAGE 50",        "END"};
    auto join = [&](const std::string& head, const std::string& end) {
        std::string text = head;
        for (const std::string& l : lines) text += l + end;
        return text;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"CR alone", join("", "\r")},
        {"mark and CR LF", join("\xEF\xBB\xBF", "\r\n")},
        {"mark and CR alone", join("\xEF\xBB\xBF", "\r")},
        {"mark and LF", join("\xEF\xBB\xBF", "\n")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        SetUp();
        WriteConfig(text);
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        EXPECT_TRUE(box.messages.empty());
        EXPECT_EQ(g_iUnitSystem, 0);
        EXPECT_DOUBLE_EQ(study.m_dConduitLength, 77);
        EXPECT_EQ(study.m_iAnalysisMode, 4);
        EXPECT_DOUBLE_EQ(study.PhaseConductor()->m_dTemperature, 90);
        EXPECT_DOUBLE_EQ(study.m_dArcVoltage, 50);
        study.WriteConfiguration();
        EXPECT_NE(ReadConfig().find("\r\nCONDUIT_LENGTH 77.000\r\n"), std::string::npos);
    }
}

// A configuration whose reading found damage is kept as it was read, beside it, at once: what the user
// saved is never lost to the defaults, whatever saves after the reading.
TEST_F(Configuration, DamagedFileIsKeptAsItWasRead)
{
    const std::string damaged = "CONDUIT_LENGTH 77\r\nFEA_VAR_PERM x\r\nARC_VOLTAGE 45\r\nEND\r\n";
    const std::string bak = std::string(kConfig) + ".bak";
    WriteConfig(damaged);
    tree.write(bak, "an older copy");
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    EXPECT_EQ(tree.read(bak), damaged);
    tree.write(bak, "changed since");
    study.ReadConfiguration();  // as the main window opens: shown and kept once
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text.str(), DamageMessage({"Line 2: FEA_VAR_PERM x is not a number: 1 kept"}));
    EXPECT_EQ(tree.read(bak), "changed since");
    tree.write(bak, damaged);
    study.m_dConduitLength = 80;
    study.WriteConfiguration();
    EXPECT_EQ(tree.read(bak), damaged);
    EXPECT_NE(ReadConfig().find("\r\nCONDUIT_LENGTH 80.000\r\n"), std::string::npos);
    // A second save of the same run (a report closing) leaves the copy as it is.
    study.WriteConfiguration();
    EXPECT_EQ(tree.read(bak), damaged);
    EXPECT_TRUE(box.messages.size() == 1u);
    // A clean file makes no copy.
    std::filesystem::remove(tree.path() + "/" + bak);
    CSingleCircuitStudy next;
    ASSERT_TRUE(next.ReadConfiguration());
    next.WriteConfiguration();
    EXPECT_FALSE(std::filesystem::exists(tree.path() + "/" + bak));
    EXPECT_EQ(box.messages.size(), 1u);
}

// Two instances of the program start on one damaged configuration, both say they keep it, and both save at
// their Exit, in either order. The copy once taken at the save was the first instance's save, and no file
// held what the user had. The copy is now what the reading read; a file that cannot be read at all (the
// settings in UTF-16) is kept the same way.
TEST_F(Configuration, TwoInstancesKeepTheFileTheirMessageNamed)
{
    std::string damaged = kDefaultFile;
    damaged.replace(damaged.find("CONDUIT_LENGTH 100.000"), 22, "CONDUIT_LENGTH 77.000");
    damaged.replace(damaged.find("FEA_VAR_PERM 1"), 14, "FEA_VAR_PERM x");
    std::string utf16 = "\xFF\xFE";
    for (char c : damaged) utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* name;
        std::string text;
        bool secondReadsAfterFirstSaves;
    };
    const Case cases[] = {
        {"damaged, both read before either saves", damaged, false},
        {"damaged, the second starts after the first saved", damaged, true},
        {"UTF-16, both read before either saves", utf16, false},
    };
    const std::string bak = std::string(kConfig) + ".bak";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteConfig(c.text);
        std::filesystem::remove(tree.path() + "/" + bak);
        CRecordingMessageBox box;
        CSingleCircuitStudy first, second;
        first.ReadConfiguration();
        if (!c.secondReadsAfterFirstSaves) second.ReadConfiguration();
        first.m_dArcVoltage = 41;
        first.WriteConfiguration();
        if (c.secondReadsAfterFirstSaves) second.ReadConfiguration();
        second.m_dArcVoltage = 42;
        second.WriteConfiguration();
        EXPECT_EQ(tree.read(bak), c.text) << "the copy is the file the start-up message named";
        EXPECT_NE(ReadConfig().find("\r\nARC_VOLTAGE 42.000\r\n"), std::string::npos);
        // Each start that found the damage said where the file is kept; no save was refused.
        const size_t named = c.secondReadsAfterFirstSaves ? 1u : 2u;
        ASSERT_EQ(box.messages.size(), named);
        for (const auto& m : box.messages)
            EXPECT_NE(m.text.Find("The file as it stands is kept as " + first.ConfigCopyPath() + "."), -1);
    }
}

TEST_F(Configuration, WithoutItsCopyTheDamagedFileIsNotReplaced)
{
    const std::string damaged = "CONDUIT_LENGTH 77\r\nFEA_VAR_PERM x\r\nEND\r\n";
    WriteConfig(damaged);
    // The copy's place is taken by a folder: no copy can be written there.
    std::filesystem::create_directories(tree.path() + "/" + kConfig + ".bak/inside");
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    study.WriteConfiguration();
    study.WriteConfiguration();  // a report closing: the refusal is not shown again
    ASSERT_EQ(box.messages.size(), 2u);
    const CString path = study.m_sConfigPath;
    EXPECT_NE(box.messages[0].text.Find("\r\nThe file could not be kept: " + path +
                                        ".bak: Is a directory\r\nThe settings will not be saved over it."),
              -1)
        << box.messages[0].text.str();
    EXPECT_EQ(box.messages[1].text, "The settings were not saved: " + path + " could not be kept as " + path +
                                        ".bak\r\n\r\n" + path + ".bak: Is a directory");
    EXPECT_EQ(ReadConfig(), damaged);

    // A copy whose writes fail (a file-size limit below its length): the file stays, no part copy is left.
    std::filesystem::remove_all(tree.path() + "/" + kConfig + ".bak");
    const std::string longer = damaged + "! " + std::string(300, 'x') + "\r\n";
    WriteConfig(longer);
    box.messages.clear();
    CSingleCircuitStudy next;
    ASSERT_NO_FATAL_FAILURE(WithFilesOf200BytesAtMost([&] { ASSERT_TRUE(next.ReadConfiguration()); }));
    next.WriteConfiguration();
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[1].text, "The settings were not saved: " + path + " could not be kept as " + path +
                                        ".bak\r\n\r\n" + path + ".bak: File too large");
    EXPECT_EQ(ReadConfig(), longer);
    EXPECT_EQ(Entries(tree.path() + "/APPS/ORVA"), std::vector<std::string>{"SingleCircuitConfig.ORVA"})
        << "no copy in part, no temporary file left behind";
}

// What stands in the file's place but is no regular file is named and read as no file: the start goes on
// with the defaults (a named pipe once held it in the open for ever). It is left as it is: a save once put a
// file of defaults in its place.
TEST_F(Configuration, WhatIsNoRegularFileIsNamedAndLeftAsItIs)
{
    const std::string place = tree.path() + "/" + kConfig;
    struct Case {
        const char* name;
        const char* what;  // the message's own words for it
        std::function<void()> make;
    };
    const Case cases[] = {
        {"named pipe", " is not a regular file (a named pipe)", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0644), 0); }},
        {"socket", " is not a regular file (a socket)",
         [&] {
             const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(sock, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(place.size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, place.c_str());
             ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(sock);
         }},
        {"link to a device", " is not a regular file (a device)",
         [&] { std::filesystem::create_symlink("/dev/zero", place); }},
        {"link loop", ": Too many levels of symbolic links", [&] { std::filesystem::create_symlink(place, place); }},
        {"folder", " is not a regular file (a folder)", [&] { std::filesystem::create_directory(place); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::filesystem::remove_all(place);
        ASSERT_NO_FATAL_FAILURE(c.make());
        const auto before = std::filesystem::symlink_status(place).type();
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        alarm(20);
        EXPECT_FALSE(study.ReadConfiguration());
        EXPECT_FALSE(study.ReadConfiguration());
        alarm(0);
        EXPECT_DOUBLE_EQ(study.m_dConduitLength, 100);
        study.WriteConfiguration();
        study.WriteConfiguration();  // a report closing
        ASSERT_EQ(box.messages.size(), 2u);
        EXPECT_EQ(box.messages[0].text, study.m_sConfigPath + c.what +
                                            ": the settings start from their defaults\r\n\r\nThe file is left as it "
                                            "is: the settings will not be saved over it.");
        EXPECT_EQ(box.messages[1].text,
                  "The settings were not saved: " + study.m_sConfigPath + " could not be read and is left as it is");
        EXPECT_EQ(std::filesystem::symlink_status(place).type(), before);
        EXPECT_EQ(Entries(tree.path() + "/APPS/ORVA"), std::vector<std::string>{"SingleCircuitConfig.ORVA"});
        std::filesystem::remove_all(place);
    }
}

// A configuration the user made read-only is never replaced (the save's rename would be let through by the
// folder's permission, and the superuser's by any): the save says so once. As an ordinary user, a file
// the user may not write and a link into a folder the user cannot enter are left alone too.
TEST_F(Configuration, ReadOnlyFileIsLeftAsItIs)
{
    const std::string place = tree.path() + "/" + kConfig;
    const std::string saved = "CONDUIT_LENGTH 77.000\r\nEND\r\n";
    WriteConfig(saved);
    std::filesystem::permissions(place, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    {
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        EXPECT_DOUBLE_EQ(study.m_dConduitLength, 77);
        study.m_dConduitLength = 80;
        study.WriteConfiguration();
        study.WriteConfiguration();
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text,
                  "The settings were not saved: " + study.m_sConfigPath + " is read-only and is left as it is");
        EXPECT_EQ(ReadConfig(), saved);
        struct stat st;
        ASSERT_EQ(::stat(place.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
    }

    // An ordinary user: a file of another user, readable but not writable, in a folder the user may write;
    // and a link into a folder the user cannot enter.
    std::filesystem::permissions(place, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    const std::string hidden = tree.path() + "/hidden";
    tree.write("hidden/SingleCircuitConfig.ORVA", saved);
    std::filesystem::permissions(hidden, std::filesystem::perms::owner_all);
    ASSERT_EQ(::chown(tree.path().c_str(), 65534, 65534), 0);
    for (const char* folder : {"/APPS", "/APPS/ORVA"})
        ASSERT_EQ(::chown((tree.path() + folder).c_str(), 65534, 65534), 0);
    const std::string found = AsAnOrdinaryUser([&] {
        std::string wrong;
        auto expect = [&wrong](bool held, const std::string& what) {
            if (!held) wrong += what + "; ";
        };
        CRecordingMessageBox box;
        {
            CSingleCircuitStudy study;
            study.ReadConfiguration();
            study.WriteConfiguration();
            expect(box.messages.size() == 1 &&
                       box.messages[0].text ==
                           "The settings were not saved: " + study.m_sConfigPath + " is read-only and is left as it is",
                   "a file of another user was not refused once");
        }
        box.Clear();
        std::filesystem::remove(place);
        std::filesystem::create_symlink(hidden + "/SingleCircuitConfig.ORVA", place);
        {
            CSingleCircuitStudy study;
            study.ReadConfiguration();
            study.WriteConfiguration();
            expect(box.messages.size() == 2 &&
                       box.messages[0].text.Find(": Permission denied: the settings start "
                                                 "from their defaults") >= 0 &&
                       box.messages[1].text.Find(" could not be read and is left as it is") >= 0,
                   "a link into a folder the user cannot enter was not left alone");
            expect(std::filesystem::is_symlink(place), "the link was replaced");
        }
        return wrong;
    });
    if (found.rfind("skip: ", 0) == 0) GTEST_SKIP() << found.substr(6);
    EXPECT_EQ(found, "");
    EXPECT_EQ(tree.read("hidden/SingleCircuitConfig.ORVA"), saved);
}

// A configuration kept as a symbolic link (to a file elsewhere, relatively or not, through a second link, or
// to a file not yet there) is saved through the link: the link stays, and the file it leads to gets the
// settings, written the safe way beside it. It was once cut loose: the link became a file of its own.
TEST_F(Configuration, SymbolicLinkIsSavedThroughTheLink)
{
    const std::string place = tree.path() + "/" + kConfig;
    const std::string elsewhere = tree.path() + "/elsewhere";
    struct Case {
        const char* name;
        std::string link;    // what the configuration's link says
        std::string second;  // a second link it leads through, and what that one says; empty for none
        std::string target;  // the file that gets the settings
        bool targetThere;
    };
    const Case cases[] = {
        {"absolute", elsewhere + "/cfg.txt", "", elsewhere + "/cfg.txt", true},
        {"relative", "../../elsewhere/cfg.txt", "", elsewhere + "/cfg.txt", true},
        {"through a second link", elsewhere + "/link", "cfg.txt", elsewhere + "/cfg.txt", true},
        {"to a file not yet there", elsewhere + "/new.txt", "", elsewhere + "/new.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere);
        if (c.targetThere) tree.write("elsewhere/cfg.txt", "CONDUIT_LENGTH 77.000\r\nEND\r\n");
        if (!c.second.empty()) std::filesystem::create_symlink(c.second, elsewhere + "/link");
        std::filesystem::remove(place);
        std::filesystem::create_symlink(c.link, place);
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        EXPECT_EQ(study.ReadConfiguration(), c.targetThere);
        EXPECT_DOUBLE_EQ(study.m_dConduitLength, c.targetThere ? 77 : 100);
        study.m_dConduitLength = 80;
        study.WriteConfiguration();
        EXPECT_TRUE(box.messages.empty()) << box.messages[0].text.str();
        EXPECT_EQ(std::filesystem::read_symlink(place), c.link);
        std::ifstream in(c.target, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(written.find("\r\nCONDUIT_LENGTH 80.000\r\n"), std::string::npos);
        EXPECT_EQ(Entries(tree.path() + "/APPS/ORVA"), std::vector<std::string>{"SingleCircuitConfig.ORVA"});
        EXPECT_EQ(Entries(elsewhere).size(), c.second.empty() ? 1u : 2u) << "no temporary file left behind";
    }
}

// A file too large to read (2 GiB) is kept by a rename at the save, not copied: the copy once took 7 to 25
// seconds. A second instance that refused it too then finds another file in its place and leaves the kept
// one alone.
TEST_F(Configuration, FileTooLargeToReadIsKeptByARename)
{
    const std::string place = tree.path() + "/" + kConfig;
    const std::string bak = place + ".bak";
    {
        std::ofstream make(place);
    }
    ASSERT_EQ(::truncate(place.c_str(), 2LL << 30), 0);
    struct stat big;
    ASSERT_EQ(::stat(place.c_str(), &big), 0);
    CRecordingMessageBox box;
    CSingleCircuitStudy first, second;
    EXPECT_FALSE(first.ReadConfiguration());
    EXPECT_FALSE(second.ReadConfiguration());
    ASSERT_EQ(box.messages.size(), 2u);
    for (const auto& m : box.messages)
        EXPECT_EQ(m.text, first.m_sConfigPath + " is larger than 16 MB: not read\r\n\r\nThe file is kept as " +
                              first.ConfigCopyPath() + " when the settings are next saved.");
    const auto start = std::chrono::steady_clock::now();
    first.WriteConfiguration();
    second.m_dArcVoltage = 42;
    second.WriteConfiguration();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0) << "nothing of 2 GiB is copied";
    EXPECT_EQ(box.messages.size(), 2u);
    struct stat kept;
    ASSERT_EQ(::stat(bak.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, big.st_ino);
    EXPECT_EQ(kept.st_size, big.st_size);
    EXPECT_NE(ReadConfig().find("\r\nARC_VOLTAGE 42.000\r\n"), std::string::npos);
}

// A file too large to read that is a link, or read-only, keeps the rules of a smaller one: the link stays a
// link and the file it leads to is kept by the rename, the settings saved through the link; a read-only
// file is left as it is. The link once became the copy and a new file took its name; the read-only file
// was renamed aside.
TEST_F(Configuration, FileTooLargeToReadKeepsTheLinkAndReadOnlyRules)
{
    const std::string place = tree.path() + "/" + kConfig;
    const std::string big = tree.path() + "/elsewhere/big.cfg";
    tree.write("elsewhere/big.cfg", "");
    ASSERT_EQ(::truncate(big.c_str(), 17 << 20), 0);
    struct stat before;
    ASSERT_EQ(::stat(big.c_str(), &before), 0);
    {
        std::filesystem::create_symlink(big, place);
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        EXPECT_FALSE(study.ReadConfiguration());
        study.m_dArcVoltage = 42;
        study.WriteConfiguration();
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text, study.m_sConfigPath +
                                            " is larger than 16 MB: not read\r\n\r\nThe file is kept as " +
                                            study.ConfigCopyPath() + " when the settings are next saved.");
        EXPECT_EQ(std::filesystem::read_symlink(place), big);
        struct stat kept;
        ASSERT_EQ(::lstat((place + ".bak").c_str(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino);
        EXPECT_NE(tree.read("elsewhere/big.cfg").find("\r\nARC_VOLTAGE 42.000\r\n"), std::string::npos);
    }
    std::filesystem::remove(place);
    std::filesystem::remove(place + ".bak");
    tree.write(kConfig, "");
    ASSERT_EQ(::truncate(place.c_str(), 17 << 20), 0);
    std::filesystem::permissions(place, std::filesystem::perms::owner_read);
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    EXPECT_FALSE(study.ReadConfiguration());
    study.WriteConfiguration();
    study.WriteConfiguration();
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[0].text, study.m_sConfigPath +
                                        " is larger than 16 MB: not read\r\n\r\nThe file is read-only and is left as "
                                        "it is: the settings will not be saved over it.");
    EXPECT_EQ(box.messages[1].text,
              "The settings were not saved: " + study.m_sConfigPath + " is read-only and is left as it is");
    EXPECT_EQ(std::filesystem::file_size(place), 17u << 20);
    EXPECT_FALSE(std::filesystem::exists(place + ".bak"));
}

// A file that is there but cannot be opened cannot be copied either: it is left as it is for the whole run,
// and its refusal is shown once, not at every report that closes. A write-only kernel setting stands in
// for an unreadable file: its open is refused to root too, where a file's permissions are not.
TEST_F(Configuration, FileThatCannotBeOpenedIsLeftAsItIs)
{
    const std::string unreadable = "/proc/sys/vm/compact_memory";
    const int fd = ::open(unreadable.c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    if (fd >= 0 || errno != EACCES) GTEST_SKIP() << unreadable << " is not there to refuse its open";
    const std::string place = tree.path() + "/" + kConfig;
    std::filesystem::remove(place);
    std::filesystem::create_symlink(unreadable, place);
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    EXPECT_FALSE(study.ReadConfiguration());
    study.ReadConfiguration();  // as the main window opens
    study.WriteConfiguration();
    study.WriteConfiguration();  // a report closing
    const CString path = study.m_sConfigPath;
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[0].text.str(), (path + ": Permission denied: the settings start from their defaults\r\n\r\n"
                                                  "The file is left as it is: the settings will not be saved over it.")
                                              .str());
    EXPECT_EQ(box.messages[1].text.str(),
              ("The settings were not saved: " + path + " could not be read and is left as it is").str());
    EXPECT_EQ(std::filesystem::read_symlink(place), unreadable);
    EXPECT_FALSE(std::filesystem::exists(place + ".bak"));
}

// Each real value comes back as the double it was: the layout of each line where that keeps it (older
// files and this program read each other), more digits where it does not.
TEST_F(Configuration, RealValuesReadBackExactly)
{
    CSingleCircuitStudy study;
    g_dBaseFrequency = 0.000123;
    study.m_dConduitLength = 1.0 / 3;
    study.m_dArcVoltage = 1e-7;
    study.m_dOperatingVoltage = 277.125;
    study.m_dDeviceMultiplier = 6.123456789;
    study.m_pFea->m_dVertexTolerance = 1.23456e-5;
    study.m_pFea->m_dGrowthRatio = 1.0000001;
    study.PhaseConductor()->m_dCenterX = -0.032382;
    study.PhaseConductor()->m_dCenterY = 0.9876543219;
    study.GroundConductor()->m_dTemperature = 90.05;
    study.GroundConductor()->m_dThickness = 0.0007874;
    study.WriteConfiguration();
    const std::string written = ReadConfig();
    for (const char* line :
         {"\r\nBASE_FREQUENCY 0.000123\r\n", "\r\nCONDUIT_LENGTH 0.3333333333333333\r\n", "\r\nARC_VOLTAGE 1e-07\r\n",
          "\r\nOP_VOLTAGE 277.125\r\n", "\r\nOVCUR_DEV_RAT 150.000 6.123456789\r\n",
          "\r\nFEA_TRIANGULATION_TOL 0.0000123456\r\n", "\r\nFEA_EXT_TRIANGULATION 1 1.0000001 0.100000\r\n",
          "\r\n\tCENTER_COORD -0.032382 0.9876543219\r\n", "\r\n\tTEMPERATURE 90.05000\r\n",
          "\r\n\tTHICKNESS 0.0007874\r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;

    const CString root = g_sInstallRoot;
    ResetProgramSettings();
    g_sInstallRoot = root;
    CSingleCircuitStudy back;
    ASSERT_TRUE(back.ReadConfiguration());
    EXPECT_EQ(g_dBaseFrequency, 0.000123);
    EXPECT_EQ(back.m_dConduitLength, 1.0 / 3);
    EXPECT_EQ(back.m_dArcVoltage, 1e-7);
    EXPECT_EQ(back.m_dDeviceMultiplier, 6.123456789);
    EXPECT_EQ(back.m_pFea->m_dGrowthRatio, 1.0000001);
    EXPECT_EQ(back.m_pFea->m_dVertexTolerance, 1.23456e-5);
    EXPECT_EQ(back.PhaseConductor()->m_dCenterX, -0.032382);
    EXPECT_EQ(back.PhaseConductor()->m_dCenterY, 0.9876543219);
    EXPECT_EQ(back.GroundConductor()->m_dTemperature, 90.05);
    EXPECT_EQ(back.GroundConductor()->m_dThickness, 0.0007874);
    back.WriteConfiguration();
    EXPECT_EQ(ReadConfig(), written);
}

// A save killed at any moment (the program's process ended from outside) leaves the file as it was or as
// the save wrote it, never cut; so does the copy of a damaged file that the save makes first. Each round
// kills a process that saves over and over at a random moment. ORVA_KILL_ROUNDS sets the number of rounds.
TEST_F(Configuration, SavesKilledAtAnyMomentLeaveWholeFiles)
{
    const char* env = std::getenv("ORVA_KILL_ROUNDS");
    const int rounds = env ? std::atoi(env) : 20;
    const std::string damaged = "CONDUIT_LENGTH 77\r\nFEA_VAR_PERM x\r\n" + std::string(20000, '!') + "\r\nEND\r\n";
    const std::string bak = tree.path() + "/" + kConfig + ".bak";
    const std::vector<std::string> structure = Keywords(kDefaultFile);
    std::mt19937 random(12345);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        WriteConfig(damaged);
        std::filesystem::remove(bak);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CRecordingMessageBox quiet;
            CSingleCircuitStudy study;
            study.ReadConfiguration();
            for (int i = 0;; ++i) {
                study.m_dConduitLength = 78 + i;
                study.WriteConfiguration();
            }
        }
        usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = ReadConfig();
        if (now != damaged) {
            EXPECT_EQ(Keywords(now), structure) << now;
            EXPECT_EQ(tree.read(std::string(kConfig) + ".bak"), damaged) << "a save without the copy kept";
        }
        if (std::filesystem::exists(bak)) { EXPECT_EQ(tree.read(std::string(kConfig) + ".bak"), damaged); }
    }
}

// A save that fails names the file and the system's reason, once for each cause, not at every save (each
// report that closes saves). As an ordinary user, a folder the user may not write gives its own cause.
TEST_F(Configuration, WriteFailureIsReportedWithItsCauseOnceForEachCause)
{
    std::filesystem::remove_all(tree.path() + "/APPS");
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    study.WriteConfiguration();
    study.WriteConfiguration();
    ASSERT_EQ(box.messages.size(), 1u);
    const CString path = study.m_sConfigPath;
    EXPECT_EQ(box.messages[0].text, "Cannot Create Data File: " + path + ": No such file or directory");
    // The folder back, and writes that fail (a file-size limit below the file's length): another cause.
    std::filesystem::create_directories(tree.path() + "/APPS/ORVA");
    ASSERT_NO_FATAL_FAILURE(WithFilesOf200BytesAtMost([&] {
        study.WriteConfiguration();
        study.WriteConfiguration();
    }));
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[1].text, "Cannot Create Data File: " + path + ": File too large");

    ASSERT_EQ(::chown(tree.path().c_str(), 65534, 65534), 0);
    const std::string found = AsAnOrdinaryUser([&] {
        CRecordingMessageBox quiet;
        CSingleCircuitStudy other;
        other.WriteConfiguration();
        other.WriteConfiguration();
        if (quiet.messages.size() != 1) return "shown " + std::to_string(quiet.messages.size()) + " times";
        if (quiet.messages[0].text != "Cannot Create Data File: " + path + ": Permission denied")
            return "said: " + quiet.messages[0].text.str();
        return std::string();
    });
    if (found.rfind("skip: ", 0) == 0) GTEST_SKIP() << found.substr(6);
    EXPECT_EQ(found, "");
}

// A byte from 128 up inside a keyword or a name stays in its word, so the damaged line alone is named: it
// split "CONDUIT\xE9_LENGTH" into the conduit's block keyword, whose block then took the phase conductor's
// lines and named real keywords as none, and the save wrote the conductor as COPPER 2/0 at 0 mm.
TEST_F(Configuration, ByteFrom128UpStaysInsideItsWord)
{
    std::string text = kDefaultFile;
    text.replace(text.find("CONDUIT_LENGTH 100.000\r\n"), 0, "CONDUIT\xE9_LENGTH 77\r\n");
    text.replace(text.find("\tCOND_TYPE_SIZE COPPER 2/0\r\n"), 28, "\tCOND_TYPE_SIZE ALUMINUM 4/0\r\n");
    text.replace(text.find("\tTHICKNESS 0.00300\r\n"), 20, "\tTHICKNESS 0.00500\r\n");
    text.replace(text.rfind("\tCOND_TYPE_SIZE COPPER 2/0\r\n"), 28, "\tCOND_TYPE_SIZE COP\xE9PER 2/0\r\n");
    WriteConfig(text);
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text.str(), DamageMessage({"Line 7: CONDUIT\xE9_LENGTH is no keyword: line not used"}));
    EXPECT_DOUBLE_EQ(study.m_dConduitLength, 100);
    EXPECT_EQ(study.PhaseConductor()->m_sTypeName, "ALUMINUM");
    EXPECT_EQ(study.PhaseConductor()->m_sSizeName, "4/0");
    EXPECT_DOUBLE_EQ(study.PhaseConductor()->m_dThickness, 0.005);
    EXPECT_EQ(study.GroundConductor()->m_sTypeName, "COP\xE9PER");
    EXPECT_EQ(study.GroundConductor()->m_sSizeName, "2/0");
    study.WriteConfiguration();
    const std::string saved = ReadConfig();
    EXPECT_NE(saved.find("\tCOND_TYPE_SIZE ALUMINUM 4/0\r\n\tCENTER_COORD 0.00000 1.00000\r\n\tTHICKNESS 0.00500\r\n"),
              std::string::npos);
    EXPECT_NE(saved.find("\tCOND_TYPE_SIZE COP\xE9PER 2/0\r\n"), std::string::npos);
}

// A file cut short between two lines (a save cut off by a full disk or a crash on a file system that does
// not keep a rename whole), one without its END line, or an empty one, was read without a word and saved
// over without a copy: each is named and kept as a cut inside a block is.
TEST_F(Configuration, FileCutShortBetweenItsLinesIsNamedAndKept)
{
    const std::string whole = kDefaultFile;
    const size_t eighth = [&] {
        size_t at = 0;
        for (int i = 0; i < 8; ++i) at = whole.find("\r\n", at) + 2;
        return at;
    }();
    const std::pair<std::string, std::string> cases[] = {
        {whole.substr(0, eighth), "Line 8: the file ends without its END line: it is cut short"},
        {whole.substr(0, whole.size() - 5), "Line 45: the file ends without its END line: it is cut short"},
        {"", "The file is empty: it is cut short"},
    };
    const std::string bak = std::string(kConfig) + ".bak";
    for (const auto& [text, finding] : cases) {
        SCOPED_TRACE(finding);
        SetUp();
        WriteConfig(text);
        std::filesystem::remove(tree.path() + "/" + bak);
        CRecordingMessageBox box;
        CSingleCircuitStudy study;
        ASSERT_TRUE(study.ReadConfiguration());
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text.str(), DamageMessage({finding}));
        EXPECT_EQ(tree.read(bak), text);
        study.WriteConfiguration();
        EXPECT_EQ(ReadConfig(), whole);
        EXPECT_EQ(box.messages.size(), 1u);
    }
}

// The configuration reached through as many links as the system follows (40) is read and saved through
// them; it was read, but its save was refused as a loop.
TEST_F(Configuration, FileReachedThroughFortyLinksIsSavedThroughThem)
{
    const std::string place = tree.path() + "/" + kConfig;
    const std::string elsewhere = tree.path() + "/elsewhere/";
    tree.write("elsewhere/cfg.txt", "CONDUIT_LENGTH 77.000\r\nEND\r\n");
    std::filesystem::create_symlink("cfg.txt", elsewhere + "link39");
    for (int k = 38; k >= 1; --k)
        std::filesystem::create_symlink("link" + std::to_string(k + 1), elsewhere + "link" + std::to_string(k));
    std::filesystem::create_symlink(elsewhere + "link1", place);  // 40 links in all
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    EXPECT_DOUBLE_EQ(study.m_dConduitLength, 77);
    study.m_dConduitLength = 80;
    study.WriteConfiguration();
    EXPECT_TRUE(box.messages.empty()) << box.messages[0].text.str();
    EXPECT_NE(tree.read("elsewhere/cfg.txt").find("\r\nCONDUIT_LENGTH 80.000\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(place));
}

// The copy of a damaged configuration replaces a link at the copy's name: it was written through the link
// into the file the link leads to, while the message said the file was kept at the copy's name.
TEST_F(Configuration, CopyReplacesALinkAtItsName)
{
    const std::string damaged = "CONDUIT_LENGTH 77\r\nFEA_VAR_PERM x\r\nEND\r\n";
    const std::string bak = tree.path() + "/" + kConfig + ".bak";
    WriteConfig(damaged);
    tree.write("elsewhere/precious.txt", "precious");
    std::filesystem::create_symlink(tree.path() + "/elsewhere/precious.txt", bak);
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_NE(box.messages[0].text.Find("The file as it stands is kept as " + study.ConfigCopyPath() + "."), -1);
    EXPECT_FALSE(std::filesystem::is_symlink(bak));
    EXPECT_EQ(tree.read(std::string(kConfig) + ".bak"), damaged);
    EXPECT_EQ(tree.read("elsewhere/precious.txt"), "precious");
}

// A configuration that is a link elsewhere: a copy of it cut off (a kill) leaves its temporary beside the
// link, which the saves, writing beside the file the link leads to, left there until the next copy.
TEST_F(Configuration, SaveThroughALinkRemovesStaleTemporariesBesideTheLink)
{
    const std::string place = tree.path() + "/" + kConfig;
    tree.write("elsewhere/cfg.txt", "CONDUIT_LENGTH 77.000\r\nEND\r\n");
    std::filesystem::create_symlink(tree.path() + "/elsewhere/cfg.txt", place);
    const std::string stale = tree.write("APPS/ORVA/.SingleCircuitConfig.ORVA.bak.orvatmpAb12Cd", "cut off");
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    CRecordingMessageBox box;
    CSingleCircuitStudy study;
    ASSERT_TRUE(study.ReadConfiguration());
    study.WriteConfiguration();
    EXPECT_TRUE(box.messages.empty());
    EXPECT_EQ(Entries(tree.path() + "/APPS/ORVA"), std::vector<std::string>{"SingleCircuitConfig.ORVA"});
}

TEST_F(Configuration, FailedWriteLeavesThePreviousFileWhole)
{
    const std::string previous = "SINGLE_CIRCUIT_MODE 3\r\nEND\r\n";
    WriteConfig(previous);
    CSingleCircuitStudy study;
    CRecordingMessageBox box;
    ASSERT_NO_FATAL_FAILURE(WithFilesOf200BytesAtMost([&] { study.WriteConfiguration(); }));

    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "Cannot Create Data File: " + study.m_sConfigPath + ": File too large");
    EXPECT_EQ(ReadConfig(), previous);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tree.path() + "/APPS/ORVA")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file left behind
}
