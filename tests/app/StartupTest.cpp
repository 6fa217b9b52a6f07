#include "AppFixture.h"
#include "app/AppSettings.h"
#include "app/ORVAApp.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

TEST(SpeechOptions, ApplyOnlyAsAValidPair)
{
    struct Case {
        int voice, rate;
        bool apply;
        int iVoice, iRate;
    };
    const Case cases[] = {
        {1, 0, true, 0, -5},  {1, 1, true, 0, 0},   {2, 2, true, 1, 5},    {2, 1, true, 1, 0},   {0, 1, false, -1, 0},
        {3, 1, false, -1, 0}, {1, 3, false, -1, 0}, {1, -1, false, -1, 0}, {2, 7, false, -1, 0},
    };
    for (const Case& c : cases) {
        SpeechChoice got = MapSpeechOptions(c.voice, c.rate);
        EXPECT_EQ(got.bApply, c.apply) << c.voice << " " << c.rate;
        EXPECT_EQ(got.iVoice, c.iVoice) << c.voice << " " << c.rate;
        EXPECT_EQ(got.iRate, c.iRate) << c.voice << " " << c.rate;
    }
}

namespace {

// What the main window would find when it opens.
struct Seen {
    CString root, configPath;
    int development = -1, unit = -1, voice = -1, rate = -1, mode = -1;
    double frequency = 0, arc = 0, phaseY = 0, groundX = 0;
    CString phaseSize, version, maker;
};

class Startup : public InstallTreeTest {
protected:
    void TearDown() override
    {
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_cConductorLib.ClearTypes();
        g_cConductorLib.ClearSubstitutions();
        InstallTreeTest::TearDown();
    }

    // Runs the start-up road for a program at the given path below the tree.
    void Run(const std::string& programBelowTree)
    {
        CORVAApp app;
        app.m_pfnCreateVoice = [this](const SpeechStart& s) { voices.push_back(s); };
        app.m_pfnShowMainWindow = [this](CSingleCircuitStudy& study) {
            Seen v;
            v.root = g_sInstallRoot;
            v.development = g_bDevelopmentLayout;
            v.configPath = study.m_sConfigPath;
            v.unit = g_iUnitSystem;
            v.frequency = g_dBaseFrequency;
            v.voice = g_iSpeechVoice;
            v.rate = g_iSpeechRate;
            v.mode = study.m_iAnalysisMode;
            v.arc = study.m_dArcVoltage;
            v.phaseSize = study.PhaseConductor()->m_sSizeName;
            v.phaseY = study.PhaseConductor()->m_dCenterY;
            v.groundX = study.GroundConductor()->m_dCenterX;
            v.version = g_sVersion;
            v.maker = g_sMakerYear;
            seen = v;
        };
        std::string program = tree.programPath() + programBelowTree;
        EXPECT_EQ(app.InitInstance(CString(program)), 0);
    }

    std::optional<Seen> seen;
    std::vector<SpeechStart> voices;
    CRecordingMessageBox boxes;
};

// A folder name that makes the program path far longer than 127 characters.
const std::string kLongFolder =
    "Engineering Tools\\A rather long installation folder name that goes on and on\\"
    "Orva Single Circuit Analysis 3.03\\";

}  // namespace

TEST_F(Startup, WithoutConfigurationEveryDefaultStays)
{
    Run(kLongFolder + "orva");
    ASSERT_TRUE(seen);
    CString root = CString(tree.programPath() + kLongFolder);
    root.MakeUpper();
    EXPECT_GT(root.GetLength(), 127);
    EXPECT_EQ(seen->root, root);
    EXPECT_EQ(seen->development, 0);
    EXPECT_EQ(seen->configPath, root + "APPS\\ORVA\\SingleCircuitConfig.ORVA");
    EXPECT_EQ(seen->unit, 1);
    EXPECT_DOUBLE_EQ(seen->frequency, 60);
    EXPECT_EQ(seen->mode, 0);
    EXPECT_DOUBLE_EQ(seen->arc, 40);
    EXPECT_EQ(seen->phaseSize, "2/0");
    EXPECT_EQ(seen->version, "3.03 - 1/13/2022");
    EXPECT_EQ(seen->maker, "Tarvos - 2022");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].iVoice, 0);
    EXPECT_EQ(voices[0].iRate, 0);
    EXPECT_EQ(voices[0].sGreeting, kSpeechGreeting);
    // The tree holds no data library: both losses are reported and start-up went on.
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[0].text, "Material Library File Not Found: " + root + "APPS\\ZUR\\DataLib\\Materials.MLB");
    EXPECT_EQ(boxes.messages[1].text, "Data Library Directory Not Found in " + root + "APPS\\ZUR\\");
}

