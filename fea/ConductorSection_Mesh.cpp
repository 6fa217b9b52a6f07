// The conductor's share of the model: its ring mesh, the contact test and its (absent) free nodes.
#include "ConductorSection.h"

#include "ConduitFEA.h"
#include "FeaLoop.h"
#include "FeaTriangle.h"
#include "MeshSpacing.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns n + 1 points: the first is repeated at the end as an exact copy, so callers can use k +
// 1 for the last segment and the ring closes without a rounding gap.
FeaPointList Ring(double cx, double cy, double radius, int n, double firstAngle, double step)
{
    FeaPointList ring;
    ring.reserve(n + 1);
    for (int k = 0; k < n; k++) {
        const double a = firstAngle + k * step;
        ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

int CConductorSection::TriangulateSolidArea()
{
    if (m_pOwnerFEA && m_pOwnerFEA->m_iComputedField == kMagneticField) return TriangulateForMagneticField();
    if (m_pOwnerFEA && m_pOwnerFEA->m_iComputedField == kElectricField) return TriangulateForElectricField();
    ReportMessage("Invalid m_iComputedField in CConductorSection::TriangulateSolidArea()");
    return 0;
}

// surface serves as the working ring: on entry it holds the metal's surface, and after each pass
// the ring just built. The first ring is turned half a step against the surface; later rings keep
// those angles, so their points lie radially outside one another.
int CConductorSection::AddInsulationRings(FeaPointList& surface, int count, double step, double rho, int rings,
                                          double width)
{
    CConduitFEA* e = m_pOwnerFEA;
    // The first insulation ring sits half a step round from the surface points; its chords must pass
    // outside those points, or the outer triangle of each pair folds over (clockwise) or keeps less than
    // the least area a triangle may have. With few surface points (a single conductor layer has three)
    // that needs more insulation than a ring is thick.
    const double outer = rho + width;
    // The left side is the area of the triangle made of one surface point and the ring's chord
    // beyond it: half the chord times its distance from the point. With three surface points
    // cos(step / 2) is 0.5, so the ring must lie beyond twice rho; with six it is 0.866 and about
    // 1.16 times rho is enough. Written as a negated >=, the test refuses NaN as well.
    if (rings > 0 && !(outer * std::sin(step / 2) * (outer * std::cos(step / 2) - rho) >= CFeaTriangle::kMinArea)) {
        ReportMessage(
            FormatString("Insulation Layers Too Thin to Mesh at %s %s: use more Conductor Layers or fewer "
                         "Insulation Layers",
                         m_sTypeName.GetString(), m_sSizeName.GetString()));
        return 0;
    }
    for (int i = 0; i < rings; i++) {
        rho += width;
        FeaPointList ring = Ring(m_dCenterX, m_dCenterY, rho, count, step / 2, step);
        for (int k = 0; k < count; k++) {
            // These triangles are not put in m_vTriangles, which lists the metal alone; the sums
            // taken over that list, such as the coupling entries, therefore leave the insulation
            // out.
            if (!e->AddTriangle(surface[k + 1].data(), surface[k].data(), ring[k].data(), this, m_pInsulationMaterial,
                                0) ||
                !e->AddTriangle(surface[k + 1].data(), ring[k].data(), ring[k + 1].data(), this, m_pInsulationMaterial,
                                0))
                return 0;
        }
        surface = std::move(ring);
    }
    if (rings > 0) {
        m_pOuterLoop = e->AddBoundaryLoop(m_dCenterX, m_dCenterY, surface, nullptr, 0);
        if (!m_pOuterLoop) {
            ReportMessage("Triangulation Error - Conductor Surface Loop");
            return 0;
        }
        // rho has grown with the rings, so this is the arc between neighbouring points on the
        // outermost one.
        m_pOuterLoop->m_dSpacing = step * rho;
    } else {
        // Without insulation rings both pointers name the same loop, so code that handles inner
        // and outer loop in turn meets it twice.
        m_pOuterLoop = m_pInnerLoop;
    }
    return 1;
}

int CConductorSection::TriangulateForElectricField()
{
    CConduitFEA* e = m_pOwnerFEA;
    m_vTriangles.clear();
    if (!e) return 0;
    const int nI = std::min(e->m_nInsulationLayers, int(CConduitFEA::kMaxRadialWidths));
    // The comparisons are negated so that NaN, which fails every comparison, is refused too.
    if (!(m_dRadius > 0) || !std::isfinite(m_dRadius) || !(m_dThickness >= 0) || !std::isfinite(m_dThickness)) {
        ReportMessage("Invalid Conductor Dimensions at " + m_sTypeName + " " + m_sSizeName);
        return 0;
    }
    // The conductor itself is not meshed: its surface holds the given potential.
    const int n = std::max(7, e->m_nConductorSlices);
    // With the least count of seven slices, half a step is about 25.7 degrees, and the first
    // insulation ring must lie beyond about 1.11 times the radius to pass the test in
    // AddInsulationRings.
    const double step = 2 * kPi / n;
    FeaPointList surface = Ring(m_dCenterX, m_dCenterY, m_dRadius, n, 0, step);
    m_pInnerLoop = e->AddBoundaryLoop(m_dCenterX, m_dCenterY, surface, this, 1);
    if (!m_pInnerLoop) {
        ReportMessage("Triangulation Error - Conductor Surface Loop");
        return 0;
    }
    m_pInnerLoop->m_dSpacing = step * m_dRadius;
    // SetStateValues walks this list to give the surface its value. The triangle list stays empty
    // in this field, so AddCurrentCouplingTerms returns 0 for the conductor.
    m_vVertices = m_pInnerLoop->m_vVertices;
    // Zero thickness or no layers gives no rings, which also keeps the width below from dividing
    // by zero.
    const int rings = m_dThickness != 0 && nI > 0 ? nI : 0;
    return AddInsulationRings(surface, n, step, m_dRadius, rings, rings ? m_dThickness / rings : 0);
}

int CConductorSection::CreateExternalNodes() { return 0; }

std::vector<double> CConductorSection::RingWidths(int nL, int nI) const
{
    const double R = m_dRadius, t = m_dThickness;
    std::vector<double> widths;
    // A geometric series with ratio 0.8, scaled so that the widths add up to R. Three layers give
    // about 0.410, 0.328 and 0.262 of R.
    for (int i = 0; i < nL; i++) widths.push_back(0.2 / (1 - std::pow(0.8, nL)) * R * std::pow(0.8, i));
    if (t > 0 && nI >= 1)
        for (int i = 0; i < nI; i++) widths.push_back(t / nI);
    if (widths.size() > static_cast<size_t>(CConduitFEA::kMaxRadialWidths))
        widths.resize(CConduitFEA::kMaxRadialWidths);
    return widths;
}

// Repeats the ring geometry of the two mesh builders without adding anything to the engine. A
// change to the radii, angles or triangle corners there must be made here as well, or the check
// judges a mesh that is not built.
int CConductorSection::CheckMeshSpacing() const
{
    const CConduitFEA* e = m_pOwnerFEA;
    const double R = m_dRadius, t = m_dThickness;
    // Settings and dimensions the mesher refuses are left to it to report.
    if (!e || !(R > 0) || !std::isfinite(R) || !(t >= 0) || !std::isfinite(t)) return 1;
    const int nI = e->m_nInsulationLayers;
    const char* kLayers = "Conductor Layers";
    CMeshSpacing m;
    int count;
    double step, rho;
    std::vector<double> insulation;  // ring widths outside the surface
    if (e->m_iComputedField == kMagneticField) {
        const int nL = e->m_nConductorLayers;
        if (nL < 1 || nL > CConduitFEA::kMaxRadialWidths || nI < 0) return 1;
        const std::vector<double> widths = RingWidths(nL, nI);
        count = 3;
        step = 2 * kPi / 3;
        rho = widths[0];
        m.Pair(rho, 0, rho, step, step, count, kLayers);
        m.Triangle(rho, 0, rho, step, rho, 2 * step, kLayers);
        for (int i = 1; i < nL; i++) {
            // One sector from angle 0 to step is enough, since the ring repeats it count times.
            // The distances and triangles are those of the three triangles per sector that
            // TriangulateForMagneticField adds.
            const double r2 = rho + widths[i], s2 = step / 2;
            m.Pair(rho, 0, r2, 0, step, count, kLayers);
            m.Pair(rho, 0, r2, s2, step, count, kLayers);
            m.Pair(rho, step, r2, s2, step, count, kLayers);
            m.Pair(r2, 0, r2, s2, s2, 2 * count, kLayers);
            m.Triangle(rho, 0, r2, 0, r2, s2, kLayers);
            m.Triangle(rho, step, rho, 0, r2, s2, kLayers);
            m.Triangle(rho, step, r2, s2, r2, step, kLayers);
            rho = r2;
            count *= 2;
            step = s2;
        }
        // RingWidths puts the metal first, so what follows the first nL widths is insulation.
        insulation.assign(widths.begin() + nL, widths.end());
    } else if (e->m_iComputedField == kElectricField) {
        count = std::max(7, e->m_nConductorSlices);
        step = 2 * kPi / count;
        rho = R;
        kLayers = "Conductor Slices";
        m.Pair(R, 0, R, step, step, count, kLayers);
        const int rings = std::min(nI, int(CConduitFEA::kMaxRadialWidths));
        if (t != 0 && rings > 0) insulation.assign(rings, t / rings);
    } else {
        return 1;
    }
    // Each insulation ring lies half a step round from the surface points; the first ring's outer
    // triangles have their own check in AddInsulationRings.
    const CString both = CString(kLayers) + " or Insulation Layers";
    for (size_t j = 0; j < insulation.size(); j++) {
        // The surface starts at angle 0 and every insulation ring at half a step, so only the
        // first ring is offset from the one inside it.
        const double r2 = rho + insulation[j], o1 = j == 0 ? 0 : step / 2, o2 = step / 2;
        m.Pair(rho, o1, r2, o2, step, count, j == 0 ? both.GetString() : "Insulation Layers");
        m.Pair(rho, o1 + step, r2, o2, step, count, j == 0 ? both.GetString() : "Insulation Layers");
        m.Pair(r2, o2, r2, o2 + step, step, count, kLayers);
        if (j > 0) {
            m.Triangle(rho, o1 + step, rho, o1, r2, o2, "Insulation Layers");
            m.Triangle(rho, o1 + step, r2, o2, r2, o2 + step, "Insulation Layers");
        }
        rho = r2;
    }
    CString message;
    if (m.Check(e->m_dVertexTolerance, m_sTypeName + " " + m_sSizeName, message)) return 1;
    ReportMessage(message);
    return 0;
}

int CConductorSection::TriangulateForMagneticField()
{
    CConduitFEA* e = m_pOwnerFEA;
    // Only the pointers are dropped, as the triangles belong to the engine. Without this a second
    // build would list old and new triangles together.
    m_vTriangles.clear();
    if (!e) return 0;
    const int nL = e->m_nConductorLayers, nI = e->m_nInsulationLayers;
    const double R = m_dRadius, t = m_dThickness;
    // Out of these bounds the widths divide by zero or stop short of the radius.
    if (nL < 1 || nL > CConduitFEA::kMaxRadialWidths || nI < 0) {
        ReportMessage(
            FormatString("Invalid Triangulation Settings: %d Conductor Layers, %d Insulation Layers", nL, nI));
        return 0;
    }
    if (!(R > 0) || !std::isfinite(R) || !(t >= 0) || !std::isfinite(t)) {
        ReportMessage("Invalid Conductor Dimensions at " + m_sTypeName + " " + m_sSizeName);
        return 0;
    }
    const int nonlinear = CFeaTriangle::IsNonlinearMaterial(m_pMaterial);

    const std::vector<double> widths = RingWidths(nL, nI);
    const int metalRings = nL;
    // Taken from the list rather than from nI, because RingWidths adds no insulation widths for
    // zero thickness and caps the total.
    const int insulationRings = static_cast<int>(widths.size()) - nL;

    const double cx = m_dCenterX, cy = m_dCenterY;
    // The centre is a single triangle whose corners lie at the first width. Each further ring
    // doubles the points and adds three triangles per inner point: three layers give 1 + 9 + 18 =
    // 28 triangles and 12 surface points.
    double rho = widths[0];
    int count = 3;
    double step = 2 * kPi / 3;
    FeaPointList prev = Ring(cx, cy, rho, count, 0, step);
    CFeaTriangle* tri = e->AddTriangle(prev[0].data(), prev[1].data(), prev[2].data(), this, m_pMaterial, nonlinear);
    if (!tri) return 0;
    m_vTriangles.push_back(tri);

    for (int i = 1; i < metalRings; i++) {
        rho += widths[i];
        count *= 2;
        step /= 2;
        FeaPointList ring = Ring(cx, cy, rho, count, 0, step);
        for (size_t k = 0; k + 1 < prev.size(); k++) {
            // Outer point 2k lies radially outside inner point k, 2k + 2 outside k + 1, and 2k + 1
            // halfway between them. The corners of all three triangles run counter-clockwise; keep
            // that order when changing them.
            const double* corners[3][3] = {{prev[k].data(), ring[2 * k].data(), ring[2 * k + 1].data()},
                                           {prev[k + 1].data(), prev[k].data(), ring[2 * k + 1].data()},
                                           {prev[k + 1].data(), ring[2 * k + 1].data(), ring[2 * k + 2].data()}};
            for (auto& c : corners) {
                tri = e->AddTriangle(c[0], c[1], c[2], this, m_pMaterial, nonlinear);
                if (!tri) return 0;
                m_vTriangles.push_back(tri);
            }
        }
        prev = std::move(ring);
    }

    m_pInnerLoop = e->AddBoundaryLoop(cx, cy, prev, this, 0);
    if (!m_pInnerLoop) {
        ReportMessage("Triangulation Error - Conductor Surface Loop");
        return 0;
    }
    m_pInnerLoop->m_dSpacing = step * rho;

    // With no insulation rings widths ends at the metal, and reading the element at metalRings
    // would run past its end.
    return AddInsulationRings(prev, count, step, rho, insulationRings, insulationRings ? widths[metalRings] : 0);
}

int CConductorSection::GetTouchPoint(const CComponentSection& other, double point[2]) const
{
    // Without an engine the tolerance is 0 and the strict comparisons below cannot hold, so no
    // contact is reported.
    const double tol = m_pOwnerFEA ? m_pOwnerFEA->m_dVertexTolerance : 0;
    const double d = std::hypot(other.m_dCenterX - m_dCenterX, other.m_dCenterY - m_dCenterY);
    const double ro = other.GetOuterRadius(), rt = GetOuterRadius();
    double f;
    if (std::fabs(ro + rt - d) < tol) {
        // f is the weight of this centre on the line from the other one. With ro = 2, rt = 1 and
        // centres 3 apart it is 2/3, which puts the point 2 from the other centre, on both
        // circles.
        f = ro / (ro + rt);
    } else if (other.m_iElementType == kConduit && std::fabs(other.m_dRadius - rt - d) < tol) {
        // Contact from inside the bore: the point lies beyond this centre, so f exceeds 1. A bore
        // radius of 5 and an outer radius of 1 leave the centres 4 apart, and f = 5/4 reaches the
        // wall at 5.
        const double den = other.m_dRadius - rt;
        f = den != 0 ? other.m_dRadius / den : 1;  // concentric and filling the bore: any point of it
    } else {
        return 0;
    }
    point[0] = (1 - f) * other.m_dCenterX + f * m_dCenterX;
    point[1] = (1 - f) * other.m_dCenterY + f * m_dCenterY;
    return 1;
}
