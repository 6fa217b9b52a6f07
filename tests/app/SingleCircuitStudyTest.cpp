/*
 * Checks the study object without opening a window: its defaults, the list of components it hands
 * to the engine, and the path of engine messages back to the user. The engine holds the study as
 * its owner and calls two callbacks, which pass text and repaints on to the study's hooks; a hook
 * left unset drops the call. Collecting the active components also copies the base frequency into
 * the engine. Tests that change a global save it first and restore it at the end.
 */
#include "AppFixture.h"
#include "app/AppSettings.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SingleCircuitStudy, FreshStudyHoldsItsDefaults)
{
    CSingleCircuitStudy s;
    EXPECT_DOUBLE_EQ(s.m_dArcVoltage, 40);
    EXPECT_DOUBLE_EQ(s.m_dOperatingVoltage, 120);
    EXPECT_DOUBLE_EQ(s.m_dConduitLength, 100);
    EXPECT_DOUBLE_EQ(s.m_dDeviceRating, 150);
    EXPECT_DOUBLE_EQ(s.m_dDeviceMultiplier, 5);
    EXPECT_DOUBLE_EQ(s.m_dFaultCurrent, 0);
    EXPECT_DOUBLE_EQ(s.m_dCurrentStart, 100);
    EXPECT_DOUBLE_EQ(s.m_dCurrentStep, 50);
    EXPECT_EQ(s.m_iAnalysisMode, 0);
    // The shown mode differs from the analysis mode of 0 at the start, so -1 matches no mode that
    // has been displayed yet.
    EXPECT_EQ(s.m_iShownMode, -1);
    EXPECT_EQ(s.m_bUsePhasorEquation, 1);
    EXPECT_EQ(s.m_iSelectedComponent, -1);
    EXPECT_EQ(s.m_iReportKind, 0);
    EXPECT_DOUBLE_EQ(s.m_dOriginY, 1.0);
    EXPECT_EQ(s.m_pMainWindow, nullptr);

    struct Expected {
        const CComponentSection* c;
        int kind;
        const char* type;
        const char* size;
        double y;
        double t;
    };
    const Expected components[] = {
        {s.Conduit(), 2, "EMT", "2INCH(53)", 1.0, 0.0},
        {s.PhaseConductor(), 1, "COPPER", "2/0", 1.0, 0.003},
        {s.GroundConductor(), 1, "COPPER", "2/0", 0.982, 0.003},
    };
    for (const Expected& e : components) {
        SCOPED_TRACE(e.type);
        EXPECT_EQ(e.c->m_iElementType, e.kind);
        EXPECT_EQ(e.c->m_sTypeName, e.type);
        EXPECT_EQ(e.c->m_sSizeName, e.size);
        EXPECT_DOUBLE_EQ(e.c->m_dCenterX, 0);
        // The ground conductor's 0.982 is compared with a tiny tolerance, so a default that is
        // computed rather than written out still passes.
        EXPECT_NEAR(e.c->m_dCenterY, e.y, 1e-15);
        EXPECT_DOUBLE_EQ(e.c->m_dThickness, e.t);
        EXPECT_DOUBLE_EQ(e.c->m_dTemperature, 25);
        EXPECT_EQ(e.c->m_bActive, 1);
        // Each component points back to the engine of its own study.
        EXPECT_EQ(e.c->m_pOwnerFEA, s.m_pFea);
    }
    EXPECT_EQ(s.PhaseConductor()->m_sInsulationName, "PVC");
    EXPECT_EQ(s.m_pFea->m_pOwner, &s);
    EXPECT_EQ(s.m_pFea->m_pfnMessage, &OnFeaStatusMessage);
    EXPECT_EQ(s.m_pFea->m_pfnResultsChanged, &OnFeaResultsChanged);
}

