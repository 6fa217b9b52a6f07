// Every analysis mode on the default study with the finite-element engine and the shipped data library,
// run from a temporary installation tree.
#include "AppFixture.h"
#include "TubeWallModel.h"
#include "app/AppSettings.h"
#include "app/CircuitFormulas.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "fea/FeaTriangle.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "numerics/CMatrix.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ModesEngine : public InstallTreeTest {
protected:
    void SetUp() override
    {
        InstallTreeTest::SetUp();
        const fs::path from = fs::path(ORVA_DIST_DIR) / "APPS" / "ZUR" / "DataLib";
        const fs::path to = fs::path(tree.path()) / "APPS" / "ZUR" / "DataLib";
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from))
            if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
        study = std::make_unique<CSingleCircuitStudy>();
        for (CComponentSection* c : study->m_pComponents) ASSERT_EQ(c->UpdateFromLibrary(), 1);
        study->m_cHooks.status = [this](const CString& t) { status.push_back(t.str()); };
        study->m_pFea->m_pfnMessage = [](void* owner, const char* text) {
            static_cast<CSingleCircuitStudy*>(owner)->SetStatusText(CString("engine: ") + text);
        };
        study->m_dFaultCurrent = 750;
        // The bare ground conductor of the conduit defaults: with the default insulation it would reach into
        // the wall of the 2-inch conduit.
        study->GroundConductor()->m_dThickness = 0;
    }
    void TearDown() override
    {
        study.reset();
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_cConductorLib.ClearTypes();
        g_cConductorLib.ClearSubstitutions();
        InstallTreeTest::TearDown();
    }

    // The components the mode selection of the main window leaves active; true when the mode succeeded.
    bool Run(int mode)
    {
        study->m_iAnalysisMode = mode;
        study->Conduit()->m_bActive = mode != CSingleCircuitStudy::kModeWithoutConduit;
        study->GroundConductor()->m_bActive =
            mode == CSingleCircuitStudy::kModeSupplementaryGround || mode == CSingleCircuitStudy::kModeWithoutConduit;
        status.clear();
        study->RunAnalysis();
        for (const auto& b : boxes.messages) ADD_FAILURE() << b.text.str();
        boxes.Clear();
        if (study->m_iShownMode != mode)
            for (const auto& s : status) ADD_FAILURE() << s;
        return study->m_iShownMode == mode;
    }
    // Loop impedance per metre of the last two-component run.
    LoopImpedance Loop() const
    {
        return ComputeLoopImpedance(study->m_pFea->m_cMatrixR, study->m_pFea->m_cMatrixL, g_dBaseFrequency);
    }
    // The conduit and the phase conductor from the shipped library, the conductor centred.
    void Use(const char* conduitType, const char* conduitSize, const char* phaseSize)
    {
        study->Conduit()->m_sTypeName = conduitType;
        study->Conduit()->m_sSizeName = conduitSize;
        ASSERT_EQ(study->Conduit()->UpdateFromLibrary(), 1);
        study->PhaseConductor()->m_sSizeName = phaseSize;
        ASSERT_EQ(study->PhaseConductor()->UpdateFromLibrary(), 1);
    }
    // The conduit and its default conductor, insulated a quarter of its radius, moved straight down from the
    // centre until `clearance` metres are left between the insulation and the bore.
    void RestOnTheWall(const char* conduitType, const char* conduitSize, const char* phaseSize, double clearance)
    {
        Use(conduitType, conduitSize, phaseSize);
        const CComponentSection& conduit = *study->Conduit();
        CComponentSection& phase = *study->PhaseConductor();
        phase.m_dThickness = 0.25 * phase.m_dRadius;
        phase.m_dCenterX = conduit.m_dCenterX;
        phase.m_dCenterY = conduit.m_dCenterY - (conduit.m_dRadius - phase.GetOuterRadius() - clearance);
    }
    // The inductance analysis of the listed components at `current` in the given order of the study's
    // components (0 phase, 1 conduit, 2 ground), its matrix back in that order; empty when it failed.
    std::vector<std::vector<double>> InductanceInOrder(double current, const std::vector<int>& order)
    {
        CComponentSection* all[] = {study->PhaseConductor(), study->Conduit(), study->GroundConductor()};
        CConduitFEA& fea = *study->m_pFea;
        study->CollectActiveComponents();
        fea.m_vSections.clear();
        for (int i : order) fea.m_vSections.push_back(all[i]);
        const size_t n = order.size();
        std::vector<std::vector<double>> l(n, std::vector<double>(n));
        if (!fea.RunInductanceAnalysis(current)) return {};
        for (size_t a = 0; a < n; a++)
            for (size_t b = 0; b < n; b++) l[order[a]][order[b]] = fea.m_cMatrixL[a][b];
        return l;
    }
    // A conduit wall of constant permeability mu_r with a uniform current in every component.
    void LinearSteel(double mu)
    {
        study->m_pFea->m_bVariablePermeability = 0;
        study->m_pFea->m_iCurrentDensity = kUniformCurrent;
        if (mu > 0) {
            ASSERT_NE(study->Conduit()->m_pMaterial, nullptr);
            study->Conduit()->m_pMaterial->m_dPermeability = mu;
            ASSERT_EQ(study->Conduit()->UpdateFromLibrary(), 1);
        }
    }

    CRecordingMessageBox boxes;
    std::unique_ptr<CSingleCircuitStudy> study;
    std::vector<std::string> status;
};

TEST_F(ModesEngine, AllowableLengthFallsAsTheFaultCurrentRises)
{
    double previous = INFINITY;
    for (double current : {300.0, 750.0, 1500.0}) {
        SCOPED_TRACE(current);
        study->m_dFaultCurrent = current;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        const double l = study->m_dResult;
        EXPECT_TRUE(std::isfinite(l));
        EXPECT_GT(l, 1);
        EXPECT_LT(l, 10000);
        EXPECT_LT(l, previous);
        previous = l;
        const LoopImpedance z = Loop();
        EXPECT_GT(z.r, 0);
        EXPECT_GT(z.x, 0);
        EXPECT_EQ(status.back(), "Analysis Completed");
    }
}

TEST_F(ModesEngine, LoopImpedanceRisesWithTheSteelsPermeability)
{
    double previous = 0;
    for (double mu : {1.0, 100.0, 300.0, 1000.0}) {
        SCOPED_TRACE(mu);
        LinearSteel(mu);
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        const double z = std::sqrt(Loop().MagnitudeSquared());
        EXPECT_GT(z, previous);
        previous = z;
    }
}

TEST_F(ModesEngine, LengthVersusArcVoltageFallsWithArcAndCurrent)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeLengthVsArcVoltage));
    EXPECT_EQ(std::vector<double>(study->m_dLengthCurrents, study->m_dLengthCurrents + 4),
              (std::vector<double>{300, 450, 600, 750}));
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(study->m_vdLengths[i].size(), 20u);
        for (int j = 0; j < 20; j++) {
            const double l = study->m_vdLengths[i][j];
            EXPECT_TRUE(std::isfinite(l) && l > 0) << j;
            if (j > 0) { EXPECT_LT(l, study->m_vdLengths[i][j - 1]) << j; }
            if (i > 0) { EXPECT_LT(l, study->m_vdLengths[i - 1][j]) << j; }
        }
    }
    // The sweep re-solves the model of the rating at each current: its last point is mode 0 at 750 A.
    const double arc = study->m_vdArcVoltages[19];
    const double swept = study->m_vdLengths[3][19];
    study->m_dArcVoltage = arc;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    EXPECT_NEAR(swept, study->m_dResult, 1e-3 * swept);
}

TEST_F(ModesEngine, ImpedanceVersusCurrent)
{
    study->m_iReportKind = 1;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    ASSERT_EQ(study->m_vzImpedances.size(), 12u);
    for (const auto& z : study->m_vzImpedances) {
        EXPECT_TRUE(std::isfinite(z.real()) && z.real() > 0);
        EXPECT_TRUE(std::isfinite(z.imag()) && z.imag() > 0);
    }
    // Saturating steel: less impedance at the largest current than at the smallest.
    EXPECT_LT(std::abs(study->m_vzImpedances.back()), std::abs(study->m_vzImpedances.front()));

    // Without saturation and skin effect the impedance does not depend on the current.
    LinearSteel(300);
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    for (const auto& z : study->m_vzImpedances)
        EXPECT_NEAR(std::abs(z), std::abs(study->m_vzImpedances.front()), 1e-6 * std::abs(z));
}

// Where every solve starts from zero field (the wall's profile follows its field) the sweep takes small
// chunks, which share the work evenly between the threads: the impedances are those of the chunks of eight,
// on one thread and on four.
TEST_F(ModesEngine, ImpedanceSweepFromZeroFieldDoesNotDependOnItsChunks)
{
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->SweepChunk(), CFeaAnalysisEngine::kColdSweepChunk);
    study->m_iReportKind = 2;
    std::vector<std::complex<double>> z[3];
    const int chunks[3][2] = {{CFeaAnalysisEngine::kSweepChunk, 1}, {0, 1}, {0, 4}};  // chunk, threads
    for (int k = 0; k < 3; k++) {
        engine->m_nSweepChunk = chunks[k][0];
        engine->m_nSweepThreads = chunks[k][1];
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
        z[k] = study->m_vzImpedances;
    }
    ASSERT_EQ(z[0].size(), 60u);
    // The same solves but for the rounding of the matrix's entries, which a restart sums anew.
    for (int k : {1, 2}) {
        ASSERT_EQ(z[k].size(), 60u);
        for (size_t i = 0; i < 60; i++) EXPECT_NEAR(std::abs(z[k][i] / z[0][i] - 1.0), 0, 1e-11) << k << ", " << i;
    }
    EXPECT_EQ(z[2], z[1]) << "threads change nothing";
    // With the uniform model each current starts from the one before it, in chunks of eight.
    study->m_pFea->m_iCurrentDensity = kUniformCurrent;
    engine->m_nSweepChunk = 0;
    EXPECT_EQ(engine->SweepChunk(), CFeaAnalysisEngine::kSweepChunk);
}

