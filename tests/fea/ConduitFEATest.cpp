/*
 * Checks four contracts of the finite element engine with GoogleTest: default settings, copying
 * settings to a worker, message delivery and the handling of conductor sections. The tests set
 * public members directly, call one engine method and read the members back; no test here runs a
 * mesh or a solve. Each test builds its own engine, so they can run in any order.
 */
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(EngineSettings, DefaultsAreRestoredButFrequencyAndEarthAreNoSettings)
{
    CConduitFEA fea(nullptr);
    // Scramble every setting, then restore.
    fea.m_bSparsityOrdering = 0;
    // The plain numbers assigned here differ from the defaults expected below, so a field that the
    // restore skips fails its check.
    fea.m_bSparsityPivoting = 1;
    fea.m_bInterpolation = 0;
    fea.m_bPermeabilityWeighting = 0;
    fea.m_bEarthPath = 0;
    fea.m_bVariablePermeability = 0;
    fea.m_dVertexTolerance = 1;
    fea.m_nConductorLayers = 9;
    fea.m_nWallLayers = 9;
    fea.m_nInsulationLayers = 9;
    fea.m_nConductorSlices = 9;
    fea.m_nConduitSlices = 9;
    fea.m_iGrowthMode = 0;
    fea.m_dGrowthRatio = 9;
    fea.m_dUniverseRadius = 9;
    fea.m_iCurrentDensity = kUniformCurrent;
    fea.m_dExcitationCurrent = 9;
    fea.m_dPermTolerance = 9;
    fea.m_iDisplayQuantity = kQuantityPermeability;
    fea.m_iLinePlotComponent = kComponentAcross;
    fea.m_iPathType = 1;
    fea.m_bKeepPlotRange = 1;
    fea.m_bPlotUnchanged = 0;
    fea.m_bShowSteps = 1;
    // Set before the restore on purpose: 50 and 250 must survive it, while a new engine starts at
    // 60 and 100.
    fea.m_dFrequency = 50;
    fea.m_dEarthResistivity = 250;
    fea.SetDefaultSettings();

    const CConduitFEA fresh(nullptr);
    // Running the same checks on the restored and the new engine ties the constructor to
    // SetDefaultSettings: a default changed in only one of them fails. The cast gives both list
    // elements the same pointer type, which the braced list needs.
    for (const CConduitFEA* e : {static_cast<const CConduitFEA*>(&fea), &fresh}) {
        EXPECT_EQ(e->m_bSparsityOrdering, 1);
        EXPECT_EQ(e->m_bSparsityPivoting, 0);
        EXPECT_EQ(e->m_bInterpolation, 1);
        EXPECT_EQ(e->m_bPermeabilityWeighting, 1);
        EXPECT_EQ(e->m_bEarthPath, 1);
        EXPECT_EQ(e->m_bVariablePermeability, 1);
        EXPECT_DOUBLE_EQ(e->m_dVertexTolerance, 0.0001);
        EXPECT_EQ(e->m_nConductorLayers, 4);
        EXPECT_EQ(e->m_nWallLayers, 3);
        EXPECT_EQ(e->m_nInsulationLayers, 2);
        EXPECT_EQ(e->m_nConductorSlices, 20);
        EXPECT_EQ(e->m_nConduitSlices, 100);
        EXPECT_EQ(e->m_iGrowthMode, 1);
        EXPECT_DOUBLE_EQ(e->m_dGrowthRatio, 1.4);
        EXPECT_DOUBLE_EQ(e->m_dUniverseRadius, 0.1);
        EXPECT_EQ(e->m_iCurrentDensity, 1);
        EXPECT_DOUBLE_EQ(e->m_dExcitationCurrent, 1000);
        EXPECT_DOUBLE_EQ(e->m_dPermTolerance, 0.1);
        EXPECT_EQ(e->m_iDisplayQuantity, 2);
        EXPECT_EQ(e->m_iLinePlotComponent, 0);
        EXPECT_EQ(e->m_iPathType, 0);
        EXPECT_EQ(e->m_bKeepPlotRange, 0);
        EXPECT_EQ(e->m_bPlotUnchanged, 1);
        EXPECT_EQ(e->m_bShowSteps, 0);
    }
    EXPECT_DOUBLE_EQ(fea.m_dFrequency, 50);
    EXPECT_DOUBLE_EQ(fea.m_dEarthResistivity, 250);
    EXPECT_DOUBLE_EQ(fresh.m_dFrequency, 60);
    EXPECT_DOUBLE_EQ(fresh.m_dEarthResistivity, 100);
    EXPECT_EQ(fresh.m_iComputedField, 0);
    EXPECT_EQ(fresh.m_iMeshGrey, 128);
    EXPECT_EQ(fresh.m_nDofPerVertex, 1);
}

