// The finest spacing and the least triangle area a component's ring mesh will have, found from the ring
// geometry before any vertex is made. A refinement that drops the spacing to the vertex tolerance merges
// vertices, and one that drops a triangle below the least area fails its set-up; both are reported with
// the setting to change instead of as a broken arrangement.
#pragma once

#include "platform/CString.h"

#include <cmath>

struct CMeshSpacing {
    double spacing = HUGE_VAL;  // least |dx| + |dy| of two distinct points, the vertex search's measure
    const char* spacingSetting = "";
    double area = HUGE_VAL;  // least signed area of a triangle, corners in the order the mesher gives them
    const char* areaSetting = "";

    // Two point sets about the centre, a e^{i(alpha + k s)} and b e^{i(beta + k s)}, k = 0 .. count-1:
    // the least distance of the pairs of equal k.
    void Pair(double a, double alpha, double b, double beta, double s, int count, const char* setting);
    // One triangle of three ring points r e^{i theta}; the rings' symmetry gives all others the same area.
    void Triangle(double r1, double t1, double r2, double t2, double r3, double t3, const char* setting);
    // 1 when the mesh can be built at this vertex tolerance; else 0 and the message, naming the component
    // by `where`.
    int Check(double tolerance, const CString& where, CString& message) const;
};
