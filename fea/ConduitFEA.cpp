/*
 * Sets up, configures, empties and tears down the finite-element engine, and carries its messages
 * to the owner. Construction fixes the timer scale and the solve parameters, then loads the
 * default settings; another engine's settings can be copied over them afterwards. Reset drops the
 * model and its validity flags but leaves settings and callbacks in place, and the destructor ends
 * with it. Messages and result changes leave through callbacks that receive the owner pointer
 * given at construction.
 */
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "FeaLoop.h"
#include "forms/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/SystemMemory.h"

#include <chrono>

CConduitFEA::CConduitFEA(void* owner) : m_pOwner(owner)
{
    using Clock = std::chrono::steady_clock;
    m_bTimerAvailable = 1;
    // Milliseconds per clock tick: a period of 1/1000000000 s gives 0.000001.
    m_dTimerMsPerTick = 1000.0 * Clock::period::num / Clock::period::den;
    m_nTimerStart = Clock::now().time_since_epoch().count();
    m_nTimerNow = m_nTimerStart;
    m_dFrequency = 60.0;
    m_dEarthResistivity = 100.0;
    m_iComputedField = kElectricField;
    m_nDofPerVertex = 1;
    m_iMeshGrey = 128;
    m_dFilamentMemoryLimit = static_cast<double>(platform::PhysicalMemoryBytes()) / 4;
    SetDefaultSettings();
}

CConduitFEA::~CConduitFEA()
{
    // The open line plot calls back into this engine: it goes first, without its callbacks.
    if (m_pLinePlotForm) {
        // The member is nulled before Finish, so whatever runs while the form closes, and the
        // Reset after it, already sees no open plot.
        CxDialog* form = m_pLinePlotForm;
        m_pLinePlotForm = nullptr;
        form->m_pOnClose = nullptr;
        form->m_pUserData = nullptr;
        form->Finish();
    }
    Reset();
}

// Frequency, earth resistivity and the filament memory limit are not touched here, so restoring
// defaults later keeps their current values.
void CConduitFEA::SetDefaultSettings()
{
    m_bSparsityOrdering = 1;
    m_bSparsityPivoting = 0;
    m_bInterpolation = 1;
    m_bPermeabilityWeighting = 1;
    m_bEarthPath = 1;
    m_bVariablePermeability = 1;
    m_dVertexTolerance = 0.0001;
    m_nConductorLayers = 4;
    m_nWallLayers = 3;
    m_nInsulationLayers = 2;
    m_nConductorSlices = 20;
    m_nConduitSlices = 100;
    m_iGrowthMode = 1;
    m_dGrowthRatio = 1.4;
    m_dUniverseRadius = 0.1;
    m_iCurrentDensity = kSkinEffectCurrent;
    m_dExcitationCurrent = 1000;
    m_dPermTolerance = 0.1;
    m_iDisplayQuantity = kQuantityFieldIntensity;
    m_iLinePlotComponent = kComponentMagnitude;
    m_iPathType = 0;
    m_bKeepPlotRange = 0;
    m_bPlotUnchanged = 1;
    m_bShowSteps = 0;
}

// Display and line-plot choices stay this engine's own. A new setting that affects the solve must
// be added here by hand, or a sweep's worker would solve a different model.
void CConduitFEA::CopySettingsFrom(const CConduitFEA& o)
{
    m_bSparsityOrdering = o.m_bSparsityOrdering;
    m_bSparsityPivoting = o.m_bSparsityPivoting;
    m_bInterpolation = o.m_bInterpolation;
    m_bPermeabilityWeighting = o.m_bPermeabilityWeighting;
    m_bEarthPath = o.m_bEarthPath;
    m_bVariablePermeability = o.m_bVariablePermeability;
    m_dVertexTolerance = o.m_dVertexTolerance;
    m_nConductorLayers = o.m_nConductorLayers;
    m_nWallLayers = o.m_nWallLayers;
    m_nInsulationLayers = o.m_nInsulationLayers;
    m_nConductorSlices = o.m_nConductorSlices;
    m_nConduitSlices = o.m_nConduitSlices;
    m_iGrowthMode = o.m_iGrowthMode;
    m_dGrowthRatio = o.m_dGrowthRatio;
    m_dUniverseRadius = o.m_dUniverseRadius;
    m_iCurrentDensity = o.m_iCurrentDensity;
    m_dExcitationCurrent = o.m_dExcitationCurrent;
    m_dPermTolerance = o.m_dPermTolerance;
    m_nDofPerVertex = o.m_nDofPerVertex;
    m_dFrequency = o.m_dFrequency;
    m_dEarthResistivity = o.m_dEarthResistivity;
    m_bWarmStart = o.m_bWarmStart;
    m_dFilamentMemoryLimit = o.m_dFilamentMemoryLimit;
    m_bSourceFollowsPermeability = o.m_bSourceFollowsPermeability;
    m_bWallFollowsSkinDepth = o.m_bWallFollowsSkinDepth;
}

void CConduitFEA::Reset()
{
    CloseWindows();
    m_vCouplingEntries.clear();
    // The components are the owner's: deleting them here would free them twice.
    m_vSections.clear();
    m_vActiveSections.clear();
    ClearBoundaryLoops();
    ClearMesh();
    delete m_pUniverseLoop;
    // Nulled so that a second Reset, such as the destructor's, deletes nothing twice.
    m_pUniverseLoop = nullptr;
    m_bFactorValid = 0;
    m_bResultsValid = 0;
    m_bFilamentMatrixValid = 0;
}

void CConduitFEA::ApplyAssignedCurrents()
{
    // Overwrites whatever source currents an earlier excitation left; sections outside the active
    // list keep theirs.
    for (CComponentSection* c : m_vActiveSections) c->m_dSourceCurrent = c->m_dAssignedCurrent;
}

void CConduitFEA::ShowMessage(const CString& text) const
{
    // Quiet drops the text altogether, so the caller learns of a failure only from return values.
    if (m_bQuiet) return;
    if (m_pfnMessage)
        m_pfnMessage(m_pOwner, text.GetString());
    else
        AfxMessageBox(text, MB_OK);
}

void CConduitFEA::NotifyResultsChanged() const
{
    if (m_pfnResultsChanged) m_pfnResultsChanged(m_pOwner);
}
