// The analysis drivers against canned engine matrices: the circuit arithmetic, the engine calls and their
// currents, the status texts and the refusal of inputs and results that have no answer.
#include "AppFixture.h"
#include "FakeAnalysisEngine.h"
#include "app/AppSettings.h"
#include "app/CircuitFormulas.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The angular frequency at 60 Hz, 2 * pi * 60. Reactances in these tests are divided by it to get
// the inductances the fake engine returns, so a test that changes the base frequency must not
// expect the reactance it passed in.
constexpr double kW60 = 376.99111843077515;

// Joins a study to the fake engine and records what the study sends out through its hooks. A test
// sets the canned matrices and the inputs, calls Run, then compares the result, the engine calls
// and the recorded texts and events.
class ModesFake : public ::testing::Test {
protected:
    // The hooks only append to vectors, so the sequence of events can be compared exactly. Reports
    // are told apart by number: 1 length against arc voltage, 2 impedance table, 3 impedance plot,
    // 4 field profile.
    void SetUp() override
    {
        ResetProgramSettings();
        study.m_cHooks.status = [this](const CString& t) { status.push_back(t.str()); };
        study.m_cHooks.speak = [this](const CString& t) { spoken.push_back(t.str()); };
        study.m_cHooks.clearResults = [this] { order.push_back("clear"); };
        study.m_cHooks.transferControlsToData = [this] { order.push_back("transfer"); };
        study.m_cHooks.waitCursor = [this](bool on) { order.push_back(on ? "wait on" : "wait off"); };
        study.m_cHooks.showResults = [this] { order.push_back("show"); };
        study.m_cHooks.refreshViews = [this] { order.push_back("refresh"); };
        study.m_cHooks.showLengthVsArcVoltageReport = [this] { reports.push_back(1); };
        study.m_cHooks.showImpedanceTableReport = [this] { reports.push_back(2); };
        study.m_cHooks.showImpedancePlotReport = [this] { reports.push_back(3); };
        study.m_cHooks.showFieldProfileReport = [this] { reports.push_back(4); };
    }
    // Tests change program-wide settings such as g_dBaseFrequency, so the reset runs after each
    // test as well as before it.
    void TearDown() override { ResetProgramSettings(); }

    // The components the mode selection of the main window leaves active.
    bool Run(int mode)
    {
        // The active flags are set from the mode on each call, so a test that needs a component
        // list that does not fit the mode has to call RunAnalysis itself.
        study.m_iAnalysisMode = mode;
        study.Conduit()->m_bActive = mode != CSingleCircuitStudy::kModeWithoutConduit;
        study.GroundConductor()->m_bActive =
            mode == CSingleCircuitStudy::kModeSupplementaryGround || mode == CSingleCircuitStudy::kModeWithoutConduit;
        // Only the status texts are cleared here. The fake's calls and phasors, and spoken, order
        // and reports, pile up over several runs until the test clears them.
        status.clear();
        study.RunAnalysis();
        // A refused run leaves the shown mode at -1, so without the second condition Run(-1) would
        // count as a success.
        return study.m_iShownMode == mode && mode >= 0;
    }
    // Loop resistance and reactance per metre at 60 Hz, on the phase conductor's entries alone.
    void LoopPerMetre(double r, double x)
    {
        // With the other three entries 0, the loop sum R00 + R11 - R01 - R10 is just r, and
        // likewise for L. The usual pair 0.003 and 0.004 gives an impedance of 0.005 ohm per
        // metre, which keeps the expected values easy to work out by hand.
        SetMatrix(fake.R, {{r, 0}, {0, 0}});
        SetMatrix(fake.L, {{x / kW60, 0}, {0, 0}});
    }
    // Looks for the whole text, not a part of it, among the texts of the latest run.
    bool Saw(const std::string& text) const { return std::find(status.begin(), status.end(), text) != status.end(); }

    CSingleCircuitStudy study;
    // Must stay declared after study: its constructor puts itself into study.m_pAnalysis and its
    // destructor sets that pointer back to null, so the study has to exist at both moments.
    CFakeAnalysisEngine fake{study};
    std::vector<std::string> status, spoken, order;
    std::vector<int> reports;
};

TEST_F(ModesFake, LoopSubtractsBothMutualEntriesAtTheBaseFrequency)
{
    // The inductances combine to 1.2 + 0.4 - 0.3 - 0.3 = 1.0 microhenry per metre, and the
    // resistances below to 0.004 + 0.0002 - 0.0005 - 0.0007 = 0.0030. The two mutual resistances
    // differ on purpose: taking one of them twice would give 0.0032 or 0.0028.
    SetMatrix(fake.L, {{1.2e-6, 0.3e-6}, {0.3e-6, 0.4e-6}});
    SetMatrix(fake.R, {{0.004, 0.0005}, {0.0007, 0.0002}});
    study.m_iReportKind = 1;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    EXPECT_NEAR(study.m_vzImpedances[0].imag(), 3.7699111843077514e-4, 1e-18);
    EXPECT_NEAR(study.m_vzImpedances[0].real(), 0.0030, 1e-15);

    // Skin effect and the reactance must both be at the configured frequency.
    g_dBaseFrequency = 50;
    // Drops the calls made at 60 Hz, since the loop below demands 50 Hz of every call still in the
    // list.
    fake.calls.clear();
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    EXPECT_NEAR(study.m_vzImpedances[0].imag(), kTwoPi * 50 * 1.0e-6, 1e-18);
    for (const auto& c : fake.calls) EXPECT_EQ(c.frequency, 50) << c.name;
}

