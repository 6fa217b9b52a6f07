// The linear triangle element of the cross-section mesh: material constants, geometry and shape functions,
// field values, and the cutting of an integration path into pieces inside it. The engine creates and owns
// every triangle (the mesh build); the solution code fills the field members.
#pragma once

#include "FeaVertex.h"
#include "numerics/Constants.h"

#include <array>
#include <vector>

class CComponentSection;
class CDC;
class CFeaElementHost;
class CViewport;
struct POINT;
class CMaterial;
class CSpatrixEntry;

class CFeaTriangle {
public:
    explicit CFeaTriangle(CFeaElementHost* engine = nullptr) : m_pEngine(engine) {}

    static constexpr double kMinArea = 1e-9;  // m²; SetupGeometry refuses smaller triangles

    // Material constants, bounding box, centroid, area, shape functions and geometric stiffness. 0 (the
    // triangle marked and the failure reported) when the corners are clockwise or the area is below 1e-9 m².
    int SetupGeometry();
    // The material part of SetupGeometry alone.
    void SetupMaterialConstants();

    // N_k at (x, y): a_k + b_k x + c_k y. Valid after SetupGeometry.
    double ShapeFunction(int k, double x, double y) const { return m_dA[k] + m_dB[k] * x + m_dC[k] * y; }
    // Σ N_k v_k at p.
    double Interpolate(const double v[3], const double p[2]) const;
    // Whether p lies in the triangle or within tol (metres) of it. Valid after SetupGeometry.
    bool ContainsPoint(const double p[2], double tol) const;

    // The piece of the straight path p1 -> p2 inside this triangle, entry first in the path's direction.
    // Only distinct points (more than tol apart) count, so a path through a corner is not cut short there;
    // a piece along a side belongs only to the triangle on the left of the path, so the two triangles that
    // share the side count it once. 1 when a piece of positive length exists. A path wholly inside the
    // triangle, crossing no side, gives none.
    int FindSegmentPiece(const double p1[2], const double p2[2], double tol, double entry[2], double exit[2]) const;
    // The arc of the circle around centre through onCircle inside this triangle, entry to exit counter-
    // clockwise: the points where the circle meets the sides (distinct ones only) cut it into arcs, and the
    // piece is the arc whose middle lies inside, so an arc beyond a side between two corners counts only in
    // the triangle across that side. 0 when the circle meets the sides in fewer than two points.
    int FindCirclePiece(const double centre[2], const double onCircle[2], double tol, double entry[2],
                        double exit[2]) const;
    // Every such arc, each as (entry x, y, exit x, y) counter-clockwise: a circle that crosses two or three
    // sides twice has that many arcs inside (FindCirclePiece gives the first). The number of pieces.
    int FindCirclePieces(const double centre[2], const double onCircle[2], double tol,
                         std::vector<std::array<double, 4>>& pieces) const;
    // The same with the engine's tolerance (a tenth of the vertex tolerance): the found pieces (every arc of
    // a circle inside) are appended to the engine's path pieces and, while path marking is on, the triangle
    // is marked and listed once. 1 when a piece was added.
    int IntersectSegment(const double p1[2], const double p2[2]);
    int IntersectCircle(const double centre[2], const double onCircle[2]);

    // Point evaluation of a displayed quantity (numbers of m_iDisplayQuantity) at p, from the engine's
    // solution: a value or magnitude, or a vector quantity projected on d (a scalar quantity as its value).
    double EvaluateAt(const double p[2], int quantity) const;
    double EvaluateProjectedAt(const double p[2], const double d[2], int quantity) const;
    // The engine's displayed quantity at corner k.
    double GetVertexValue(int k) const;
    // The solution value of corner k: the solution of a free state, the given value of a constrained
    // corner of the electric problem, 0 for a constrained corner of the magnetic one.
    double CornerSolution(int k) const;
    // The fields at a point: the element's value, or with the engine's interpolation on the corner values
    // interpolated.
    void ElectricFieldAt(const double p[2], double e[2]) const;
    void ElectricFluxDensityAt(const double p[2], double d[2]) const;
    void MagneticFieldAt(double x, double y, double h[2]) const;
    void FluxDensityAt(double x, double y, double b[2]) const;
    int PotentialAt(const double p[2], double& v) const;

    // Drawing with the caller's pen. The outline with the caller's brush (a marked triangle filled pink),
    // a centre square once the triangle is large enough and, on a large marked one, its vertex numbers.
    void DrawMesh(CViewport* view) const;
    // Twenty contour levels over the displayed quantity's range, nothing outside the drawing rectangle.
    void DrawContours(CViewport* view) const;

    // Whether triangles of this material follow a saturation curve: a positive permeability and a
    // saturation parameter p1 with 0 < p1 < p2.
    static int IsNonlinearMaterial(const CMaterial* material);
    // Adds mu0 J area / 3 to the load at each free corner state (one element of load per free state).
    void AddSourceLoad(std::vector<double>& load) const;

