/*
 * Sets up a conductor with its default type, size and materials, and duplicates one for another
 * engine. The copy is built with the new owner, takes the shared data from CopyDataFrom and then
 * the conductor's own fields one by one, so a field added to the class must be added there too.
 */
#include "ConductorSection.h"

CConductorSection::CConductorSection(CConduitFEA* owner)
{
    m_pOwnerFEA = owner;
    m_iElementType = kConductor;
    m_sTypeName = "COPPER";
    m_sSizeName = "2/0";
    m_sMaterialName = "copper";
    m_sInsulationName = "PVC";
}

std::unique_ptr<CComponentSection> CConductorSection::CopyFor(CConduitFEA* owner) const
{
    auto c = std::make_unique<CConductorSection>(owner);
    c->CopyDataFrom(*this);
    c->m_nMainStrands = m_nMainStrands;
    c->m_nCoreStrands = m_nCoreStrands;
    c->m_dPackingCoef = m_dPackingCoef;
    c->m_sMissingMaterial = m_sMissingMaterial;
    return c;
}
