// A round conductor of the cross-section with its insulation: the study's phase and ground conductors.
#pragma once

#include "ComponentSection.h"

class CConductorSection : public CComponentSection {
public:
    explicit CConductorSection(CConduitFEA* owner);

    int m_nMainStrands = 7;
    int m_nCoreStrands = 0;
    double m_dPackingCoef = 1.0;  // solid-metal resistance of the same radius over the library's DC resistance
};