TEST_F(ModesEngine, ImpedanceSweepOnThreadsEqualsTheSequentialChunks)
{
    // The 60-current plot in chunks, each started from the 0 A analysis: on worker threads with models of
    // their own the same impedances as on one thread, the same status texts in the same order, and the
    // engine left at the last current. Also when a current fails (a tolerance no solve meets): the same
    // texts up to its failure.
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    study->m_iReportKind = 2;
    study->m_iAnalysisMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
    study->Conduit()->m_bActive = 1;
    study->GroundConductor()->m_bActive = 0;
    for (double tolerance : {0.1, 1e-13}) {
        SCOPED_TRACE(tolerance);
        study->m_pFea->m_dPermTolerance = tolerance;
        std::vector<std::complex<double>> z[2];
        std::vector<std::string> texts[2];
        double last[2] = {0, 0};
        for (int k : {0, 1}) {
            engine->m_nSweepThreads = k ? 4 : 1;
            status.clear();
            study->RunAnalysis();
            EXPECT_EQ(study->m_iShownMode, tolerance > 0.01 ? 2 : -1);
            z[k] = study->m_vzImpedances;
            texts[k] = status;
            last[k] = study->m_pFea->m_cMatrixL[0][0];
        }
        EXPECT_EQ(z[0], z[1]);
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(last[0], last[1]);
        ASSERT_GE(texts[0].size(), 3u);
        if (tolerance > 0.01) {
            EXPECT_EQ(texts[0][texts[0].size() - 2],
                      FormatString("Computing impedance at %.2f Amperes (60 of 60)", study->m_vdCurrents.back()).str());
        } else {
            EXPECT_NE(texts[0].back().find("Newton iteration did not converge"), std::string::npos) << texts[0].back();
        }
    }
    study->m_pFea->m_dPermTolerance = 0.1;
    boxes.Clear();
}

// With the filament model, a mesh finer than the machine's bounds allow is refused before the model's
// dense matrices are made: the run fails with the engine's refusal in the status line, the inputs stay as
// they were, and the coarser mesh then gives the answer it gave before. The threaded sweep refuses too.
TEST_F(ModesEngine, FilamentMeshBeyondTheMachineIsRefusedAndTheStudyKept)
{
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    engine->m_nSweepThreads = 4;
    CConduitFEA& fea = *study->m_pFea;
    fea.m_iCurrentDensity = kFilamentCurrents;
    std::vector<std::string> spoken;
    study->m_cHooks.speak = [&](const CString& t) { spoken.push_back(t.str()); };
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    const double length = study->m_dResult;

    // Some 4000 wall triangles: their inversion would take over two minutes.
    fea.m_nWallLayers = 8;
    fea.m_nConduitSlices = 250;
    study->m_iReportKind = 2;
    for (int mode : {CSingleCircuitStudy::kModeAllowableLength, CSingleCircuitStudy::kModeImpedanceVsCurrent}) {
        SCOPED_TRACE(mode);
        study->m_iAnalysisMode = mode;
        study->WriteConfiguration();
        const std::string inputs = ReadConfig();
        status.clear();
        spoken.clear();
        study->RunAnalysis();
        EXPECT_EQ(study->m_iShownMode, CSingleCircuitStudy::kModeNone);
        size_t filaments = 0;
        for (const CComponentSection* c : fea.m_vActiveSections) filaments += c->m_vTriangles.size();
        ASSERT_GT(static_cast<int>(filaments), fea.MaxFilaments());
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), "engine: " + fea.FilamentRefusal(static_cast<int>(filaments)).str());
        EXPECT_EQ(spoken, std::vector<std::string>{"Error!"});
        EXPECT_EQ(fea.m_cFilamentMatrix.pEntries, nullptr);
        study->WriteConfiguration();
        EXPECT_EQ(ReadConfig(), inputs);
        EXPECT_TRUE(boxes.messages.empty());
    }

    fea.m_nWallLayers = 3;
    fea.m_nConduitSlices = 100;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    EXPECT_EQ(study->m_dResult, length);
}

// Limits the address space to `room` bytes above what the process maps now; 0 lifts the limit.
bool LimitAddressSpaceTo(double room)
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm) std::fclose(statm);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur =
        room > 0 ? static_cast<rlim_t>(static_cast<double>(pages) * sysconf(_SC_PAGESIZE) + room) : RLIM_INFINITY;
    return read && setrlimit(RLIMIT_AS, &limit) == 0;
}

