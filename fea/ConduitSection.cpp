/*
 * Gives a new conduit section its starting type and size, and clones sections for a given owner.
 */
#include "ConduitSection.h"

CConduitSection::CConduitSection(CConduitFEA* owner)
{
    m_iElementType = kConduit;
    m_sTypeName = "EMT";
    m_sSizeName = "2INCH(53)";
    m_pOwnerFEA = owner;
    m_dThickness = 0;
    m_dAuxValue = 0;
}

std::unique_ptr<CComponentSection> CConduitSection::CopyFor(CConduitFEA* owner) const
{
    auto c = std::make_unique<CConduitSection>(owner);
    // Must follow construction, whose defaults would otherwise overwrite the copied values.
    c->CopyDataFrom(*this);
    return c;
}