TEST_F(ModesFake, AllowableLengthInBothEquations)
{
    struct Case {
        int phasor;
        double arc;
        double length;
    };
    // With 750 A the loop drops 2.25 V resistive and 3 V reactive per metre, 3.75 V in magnitude.
    // The arithmetic equation gives (120 - 40) / 3.75 = 21.333 m. The phasor one takes the arc in
    // phase with the resistive drop: (40 + 2.25 l)^2 + (3 l)^2 = 120^2, so l = 24.441 m. Without
    // an arc both reduce to 120 / 3.75 = 32 m.
    const Case cases[] = {{1, 40, 24.441242}, {0, 40, 21.333333}, {1, 0, 32}, {0, 0, 32}};
    LoopPerMetre(0.003, 0.004);
    study.m_dFaultCurrent = 750;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phasor);
        SCOPED_TRACE(c.arc);
        study.m_bUsePhasorEquation = c.phasor;
        study.m_dArcVoltage = c.arc;
        fake.calls.clear();
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
        EXPECT_NEAR(study.m_dResult, c.length, 5e-7);
        EXPECT_EQ(fake.Names(), (std::vector<std::string>{"RunInductanceAnalysis", "ComputeResistanceMatrix"}));
        EXPECT_EQ(fake.CurrentsOf("ComputeResistanceMatrix"), std::vector<double>{750});
        EXPECT_EQ(status.back(), "Analysis Completed");
    }
}

// A current of 0 or less, an arc voltage outside [0, Vop), a zero or invalid loop impedance: no length.
TEST_F(ModesFake, InputsWithoutAnAnswerFailWithAMessage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double current, arc, r, x;
    };
    const Case cases[] = {
        {"zero current", 0, 40, 0.003, 0.004},
        {"negative current", -750, 40, 0.003, 0.004},
        {"infinite current", INFINITY, 40, 0.003, 0.004},
        {"arc at operating voltage", 750, 120, 0.003, 0.004},
        {"arc above", 750, 130, 0.003, 0.004},
        {"negative arc", 750, -1, 0.003, 0.004},
        {"zero impedance", 750, 40, 0, 0},
        {"invalid impedance", 750, 40, nan, 0.004},
    };
    // Each input is tried with both equations, so that neither lets a value through that the other
    // refuses.
    for (int phasor = 0; phasor <= 1; phasor++)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            study.m_bUsePhasorEquation = phasor;
            study.m_dFaultCurrent = c.current;
            study.m_dArcVoltage = c.arc;
            LoopPerMetre(c.r, c.x);
            spoken.clear();
            EXPECT_FALSE(Run(CSingleCircuitStudy::kModeAllowableLength));
            EXPECT_FALSE(Saw("Analysis Completed"));
            ASSERT_FALSE(status.empty());
            // The last text must be the reason for the refusal. A run that stopped silently would
            // leave one of these progress texts standing as its last word.
            EXPECT_NE(status.back(), "Computing...");
            EXPECT_NE(status.back(), "Performing Finite Element Analysis...");
            EXPECT_EQ(spoken, std::vector<std::string>{"Error!"});
        }
}