// Under a memory limit of the process's own (ulimit -v), a filament mesh within the machine's bounds (2,990
// filaments: wall layers 7, conduit slices 209) once ended the program on an allocation that failed, two
// seconds after Run. The bound now takes the room the limit leaves: the run is refused with the engine's
// message and the inputs kept. With less room still, an allocation of the run that fails fails the run
// only, and once the room is back the study runs. In a child process, whose limit ends with it.
TEST_F(ModesEngine, FilamentMeshUnderAProcessMemoryLimitIsRefusedAndTheStudyKept)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps its shadow memory, which an address-space limit would not leave room for";
#endif
    CConduitFEA& fea = *study->m_pFea;
    auto underALimit = [&] {
        std::string wrong;
        auto expect = [&wrong](bool held, const std::string& what) {
            if (!held) wrong += what + "; ";
        };
        study->m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
        study->Conduit()->m_bActive = 1;
        study->GroundConductor()->m_bActive = 0;
        fea.m_iCurrentDensity = kFilamentCurrents;
        fea.m_nWallLayers = 7;
        fea.m_nConduitSlices = 209;
        study->WriteConfiguration();
        const std::string inputs = ReadConfig();
        if (!LimitAddressSpaceTo(200e6)) return std::string("no limit could be set");
        status.clear();
        study->RunAnalysis();
        size_t filaments = 0;
        for (const CComponentSection* c : fea.m_vActiveSections) filaments += c->m_vTriangles.size();
        expect(filaments == 2990, "the mesh has " + std::to_string(filaments) + " filaments");
        expect(study->m_iShownMode == CSingleCircuitStudy::kModeNone, "a result is shown");
        const std::string refused = FormatString("engine: Filament model: %zu filaments would need ", filaments).str();
        expect(!status.empty() && status.back().rfind(refused, 0) == 0,
               "the run was not refused by the bound: " + (status.empty() ? std::string() : status.back()));
        expect(fea.m_cFilamentMatrix.pEntries == nullptr, "a filament matrix was made");
        study->WriteConfiguration();
        expect(ReadConfig() == inputs, "the inputs changed");
        // A finer mesh of another model, and room for almost nothing: the allocation that fails first, which
        // no bound foresaw, fails the run.
        fea.m_iCurrentDensity = kUniformCurrent;
        fea.m_nWallLayers = 20;
        fea.m_nConduitSlices = 1000;
        study->WriteConfiguration();
        const std::string finer = ReadConfig();
        status.clear();
        if (!LimitAddressSpaceTo(1e6)) return wrong + "no tighter limit could be set";
        study->RunAnalysis();
        LimitAddressSpaceTo(0);
        expect(study->m_iShownMode == CSingleCircuitStudy::kModeNone, "a result is shown after a failed allocation");
        expect(!status.empty() && status.back() ==
                                      "The run needs more memory than the program can have here: use a "
                                      "coarser mesh",
               "the failed run said: " + (status.empty() ? std::string() : status.back()));
        study->WriteConfiguration();
        expect(ReadConfig() == finer, "the inputs changed after a failed allocation");
        // The room back, and the default mesh: the study runs.
        fea.m_iCurrentDensity = kFilamentCurrents;
        fea.m_nWallLayers = 3;
        fea.m_nConduitSlices = 100;
        study->RunAnalysis();
        expect(study->m_iShownMode == CSingleCircuitStudy::kModeAllowableLength && study->m_dResult > 0,
               "the study did not run once the room was back");
        return wrong;
    };
    EXPECT_EXIT(
        {
            CRecordingMessageBox quiet;
            const std::string wrong = underALimit();
            std::fprintf(stderr, "%s", wrong.c_str());
            std::exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// An allocation that fails on a worker thread of a threaded sweep once ended the program: it fails the
// sweep, which says what a run says that cannot have its memory, and the study runs once the room is back.
// Sixteen threads build their models at once under a limit that leaves room for about one; in a child
// process started afresh, whose limit ends with it.
TEST_F(ModesEngine, AllocationThatFailsOnASweepWorkerFailsTheSweepOnly)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps its shadow memory, which an address-space limit would not leave room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto underALimit = [&] {
        std::string wrong;
        auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
        if (!engine) return std::string("no engine of the program");
        engine->m_nSweepThreads = 16;
        study->m_iReportKind = 1;
        study->m_iAnalysisMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
        study->Conduit()->m_bActive = 1;
        study->GroundConductor()->m_bActive = 0;
        study->m_pFea->m_nWallLayers = 20;
        study->m_pFea->m_nConduitSlices = 1000;
        if (!LimitAddressSpaceTo(60e6)) return std::string("no limit could be set");
        status.clear();
        study->RunAnalysis();
        LimitAddressSpaceTo(0);
        if (study->m_iShownMode != CSingleCircuitStudy::kModeNone) wrong += "a result is shown; ";
        if (status.empty() || status.back() != kRunNeedsMoreMemory)
            wrong += "the sweep said: " + (status.empty() ? std::string() : status.back()) + "; ";
        study->m_pFea->m_nWallLayers = 3;
        study->m_pFea->m_nConduitSlices = 100;
        study->RunAnalysis();
        if (study->m_iShownMode != CSingleCircuitStudy::kModeImpedanceVsCurrent)
            wrong += "the study did not run once the room was back; ";
        return wrong;
    };
    EXPECT_EXIT(
        {
            CRecordingMessageBox quiet;
            const std::string wrong = underALimit();
            std::fprintf(stderr, "%s", wrong.c_str());
            std::exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each worker of a threaded sweep solves a model of its own, with the current-density model's own state
// (the filament model's dense matrices and their products among them): on one thread and on four, every
// model gives the same impedances and says the same, from the plot's first current, 0 A, on.
TEST_F(ModesEngine, ImpedanceSweepOnThreadsEqualsOneThreadUnderEveryCurrentDensityModel)
{
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    study->m_iAnalysisMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
    study->Conduit()->m_bActive = 1;
    study->GroundConductor()->m_bActive = 0;
    study->CollectActiveComponents();
    const std::vector<double> currents = ImpedanceSweepCurrents(2, study->m_dCurrentStart, study->m_dCurrentStep);
    ASSERT_EQ(currents.front(), 0);
    for (int model : {kUniformCurrent, kSkinEffectCurrent, kFilamentCurrents}) {
        SCOPED_TRACE(model);
        study->m_pFea->m_iCurrentDensity = model;
        std::vector<std::complex<double>> z[2];
        std::vector<std::string> texts[2];
        for (int k : {0, 1}) {
            engine->m_nSweepThreads = k ? 4 : 1;
            status.clear();
            z[k].assign(currents.size(), NAN);
            const int swept = engine->SweepLoopImpedance(
                currents, 60, [&](int i) { status.push_back("started " + std::to_string(i)); },
                [&](int i, const LoopImpedance& l) {
                    z[k][i] = {l.r, l.x};
                    return true;
                });
            ASSERT_EQ(swept, 1) << (status.empty() ? "" : status.back());
            // All but the time that the filament matrix took to invert.
            for (const std::string& t : status)
                if (t.find("Inversion Time") == std::string::npos) texts[k].push_back(t);
        }
        EXPECT_EQ(z[0], z[1]);
        EXPECT_EQ(texts[0], texts[1]);
    }
}

// Where two wall profiles agree with their fields (2-1/2 in GRC with 250 kcmil from about 11.5 kA, loop
// reactances some 30 % apart), a sweep that went up or down to a current finds what that current solved
// alone finds, as mode 0 solves it: no profile or field of another current carries over, on one thread or
// on four.
TEST_F(ModesEngine, ImpedanceSweepFindsWhatEachCurrentFindsAlone)
{
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    Use("GRC", "2-1/2INCH(63)", "250KCM");
    study->m_iAnalysisMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
    study->Conduit()->m_bActive = 1;
    study->GroundConductor()->m_bActive = 0;
    study->CollectActiveComponents();
    const auto sweep = [&](const std::vector<double>& currents, int threads) {
        engine->m_nSweepThreads = threads;
        std::vector<std::complex<double>> z(currents.size(), NAN);
        const int swept = engine->SweepLoopImpedance(
            currents, 60, [](int) {},
            [&](int i, const LoopImpedance& l) {
                z[i] = {l.r, l.x};
                return true;
            });
        EXPECT_EQ(swept, 1) << (status.empty() ? "" : status.back());
        return z;
    };
    const std::vector<double> up = {8000, 10000, 11000, 11500, 12000, 14000, 16000, 20000};
    std::vector<double> down(up.rbegin(), up.rend());
    std::vector<std::complex<double>> alone;
    for (double current : up) alone.push_back(sweep({current}, 1)[0]);
    std::vector<std::complex<double>> fromBelow[2] = {sweep(up, 1), sweep(up, 4)}, fromAbove = sweep(down, 1);
    std::reverse(fromAbove.begin(), fromAbove.end());
    for (size_t i = 0; i < up.size(); i++) {
        SCOPED_TRACE(up[i]);
        for (const auto& z : {fromBelow[0], fromBelow[1], fromAbove}) {
            EXPECT_NEAR(z[i].real(), alone[i].real(), 1e-6 * std::abs(alone[i]));
            EXPECT_NEAR(z[i].imag(), alone[i].imag(), 1e-6 * std::abs(alone[i]));
        }
    }
}

// What a sweep says on one thread it says on four, in the same order: its status texts, its spoken texts
// and the message boxes of internal faults, which only the calling thread shows.
TEST_F(ModesEngine, ImpedanceSweepOnThreadsSaysWhatOneThreadSays)
{
    auto* engine = dynamic_cast<CFeaAnalysisEngine*>(&study->Analysis());
    ASSERT_NE(engine, nullptr);
    CConduitFEA& fea = *study->m_pFea;
    struct Case {
        const char* name;
        std::function<void()> set;
        std::string said;  // a text the sweep must say
    } cases[] = {
        // The wall's rings closer than the vertex tolerance the form allows at most: the 0 A model is refused
        // and the refusal spoken.
        {"mesh finer than the vertex tolerance", [&] { fea.m_dVertexTolerance = CConduitFEA::kMaxVertexTolerance; },
         "spoken: Triangulation Error!"},
        // Three components listed: every resistance solve refuses in a message box.
        {"three listed components",
         [&] {
             fea.m_vSections = {study->PhaseConductor(), study->Conduit(), study->GroundConductor()};
         },
         "box: Internal Error in ComputeResistanceMatrix(): nCond = 3"},
    };
    const std::vector<double> currents = ImpedanceSweepCurrents(2, study->m_dCurrentStart, study->m_dCurrentStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        study->m_iAnalysisMode = CSingleCircuitStudy::kModeImpedanceVsCurrent;
        study->Conduit()->m_bActive = 1;
        study->GroundConductor()->m_bActive = 0;
        study->CollectActiveComponents();
        const double tolerance = fea.m_dVertexTolerance;
        c.set();
        std::vector<std::string> said[2];
        for (int k : {0, 1}) {
            engine->m_nSweepThreads = k ? 4 : 1;
            std::mutex mutex;
            const std::thread::id caller = std::this_thread::get_id();
            std::vector<std::string>& list = said[k];
            study->m_cHooks.status = [&](const CString& t) { list.push_back("status: " + t.str()); };
            study->m_cHooks.speak = [&](const CString& t) { list.push_back("spoken: " + t.str()); };
            const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& t, unsigned) {
                std::lock_guard<std::mutex> lock(mutex);
                list.push_back("box: " + t.str());
                if (std::this_thread::get_id() != caller) list.push_back("box on a worker thread");
                return IDOK;
            });
            const int swept = engine->SweepLoopImpedance(
                currents, 60, [&](int i) { list.push_back("started " + std::to_string(i)); },
                [](int, const LoopImpedance&) { return true; });
            SetMessageBoxHandler(previous);
            EXPECT_EQ(swept, 0);
        }
        EXPECT_EQ(said[0], said[1]);
        EXPECT_NE(std::find(said[1].begin(), said[1].end(), c.said), said[1].end());
        fea.m_dVertexTolerance = tolerance;
    }
    study->m_cHooks.speak = nullptr;
}

// The sweep starts each current's Newton iteration from the solutions of the currents before it. Against the
// same sweep converged far below the Newton tolerance, no resistance or reactance of the table or the plot
// may lie farther off than the worst of the sweep started cold (each solve from the secant matrix of the
// last solution): the tolerance bounds a residual, and a start that already meets it is no solution. Under
// the uniform model: a wall whose profile follows its field starts every current cold.
TEST_F(ModesEngine, WarmStartedSweepIsAsAccurateAsTheColdOne)
{
    CConduitFEA& fea = *study->m_pFea;
    fea.m_iCurrentDensity = kUniformCurrent;
    enum { kCold, kWarm, kConverged };
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "table" : "plot");
        study->m_iReportKind = kind;
        std::vector<std::complex<double>> z[3];
        for (int run : {kCold, kWarm, kConverged}) {
            fea.m_bWarmStart = run == kWarm;
            fea.m_dPermTolerance = run == kConverged ? CConduitFEA::kMinPermTolerance : 0.1;
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
            z[run] = study->m_vzImpedances;
        }
        double worstR = 0, worstX = 0;
        for (size_t i = 0; i < z[kCold].size(); i++) {
            worstR = std::max(worstR, std::fabs(z[kCold][i].real() - z[kConverged][i].real()));
            worstX = std::max(worstX, std::fabs(z[kCold][i].imag() - z[kConverged][i].imag()));
        }
        for (size_t i = 0; i < z[kWarm].size(); i++) {
            SCOPED_TRACE(study->m_vdCurrents[i]);
            EXPECT_LE(std::fabs(z[kWarm][i].real() - z[kConverged][i].real()), worstR);
            EXPECT_LE(std::fabs(z[kWarm][i].imag() - z[kConverged][i].imag()), worstX);
        }
    }
    fea.m_bWarmStart = 1;
    fea.m_dPermTolerance = 0.1;
}

TEST_F(ModesEngine, FieldProfileOfACentredConductorInALinearConduit)
{
    LinearSteel(300);
    const double current = std::sqrt(2.0) * study->m_dFaultCurrent;  // the field at the peak
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
    const auto& d = study->m_vdProfile[0];
    const auto& h = study->m_vdProfile[1];
    const auto& b = study->m_vdProfile[2];
    const auto& mu = study->m_vdProfile[3];
    const double r = study->PhaseConductor()->m_dRadius, bore = study->Conduit()->m_dRadius;
    EXPECT_NEAR(d[1].back(), bore, 1e-12);
    // Between conductor and wall H = I / (2 pi d), away from the meshed circles.
    for (size_t k = 2; k + 4 < d[1].size(); k++)
        EXPECT_NEAR(h[1][k], current / (2 * kPi * d[1][k]), 0.05 * h[1][k]) << k;
    // Every point between them, the two on the circles included, is evaluated in the air: B = mu0 H.
    for (size_t k = 0; k < d[1].size(); k++) {
        EXPECT_NEAR(b[1][k], kMu0 * h[1][k], 1e-9 * b[1][k]) << k;
        EXPECT_EQ(mu[1][k], 1) << k;
    }
    // Rising inside the conductor, falling outside it and through the wall, whose permeability is the steel's.
    for (size_t k = 2; k < d[0].size(); k++) EXPECT_GT(h[0][k], h[0][k - 1]) << k;
    for (size_t k = 1; k < d[1].size(); k++) EXPECT_LT(h[1][k], h[1][k - 1]) << k;
    for (size_t k = 2; k < d[2].size(); k++) EXPECT_LT(h[2][k], h[2][k - 1]) << k;
    EXPECT_NEAR(h[0][19], current / (2 * kPi * r), 0.15 * h[0][19]);
    for (size_t k = 1; k < d[2].size(); k++) {
        EXPECT_NEAR(mu[2][k], 300, 1e-9) << k;
        EXPECT_NEAR(b[2][k], 300 * kMu0 * h[2][k], 1e-6 * b[2][k]) << k;
    }
    for (size_t k = 0; k < d[0].size(); k++) EXPECT_EQ(mu[0][k], 1) << k;  // copper
}