TEST_F(Startup, LoadsTheLibrariesOfItsTree)
{
    tree.write(
        "APPS/ZUR/DataLib/Materials.MLB",
        "MATERIAL STEEL_CON\n{\n\tCONDUCTIVITY 5e6\n\tPERMITTIVITY 1\n\tPERMEABILITY 300\n\tRES_TEMP_COEF 0.005\n}\n"
        "MATERIAL PVC\n{\n\tCONDUCTIVITY 1e-12\n\tPERMITTIVITY 8\n\tPERMEABILITY 1\n}\n");
    tree.write("APPS/ZUR/DataLib/EMT.conduit",
               "CONDUIT\n{\n\tSIZE 2INCH(53)\n\tMATERIAL STEEL_CON\n\tINNER_DIAMETER 52.9 mm\n"
               "\tOUTER_DIAMETER 55.8 mm\n}\n");
    tree.write("APPS/ZUR/DataLib/Conductor_Substitution.txt", "");
    WriteConfig("SINGLE_CIRCUIT_MODE 2\r\nEND\r\n");
    Run("orva");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->mode, 2);
    for (const auto& m : boxes.messages) ADD_FAILURE() << m.text.str();
    EXPECT_NE(FindMaterial("STEEL_CON"), nullptr);
    EXPECT_FALSE(tree.read("APPS/ZUR/DataLib/Materials_BACKUP.MLB").empty());
    ASSERT_EQ(g_cConduitLib.m_vpTypes.size(), 1u);
    ASSERT_EQ(g_cConduitLib.m_vpTypes[0]->m_vpSizes.size(), 1u);
    // The conduit size found its material: the materials were loaded first.
    EXPECT_EQ(g_cConduitLib.m_vpTypes[0]->m_vpSizes[0]->m_pMaterial, FindMaterial("STEEL_CON"));
    EXPECT_TRUE(g_cConductorLib.m_vpTypes.empty());
}

TEST_F(Startup, ReadsTheConfigurationOfItsOwnTree)
{
    const std::string config =
        "UNIT_SYSTEM 0\r\nBASE_FREQUENCY 50.0000\r\nSPEECH_SYNTH 2 0\r\nSINGLE_CIRCUIT_MODE 4\r\n"
        "ARC_VOLTAGE 55.000\r\nPHASE_CONDUCTOR\r\n\tCOND_TYPE_SIZE COPPER 4/0\r\n\tCENTER_COORD 0.00000 0.99000\r\n"
        "\tEND_SECTION\r\nGROUND_CONDUCTOR\r\n\tCENTER_COORD 0.01000 0.98200\r\n\tEND_SECTION\r\nEND\r\n";
    tree.write(kLongFolder.substr(0, 0) +
                   "Engineering Tools/A rather long installation folder name that goes on and on/"
                   "Orva Single Circuit Analysis 3.03/Apps/Orva/SingleCircuitConfig.ORVA",
               config);
    Run(kLongFolder + "orva");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->unit, 0);
    EXPECT_DOUBLE_EQ(seen->frequency, 50);
    EXPECT_EQ(seen->voice, 2);
    EXPECT_EQ(seen->rate, 0);
    EXPECT_EQ(seen->mode, 4);
    EXPECT_DOUBLE_EQ(seen->arc, 55);
    EXPECT_EQ(seen->phaseSize, "4/0");
    EXPECT_DOUBLE_EQ(seen->phaseY, 0.99);
    EXPECT_DOUBLE_EQ(seen->groundX, 0.01);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].iVoice, 1);
    EXPECT_EQ(voices[0].iRate, -5);
}

