// A vertex of the cross-section mesh. The engine creates and owns every vertex; triangles, loops and
// components only point to them.
#pragma once

#include "numerics/Constants.h"

class CComponentSection;
class CFeaElementHost;
class CMaterial;

class CFeaVertex {
public:
    explicit CFeaVertex(CFeaElementHost* engine = nullptr, double x = 0, double y = 0)
        : m_pEngine(engine), m_dX(x), m_dY(y)
    {
    }

    // Clears the averaging sums and sets the tangent and normal along its boundary loop
    // (FeaVertex_Solve.cpp); 0 after a message for an outer-boundary vertex without neighbours.
    int PrepareBoundary();

    CFeaElementHost* m_pEngine = nullptr;
    double m_dX = 0;
    double m_dY = 0;
    int m_iIndex = -1;                      // position in the engine's vertex list
    int m_iState = -1;                      // state number; -1 = constrained
    int m_bBoundary = 0;                    // 1 on the outer boundary
    int m_bNonlinear = 0;                   // claimed by a triangle of saturable material
    CMaterial* m_pMaterial = nullptr;       // of the triangle that created or last claimed it as nonlinear
    CComponentSection* m_pOwner = nullptr;  // set by a boundary loop through it
    CFeaVertex* m_pPrevious = nullptr;      // neighbours along a boundary loop or the outer boundary
    CFeaVertex* m_pNext = nullptr;

    // Vertex averages of the solution; cleared before each use.
    int m_nFieldCount = 0;
    double m_dWeightSum = 0;
    double m_dTangent[2] = {1, 0};
    double m_dNormal[2] = {0, 1};
    double m_dTangentialSum = 0;
    double m_dNormalSum = 0;
    double m_dCurrentDensitySum = 0;  // over the triangles carrying current; their mean after the solve
    int m_nCurrentDensityCount = 0;
    // The triangles' absolute permeabilities (H/m) and their average at the vertex; a saturable material's
    // triangles interpolate it.
    double m_dPermeabilitySum = 0;
    int m_nPermeabilityCount = 0;
    double m_dAbsPermeability = kMu0;
};