TEST_F(ModesEngine, FieldProfileOfTheSaturableDefault)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
    for (int q = 0; q < 4; q++)
        for (int g = 0; g < 3; g++)
            for (double v : study->m_vdProfile[q][g]) EXPECT_TRUE(std::isfinite(v) && v >= 0);
    for (size_t k = 1; k < 20; k++) EXPECT_GT(study->m_vdProfile[3][2][k], 10) << k;  // steel
    EXPECT_EQ(study->m_pFea->m_iDisplayQuantity, 2);
}

// The profile holds magnitudes whatever the line plot shows, which keeps its component; the display ends on
// H as peak values.
TEST_F(ModesEngine, FieldProfileWhateverTheLinePlotShows)
{
    LinearSteel(300);
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
    const auto magnitudes = study->m_vdProfile;
    CConduitFEA& fea = *study->m_pFea;
    fea.m_iLinePlotComponent = kComponentAlong;
    fea.m_iDisplayQuantity = kQuantityVectorPotential;
    fea.m_bRmsDisplay = 1;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
    for (int q = 1; q < 4; q++)
        for (int g = 0; g < 3; g++) EXPECT_EQ(study->m_vdProfile[q][g], magnitudes[q][g]) << q << g;
    EXPECT_EQ(fea.m_iLinePlotComponent, 1);
    EXPECT_EQ(fea.m_iDisplayQuantity, 2);
    EXPECT_EQ(fea.m_bRmsDisplay, 0);
}

// Nearer the insulation than this, the default mesh sets the accuracy of the displayed field: its two
// rings of insulation meet air triangles twice as large, the solution there runs about 1 % low (the
// potentials show it) and the corner fields, averaged over triangles on either side of the ring, lose about
// 2 % more to the curvature of the 1/r field. Only a finer mesh would do better, and it would change the
// inductances and every length.
constexpr double kMeshBandNearInsulation = 1.5e-3;

// Every solve drives the components at the peak of the RMS current the user typed: mode 3 shows the field
// behind mode 0's answer at the same fault current, in the conductor, the bore and the saturating wall, under
// the skin model too, whose wall profile each solve makes for its own field (mode 0's resistance solve comes
// after three others, mode 3's is the first of its model).
TEST_F(ModesEngine, FieldProfileShowsTheFieldOfTheOtherModesAtTheSameCurrent)
{
    study->m_dFaultCurrent = 1000;
    const CComponentSection& phase = *study->PhaseConductor();
    const CComponentSection& conduit = *study->Conduit();
    const double r = phase.m_dRadius, bore = conduit.m_dRadius, wall = conduit.m_dThickness;
    const double at[] = {0.5 * r, 0.98 * r, 0.5 * (r + bore), bore + 0.3 * wall, bore + 0.7 * wall};
    for (const int model : {kUniformCurrent, kSkinEffectCurrent}) {
        SCOPED_TRACE(model);
        study->m_pFea->m_iCurrentDensity = model;
        std::vector<double> h[2], b[2];
        for (int k = 0; k < 2; k++) {
            ASSERT_TRUE(Run(k ? CSingleCircuitStudy::kModeFieldProfile : CSingleCircuitStudy::kModeAllowableLength));
            for (double d : at) {
                const double p[2] = {phase.m_dCenterX + 0.6 * d, phase.m_dCenterY + 0.8 * d};
                h[k].push_back(study->Analysis().EvaluateFieldMagnitude(p, kQuantityFieldIntensity));
                b[k].push_back(study->Analysis().EvaluateFieldMagnitude(p, kQuantityFluxDensity));
            }
        }
        for (size_t i = 0; i < h[0].size(); i++) {
            SCOPED_TRACE(at[i]);
            EXPECT_NEAR(h[1][i], h[0][i], 0.005 * h[0][i]);
            EXPECT_NEAR(b[1][i], b[0][i], 0.005 * b[0][i]);
        }
        // In the bore, from the insulation up to the wall, H 2 pi d is the peak of the fault current.
        const auto& d = study->m_vdProfile[0][1];
        const auto& hp = study->m_vdProfile[1][1];
        const double peak = std::sqrt(2.0) * 1000, insulation = phase.GetOuterRadius();
        for (size_t k = 0; k < d.size(); k++)
            if (d[k] >= insulation) {
                EXPECT_NEAR(hp[k] * 2 * kPi * d[k], peak,
                            (d[k] - insulation < kMeshBandNearInsulation ? 0.04 : 0.02) * peak)
                    << d[k];
            }
        EXPECT_EQ(study->m_dProfileCurrent, 1000);
    }
}

// Every circle in the bore, from the insulation to the wall, encloses the peak of the fault current.
TEST_F(ModesEngine, EnclosedCurrentOfACircleInTheBoreIsThePeakFaultCurrent)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
    CConduitFEA& fea = *study->m_pFea;
    const CComponentSection& phase = *study->PhaseConductor();
    // The bore's polygon: a circle beyond its inscribed radius runs through the steel between its vertices.
    const double inner = phase.GetOuterRadius(),
                 bore = study->Conduit()->m_dRadius * std::cos(kPi / fea.m_nConduitSlices);
    const double peak = std::sqrt(2.0) * study->m_dFaultCurrent;
    fea.m_iDisplayQuantity = kQuantityFieldIntensity;
    fea.m_iPathType = 1;
    const int n = 40;
    for (int i = 0; i <= n; i++) {
        const double radius = inner + 1e-6 + i * (bore - inner - 2e-6) / n;
        const double centre[2] = {phase.m_dCenterX, phase.m_dCenterY}, on[2] = {centre[0] + radius, centre[1]};
        double value = 0;
        CString name, unit;
        ASSERT_EQ(fea.ComputeLineIntegral(centre, on, value, name, unit), 1);
        EXPECT_NEAR(value, peak, (radius - inner < kMeshBandNearInsulation ? 0.04 : 0.01) * peak) << radius;
    }
}

// The fault loop's inductance L00 + L11 - 2 L01 is the energy of the phase-conduit pair solve, whose wall
// profile is made for that solve's own field: the same whichever component is listed, and solved, first, from
// the unsaturated wall to one saturated through, on the default study and on three tabulated cases; within
// 0.5 % (the Newton tolerance bounds residuals, not energies; the orders agree within 0.01 % here). From
// about 11.5 kA in 2-1/2 in GRC two profiles agree with their fields, far apart: both orders find the same.
TEST_F(ModesEngine, LoopInductanceDoesNotDependOnWhichComponentIsSolvedFirst)
{
    struct Case {
        const char* type;
        const char* size;
        const char* phase;
        std::vector<double> currents;
    } cases[] = {
        {"EMT", "2INCH(53)", "2/0", {1, 150, 750, 3000, 30000}},
        {"EMT", "1/2INCH(16)", "#12", {150, 30000}},
        {"GRC", "3/4INCH(21)", "#10", {1000, 30000}},
        {"EMT", "4INCH(103)", "500KCM", {3000}},
        {"GRC", "2-1/2INCH(63)", "250KCM", {10000, 11500, 11950, 14000}},
    };
    study->Conduit()->m_bActive = 1;
    study->GroundConductor()->m_bActive = 0;
    for (const Case& c : cases) {
        Use(c.type, c.size, c.phase);
        for (double current : c.currents) {
            SCOPED_TRACE(std::string(c.type) + " " + c.size + " " + c.phase + " at " + std::to_string(current) + " A");
            double loop[2];
            for (int k : {0, 1}) {
                const auto l = InductanceInOrder(current, k ? std::vector<int>{1, 0} : std::vector<int>{0, 1});
                ASSERT_EQ(l.size(), 2u);
                loop[k] = l[0][0] + l[1][1] - 2 * l[0][1];
            }
            EXPECT_NEAR(loop[1], loop[0], 0.005 * loop[0]);
        }
    }
}

// Mode 4's matrix of three components holds the energy of the state it describes: at the phase current I
// with a share a returning in the conduit and the rest in the ground conductor, a direct solve of those
// currents stores the energy x^T L x of the matrix taken at them, within 1 % (a saturated field does not
// superpose: entries from each component's own excitation missed it by up to 34 %). And the matrix at the
// split the mode found is the same whichever component is listed first (the three rotations of the list
// put each pair in both orders).
TEST_F(ModesEngine, SupplementaryGroundMatrixHoldsTheEnergyOfItsSplit)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
    CConduitFEA& fea = *study->m_pFea;
    std::complex<double> split[3];
    for (int i = 0; i < 3; i++) split[i] = fea.m_vActiveSections[i]->m_cPhasorCurrent;
    for (const double current : {150.0, 750.0, 3000.0})
        for (const double share : {1.0, 0.95, 0.7, 0.5}) {
            SCOPED_TRACE(std::to_string(current) + " A, " + std::to_string(share) + " in the conduit");
            const double x[3] = {current, -share * current, -(1 - share) * current};
            const std::complex<double> v[6] = {x[0], x[1], x[2], -x[0], -x[1], -x[2]};
            ASSERT_EQ(fea.RunInductanceAnalysisPhasors(1.0, v), 1);
            double energy = 0;
            for (int a = 0; a < 3; a++)
                for (int b = 0; b < 3; b++) energy += x[a] * fea.m_cMatrixL[a][b] * x[b];
            for (int a = 0; a < 3; a++) fea.m_vActiveSections[a]->m_dSourceCurrent = x[a];
            int assemble = 0;
            ASSERT_EQ(fea.SolveFEM(assemble), 1);
            EXPECT_NEAR(fea.GetTotalEnergy(), energy, 0.01 * energy);
        }

    std::vector<std::vector<double>> first;
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}) {
        SCOPED_TRACE(::testing::PrintToString(order));
        ASSERT_EQ(InductanceInOrder(study->m_dFaultCurrent, order).size(), 3u);
        std::complex<double> v[6];
        for (int a = 0; a < 3; a++) {
            v[a] = split[order[a]];
            v[3 + a] = -split[order[a]];
        }
        ASSERT_EQ(fea.RunInductanceAnalysisPhasors(1.0, v), 1);
        std::vector<std::vector<double>> l(3, std::vector<double>(3));
        for (int a = 0; a < 3; a++)
            for (int b = 0; b < 3; b++) l[order[a]][order[b]] = fea.m_cMatrixL[a][b];
        if (first.empty()) first = l;
        for (int a = 0; a < 3; a++)
            for (int b = 0; b < 3; b++) EXPECT_NEAR(l[a][b], first[a][b], 0.005 * first[a][b]);
    }
}