// A sweep's worker solves with whatever its owner's engine holds, settings and solve parameters alike: the
// comparison covers every member of the settings, also one added later.
TEST(EngineSettings, AWorkerTakesEveryOneOfItsOwner)
{
    CConduitFEA owner(nullptr), worker(nullptr);
    owner.m_bSparsityPivoting = 1;
    owner.m_nWallLayers = 7;
    owner.m_dUniverseRadius = 0.25;
    owner.m_iCurrentDensity = kFilamentCurrents;
    owner.m_iDisplayQuantity = kQuantityPermeability;
    owner.m_iPathType = 1;
    owner.m_dFrequency = 50;
    owner.m_dEarthResistivity = 250;
    owner.m_bWarmStart = 0;
    owner.m_dFilamentMemoryLimit = 1e6;
    const CFeaSettings& wanted = owner;
    // Proves that the comparison sees a difference before the copy; without this, an operator==
    // that always returned true would pass the final check.
    ASSERT_FALSE(static_cast<const CFeaSettings&>(worker) == wanted);
    worker.CopySettingsFrom(owner);
    EXPECT_TRUE(static_cast<const CFeaSettings&>(worker) == wanted);
}

TEST(EngineMessages, GoToTheCallbackOrElseAMessageBox)
{
    CRecordingMessageBox box;
    int owner = 0;
    CConduitFEA fea(&owner);
    fea.ShowMessage("Meshing...");
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "Meshing...");
    // The mask drops the icon bits and leaves the button set, so adding an icon to the box would
    // not break this check.
    EXPECT_EQ(box.messages[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_OK));

    // Static because a lambda converts to a plain function pointer only if it captures nothing.
    // The list therefore outlives the test body and is cleared first, in case the test is repeated
    // in one process.
    static std::vector<std::pair<void*, std::string>> received;
    received.clear();
    fea.m_pfnMessage = [](void* o, const char* text) { received.emplace_back(o, text); };
    fea.ShowMessage("Analysis Completed");
    // Still one box, the one from before the callback was set: the callback replaces the box
    // instead of adding to it.
    EXPECT_EQ(box.messages.size(), 1u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, &owner);
    EXPECT_EQ(received[0].second, "Analysis Completed");
}

TEST(EngineComponents, DestroyingTheEngineLeavesTheOwnersComponentsAlone)
{
    // The sanitizer build turns a delete of these into a reported double free.
    auto phase = std::make_unique<CConductorSection>(nullptr);
    auto ground = std::make_unique<CConductorSection>(nullptr);
    {
        // The inner scope ends the engine's life while the unique_ptrs still own both sections.
        // Each section is in both lists, as a raw pointer.
        CConduitFEA fea(nullptr);
        fea.m_vSections = {phase.get(), ground.get()};
        fea.m_vActiveSections = fea.m_vSections;
    }
    // Writes to one section and reads from it after the engine is gone, which would touch freed
    // memory had the engine deleted it.
    phase->m_dTemperature = 30;
    EXPECT_EQ(phase->m_sTypeName, "COPPER");
}

TEST(EngineComponents, AssignedCurrentsReachOnlyTheActiveList)
{
    CConduitFEA fea(nullptr);
    CConductorSection a(&fea), b(&fea);
    a.m_dAssignedCurrent = 1200;
    b.m_dAssignedCurrent = -600;
    // A marker value: b is listed but not active, so it must keep 5 and not take its assigned
    // -600, while a goes to 1200.
    b.m_dSourceCurrent = 5;
    fea.m_vSections = {&a, &b};
    fea.m_vActiveSections = {&a};
    fea.ApplyAssignedCurrents();
    EXPECT_DOUBLE_EQ(a.m_dSourceCurrent, 1200);
    EXPECT_DOUBLE_EQ(b.m_dSourceCurrent, 5);
    // Locals are destroyed in reverse order, so a and b go before fea; emptying the lists keeps
    // the engine from holding dangling pointers when its destructor runs.
    fea.m_vSections.clear();
    fea.m_vActiveSections.clear();
}
