// The metallic conduit of the cross-section: a tube whose bore holds the conductors. m_dRadius is the
// bore radius and m_dThickness the wall thickness, both from the conduit library.
#pragma once

#include "ComponentSection.h"

class CConduitSection : public CComponentSection {
public:
    explicit CConduitSection(CConduitFEA* owner);
};