// After a run, the wall's current profile made again at the last solve's currents (the profile whose mean
// permeability gives itself back) is the one that solve used: within 1 % RMS over the wall triangles.
TEST_F(ModesEngine, WallProfileAfterARunIsThatOfItsFinalField)
{
    const struct {
        int mode;
        double current;
    } runs[] = {{CSingleCircuitStudy::kModeAllowableLength, 150},
                {CSingleCircuitStudy::kModeAllowableLength, 3000},
                {CSingleCircuitStudy::kModeSupplementaryGround, 750}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::to_string(run.current) + " A, mode " + std::to_string(run.mode));
        study->m_dFaultCurrent = run.current;
        ASSERT_TRUE(Run(run.mode));
        auto& wall = dynamic_cast<CConduitSection&>(*study->Conduit());
        std::vector<double> used;
        for (const CFeaTriangle* t : wall.m_vTriangles) used.push_back(t->m_dJ);
        std::vector<double> load(study->m_pFea->m_nFreeStates, 0.0);
        wall.m_dProfilePermeability = wall.ProfileRoot();
        ASSERT_EQ(wall.ApplyCurrentDensity(load), 1);
        wall.m_dProfilePermeability = 0;
        double change = 0, size = 0;
        for (size_t k = 0; k < used.size(); k++) {
            const double j = wall.m_vTriangles[k]->m_dJ;
            change += (j - used[k]) * (j - used[k]);
            size += used[k] * used[k];
        }
        EXPECT_GT(size, 0);
        EXPECT_LT(std::sqrt(change / size), 0.01);
    }
}

// Mode 4 starts its division of the return from the resistances of the fault loop itself (the whole current
// in the conduit), not from those of the last inductance solve, in which only the ground conductor carries
// current: under every current-density model it runs, and what ran before it changes nothing.
TEST_F(ModesEngine, SupplementaryGroundRunsUnderEveryCurrentDensityModel)
{
    for (const int model : {kUniformCurrent, kSkinEffectCurrent, kFilamentCurrents}) {
        SCOPED_TRACE(model);
        study->m_pFea->m_iCurrentDensity = model;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
        const double cold = study->m_dResult;
        const double* i = study->m_dConductorCurrents;
        EXPECT_NEAR(i[0], 750, 1e-9);
        EXPECT_GE(i[1] + i[2], 750 * (1 - 1e-9));
        EXPECT_TRUE(std::isfinite(cold) && cold > 0);
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
        EXPECT_NEAR(study->m_dResult, cold, 1e-9 * cold);
    }
}

// Mode 4 takes its matrix with the permeabilities and wall profile of its state held; the next run's model
// starts without them, whatever the scope that held them left behind (the wall's profile held on lengthens
// the default circuit by 2.8 %; the engine's switch left set has mode 0 solved with factors left from mode 4).
TEST_F(ModesEngine, AllowableLengthAfterSupplementaryGroundIsThatOfItsOwn)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    const double alone = study->m_dResult;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    EXPECT_NEAR(study->m_dResult, alone, 1e-9 * alone);
    EXPECT_EQ(study->m_pFea->m_bFrozenPermeability, 0);
}

TEST_F(ModesEngine, SupplementaryGroundLengthensTheCircuit)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    const double alone = study->m_dResult;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
    const double* i = study->m_dConductorCurrents;
    EXPECT_NEAR(i[0], 750, 1e-9);
    EXPECT_GT(i[1], 0);
    EXPECT_GT(i[2], 0);
    EXPECT_GE(i[1] + i[2], 750 * (1 - 1e-9));  // two phasors whose sum is -I
    EXPECT_TRUE(std::isfinite(study->m_dResult));
    EXPECT_GT(study->m_dResult, alone);
}

// The ground conductor with its 3 mm insulation at its first place, 18 mm below the centre, reaches the bore
// of the 2-inch conduit within the vertex tolerance: the mesh is refused, and the mode with it. (The study's
// look-up moves it from there; components looked up one by one, as here, stay where they are.)
TEST_F(ModesEngine, SupplementaryGroundRefusesTheDefaultInsulatedGroundTouchingTheWall)
{
    study->GroundConductor()->m_dThickness = 0.003;
    study->m_iAnalysisMode = CSingleCircuitStudy::kModeSupplementaryGround;
    study->GroundConductor()->m_bActive = 1;
    study->RunAnalysis();
    EXPECT_EQ(study->m_iShownMode, -1);
    EXPECT_NE(std::find(status.begin(), status.end(),
                        "engine: ERROR: Conductors/Conduits touching at 1 location(s): conduit EMT 2INCH(53) and "
                        "conductor COPPER 2/0 (Ground)"),
              status.end());
    // The drawing marks the two that touch.
    EXPECT_TRUE(study->Conduit()->m_bSelected && study->GroundConductor()->m_bSelected);
    EXPECT_FALSE(study->PhaseConductor()->m_bSelected);
    EXPECT_EQ(std::find(status.begin(), status.end(), "Analysis Completed"), status.end());
    EXPECT_EQ(study->m_dResult, 0);
}

// A study made without the main window, on its own defaults (the insulated ground conductor too): what the
// window's opening does before it shows the inputs puts the ground conductor where it fits, derives the
// fault current from the device and lists the mode's components, and mode 4 runs.
TEST_F(ModesEngine, SupplementaryGroundRunsOnTheDefaultsOfAStudyWithoutWindow)
{
    CSingleCircuitStudy fresh;
    fresh.m_cHooks.status = [this](const CString& t) { status.push_back(t.str()); };
    fresh.m_iAnalysisMode = CSingleCircuitStudy::kModeSupplementaryGround;
    ASSERT_TRUE(fresh.PrepareInputs());
    const CComponentSection& ground = *fresh.GroundConductor();
    EXPECT_EQ(ground.m_dThickness, CSingleCircuitStudy().GroundConductor()->m_dThickness);
    EXPECT_TRUE(fresh.GroundFits());
    EXPECT_EQ(fresh.m_dFaultCurrent, 750);
    EXPECT_TRUE(fresh.GroundConductor()->m_bActive && fresh.Conduit()->m_bActive);
    fresh.RunAnalysis();
    EXPECT_EQ(fresh.m_iShownMode, CSingleCircuitStudy::kModeSupplementaryGround)
        << (status.empty() ? std::string() : status.back());
    EXPECT_TRUE(std::isfinite(fresh.m_dResult) && fresh.m_dResult > 0);
    for (const auto& b : boxes.messages) ADD_FAILURE() << b.text.str();
}

TEST_F(ModesEngine, WithoutConduitUsesTheClosedFormLoop)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeWithoutConduit));
    EXPECT_TRUE(std::isfinite(study->m_dResult) && study->m_dResult > 0);
    EXPECT_TRUE(study->m_pFea->m_vTriangles.empty());  // no mesh
    // Two conductors of 5 mm at 20 mm: X = w 2e-7 ln(d^2 / r'^2), whatever the outer radius.
    CComponentSection& phase = *study->PhaseConductor();
    CComponentSection& ground = *study->GroundConductor();
    phase.m_dRadius = ground.m_dRadius = 0.005;
    ground.m_dCenterX = phase.m_dCenterX;
    ground.m_dCenterY = phase.m_dCenterY - 0.020;
    for (double universe : {0.1, 0.5}) {
        SCOPED_TRACE(universe);
        study->m_pFea->m_dUniverseRadius = universe;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeWithoutConduit));
        EXPECT_NEAR(Loop().x, 2.4674738e-4, 1e-11);
    }
}

// Mode 0 on the default mesh lies within 2 % of the converged length (on the mesh whose next refinement moves it
// by under 0.5 %, 6 conductor layers, 24 wall layers and 800 slices: bench_mesh_convergence) on thick walls and
// thin: where three equal wall layers and the smallest permeability of their triangles fell short by 18 % (2 in
// GRC), 24 % (6 in GRC) and 10 % (3/4 in GRC), on the default study, and on 4 in EMT (the default mesh is
// within 0.25 % on all five). The mesh settings come from a configuration file holding the counts it has always
// stored. The conduit defaults centre the default conductor in a quarter of its radius of insulation and take
// five times its rating.
TEST_F(ModesEngine, DefaultMeshGivesTheConvergedLengthOnThickAndThinWalls)
{
    CConduitFEA& fea = *study->m_pFea;
    fea.m_nConductorLayers = fea.m_nWallLayers = 5;
    fea.m_nConduitSlices = 160;
    WriteConfig("FEA_TRIANGULATION_LAYERS 4 3 2\r\nFEA_TRIANGULATION_SLICES 20 100\r\nEND\r\n");
    ASSERT_TRUE(study->ReadConfiguration());
    ASSERT_EQ(fea.m_nConductorLayers, 4);
    ASSERT_EQ(fea.m_nWallLayers, 3);
    ASSERT_EQ(fea.m_nConduitSlices, 100);
    const struct {
        const char* type;
        const char* size;
        const char* phase;
        double current;
        bool defaults;
        double converged;  // m
    } cases[] = {
        {"GRC", "2INCH(53)", "2/0", 750, false, 121.370},     {"GRC", "6INCH(155)", "1500KCM", 5000, true, 74.731},
        {"GRC", "3/4INCH(21)", "#10", 150, true, 101.100},    {"EMT", "2INCH(53)", "2/0", 750, false, 110.970},
        {"EMT", "4INCH(103)", "1000KCM", 3000, true, 81.166},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.size + " " + c.phase);
        Use(c.type, c.size, c.phase);
        CComponentSection& phase = *study->PhaseConductor();
        if (c.defaults) {
            phase.m_dCenterX = study->Conduit()->m_dCenterX;
            phase.m_dCenterY = study->Conduit()->m_dCenterY;
            phase.m_dThickness = 0.25 * phase.m_dRadius;
        }
        study->m_dFaultCurrent = c.current;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        EXPECT_NEAR(study->m_dResult, c.converged, 0.02 * c.converged);
    }
}

