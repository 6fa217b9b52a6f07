// An extra input point of the mesh generator, seeded by a conduit in its bore or outside its wall.
#pragma once

class CComponentSection;

class CFeaFreeNode {
public:
    CFeaFreeNode() = default;
    CFeaFreeNode(double x, double y, double h, CComponentSection* owner)
        : m_dX(x), m_dY(y), m_dSpacing(h), m_pOwner(owner)
    {
    }

    double m_dX = 0;
    double m_dY = 0;
    double m_dSpacing = 0;  // used only to screen nodes against each other and against components
    CComponentSection* m_pOwner = nullptr;
};