// The refusal names the input that is wrong, also in the length sweep, whose currents come from the device
// rating and which never reads the typed arc voltage or fault current.
TEST_F(ModesFake, RefusalsNameTheWrongInput)
{
    LoopPerMetre(0.003, 0.004);
    struct Case {
        int mode;
        double operating, arc, current, rating;
        const char* text;
    };
    // The rows also fix which check comes first. In the first one both voltages are 0, so the arc
    // is not below the operating voltage either, yet the operating voltage is named. In the row
    // with current and rating both 0, mode 1 names the rating.
    const Case cases[] = {
        {0, 0, 0, 750, 150, "Operating voltage must be greater than zero"},
        {0, -120, 40, 750, 150, "Operating voltage must be greater than zero"},
        {1, 0, 40, 750, 150, "Operating voltage must be greater than zero"},
        {6, 0, 0, 750, 150, "Operating voltage must be greater than zero"},
        {0, 120, 120, 750, 150, "Arc voltage must be at least 0 and below the operating voltage"},
        {4, 120, -5, 750, 150, "Arc voltage must be at least 0 and below the operating voltage"},
        {5, 120, 40, 0, 150, "Fault current must be greater than zero"},
        {1, 120, 40, 0, 0, "Device rating must be greater than zero"},
        {1, 120, 40, 750, -150, "Device rating must be greater than zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.text);
        study.m_dOperatingVoltage = c.operating;
        study.m_dArcVoltage = c.arc;
        study.m_dFaultCurrent = c.current;
        study.m_dDeviceRating = c.rating;
        EXPECT_FALSE(Run(c.mode));
        EXPECT_EQ(status.back(), c.text);
    }
}

TEST_F(ModesFake, RunReportsItsOutcome)
{
    LoopPerMetre(0.003, 0.004);
    study.m_dFaultCurrent = 750;
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    // The full sequence of a good run: old results are cleared and the controls read before the
    // work starts, and the wait cursor is released only after the results are shown and the views
    // refreshed.
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "transfer", "wait on", "show", "refresh", "wait off"}));
    EXPECT_EQ(status.front(), "Computing...");
    EXPECT_EQ(spoken, std::vector<std::string>{"Done"});

    struct Case {
        int mode;
        std::string failOn;
    };
    // Two runs with a mode that has no driver result and two where an engine call returns 0. In
    // all of them the wait cursor must still be released, while nothing is shown or refreshed.
    const Case failures[] = {{7, ""}, {-1, ""}, {0, "RunInductanceAnalysis"}, {0, "ComputeResistanceMatrix"}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.failOn);
        fake.failOn = c.failOn;
        spoken.clear();
        order.clear();
        EXPECT_FALSE(Run(c.mode));
        EXPECT_EQ(study.m_iShownMode, -1);
        EXPECT_EQ(spoken, std::vector<std::string>{"Error!"});
        EXPECT_EQ(order, (std::vector<std::string>{"clear", "transfer", "wait on", "wait off"}));
        EXPECT_FALSE(Saw("Analysis Completed"));
    }
    // Has to be emptied before the last run of this test, which is expected to succeed.
    fake.failOn.clear();
    EXPECT_FALSE(Run(9));
    EXPECT_EQ(status.back(), "Invalid analysis mode");

    // With voice 0 the run still succeeds but nothing is spoken, not even "Done".
    g_iSpeechVoice = 0;
    spoken.clear();
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeAllowableLength));
    EXPECT_TRUE(spoken.empty());
}

// The drivers index the engine's matrices by list position; a list of another shape is refused.
TEST_F(ModesFake, ActiveComponentsMustFitTheMode)
{
    // Three rows, so that indexing by list position would stay within the matrices: a mode that
    // failed to refuse the list would compute a plausible number from the wrong components.
    SetMatrix(fake.R, {{0.002, 0, 0}, {0, 0.001, 0}, {0, 0, 0.003}});
    SetMatrix(fake.L, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    study.m_dFaultCurrent = 750;
    for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        // Sets the flags by hand instead of calling Run, which would make them fit. Modes 0 to 3
        // and 6 get a ground conductor they do not take.
        study.m_iAnalysisMode = mode;
        // A report kind of 0 makes the impedance sweep refuse before it calls the engine. That
        // would satisfy the checks below for another reason, so a valid kind is set.
        study.m_iReportKind = 1;
        study.Conduit()->m_bActive = 1;
        study.GroundConductor()->m_bActive = mode != 4;  // mode 4 lacks the ground conductor, mode 5 has the conduit
        fake.calls.clear();
        study.RunAnalysis();
        EXPECT_EQ(study.m_iShownMode, -1);
        // The refusal has to come before the first engine call, not after a solve.
        EXPECT_TRUE(fake.calls.empty());
    }
}

TEST_F(ModesFake, SourceFaultCurrentIteratesOnTheWholeConduit)
{
    struct Case {
        int phasor;
        double arc;
        double current;
    };
    // Over 100 m the loop has 0.3 + j0.4 ohm, 0.5 in magnitude. The arithmetic equation gives (120
    // - 40) / 0.5 = 160 A and, without an arc, 240 A. The phasor one solves (40 + 0.3 I)^2 + (0.4
    // I)^2 = 120^2, which gives 183.309 A.
    const Case cases[] = {{1, 40, 183.309317}, {0, 40, 160}, {1, 0, 240}, {0, 0, 240}};
    LoopPerMetre(0.003, 0.004);
    study.m_dConduitLength = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phasor);
        SCOPED_TRACE(c.arc);
        study.m_bUsePhasorEquation = c.phasor;
        study.m_dArcVoltage = c.arc;
        fake.calls.clear();
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
        EXPECT_NEAR(study.m_dResult, c.current, 5e-7);
        EXPECT_EQ(fake.calls[0].name, "RunInductanceAnalysis");
        // The iteration starts from a solve at 0 A with the resistances of BuildResistanceMatrix.
        // The current this impedance draws is the first one handed to the alternating analysis.
        EXPECT_EQ(fake.calls[0].current, 0);
        EXPECT_EQ(fake.calls[1].name, "BuildResistanceMatrix");
        // An impedance that does not depend on the current gives its current back at once.
        const std::vector<double> solved = fake.CurrentsOf("RunInductanceAnalysisAlternating");
        ASSERT_EQ(solved.size(), 1u);
        EXPECT_NEAR(solved[0], c.current, 5e-7);
        EXPECT_EQ(fake.CurrentsOf("ComputeResistanceMatrix"), solved);
    }
    // Run clears the status texts, so these belong to the last case of the table, 240 A without an
    // arc. The phasor case is run again below to check its own text.
    EXPECT_TRUE(Saw("Computing Fault Current. Iteration 1 of 50 (0.00 A)"));
    EXPECT_TRUE(Saw("Computing Fault Current. Iteration 2 of 50 (240.00 A)"));

    study.m_bUsePhasorEquation = 1;
    study.m_dArcVoltage = 40;
    Run(CSingleCircuitStudy::kModeSourceFaultCurrent);
    EXPECT_TRUE(Saw("Computing Fault Current. Iteration 2 of 50 (183.31 A)"));

    for (double length : {0.0, -100.0}) {
        study.m_dConduitLength = length;
        EXPECT_FALSE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
        EXPECT_FALSE(Saw("Analysis Completed"));
    }
}