// The skin-depth layers of the wall start no thinner than twice the vertex tolerance (0.1 mm), or than the
// equal layers where those are thinner still, so that what the equal layers meshed still meshes: 24 wall
// layers at 60 Hz (graded first layers of 0.031 mm in GRC, 0.037 mm in EMT, whose points two layers apart came
// within the tolerance), the default three at 10 kHz (0.019 mm to 0.023 mm) and one at 100 kHz (0.018 mm). The default
// mesh keeps its first one and a half skin depths over three wall layers (0.25 mm to 0.29 mm on the steels at 60 Hz),
// or a third of a thinner wall, on every shipped conduit.
TEST_F(ModesEngine, GradedWallLayersKeepClearOfTheVertexTolerance)
{
    CConduitFEA& fea = *study->m_pFea;
    ASSERT_EQ(fea.m_dVertexTolerance, 1e-4);
    ASSERT_EQ(fea.m_iCurrentDensity, kSkinEffectCurrent);
    const struct {
        const char* type;
        const char* size;
        const char* phase;
        int wallLayers;
        double frequency;
    } cases[] = {
        {"GRC", "2INCH(53)", "2/0", 24, 60}, {"EMT", "2INCH(53)", "2/0", 24, 60},   {"GRC", "2INCH(53)", "2/0", 3, 1e4},
        {"EMT", "2INCH(53)", "2/0", 3, 1e4}, {"GRC", "3/4INCH(21)", "#10", 3, 1e4}, {"GRC", "2INCH(53)", "2/0", 1, 1e5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.size + ", " + std::to_string(c.wallLayers) + " wall layers at " +
                     std::to_string(c.frequency) + " Hz");
        Use(c.type, c.size, c.phase);
        study->PhaseConductor()->m_dCenterX = study->Conduit()->m_dCenterX;
        study->PhaseConductor()->m_dCenterY = study->Conduit()->m_dCenterY;
        study->Conduit()->m_bActive = 1;
        study->GroundConductor()->m_bActive = 0;
        study->CollectActiveComponents();
        fea.m_nWallLayers = c.wallLayers;
        fea.m_dFrequency = c.frequency;
        status.clear();
        EXPECT_EQ(fea.PrepareModel(), 1) << (status.empty() ? "" : status.back());
        EXPECT_TRUE(status.empty()) << status.front();
        for (const auto& b : boxes.messages) ADD_FAILURE() << b.text.str();
        boxes.Clear();
    }

    // Refinement studies mesh where equal layers would: 48 layers and 1600 slices on 3/4 in GRC, 96 and 3200
    // on 2 in GRC, at a vertex tolerance of 0.01 mm (graded first layers of 0.015 mm and 0.008 mm would
    // have triangles below the least area); the form says what was meshed.
    fea.m_dFrequency = 60;
    fea.m_dVertexTolerance = 1e-5;
    fea.m_nConductorLayers = 6;
    for (const auto& [size, layers, slices] : {std::tuple{"3/4INCH(21)", 48, 1600}, {"2INCH(53)", 96, 3200}}) {
        SCOPED_TRACE(size);
        Use("GRC", size, "#10");
        fea.m_nWallLayers = layers;
        fea.m_nConduitSlices = slices;
        status.clear();
        EXPECT_EQ(study->Conduit()->CheckMeshSpacing(), 1) << (status.empty() ? "" : status.back());
    }
    fea.SetDefaultSettings();
    Use("GRC", "2INCH(53)", "2/0");
    study->CollectActiveComponents();
    ASSERT_EQ(fea.PrepareModel(), 1);
    const auto& meshed = dynamic_cast<const CConduitSection&>(*study->Conduit()).m_cWallMesh;
    EXPECT_EQ(fea.m_sMeshSummary.str(), "Meshed: " + std::to_string(fea.m_vTriangles.size()) +
                                            " triangles, the wall in " + std::to_string(meshed.Layers()) +
                                            " layers and " + std::to_string(meshed.slices) + " slices");
    EXPECT_GT(meshed.Layers(), 3);

    fea.m_nWallLayers = 3;
    auto* wall = dynamic_cast<CConduitSection*>(study->Conduit());
    ASSERT_NE(wall, nullptr);
    int sizes = 0;
    for (const CConduitType* type : g_cConduitLib.m_vpTypes)
        for (const CConduitSize* size : type->m_vpSizes) {
            SCOPED_TRACE(type->m_sName.str() + " " + size->m_sSize.str());
            wall->m_sTypeName = type->m_sName;
            wall->m_sSizeName = size->m_sSize;
            ASSERT_EQ(wall->UpdateFromLibrary(), 1);
            const CConduitSection::CWallLayout layout = wall->WallLayout();
            ASSERT_GE(layout.Layers(), 3);
            const double expected =
                std::min(wall->m_dThickness, CConduitSection::kGradedWallDepths * wall->SkinDepth()) / 3;
            EXPECT_NEAR(layout.radii[1] - layout.radii[0], expected, 1e-12 * expected);
            sizes++;
        }
    EXPECT_GT(sizes, 30);
}

// A copper conductor centred in 2 in EMT with the wall as its return at 60 Hz: the wall's current crowds to
// the bore, and so does its resistance, which the loop of the mode-0 run adds to the conductor's (centred, the
// earth-return terms cancel). Linear steel of mu_r 1000 against the inner-return ratio computed offline (tube
// of 52.50/55.80 mm, sigma 6.8224 MS/m: 2.0444462, where the ratio of a current returning outside is
// 1.98266, 3 % less), and the saturable steel against the same ratio at the permeability its curve gives the
// field at the bore, H = sqrt(2) I / (2 pi r) at the peak: the wall's smallest, which the permeability of its
// thinnest layer approaches as the mesh is refined (its least triangle within 5 %: the base of a triangle
// pointing outward is a chord inside the bore circle, so that on a thin layer it sees a few percent more field).
TEST_F(ModesEngine, ConduitWallAsReturnHasTheResistanceOfACurrentCrowdingToTheBore)
{
    CComponentSection& wall = *study->Conduit();
    CComponentSection& phase = *study->PhaseConductor();
    ASSERT_EQ(wall.m_sTypeName.str() + " " + wall.m_sSizeName.str(), "EMT 2INCH(53)");
    ASSERT_NE(phase.m_pMaterial, nullptr);
    EXPECT_EQ(phase.m_pMaterial->m_sName.str(), "COPPER_CON");
    ASSERT_EQ(phase.m_dCenterX, wall.m_dCenterX);
    ASSERT_EQ(phase.m_dCenterY, wall.m_dCenterY);
    ASSERT_NEAR(wall.m_dRadius, 2.067 / 2 * 0.0254, 1e-12);
    ASSERT_NEAR(wall.m_dRadius + wall.m_dThickness, 2.197 / 2 * 0.0254, 1e-12);
    const double sigma = wall.m_pMaterial->m_dConductivity;
    ASSERT_NEAR(sigma, 6.8224458468e6, 1);
    ASSERT_EQ(wall.m_dTemperature, 25);
    const double rIn = wall.m_dRadius, rOut = rIn + wall.m_dThickness;
    const double rdc = 1 / (sigma * kPi * (rOut * rOut - rIn * rIn));
    // The saturable library steel first: the linear case changes the steel and the solve.
    for (const bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear mu_r 1000" : "saturable");
        if (linear) {
            study->Conduit()->m_pMaterial->m_dPermeability = 1000;
            ASSERT_EQ(study->Conduit()->UpdateFromLibrary(), 1);
            study->m_pFea->m_bVariablePermeability = 0;
        }
        ASSERT_EQ(study->m_pFea->m_iCurrentDensity, 1);
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        double mu = INFINITY;
        for (const CFeaTriangle* t : wall.m_vTriangles) mu = std::min(mu, t->m_dMu / kMu0);
        const double bore = CFeaTriangle::PermeabilityAtField(
            wall.m_pMaterial, std::sqrt(2.0) * study->m_dFaultCurrent / (2 * kPi * rIn));
        const double expected =
            rdc * (linear ? 2.0444462150 : TubeReturnResistanceRatio(60, rIn, rOut, sigma, bore, 0, 1));
        if (linear) {
            EXPECT_NEAR(mu, 1000, 1e-9);
        } else {
            EXPECT_NEAR(mu, bore, 0.05 * bore);
        }
        double own = 0, conductor = 0;
        ASSERT_EQ(wall.GetComponentResistance(own), 1);
        ASSERT_EQ(phase.GetComponentResistance(conductor), 1);
        EXPECT_NEAR(own, expected, 0.005 * expected);
        EXPECT_NEAR(Loop().r, conductor + expected, 0.005 * expected);
    }
}

