// A closed boundary loop of mesh vertices (a component's surface), handed to the mesh generator as
// segments with a hole point inside it.
#pragma once

#include <array>
#include <vector>

class CFeaElementHost;
class CFeaVertex;

using FeaPointList = std::vector<std::array<double, 2>>;

class CFeaLoop {
public:
    explicit CFeaLoop(CFeaElementHost* engine = nullptr) : m_pEngine(engine) {}

    std::vector<CFeaVertex*> m_vVertices;  // not owned, in loop order, first not repeated
    double m_dHoleX = 0;                   // a point inside the loop that the mesh generator leaves empty
    double m_dHoleY = 0;
    double m_dSpacing = 0;  // typical vertex distance along the loop, metres
    CFeaElementHost* m_pEngine = nullptr;
};