// With a reactance that falls as the current saturates the steel, the current shown is the one whose own
// impedance draws it back (the fixed point, found here by bisection), not an iterate short of it; where the
// reactance steps between two currents that each draw the other there is no such current, and the mode says
// so.
TEST_F(ModesFake, SourceFaultCurrentIsTheCurrentItsOwnImpedanceDraws)
{
    study.m_dConduitLength = 100;
    study.m_bUsePhasorEquation = 0;
    study.m_dArcVoltage = 0;
    study.m_dOperatingVoltage = 120;
    const double r = 0.002;
    std::function<double(double)> reactance = [](double i) { return 0.006 / (1 + i / 300); };
    // Makes the canned impedance depend on the current. The fake calls this before it records an
    // alternating analysis, so the matrices the study reads afterwards belong to the current just
    // solved. The reactance is captured by reference, and assigning a new one later in the test
    // changes what the hook uses.
    fake.atCurrent = [&](double i) { LoopPerMetre(r, reactance(i)); };
    const auto draws = [&](double i) { return 120 / (100 * std::hypot(r, reactance(i))); };
    // The first solve, at 0 A, does not go through atCurrent, so its matrices have to be set by
    // hand. Each later part of this test does the same, as the matrices otherwise still hold the
    // last current of the run before.
    LoopPerMetre(r, reactance(0));
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
    double lo = 0, hi = 1e5;
    // Keeps the half in which the current drawn crosses the current assumed. At 0 A the loop draws
    // about 190 A, and it can never draw more than 120 / 0.2 = 600 A, so the crossing lies between
    // the limits. It is near 352 A.
    for (int k = 0; k < 200; k++) (draws(0.5 * (lo + hi)) > 0.5 * (lo + hi) ? lo : hi) = 0.5 * (lo + hi);
    EXPECT_NEAR(study.m_dResult, lo, 2e-6 * lo);
    EXPECT_NEAR(draws(study.m_dResult), study.m_dResult, 2e-6 * lo);
    // Bounds the number of solves, because each one is a full field analysis with the real engine.
    EXPECT_LT(fake.CurrentsOf("RunInductanceAnalysisAlternating").size(), 15u);
    EXPECT_TRUE(Saw("Analysis Completed"));

    // A loop whose impedance jumps at 400 A: 537 A drawn below, 268 A above, so no current on that branch draws
    // itself. On a second branch from 300 A to the jump (a fold's saturated one) 348.7 A draws itself.
    reactance = [](double i) { return i < 400 ? 0.001 : 0.004; };
    // The second branch exists only from 300 A up to the jump and only when the study has asked
    // for it. Its impedance is hypot(0.002, 0.0028) = 0.003441 ohm per metre, which draws 120 /
    // 0.3441 = 348.74 A, a current inside that range. The flag is set at every solve, so it tells
    // of the latest one.
    fake.atCurrent = [&](double i) {
        const bool second = fake.saturatedBranch && i >= 300 && i < 400;
        fake.solvedOnSaturatedBranch = second;
        LoopPerMetre(r, second ? 0.0028 : reactance(i));
    };
    LoopPerMetre(r, reactance(0));
    fake.calls.clear();
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
    EXPECT_NEAR(study.m_dResult, 120 / (100 * std::hypot(r, 0.0028)), 1e-6 * study.m_dResult);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), "Analysis Completed: the conduit wall is on its saturated branch at 348.74 A");
    EXPECT_FALSE(fake.saturatedBranch) << "the branch is the usual one again after the run";

    // Without the second branch it says so and names the jump.
    fake.atCurrent = [&](double i) { LoopPerMetre(r, reactance(i)); };
    LoopPerMetre(r, reactance(0));
    fake.calls.clear();
    EXPECT_FALSE(Run(CSingleCircuitStudy::kModeSourceFaultCurrent));
    EXPECT_FALSE(Saw("Analysis Completed"));
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(),
              "No fault current draws itself: at 400.00 A the current drawn jumps from 536.66 A to 268.33 A (the "
              "conduit wall's current profile folds there)");
    // The jump has to be recognised before the 50 iterations are used up.
    EXPECT_LT(fake.CurrentsOf("RunInductanceAnalysisAlternating").size(), 50u);
}