// A conductor centred in a steel conduit against the same model without a mesh (tests/support/
// TubeWallModel.h): the wall's current in the tube profile of the permeability that profile leaves in the
// wall on average, its field that of the current each circle encloses. From the linear steel to the steel
// saturated through, the profile's permeability agrees within 0.2 %, the wall's resistance within 0.1 % and
// the loop reactance within 2.5 % (the mesh's own error; 0.5 % on 12 wall layers and 400 slices); on 2-1/2 in
// also 21 A below the tip of its fold (15 951 A), where the largest root moves fastest with the current.
TEST_F(ModesEngine, CentredConductorMatchesTheTubeModelWithoutAMesh)
{
    const struct {
        const char* type;
        const char* size;
        const char* phase;
        std::vector<double> currents;
    } cases[] = {
        {"EMT", "2INCH(53)", "2/0", {50, 750, 3000, 20000}},
        {"GRC", "2-1/2INCH(63)", "250KCM", {300, 3000, 12000, 15930, 30000}},
        {"GRC", "3/4INCH(21)", "#10", {30, 150, 1800, 20000}},
    };
    CConduitFEA& fea = *study->m_pFea;
    for (const auto& c : cases) {
        Use(c.type, c.size, c.phase);
        CComponentSection& phase = *study->PhaseConductor();
        auto& wall = dynamic_cast<CConduitSection&>(*study->Conduit());
        phase.m_dCenterX = wall.m_dCenterX;
        phase.m_dCenterY = wall.m_dCenterY;
        ASSERT_NE(wall.m_pMaterial, nullptr);
        const tubewall::Geometry g{phase.m_dRadius, phase.m_dRelPermeability,           phase.m_dConductivity,
                                   wall.m_dRadius,  wall.m_dRadius + wall.m_dThickness, wall.m_dConductivity,
                                   fea.m_dFrequency};
        const double sigmaT =
            wall.m_pMaterial->m_dConductivity / (1 + wall.m_pMaterial->m_dResTempCoef * (wall.m_dTemperature - 25));
        for (const double current : c.currents) {
            SCOPED_TRACE(std::string(c.type) + " " + c.size + " " + c.phase + " at " + std::to_string(current) + " A");
            study->m_dFaultCurrent = current;
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
            const tubewall::FaultLoop model(g, *wall.m_pMaterial, current);
            const double p = model.Root();
            double own = 0;
            ASSERT_EQ(wall.GetComponentResistance(own), 1);
            EXPECT_NEAR(own, model.WallResistance(sigmaT), 1e-3 * own);
            const double x = 2 * kPi * g_dBaseFrequency * model.Inductance(p);
            EXPECT_NEAR(Loop().x, x, 0.025 * x);
            // The fault loop's own solve, and the profile of its field.
            for (CComponentSection* s : fea.m_vActiveSections) s->m_dSourceCurrent = 0;
            phase.m_dSourceCurrent = current;
            wall.m_dSourceCurrent = -current;
            int assemble = 0;
            ASSERT_EQ(fea.SolveFEM(assemble), 1);
            EXPECT_NEAR(wall.ProfileRoot(), p, 2e-3 * p);
        }
    }
}

// Steel of constant relative permeability mu: the shell's flux is mu (int H d rho + r ln(R/r) d), so each
// harmonic of the departure stands alone. A line current I in the bore at q = c / r off its axis has the
// tangential field I / (2 pi r) (1 + sum q^n cos n x) on the bore, which the shell meets with the departure
//   d = sum 2 I q^n / (2 pi r (mu n ln(R/r) + 2)) cos n x,
// its harmonics up to the 32nd that the angles resolve. Each case against it to 1e-9 of its largest value.
TEST_F(ModesEngine, OffCentreDepartureOfConstantSteelIsTheShellsHarmonics)
{
    const struct {
        double mu;
        double offset;  // a share of the bore radius, straight down
    } cases[] = {{10, 0.3}, {1000, 0.3}, {300, 0.7}};
    CConduitFEA& fea = *study->m_pFea;
    Use("GRC", "1-1/2INCH(41)", "#1");
    auto& wall = dynamic_cast<CConduitSection&>(*study->Conduit());
    CComponentSection& phase = *study->PhaseConductor();
    ASSERT_NE(wall.m_pMaterial, nullptr);
    wall.m_pMaterial->m_dSatPermParam[1] = 0;
    phase.m_dThickness = 0.25 * phase.m_dRadius;
    const double r = wall.m_dRadius, R = wall.m_dRadius + wall.m_dThickness, current = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE("mu " + std::to_string(c.mu) + " at " + std::to_string(c.offset));
        wall.m_pMaterial->m_dPermeability = c.mu;
        ASSERT_EQ(wall.UpdateFromLibrary(), 1);
        phase.m_dCenterX = wall.m_dCenterX;
        phase.m_dCenterY = wall.m_dCenterY - c.offset * r;
        study->m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
        study->GroundConductor()->m_bActive = 0;
        study->CollectActiveComponents();
        ASSERT_EQ(fea.PrepareModel(), 1) << (status.empty() ? "" : status.back());
        phase.m_dSourceCurrent = current;
        wall.m_dSourceCurrent = -current;
        std::vector<double> d;
        ASSERT_TRUE(wall.FieldDeparture(400, d));
        ASSERT_EQ(d.size(), static_cast<size_t>(CConduitSection::kDepartureAngles));
        const double L = std::log(R / r);
        double worst = 0, largest = 0;
        for (int k = 0; k < CConduitSection::kDepartureAngles; k++) {
            const double theta = 2 * kPi * (k + 0.5) / CConduitSection::kDepartureAngles;
            double expected = 0;
            for (int n = 1; n <= (CConduitSection::kDepartureAngles - 1) / 2; n++)
                expected += 2 * current * std::pow(c.offset, n) / (2 * kPi * r * (c.mu * n * L + 2)) *
                            std::cos(n * (theta + kPi / 2));
            worst = std::max(worst, std::fabs(d[k] - expected));
            largest = std::max(largest, std::fabs(expected));
        }
        EXPECT_GT(largest, 0);
        EXPECT_LT(worst, 1e-9 * largest);
    }
}

// The profile's search keeps to the permeabilities the curve has at the fields the wall holds: the bound on
// them lies above the largest field of the wall's solved triangles. Off centre that field exceeds the mean
// field on the bore, I / (2 pi r), and resting at 40 kA twice that, the bound's part from Ampere's law.
TEST_F(ModesEngine, WallFieldBoundLiesAboveTheSolvedWallsField)
{
    const struct {
        double offset;  // a share of the bore radius; -1 resting 0.5 mm off the wall
        double current;
    } cases[] = {{0, 5000}, {0.4, 15000}, {-1, 5000}, {-1, 40000}};
    CConduitFEA& fea = *study->m_pFea;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " at " + std::to_string(c.current) + " A");
        RestOnTheWall("GRC", "1-1/2INCH(41)", "#1", 5e-4);
        auto& wall = dynamic_cast<CConduitSection&>(*study->Conduit());
        CComponentSection& phase = *study->PhaseConductor();
        if (c.offset >= 0) phase.m_dCenterY = wall.m_dCenterY - c.offset * wall.m_dRadius;
        study->m_dFaultCurrent = c.current;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        for (CComponentSection* s : fea.m_vActiveSections) s->m_dSourceCurrent = 0;
        phase.m_dSourceCurrent = c.current;
        wall.m_dSourceCurrent = -c.current;
        int assemble = 0;
        ASSERT_EQ(fea.SolveFEM(assemble), 1);
        double largest = 0;
        for (const CFeaTriangle* t : wall.m_vTriangles)
            largest = std::max(largest, std::hypot(t->m_dElemH[0], t->m_dElemH[1]));
        const double bore = c.current / (2 * kPi * wall.m_dRadius);
        EXPECT_LT(largest, wall.WallFieldBound());
        if (c.offset == 0) EXPECT_NEAR(wall.WallFieldBound(), 2 * bore, 1e-12 * bore);
        if (c.offset != 0) EXPECT_GT(largest, bore);
        if (c.current == 40000) EXPECT_GT(largest, 2 * bore);
    }
}

// Where the wall's profile folds (250 kcmil centred in 2-1/2 in GRC near 15.9 kA, 50 times its rating), three
// profiles give themselves back for one field: the search keeps the largest (met first from unsaturated
// steel) and, asked for it, the smallest, each the root a fine scan of the same field finds first from its
// side; and mode 0 solves there.
TEST_F(ModesEngine, ProfileRootAtAFoldIsTheOneMetFirstFromEachSide)
{
    Use("GRC", "2-1/2INCH(63)", "250KCM");
    CComponentSection& phase = *study->PhaseConductor();
    auto& wall = dynamic_cast<CConduitSection&>(*study->Conduit());
    phase.m_dCenterX = wall.m_dCenterX;
    phase.m_dCenterY = wall.m_dCenterY;
    CConduitFEA& fea = *study->m_pFea;
    int folds = 0;
    for (const double current : {15902.25, 15930.0, 15945.0, 15950.0}) {
        SCOPED_TRACE(std::to_string(current) + " A");
        study->m_dFaultCurrent = current;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        for (CComponentSection* s : fea.m_vActiveSections) s->m_dSourceCurrent = 0;
        phase.m_dSourceCurrent = current;
        wall.m_dSourceCurrent = -current;
        int assemble = 0;
        ASSERT_EQ(fea.SolveFEM(assemble), 1);
        const auto g = [&](double p) { return std::log(wall.ProfileMeanPermeability(p) / p); };
        // The first sign change of g from each end, in steps of 0.5 %, then halved to 1e-12.
        const auto first = [&](double from, double factor) {
            double a = from;
            while (a >= 1 && a < 1e5 && (g(a) > 0) == (g(from) > 0)) a *= factor;
            double b = a / factor;
            for (int k = 0; k < 40; k++) {
                const double m = std::sqrt(a * b);
                ((g(m) > 0) == (g(from) > 0) ? b : a) = m;
            }
            return std::sqrt(a * b);
        };
        const double largest =
            first(CFeaTriangle::PermeabilityAtField(wall.m_vTriangles.front()->m_pMaterial, 0), 1 / 1.005);
        // Below the least permeability the curve has at these fields no root can lie: G is positive there.
        ASSERT_GT(g(50), 0);
        const double smallest = first(50, 1.005);
        EXPECT_NEAR(wall.ProfileRoot(), largest, 1e-4 * largest);
        EXPECT_NEAR(wall.ProfileRoot(true), smallest, 1e-4 * smallest);
        folds += largest > 1.1 * smallest;
    }
    EXPECT_GT(folds, 0) << "no current of the fold";
}