    // Magnetostatic element (FeaTriangle_Solve.cpp). The engine's solution vector gives the corner
    // potentials; B = curl(A z), so that H circulates counter-clockwise around a positive current.
    // Relative reluctivity mu0/mu of a material at |B| = b teslas, with d(nu)/db in *dNu: a followed curve's
    // (CMaterial::CurveReluctivity). An unusable saturation curve must have been refused before
    // (IsSaturationCurveUsable); a material without a curve is linear, null is air.
    static double Reluctivity(const CMaterial* material, double b, double* dNu = nullptr);
    // Relative permeability B / (mu0 H) of the same curve where the field intensity is h A/m
    // (CMaterial::CurvePermeability).
    static double PermeabilityAtField(const CMaterial* material, double h);
    // |(x, y)| of a field vector, which the reluctivity follows: the square root of the sum of squares is
    // within an ulp of hypot at a fraction of its cost, once per element at every Newton pass; values
    // whose squares would leave the normal range take hypot.
    static double FieldMagnitude(double x, double y);
    // mu0 / 3: each corner's share of a current through the element in the magnetic source.
    static constexpr double kCornerSourceShare = kMu0 / 3;
    // Whether a triangle of this material can be solved as its data say: air and a material the solver
    // takes as linear always, a saturable one when its curve is usable (CMaterial::IsSaturationCurveUsable).
    static bool IsSaturationCurveUsable(const CMaterial* material);
    // Stiffness at zero field, appended to the engine's entries for every pair of free corners.
    void AssembleElement();
    // Replaces this triangle's share of the engine's matrix by its stiffness at the present solution.
    void UpdateNonlinear(int bWithJacobian);
    void ComputeStiffness(int bWithJacobian);
    void ComputeGradient();
    void ComputeFluxAndField();
    // The region of the vertex averages (CFeaVertex::CFieldAverage): the material of a saturable triangle,
    // else its permeability.
    CFeaVertex::CFieldAverage FieldRegion() const;
    bool InRegion(const CFeaVertex::CFieldAverage& a) const;
    // dA/dx and dA/dy from the engine's solution.
    void PotentialGradient(double& ax, double& ay) const;

    CFeaElementHost* m_pEngine = nullptr;
    CComponentSection* m_pOwner = nullptr;                       // null for a mesh-generator triangle
    CMaterial* m_pMaterial = nullptr;                            // null for air
    CFeaVertex* m_pVertex[3] = {nullptr, nullptr, nullptr};      // counter-clockwise
    int m_bNonlinear = 0;                                        // the material has a saturation curve
    CFeaTriangle* m_pNeighbor[3] = {nullptr, nullptr, nullptr};  // across the side opposite corner k
    int m_iNeighbor[3] = {-1, -1, -1};                           // positions of the neighbours in the engine's list
    int m_iState[3] = {-1, -1, -1};                              // state numbers of the corners, -1 constrained
    int m_iIndex = -1;                                           // position in the engine's triangle list
    int m_iMark = 0;                                             // 2 = marked (path or failed set-up)
    double m_dB[3] = {0, 0, 0};                                  // dN_k/dx, 1/m
    double m_dC[3] = {0, 0, 0};                                  // dN_k/dy
    double m_dA[3] = {0, 0, 0};                                  // constant terms
    double m_dK0[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};               // (b_i b_j + c_i c_j) area, row by row
    double m_dK[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};                // the values in the system matrix
    CSpatrixEntry* m_pEntry[9] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    double m_dBox[4] = {0, 0, 0, 0};  // x min, x max, y min, y max, widened by 1e-9 m
    double m_dCentroid[2] = {0, 0};
    double m_dArea = 0;           // m²
    double m_dSigma = 0;          // S/m
    double m_dEpsilon = kEps0;    // F/m
    double m_dMu = kMu0;          // H/m
    double m_dNuR = 1;            // relative reluctivity mu0/mu
    double m_dJ = 0;              // current density, A/m²
    double m_dElemD[2] = {0, 0};  // electric flux density and field of the element
    double m_dElemE[2] = {0, 0};
    double m_dElemB[2] = {0, 0};  // flux density and field intensity of the element
    double m_dElemH[2] = {0, 0};
    double m_dEnergy = 0;  // B.H x area
    // Vertex-averaged fields at the corners: 3 x-components, then 3 y-components.
    double m_dCornerD[6] = {0, 0, 0, 0, 0, 0};
    double m_dCornerE[6] = {0, 0, 0, 0, 0, 0};
    double m_dCornerB[6] = {0, 0, 0, 0, 0, 0};
    double m_dCornerH[6] = {0, 0, 0, 0, 0, 0};

private:
    // The one pattern of the field accessors: the element's value, or its corner values interpolated at p.
    void FieldAt(const double element[2], const double corners[6], const double p[2], double f[2]) const;
};

// Text from a pixel towards another, one text height along that direction and centred across it, in a
// Swiss font of the given cell height rotated to the direction.
void DrawRotatedText(CDC* dc, POINT from, POINT towards, const char* text, int height);
