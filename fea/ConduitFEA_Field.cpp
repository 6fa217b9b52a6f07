// What the engine shows of a solution: the quantity table, the ranges of the quantities and the value of
// the displayed quantity at a point of the cross-section.
#include "ConduitFEA.h"

#include "FeaTriangle.h"

#include <cmath>

namespace {

// One row ties a quantity number to its texts and to the factor from the stored unit to the shown
// one: with a scale of 1000, a B of 0.002 T reads as 2 mT.
struct QuantityRow {
    int quantity;
    const char* title;
    const char* label;
    const char* unit;
    double scale;
};

const QuantityRow kQuantities[] = {
    {0, "Magnetic Vector Potential (Az)", "A (uWb/m)", "microWebbers / meter", 1e6},
    {1, "Magnetic Field Density (B)", "B (mT)", "milliTesla", 1000},
    {2, "Magnetic Field Intensity (H)", "H (kA/m)", "kiloAmperes / meter", 0.001},
    {3, "Electric Scalar Potential (V)", "V (V)", "Volts", 1},
    {4, "Electric Field Intensity (E)", "E (V/mm)", "Volts / millimeter", 0.001},
    {5, "Electric Field Density (D)", "B - mC/m^2", "picoCoulombs / m2", 1e9},
    {6, "Electic Current Density (J)", "J - kA/m^2", "kA / m2", 0.001},
    {7, "Material Relative Permeability", "Mu", "", 1},
    {8, "Material Relative Permittivity", "Epsilon", "", 1},
};

// Only B and H have an RMS row; with the RMS display on, another quantity finds no labels.
const QuantityRow kRmsQuantities[] = {
    {1, "RMS - Magnetic Field Density (B)", "Brms (mT)", "milliTesla", 1000},
    {2, "RMS - Magnetic Field Intensity (H)", "Hrms (kA/m)", "kiloAmperes / meter", 0.001},
};

// Barycentric tolerance and bounding-box margin (metres) of the point search.
constexpr double kSearchTolerance = 1e-4;

bool TriangleHolds(const CFeaTriangle& t, const double p[2])
{
    // The box holds min x, max x, min y, max y; this cheap test spares most triangles the shape
    // functions.
    if (p[0] < t.m_dBox[0] - kSearchTolerance || p[0] > t.m_dBox[1] + kSearchTolerance ||
        p[1] < t.m_dBox[2] - kSearchTolerance || p[1] > t.m_dBox[3] + kSearchTolerance)
        return false;
    const double n0 = t.ShapeFunction(0, p[0], p[1]);
    const double n1 = t.ShapeFunction(1, p[0], p[1]);
    // The three shape functions sum to 1, so the third follows from two. With 0.6 and 0.40005 it
    // is -0.00005, still within the tolerance, so a point on a shared edge is not lost to rounding
    // between neighbours.
    return n0 > -kSearchTolerance && n1 > -kSearchTolerance && 1 - n0 - n1 > -kSearchTolerance;
}

}  // namespace

// Gives the range in stored units, without the scale of the labels. On a return of 0 both outputs
// keep what the caller had in them.
int CConduitFEA::GetQuantityRange(double& minimum, double& maximum) const
{
    switch (m_iDisplayQuantity) {
    case kQuantityVectorPotential:
        // The potential is signed, so both ends are needed; the ranges of the magnitudes below
        // start at 0.
        minimum = m_dMinPotential;
        maximum = m_dMaxPotential;
        return 1;
    case kQuantityFluxDensity:
        minimum = 0;
        maximum = m_dMaxFieldB;
        return 1;
    case kQuantityFieldIntensity:
        minimum = 0;
        maximum = m_dMaxFieldH;
        return 1;
    case kQuantityScalarPotential:
    case kQuantityElectricField:
    case kQuantityElectricFlux:
        // The electric problem is never solved: its ranges stay empty.
        minimum = 0;
        maximum = 0;
        return 1;
    case kQuantityCurrentDensity:
        minimum = 0;
        maximum = m_dMaxCurrentDensity;
        return 1;
    default: return 0;
    }
}

int CConduitFEA::GetQuantityLabels(CString& title, CString& label, CString& unit, double& scale) const
{
    label.Empty();
    unit.Empty();
    scale = 1;
    // A generic lambda, since the two tables are arrays of different lengths; it fills the outputs
    // only on a match.
    const auto find = [&](const auto& rows) {
        for (const QuantityRow& r : rows)
            if (r.quantity == m_iDisplayQuantity) {
                title = r.title;
                label = r.label;
                unit = r.unit;
                scale = r.scale;
                return 1;
            }
        return 0;
    };
    if (m_bRmsDisplay) {
        if (find(kRmsQuantities)) return 1;
        title = "RMS value of Selected Field is Unavailable";
        return 0;
    }
    if (find(kQuantities)) return 1;
    title = "Display Option Unavailable";
    return 0;
}

// Neighbouring points often share a triangle, so the search starts at the last hit, which both
// evaluations below share and update.
const CFeaTriangle* CConduitFEA::FindFieldTriangle(const double p[2])
{
    const int n = static_cast<int>(m_vTriangles.size());
    if (n == 0) return nullptr;
    // A remembered triangle of an earlier mesh says nothing about this one: start from the first.
    if (m_iFieldSearchIndex < 0 || m_iFieldSearchIndex >= n ||
        m_vTriangles[m_iFieldSearchIndex] != m_pFieldSearchTriangle)
        m_iFieldSearchIndex = 0;
    for (int step = 0; step < n; step++) {
        // Wraps around so that each triangle is tried once: with 5 triangles and a start at 3, the
        // order is 3, 4, 0, 1, 2.
        const int i = (m_iFieldSearchIndex + step) % n;
        const CFeaTriangle& t = *m_vTriangles[i];
        if (!TriangleHolds(t, p)) continue;
        m_iFieldSearchIndex = i;
        m_pFieldSearchTriangle = &t;
        return &t;
    }
    return nullptr;
}

// Outside the mesh only the electric problem would have a value (a component's potential), and the
// electric problem is never solved: both evaluations give 0 there.
double CConduitFEA::EvaluateFieldAtPoint(const double p[2], const double d[2])
{
    const CFeaTriangle* t = FindFieldTriangle(p);
    if (!t) return 0;
    const int q = m_iDisplayQuantity;
    switch (m_iLinePlotComponent) {
    case kComponentMagnitude: return t->EvaluateAt(p, q);
    case kComponentAlong: return t->EvaluateProjectedAt(p, d, q);
    case kComponentAcross: {
        // The direction turned a quarter counterclockwise, its length kept: (1, 0) becomes (0, 1).
        const double across[2] = {-d[1], d[0]};
        return t->EvaluateProjectedAt(p, across, q);
    }
    default: return 0;
    }
}

// Takes the quantity from the caller and ignores the displayed one and the line plot's component.
// A 0 can also mean a point outside the mesh.
double CConduitFEA::EvaluateFieldMagnitude(const double p[2], int quantity)
{
    const CFeaTriangle* t = FindFieldTriangle(p);
    return t ? t->EvaluateAt(p, quantity) : 0;
}

void CConduitFEA::ShowPeakQuantity(int quantity)
{
    // Left on, the RMS display would make the label lookup fail for quantities without an RMS row,
    // such as current density.
    m_bRmsDisplay = 0;
    m_iDisplayQuantity = quantity;
}