// Mode 6 where the centred wall's profile folds (120 V, 40 V arc): past the jump of the current drawn, on 3 in
// and 3-1/2 in the current that draws itself lies on the saturated branch (the status says so, and mode 0 on
// that branch draws it back); on 2-1/2 in at 15.66 and 15.70 m neither branch holds one, which the status
// says, with the result of the run before it cleared.
TEST_F(ModesEngine, SourceFaultCurrentAtAFoldAnswersOnTheSaturatedBranchOrSaysThatNoneDrawsItself)
{
    const struct {
        const char* size;
        const char* phase;
        double length;
        bool answers;
    } cases[] = {{"3-1/2INCH(91)", "750KCM", 13.2, true},
                 {"3INCH(78)", "500KCM", 15, true},
                 {"2-1/2INCH(63)", "250KCM", 15.66, false},
                 {"2-1/2INCH(63)", "250KCM", 15.70, false}};
    CConduitFEA& fea = *study->m_pFea;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.phase + " at " + std::to_string(c.length) + " m");
        Use("GRC", c.size, c.phase);
        CComponentSection& phase = *study->PhaseConductor();
        phase.m_dCenterX = study->Conduit()->m_dCenterX;
        phase.m_dCenterY = study->Conduit()->m_dCenterY;
        ASSERT_EQ(study->m_dArcVoltage, 40);
        ASSERT_EQ(study->m_dOperatingVoltage, 120);
        study->m_dConduitLength = 30;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
        ASSERT_GT(study->m_dResult, 0);
        study->m_dConduitLength = c.length;
        if (!c.answers) {
            study->m_iAnalysisMode = CSingleCircuitStudy::kModeSourceFaultCurrent;
            status.clear();
            study->RunAnalysis();
            boxes.Clear();
            EXPECT_NE(study->m_iShownMode, CSingleCircuitStudy::kModeSourceFaultCurrent);
            EXPECT_EQ(study->m_dResult, 0);
            ASSERT_FALSE(status.empty());
            EXPECT_EQ(status.back().rfind("No fault current draws itself: at ", 0), 0u) << status.back();
            EXPECT_EQ(fea.m_bSaturatedWallBranch, 0);
            continue;
        }
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
        const double current = study->m_dResult;
        EXPECT_EQ(status.back(), FormatString("Analysis Completed: the conduit wall is on its saturated branch at "
                                              "%.2f A",
                                              current)
                                     .str());
        EXPECT_EQ(fea.m_bSaturatedWallBranch, 0);
        for (const bool saturated : {false, true}) {
            SCOPED_TRACE(saturated ? "saturated branch" : "the branch from unsaturated steel");
            fea.m_bSaturatedWallBranch = saturated;
            study->m_dFaultCurrent = current;
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
            const LoopImpedance z = Loop();
            const double drawn = FaultCurrentAtSource(study->m_dArcVoltage, study->m_dOperatingVoltage, z.r * c.length,
                                                      z.x * c.length, study->m_bUsePhasorEquation);
            if (saturated)
                EXPECT_NEAR(drawn, current, 1e-4 * current);
            else
                EXPECT_GT(drawn, current * (1 + 1e-3));
        }
        fea.m_bSaturatedWallBranch = 0;
    }
}

// Far above the rating, where Newton once stalled against the wall profile, every current solves and the loop
// moves smoothly: each centred default conductor at the currents that failed and 2 % either side.
TEST_F(ModesEngine, HighCurrentsConvergeAndTheLoopMovesSmoothly)
{
    const struct {
        const char* size;
        const char* phase;
        double current;
    } cases[] = {
        {"1INCH(27)", "#4", 22250},
        {"6INCH(155)", "1500KCM", 21838},
        {"3-1/2INCH(91)", "750KCM", 31800},
        {"3-1/2INCH(91)", "750KCM", 38700},
    };
    for (const auto& c : cases) {
        Use("GRC", c.size, c.phase);
        CComponentSection& phase = *study->PhaseConductor();
        phase.m_dCenterX = study->Conduit()->m_dCenterX;
        phase.m_dCenterY = study->Conduit()->m_dCenterY;
        phase.m_dThickness = 0.25 * phase.m_dRadius;
        std::vector<LoopImpedance> loops;
        for (const double step : {1 / 1.02, 1.0, 1.02}) {
            SCOPED_TRACE(std::string("GRC ") + c.size + " " + c.phase + " at " + std::to_string(c.current * step) +
                         " A");
            study->m_dFaultCurrent = c.current * step;
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
            EXPECT_TRUE(std::isfinite(study->m_dResult) && study->m_dResult > 0);
            loops.push_back(Loop());
        }
        for (size_t k = 1; k < loops.size(); k++) {
            EXPECT_NEAR(loops[k].x / loops[k - 1].x, 1, 0.05) << c.size << ", step " << k;
            EXPECT_NEAR(loops[k].r / loops[k - 1].r, 1, 0.05) << c.size << ", step " << k;
        }
    }
}

// A single conductor resting on the bottom of the bore, where it lies in a real conduit: the field around the
// wall depends on the wall's profile, and the profile on that field. At the currents where that search once
// cycled or Newton failed under it, each current and 2 % either side solve and the loop moves smoothly; mode
// 6 answers at its own fixed point and mode 2's table is whole. One case a test, so that they run side by
// side.
struct RestingCase {
    const char* type;
    const char* size;
    const char* phase;
    double clearance;  // metres between the insulation and the bore
    double current;    // mode 0 at this current and 2 % either side; 0 for none
    double length;     // mode 6 at this length, metres; 0 for none
};
const RestingCase kRestingCases[] = {
    {"GRC", "1-1/2INCH(41)", "#1", 5e-4, 2730, 0}, {"GRC", "1-1/2INCH(41)", "#1", 5e-4, 11200, 0},
    {"GRC", "1-1/2INCH(41)", "#1", 2e-4, 2730, 0}, {"GRC", "2INCH(53)", "3/0", 5e-4, 10500, 0},
    {"GRC", "2INCH(53)", "3/0", 5e-4, 19800, 0},   {"IMC", "2INCH(53)", "3/0", 5e-4, 18300, 0},
    {"IMC", "2INCH(53)", "3/0", 5e-4, 25100, 0},   {"GRC", "1-1/2INCH(41)", "#1", 5e-4, 0, 30},
    {"GRC", "2INCH(53)", "3/0", 5e-4, 0, 15},      {"IMC", "2INCH(53)", "3/0", 5e-4, 0, 8},
};

class ConductorRestingOnTheWall : public ModesEngine, public ::testing::WithParamInterface<int> {};

TEST_P(ConductorRestingOnTheWall, SolvesAndTheLoopMovesSmoothly)
{
    const RestingCase& c = kRestingCases[GetParam()];
    SCOPED_TRACE(std::string(c.type) + " " + c.size + " " + c.phase);
    RestOnTheWall(c.type, c.size, c.phase, c.clearance);
    if (c.current > 0) {
        std::vector<LoopImpedance> loops;
        for (const double step : {1 / 1.02, 1.0, 1.02}) {
            SCOPED_TRACE(std::to_string(c.current * step) + " A");
            study->m_dFaultCurrent = c.current * step;
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
            loops.push_back(Loop());
        }
        for (size_t k = 1; k < loops.size(); k++) {
            EXPECT_NEAR(loops[k].x / loops[k - 1].x, 1, 0.05) << "step " << k;
            EXPECT_NEAR(loops[k].r / loops[k - 1].r, 1, 0.05) << "step " << k;
        }
    }
    if (c.length > 0) {
        // Mode 6: the current is the one its own loop, solved anew, draws.
        study->m_dConduitLength = c.length;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
        const double current = study->m_dResult;
        study->m_dFaultCurrent = current;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        const LoopImpedance z = Loop();
        EXPECT_NEAR(FaultCurrentAtSource(study->m_dArcVoltage, study->m_dOperatingVoltage, z.r * c.length,
                                         z.x * c.length, study->m_bUsePhasorEquation),
                    current, 1e-3 * current);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConductorRestingOnTheWall,
                         ::testing::Range(0, static_cast<int>(std::size(kRestingCases))));

// On 48 wall layers (vertex tolerance 0.02 mm) the full Newton steps fail for #12 resting on the wall of 1/2 in
// IMC at 15 kA, from the held field and from zero field; the damped steps then settle on the field that 24
// layers give within 0.1 % in reactance.
TEST_F(ModesEngine, DampedNewtonSettlesWhereTheFullStepsFailOnAFineWall)
{
    RestOnTheWall("IMC", "1/2INCH(16)", "#12", 5e-4);
    CConduitFEA& fea = *study->m_pFea;
    study->m_dFaultCurrent = 15000;
    fea.m_dVertexTolerance = 2e-5;
    double x[2] = {};
    for (const int layers : {24, 48}) {
        SCOPED_TRACE(std::to_string(layers) + " wall layers");
        fea.m_nWallLayers = layers;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        x[layers / 48] = Loop().x;
    }
    EXPECT_NEAR(x[1], x[0], 1e-3 * x[0]);
}

TEST_F(ModesEngine, ImpedanceTableOfAConductorRestingOnTheWallIsWhole)
{
    // Mode 2's table from 2000 A in steps of 250 A, which once stopped at 2750 A.
    RestOnTheWall("GRC", "1-1/2INCH(41)", "#1", 5e-4);
    study->m_iReportKind = 1;
    study->m_dCurrentStart = 2000;
    study->m_dCurrentStep = 250;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    ASSERT_EQ(study->m_vzImpedances.size(), 12u);
    for (const auto& z : study->m_vzImpedances) EXPECT_TRUE(z.real() > 0 && z.imag() > 0) << z;
}

TEST_F(ModesEngine, SourceFaultCurrentMatchesTheAllowableLength)
{
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
    const double current = study->m_dResult;
    EXPECT_TRUE(std::isfinite(current));
    EXPECT_GT(current, 100);
    EXPECT_LT(current, study->m_dOperatingVoltage / 1e-4);
    // The current that the source drives through the whole conduit is the one that allows that length.
    study->m_dFaultCurrent = current;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    EXPECT_NEAR(study->m_dResult, study->m_dConduitLength, 0.02 * study->m_dConduitLength);
}

}  // namespace