TEST_F(ModesFake, SupplementaryGroundDividesTheReturnCurrent)
{
    struct Case {
        const char* what;
        double l[3][3];
        double ground, conduit, phasorLength, arithmeticLength;
    };
    // Without inductance the return divides inversely to the resistances: 0.001 takes 562.5 A and
    // 0.003 takes 187.5 A. The drop is 750 * 0.002 + 562.5 * 0.001 = 2.0625 V per metre, and 80 /
    // 2.0625 = 38.788 m. With inductance the two return currents are out of phase, so their
    // magnitudes add up to slightly more than 750 A.
    const Case cases[] = {
        {"no mutual terms", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 187.5, 562.5, 38.787879, 38.787879},
        {"with inductance", {{1.0, 0.5, 0.6}, {0.5, 0.5, 0.5}, {0.6, 0.5, 1.1}}, 187.334, 562.710, 38.7290, 38.7003},
    };
    study.m_dFaultCurrent = 750;
    SetMatrix(fake.R, {{0.002, 0, 0}, {0, 0.001, 0}, {0, 0, 0.003}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.L.Resize(3);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) fake.L[i][j] = c.l[i][j] * 1e-6;
        for (int phasor = 0; phasor <= 1; phasor++) {
            study.m_bUsePhasorEquation = phasor;
            fake.calls.clear();
            fake.phasors.clear();
            ASSERT_TRUE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
            EXPECT_NEAR(study.m_dConductorCurrents[0], 750, 1e-9);
            // The order here is phase, ground, conduit, while the matrices and phasors are in the
            // order phase, conduit, ground. That is why the 0.001 in the middle of R belongs to
            // the current at index 2.
            EXPECT_NEAR(study.m_dConductorCurrents[1], c.ground, 5e-4);
            EXPECT_NEAR(study.m_dConductorCurrents[2], c.conduit, 5e-4);
            EXPECT_NEAR(study.m_dResult, phasor ? c.phasorLength : c.arithmeticLength, 5e-5);
            EXPECT_EQ(fake.calls[0].name, "RunInductanceAnalysis");
            EXPECT_EQ(fake.calls[0].current, 750);
            // The first resistances are the fault loop's with the whole return in the conduit.
            EXPECT_EQ(fake.calls[1].name, "ComputeResistanceMatrixPhasors");
            // One resistance call before the loop and two calls in each of five iterations: 1 + 5
            // * 2 = 11.
            ASSERT_EQ(fake.phasors.size(), 11u);  // then five iterations, inductance then resistance
            EXPECT_EQ(fake.phasors[0][2], 0.0);
            for (const auto& v : fake.phasors) {
                EXPECT_NEAR(std::abs(v[0] - 750.0), 0, 1e-9);
                EXPECT_NEAR(std::abs(v[1] + v[2] + 750.0), 0, 1e-9);  // the returns carry the fault current back
                for (int i = 0; i < 3; i++) EXPECT_EQ(v[3 + i], -v[i]);
            }
        }
    }
    EXPECT_TRUE(Saw("Performing iteration 5 of 5"));
}

TEST_F(ModesFake, SupplementaryGroundFailsOnSingularCircuitEquations)
{
    struct Case {
        const char* what;
        double r[3][3];
    };
    // In the second case the conduit and ground rows are equal, so their difference is a row of
    // zeros and nothing fixes how the return current divides between them.
    const Case cases[] = {
        {"no impedance at all", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"returns with equal rows", {{0.002, 0, 0}, {0, 0.001, 0}, {0, 0.001, 0}}},
    };
    study.m_dFaultCurrent = 750;
    SetMatrix(fake.L, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.R.Resize(3);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) fake.R[i][j] = c.r[i][j];
        // Calls of the case before would otherwise be counted in the size check below.
        fake.phasors.clear();
        EXPECT_FALSE(Run(CSingleCircuitStudy::kModeSupplementaryGround));
        // Nothing unsolved is handed to the engine: only the fault loop's currents of the first resistances.
        ASSERT_EQ(fake.phasors.size(), 1u);
        EXPECT_EQ(fake.phasors[0][2], 0.0);
        EXPECT_FALSE(Saw("Analysis Completed"));
    }
}