TEST(SingleCircuitStudy, ActiveComponentsInTheEnginesOrder)
{
    struct Case {
        int conduit, ground;
        std::vector<int> order;
    };
    // The phase conductor leads in each case and the conduit comes before the ground conductor. An
    // inactive component is skipped and leaves no gap: without the conduit, the ground conductor
    // moves up to second place.
    const Case cases[] = {
        {1,
         1,
         {CSingleCircuitStudy::kPhaseConductor, CSingleCircuitStudy::kConduit, CSingleCircuitStudy::kGroundConductor}},
        {1, 0, {CSingleCircuitStudy::kPhaseConductor, CSingleCircuitStudy::kConduit}},
        {0, 1, {CSingleCircuitStudy::kPhaseConductor, CSingleCircuitStudy::kGroundConductor}},
        {0, 0, {CSingleCircuitStudy::kPhaseConductor}},
    };
    for (const Case& c : cases) {
        CSingleCircuitStudy s;
        s.Conduit()->m_bActive = c.conduit;
        s.GroundConductor()->m_bActive = c.ground;
        s.m_pFea->m_vSections = {s.GroundConductor()};  // a previous run's list is replaced
        s.CollectActiveComponents();
        std::vector<CComponentSection*> expected;
        // The constants index the study's component array, so the comparison is by pointer and
        // demands the study's own objects, not equal copies.
        for (int i : c.order) expected.push_back(s.m_pComponents[i]);
        EXPECT_EQ(s.m_pFea->m_vSections, expected) << c.conduit << c.ground;
        // The study is destroyed with its components still listed: nothing may be freed twice.
    }
}

TEST(SingleCircuitStudy, EngineFrequencyFollowsTheBaseFrequencyAtEachRun)
{
    const double saved = g_dBaseFrequency;
    CSingleCircuitStudy s;
    for (double f : {50.0, 60.0, 400.0}) {
        g_dBaseFrequency = f;
        // The study was built before the frequency changed, so the engine can only follow if the
        // value is taken again at each collection.
        s.CollectActiveComponents();
        EXPECT_DOUBLE_EQ(s.m_pFea->m_dFrequency, f);
    }
    g_dBaseFrequency = saved;
}

TEST(SingleCircuitStudy, EngineMessagesAreDroppedWhileNoMainWindowIsOpen)
{
    CRecordingMessageBox box;
    CSingleCircuitStudy s;
    s.m_pFea->ShowMessage("Performing Finite Element Analysis...");
    s.m_pFea->NotifyResultsChanged();
    // The callbacks must also accept a null owner.
    OnFeaStatusMessage(nullptr, "no owner");
    OnFeaResultsChanged(nullptr);
    // With no hook to receive it, a message must not turn into a message box instead.
    EXPECT_TRUE(box.messages.empty());
}

TEST(SingleCircuitStudy, EngineMessagesAndRepaintsReachTheOpenMainWindow)
{
    CRecordingMessageBox box;
    CSingleCircuitStudy s;
    std::vector<std::string> status;
    int repaints = 0;
    // Setting the hooks stands in for an open main window.
    s.m_cHooks.status = [&](const CString& t) { status.push_back(t.str()); };
    s.m_cHooks.repaintDrawing = [&] { ++repaints; };
    s.m_pFea->ShowMessage("Singular Matrix");
    s.m_pFea->NotifyResultsChanged();
    EXPECT_EQ(status, std::vector<std::string>{"Singular Matrix"});
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(box.messages.empty());
}

TEST(SingleCircuitStudy, EngineSpeaksOnlyWhileSpeechIsOn)
{
    const int saved = g_iSpeechVoice;
    CSingleCircuitStudy s;
    std::vector<std::string> spoken;
    s.m_cHooks.speak = [&](const CString& t) { spoken.push_back(t.str()); };
    // Voice 0 means speech is off, so the first text is dropped; with voice 2 the second gets
    // through, and only that one is expected.
    g_iSpeechVoice = 0;
    s.m_pFea->Speak("Triangulation Error!");
    g_iSpeechVoice = 2;
    s.m_pFea->Speak("Analytic Mode 2");
    EXPECT_EQ(spoken, std::vector<std::string>{"Analytic Mode 2"});
    g_iSpeechVoice = saved;
}
