// Everything a solve reads besides its model and its currents: the engine's settings (stored in the
// configuration file, shown on the algorithm-control form, restored by CConduitFEA::SetDefaultSettings) and
// the parameters that no form sets. A sweep's worker engine takes them whole from its owner's
// (CConduitFEA::CopySettingsFrom), so a value a solve reads belongs here: anywhere else the workers would
// solve with its default.
#pragma once

#include "FeaChoices.h"

struct CFeaSettings {
    // Settings
    int m_bSparsityOrdering = 1;
    int m_bSparsityPivoting = 0;
    int m_bInterpolation = 1;
    int m_bPermeabilityWeighting = 1;
    int m_bEarthPath = 1;
    int m_bVariablePermeability = 1;
    double m_dVertexTolerance = 0.0001;
    int m_nConductorLayers = 4;
    int m_nWallLayers = 3;
    int m_nInsulationLayers = 2;
    int m_nConductorSlices = 20;
    int m_nConduitSlices = 100;
    int m_iGrowthMode = 1;
    double m_dGrowthRatio = 1.4;
    double m_dUniverseRadius = 0.1;
    int m_iCurrentDensity = kSkinEffectCurrent;
    double m_dExcitationCurrent = 1000;
    double m_dPermTolerance = 0.1;
    int m_iDisplayQuantity = kQuantityFieldIntensity;
    int m_iLinePlotComponent = kComponentMagnitude;
    int m_iPathType = 0;
    int m_bKeepPlotRange = 0;

    // Parameters that are no settings
    int m_nDofPerVertex = 1;
    double m_dFrequency = 60.0;  // skin effect, filaments and earth return; the owner keeps it current
    double m_dEarthResistivity = 100.0;
    int m_bWarmStart = 1;               // the warm starts of repeated solves (CConduitFEA::CWarmStart)
    double m_dFilamentMemoryLimit = 0;  // bytes; see CConduitFEA::MaxFilaments
    // A solve whose current profile depends on the permeabilities (the skin-effect profile of a saturable
    // wall) looks for the profile that its own field gives back, so that its answer comes from one state
    // whatever the solves before it left. Cleared only by the benchmark, to measure against the profile of
    // the state a solve starts from.
    int m_bSourceFollowsPermeability = 1;
    // Under the skin-effect model the wall's layers follow the skin depth at the bore and its resistance
    // takes the permeability at its surface (CConduitSection::WallLayout, SurfacePermeability). Cleared
    // only by the benchmark, to measure against equal layers and the smallest permeability of the wall's
    // triangles.
    int m_bWallFollowsSkinDepth = 1;

    bool operator==(const CFeaSettings&) const = default;
};
