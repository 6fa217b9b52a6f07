#include "ConductorSection.h"

CConductorSection::CConductorSection(CConduitFEA* owner) {
    m_pOwnerFEA = owner;
    m_iElementType = kConductor;
    m_sTypeName = "COPPER";
    m_sSizeName = "2/0";
    m_sMaterialName = "copper";
    m_sInsulationName = "PVC";
}
