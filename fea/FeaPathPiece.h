// The piece of an integration path inside one triangle: entry and exit point, in the path's direction.
#pragma once

class CFeaTriangle;

struct CFeaPathPiece {
    double m_dX0 = 0, m_dY0 = 0;  // entry
    double m_dX1 = 0, m_dY1 = 0;  // exit
    CFeaTriangle* m_pTriangle = nullptr;
};