// Named pipes in place of the data files once held the start-up in an open for ever, with no window and no
// message. Each is refused at once with what it is, and the start goes on as without the file.
TEST_F(Startup, NamedPipesInPlaceOfItsFilesAreNamedAndPassedOver)
{
    tree.write("APPS/ZUR/DataLib/GRC.conduit", "");
    for (const char* file :
         {"APPS/ORVA/SingleCircuitConfig.ORVA", "APPS/ZUR/DataLib/Materials.MLB", "APPS/ZUR/DataLib/EMT.conduit",
          "APPS/ZUR/DataLib/COPPER.conductor", "APPS/ZUR/DataLib/Conductor_Substitution.txt"}) {
        const std::string path = tree.path() + "/" + file;
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << file;
    }
    alarm(30);  // a start that waits on a pipe fails the test instead of holding it
    Run("orva");
    alarm(0);
    ASSERT_TRUE(seen) << "the main window opens";
    EXPECT_EQ(seen->mode, 0);
    CString root = CString(tree.programPath());
    root.MakeUpper();
    const CString pipe = " is not a regular file (a named pipe)";
    std::vector<CString> expected = {
        "Material Library File Not Read: " + root + "APPS\\ZUR\\DataLib\\Materials.MLB" + pipe,
        "Error Opening Conduit Data File\r\n" + root + "APPS\\ZUR\\DataLib\\EMT.conduit" + pipe,
        "Conduit Data File " + root + "APPS\\ZUR\\DataLib\\GRC.conduit\r\n\r\nNo conduit records\r\n",
        "Could not access conductor substitution file:\r\n\r\n" + root + "APPS\\ZUR\\DataLib\\" +
            "Conductor_Substitution.txt" + pipe,
        "Conductor Type Files in " + root + "APPS\\ZUR\\DataLib\\\r\n\r\n" + root + "APPS\\ZUR\\DataLib\\" +
            "COPPER.conductor" + pipe + ": type left out\r\n",
        root + "APPS\\ORVA\\SingleCircuitConfig.ORVA" + pipe +
            ": the settings start from their defaults\r\n\r\nThe file is left as it is: the settings will not be "
            "saved over it.",
    };
    ASSERT_EQ(boxes.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(boxes.messages[i].text.str(), expected[i].str()) << i;
}

// The shipped main form cut at a record boundary near its half reads as a shorter form: it once opened
// with most of its controls missing. It is refused, naming the first item missing, and no window opens.
TEST_F(Startup, MainFormCutShortIsRefusedWithTheItemMissing)
{
    std::ifstream in(ORVA_DIST_DIR "/APPS/ORVA/ORVA_SCA_MAIN.qfm", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    auto word = [&](size_t i) {
        return static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    const size_t words = bytes.size() / 2;
    size_t p = static_cast<size_t>(word(0));
    std::map<int, int> kinds;  // items of each kind before the cut
    while (p < words / 2) {
        kinds[word(p + 1)]++;
        p += static_cast<size_t>(word(p));
    }
    tree.write("APPS/ORVA/ORVA_SCA_MAIN.qfm", bytes.substr(0, 2 * p));
    // The window binds 29 buttons, 17 edits, 19 text boxes and a draw box, asked for in that order.
    const std::pair<int, std::pair<int, const char*>> bound[] = {
        {1, {29, "button"}}, {5, {17, "edit box"}}, {4, {19, "text box"}}, {12, {1, "draw box"}}};
    CString missing;
    for (const auto& [kind, need] : bound)
        if (missing.IsEmpty() && kinds[kind] < need.first) missing = FormatString("%s %d", need.second, kinds[kind]);
    ASSERT_FALSE(missing.IsEmpty());
    CSingleCircuitStudy study;
    alarm(30);  // a window that opens after all fails the test instead of holding it
    study.ShowMainWindow();
    alarm(0);
    EXPECT_EQ(study.m_pMainWindow, nullptr);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text,
              "Invalid QFM data file " + g_sInstallRoot + "Apps\\Orva\\ORVA_SCA_MAIN.qfm: " + missing + " is missing");
}

TEST_F(Startup, SpeechOffCreatesNoVoice)
{
    WriteConfig("SPEECH_SYNTH 0 1\r\nEND\r\n");
    Run("orva");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->voice, 0);
    EXPECT_TRUE(voices.empty());
}

TEST_F(Startup, DevelopmentTreeFindsTheSuiteFolder)
{
    tree.write("Kaldora/APPS/ORVA/SingleCircuitConfig.ORVA", "SINGLE_CIRCUIT_MODE 5\r\nEND\r\n");
    Run("Kaldora\\Orva\\build\\orva");
    ASSERT_TRUE(seen);
    CString root = CString(tree.programPath() + "Kaldora\\");
    root.MakeUpper();
    EXPECT_EQ(seen->root, root);
    EXPECT_EQ(seen->development, 1);
    EXPECT_EQ(seen->mode, 5);
}

// The program runs its start-up and stays in its main window (it ends only when the window is closed,
// which tests/window drives); here it is stopped from outside after a while.
TEST(Program, RunsItsStartUpAndKeepsItsMainWindowOpen)
{
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(ORVA_DIST_DIR "/orva", "orva", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 30 && ended == 0; ++i) {
        usleep(100000);
        ended = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(ended, 0) << "the program ended without its window, status " << status;
    if (ended == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
}
