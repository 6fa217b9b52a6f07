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

    // The field sums of the triangles of one magnetic region around the vertex: one saturable material, or
    // one permeability (air, insulation and a conductor's metal are one region). Across the boundary of a
    // region tangential H and normal B are continuous but the other components jump (H falls into steel):
    // a triangle's corner fields come from the triangles of its own region alone, so that interpolation in
    // the air stays in the air. The sums become averages in place after each solve: tangential H, normal B.
    // Where regions meet, a region's triangles at the vertex all lie on one side of it and their average
    // lags the field there: the solve then fits the field of the region's triangles around the vertex and
    // takes the fit's value at it (fitted, h).
    struct CFieldAverage {
        const CMaterial* saturable = nullptr;  // the material of a saturable region, else null
        double mu = 0;                         // the permeability of a linear region, else 0
        int count = 0;
        double weight = 0;
        double tangential = 0;
        double normal = 0;
        int fitted = 0;
        double h[2] = {0, 0};
    };
    // Regions meeting at one vertex: components never touch, so two where a region ends, one inside it.
    static constexpr int kMaxFieldRegions = 4;
    // The sums of the region of a triangle (FieldRegion), added when new; null when every slot is taken.
    CFieldAverage* FieldAverage(const CFieldAverage& region);
    const CFieldAverage* FindFieldAverage(const CFieldAverage& region) const;

    // Vertex averages of the solution; cleared before each use. The vertex records are never destroyed one
    // by one (the mesh's arena drops them together): no member may own memory.
    double m_dTangent[2] = {1, 0};
    double m_dNormal[2] = {0, 1};
    CFieldAverage m_cFieldAverages[kMaxFieldRegions];
    int m_nFieldAverages = 0;
    double m_dCurrentDensitySum = 0;  // over the triangles carrying current; their mean after the solve
    int m_nCurrentDensityCount = 0;
    // The triangles' absolute permeabilities (H/m) and their average at the vertex; a saturable material's
    // triangles interpolate it.
    double m_dPermeabilitySum = 0;
    int m_nPermeabilityCount = 0;
    double m_dAbsPermeability = kMu0;
};