TEST_F(ModesFake, WithoutConduitRefusesConductorsThatOverlap)
{
    SetMatrix(fake.R, {{0.002, 0}, {0, 0.001}});
    SetMatrix(fake.L, {{0.5e-6, 0.1e-6}, {0.1e-6, 0.5e-6}});
    study.m_dFaultCurrent = 750;
    CComponentSection& phase = *study.PhaseConductor();
    CComponentSection& ground = *study.GroundConductor();
    phase.m_dRadius = ground.m_dRadius = 0.005;
    phase.m_dThickness = ground.m_dThickness = 0.001;
    // Outer radii of 6 mm: insulations that touch at 12 mm (within the 0.1 mm vertex tolerance) are a cable.
    struct Case {
        double dx, dy;
        bool ok;
    };
    // At 0.0118 the centres are 0.2 mm closer than touching and the run is refused. At 0.01195
    // they are only 0.05 mm closer, which the tolerance accepts. The offsets along y show that the
    // distance counts, not one coordinate.
    const Case cases[] = {{0, 0, false},       {0.006, 0, false},  {0.0118, 0, false}, {0.012, 0, true},
                          {0, -0.01195, true}, {0, -0.0121, true}, {0.02, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx + c.dy);
        ground.m_dCenterX = phase.m_dCenterX + c.dx;
        ground.m_dCenterY = phase.m_dCenterY + c.dy;
        fake.calls.clear();
        EXPECT_EQ(Run(CSingleCircuitStudy::kModeWithoutConduit), c.ok);
        EXPECT_EQ(status.at(1), "Working...");
        if (!c.ok) {
            EXPECT_TRUE(fake.calls.empty());
            continue;
        }
        // This mode needs no field solve: the inductances come from the analytic calculation.
        EXPECT_EQ(fake.Names(), (std::vector<std::string>{"ComputeAnalyticInductanceMatrix", "BuildResistanceMatrix"}));
        // The loop of the two matrices above: 0.002 + 0.001 ohm, and 0.5 + 0.5 - 0.1 - 0.1 = 0.8
        // microhenry per metre. The mutual entries must be subtracted here too.
        const double r = 0.003, x = kW60 * 0.8e-6;
        EXPECT_NEAR(study.m_dResult, MaximumLength(750, 40, 120, r, x, 1), 1e-9);
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(ModesFake, LengthVersusArcVoltageSweepsFourCurrents)
{
    LoopPerMetre(0.003, 0.004);
    ASSERT_TRUE(Run(CSingleCircuitStudy::kModeLengthVsArcVoltage));
    EXPECT_EQ(fake.calls[0].name, "RunInductanceAnalysis");
    EXPECT_EQ(fake.calls[0].current, 150);
    // The first solve is at the rating of 150 A itself; the sweep then takes 2, 3, 4 and 5 times
    // the rating.
    EXPECT_EQ(fake.CurrentsOf("RunInductanceAnalysisAlternating"), (std::vector<double>{300, 450, 600, 750}));
    EXPECT_EQ(fake.CurrentsOf("ComputeResistanceMatrix"), (std::vector<double>{300, 450, 600, 750}));
    ASSERT_EQ(study.m_vdArcVoltages.size(), 20u);
    EXPECT_EQ(study.m_vdArcVoltages.front(), 0);
    EXPECT_EQ(study.m_vdArcVoltages.back(), 60);
    // Twenty points from 0 to 60 V include both ends, so there are 19 steps.
    EXPECT_NEAR(study.m_vdArcVoltages[1], 60.0 / 19, 1e-14);
    for (int i = 0; i < 4; i++) ASSERT_EQ(study.m_vdLengths[i].size(), 20u);
    EXPECT_NEAR(study.m_vdLengths[3][0], 32, 1e-12);  // no arc: Vop / (|Z| I)
    // At 300 A, 120 / (0.005 * 300) = 80 m. Row 0 is the smallest current and row 3 the largest.
    EXPECT_NEAR(study.m_vdLengths[0][0], 80, 1e-12);
    EXPECT_NEAR(study.m_vdLengths[3][19], MaximumLength(750, 60, 120, 0.003, 0.004, 1), 1e-12);
    EXPECT_LT(study.m_vdLengths[3][19], study.m_vdLengths[3][0]);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_TRUE(Saw("Computing Max Circuit Length vs Arc Voltage at 450.00 Amperes"));

    study.m_dDeviceRating = 0;  // every current of the sweep would be 0
    reports.clear();
    EXPECT_FALSE(Run(CSingleCircuitStudy::kModeLengthVsArcVoltage));
    EXPECT_TRUE(reports.empty());
}

TEST(LengthSweep, CurrentsFollowTheMultiplier)
{
    struct Case {
        double multiplier;
        double currents[4];
    };
    // From multiplier 2.5 up the last current is the multiplier times the rating of 150, with
    // equal steps below it. The step changes just under 5: 4.99 still steps by 75 A, while 4.9998
    // already steps by 150 A as 5 does. With multiplier 1 the four currents stay positive and end
    // at 300 A, above the rating.
    const Case cases[] = {
        {5, {300, 450, 600, 750}},
        {1, {75, 150, 225, 300}},
        {2.5, {150, 225, 300, 375}},
        {4.99, {523.5, 598.5, 673.5, 748.5}},
        {7.5, {450, 675, 900, 1125}},
        {10, {600, 900, 1200, 1500}},
        {4.9998, {299.97, 449.97, 599.97, 749.97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        double got[4];
        LengthSweepCurrents(150, c.multiplier, got);
        for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], c.currents[i], 1e-9);
    }
}

TEST_F(ModesFake, ImpedanceSweepAsTableOrPlot)
{
    LoopPerMetre(0.003, 0.004);
    study.m_dCurrentStart = 450;
    study.m_dCurrentStep = 75;
    struct Case {
        int kind;
        size_t n;
        double second, last;
        int report;
    };
    // The table starts at 450 A and steps by 75 A: 450 + 11 * 75 = 1275. The plot ignores start
    // and step but ends at the same current, with 60 points from 0 A and so a step of 1275 / 59 =
    // 21.610 A.
    const Case cases[] = {{1, 12, 525, 1275, 2}, {2, 60, 21.610169491525422, 1275, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        study.m_iReportKind = c.kind;
        fake.calls.clear();
        reports.clear();
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
        EXPECT_EQ(fake.calls[0].name, "RunInductanceAnalysis");
        EXPECT_EQ(fake.calls[0].current, 0);
        const std::vector<double> solved = fake.CurrentsOf("RunInductanceAnalysisAlternating");
        ASSERT_EQ(solved.size(), c.n);
        EXPECT_EQ(fake.CurrentsOf("ComputeResistanceMatrix"), solved);
        EXPECT_EQ(study.m_vdCurrents, solved);
        EXPECT_NEAR(solved[1], c.second, 1e-12);
        EXPECT_NEAR(solved.back(), c.last, 1e-12);
        EXPECT_EQ(solved.front(), c.kind == 1 ? 450 : 0);
        ASSERT_EQ(study.m_vzImpedances.size(), c.n);
        EXPECT_NEAR(study.m_vzImpedances.back().real(), 0.003, 1e-15);
        EXPECT_NEAR(study.m_vzImpedances.back().imag(), 0.004, 1e-15);
        EXPECT_EQ(reports, std::vector<int>{c.report});
    }
    EXPECT_TRUE(Saw("Computing impedance at 21.61 Amperes (2 of 60)"));

    // An impedance that is not a number must fail the whole sweep instead of ending up in the
    // table.
    SetMatrix(fake.R, {{std::numeric_limits<double>::quiet_NaN(), 0}, {0, 0}});
    study.m_iReportKind = 1;
    EXPECT_FALSE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    EXPECT_FALSE(Saw("Analysis Completed"));

    // The run button asks for no report.
    study.m_iReportKind = 0;
    fake.calls.clear();
    EXPECT_FALSE(Run(CSingleCircuitStudy::kModeImpedanceVsCurrent));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(status.back(), "Use the Impedance Table or Plot button");
}

// The fake's field marks the region it is asked in: 1 conductor, 2 between, 3 wall, 0 outside, each region's
// edge being the inscribed polygon the mesh would have (the conductor's outermost ring has 3 points doubled by
// each layer), turned so that the profile's ray meets a side's middle.
class ModesFakeProfile : public ModesFake {
protected:
    // Tells whether p lies in the regular polygon inscribed in the circle. The angle is reduced to
    // one side's sector and measured from the middle of that side, so rho times its cosine is the
    // distance along the side's normal. It is compared with the distance of the side from the
    // centre, radius * cos(step / 2).
    static bool InPolygon(const double c[2], double radius, int sides, const double p[2])
    {
        const double step = 2 * kPi / sides;
        const double rho = std::hypot(p[0] - c[0], p[1] - c[1]);
        // Vertices at half steps from the x axis: straight up meets the middle of a side for 12, 24 and 100 sides.
        double a = std::atan2(p[1] - c[1], p[0] - c[0]) - step / 2;
        // The floor also brings the negative angles of atan2 into the range from 0 to one step.
        a -= step * std::floor(a / step);  // angle from the vertex below
        return rho * std::cos(a - step / 2) <= radius * std::cos(step / 2);
    }
    int Region(const double p[2]) const
    {
        const CComponentSection& phase = *study.PhaseConductor();
        const CComponentSection& conduit = *study.Conduit();
        const CConduitFEA& fea = *study.m_pFea;
        const double pc[2] = {phase.m_dCenterX, phase.m_dCenterY};
        const double cc[2] = {conduit.m_dCenterX, conduit.m_dCenterY};
        // The polygons are tested from the inside out, since a point in the conductor is inside
        // the others as well. The shift gives 3 * 2^(layers - 1) sides: 24 for four layers, 12 for
        // three.
        if (InPolygon(pc, phase.m_dRadius, 3 << (fea.m_nConductorLayers - 1), p)) return 1;
        if (InPolygon(cc, conduit.m_dRadius, fea.m_nConduitSlices, p)) return 2;
        if (InPolygon(cc, conduit.m_dRadius + conduit.m_dThickness, fea.m_nConduitSlices, p)) return 3;
        return 0;
    }
    void SetUp() override
    {
        ModesFake::SetUp();
        study.PhaseConductor()->m_dRadius = 0.005;
        study.Conduit()->m_dRadius = 0.0265;
        study.Conduit()->m_dThickness = 0.0015;
        // One number tells both what was asked and where: 23 is quantity 2 in the wall. Region
        // reads the geometry at each call, so a test may move the conductor or change its layers
        // after SetUp.
        fake.field = [this](const double p[2], int quantity) { return 10.0 * quantity + Region(p); };
    }
};

TEST_F(ModesFakeProfile, DistancesAndRegionsAlongTheRay)
{
    struct Case {
        double offset;
        double lastBetween;
        int layers;
    };
    // Distances run from the centre of the phase conductor. Moving it 10 mm up brings the wall's
    // inner surface from 26.5 mm to 16.5 mm along the ray. Three layers give a 12-sided conductor,
    // whose flat sides lie further inside the circle.
    const Case cases[] = {{0, 0.0265, 4}, {0.010, 0.0165, 4}, {0, 0.0265, 3}};
    study.m_dFaultCurrent = 750;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        SCOPED_TRACE(c.layers);
        study.PhaseConductor()->m_dCenterY = study.Conduit()->m_dCenterY + c.offset;
        study.m_pFea->m_nConductorLayers = c.layers;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
        const auto& d = study.m_vdProfile[0];
        ASSERT_EQ(d[0].size(), 20u);
        ASSERT_EQ(d[1].size(), 30u);
        ASSERT_EQ(d[2].size(), 20u);
        EXPECT_EQ(d[0][0], 0);
        // The distance listed is the full radius, but the polygon of 24 sides ends at 0.005 *
        // cos(7.5 degrees) = 0.004957 on this ray. The region check below therefore passes only if
        // the field is asked slightly inside the edge.
        EXPECT_NEAR(d[0][19], 0.005, 1e-15);
        EXPECT_NEAR(d[1][0], 0.005, 1e-15);
        EXPECT_NEAR(d[1][29], c.lastBetween, 1e-15);
        // The wall's list begins with the inner surface twice, first with the values from the gap
        // and then with those of the wall, so that a plot shows the jump. That leaves 18 steps for
        // its thickness.
        EXPECT_EQ(d[2][0], d[2][1]);
        EXPECT_NEAR(d[2][2], c.lastBetween + 0.0015 / 18, 1e-15);
        EXPECT_NEAR(d[2][19], c.lastBetween + 0.0015, 1e-15);
        if (c.offset == 0) { EXPECT_NEAR(d[1][1], 0.005741379310344828, 1e-15); }
        // Every entry in its own region, boundary points included; B, H and the permeability where asked.
        const int region[3] = {1, 2, 3};
        for (int g = 0; g < 3; g++)
            for (size_t k = 0; k < d[g].size(); k++) {
                SCOPED_TRACE(g * 100 + k);
                const int expected = g == 2 && k == 0 ? 2 : region[g];  // the wall's first entry is a copy
                // Slot 2 of the profile holds quantity 1 and slot 1 holds quantity 2. Slot 3 holds
                // quantity 7 in the conductor and wall, and a plain 1 in the gap, where the fake's
                // answer would have been 72.
                EXPECT_EQ(study.m_vdProfile[2][g][k], 10 + expected);
                EXPECT_EQ(study.m_vdProfile[1][g][k], 20 + expected);
                EXPECT_EQ(study.m_vdProfile[3][g][k], g == 1 || (g == 2 && k == 0) ? 1 : 70 + expected);
            }
    }
    // The field evaluations are not recorded as calls, so the solve they depend on is the last
    // name in the list.
    EXPECT_EQ(fake.Names().back(), "SolveAssignedCurrents");
    // Solved at the peak of the RMS fault current; the report names the RMS current.
    EXPECT_DOUBLE_EQ(study.PhaseConductor()->m_dAssignedCurrent, 750 * std::sqrt(2.0));
    // The conduit carries the whole current back, hence the opposite sign.
    EXPECT_DOUBLE_EQ(study.Conduit()->m_dAssignedCurrent, -750 * std::sqrt(2.0));
    EXPECT_EQ(study.m_dProfileCurrent, 750);
    EXPECT_TRUE(Saw("Computing Fields at point 1 of 70"));
    EXPECT_TRUE(Saw("Computing Fields at point 69 of 70"));
    // Of the 70 entries one is the copy at the wall's inner surface, so only 69 points are
    // computed.
    EXPECT_FALSE(Saw("Computing Fields at point 70 of 70"));
    EXPECT_EQ(reports.back(), 4);
}

TEST_F(ModesFakeProfile, MagnitudesWhateverTheLinePlotShows)
{
    study.m_dFaultCurrent = 300;
    for (int component : {1, 2, -1}) {
        SCOPED_TRACE(component);
        // Leaves the engine in display states a user could have chosen: a single component,
        // another quantity, RMS values. None of them may reach the profile.
        study.m_pFea->m_iLinePlotComponent = component;
        study.m_pFea->m_iDisplayQuantity = kQuantityVectorPotential;
        study.m_pFea->m_bRmsDisplay = 1;
        ASSERT_TRUE(Run(CSingleCircuitStudy::kModeFieldProfile));
        // Starts at 1 because slot 0 holds the distances, and the first of those is 0.
        for (int q = 1; q < 4; q++)
            for (int g = 0; g < 3; g++)
                for (double v : study.m_vdProfile[q][g]) EXPECT_GT(v, 0);
        // The run keeps the chosen line plot component, but it leaves quantity 2 on display with
        // RMS switched off, whatever was set before.
        EXPECT_EQ(study.m_pFea->m_iLinePlotComponent, component);
        EXPECT_EQ(study.m_pFea->m_iDisplayQuantity, 2);
        EXPECT_EQ(study.m_pFea->m_bRmsDisplay, 0);
    }
}

}  // namespace
