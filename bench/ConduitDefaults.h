// A study set to one conduit trade size of the data library with the conduit defaults: the default copper
// conductor for the size centred in the bore with a quarter of its radius of insulation, mode 0 with the
// phase conductor and the conduit active, the fault current five times the default rating.
#pragma once

#include "BenchInstallTree.h"
#include "app/MainWindow.h"
#include "app/SingleCircuitStudy.h"
#include "fea/ComponentSection.h"

#include <benchmark/benchmark.h>

#include <string>

// False, with the reason given to the benchmark, when the data library lacks the case.
inline bool UseConduitDefaults(benchmark::State& state, CSingleCircuitStudy& study, const char* type, const char* size)
{
    if (!BenchInstallTree::Get().Ready()) {
        state.SkipWithError("no data library beside the build");
        return false;
    }
    for (CComponentSection* s : study.m_pComponents) s->UpdateFromLibrary();
    CComponentSection& conduit = *study.Conduit();
    CComponentSection& phase = *study.PhaseConductor();
    conduit.m_sTypeName = type;
    conduit.m_sSizeName = size;
    double rating = 0;
    CString phaseSize, groundSize;
    if (!conduit.UpdateFromLibrary() ||
        !LookUpDefaultConductors(conduit.m_sTypeName, conduit.m_dRadius, rating, phaseSize, groundSize)) {
        state.SkipWithError("conduit or its defaults not in the data library");
        return false;
    }
    phase.m_sTypeName = "COPPER";
    phase.m_sSizeName = phaseSize;
    if (!phase.UpdateFromLibrary()) {
        state.SkipWithError("default conductor not in the data library");
        return false;
    }
    phase.m_dCenterX = conduit.m_dCenterX;
    phase.m_dCenterY = conduit.m_dCenterY;
    phase.m_dThickness = 0.25 * phase.m_dRadius;
    study.m_dFaultCurrent = 5 * rating;
    study.m_iAnalysisMode = CSingleCircuitStudy::kModeAllowableLength;
    conduit.m_bActive = 1;
    study.GroundConductor()->m_bActive = 0;
    state.SetLabel(std::string(type) + " " + size + " " + phase.m_sSizeName.str());
    return true;
}
