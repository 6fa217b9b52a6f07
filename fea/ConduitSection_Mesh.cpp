// The conduit's share of the model: the wall mesh, the free nodes of the bore and of the exterior rings,
// and the contact test.
#include "ConduitSection.h"

#include "ConduitFEA.h"
#include "FeaLoop.h"
#include "FeaTriangle.h"
#include "MeshSpacing.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

int CConduitSection::TriangulateSolidArea()
{
    if (m_pOwnerFEA && m_pOwnerFEA->m_iComputedField == kMagneticField) return TriangulateForMagneticField();
    if (m_pOwnerFEA && m_pOwnerFEA->m_iComputedField == kElectricField) return TriangulateForElectricField();
    ReportMessage("Invalid m_iComputedField in CConduitSection::TriangulateSolidArea()");
    return 0;
}

double CConduitSection::SkinDepth() const
{
    const CConduitFEA* e = m_pOwnerFEA;
    const CMaterial* material = FindMaterial(m_sMaterialName);
    const double f = e ? e->m_dFrequency : 0, sigma = m_dConductivity;
    const double mur = CMaterial::RelPermeability(material);
    if (!material || !(f > 0) || !(sigma > 0) || !std::isfinite(f * sigma * mur)) return HUGE_VAL;
    return 1 / std::sqrt(kPi * f * kMu0 * mur * sigma);
}

CConduitSection::CWallLayout CConduitSection::WallLayout() const
{
    CWallLayout w;
    const CConduitFEA* e = m_pOwnerFEA;
    if (!e) return w;
    const double r = m_dRadius, t = m_dThickness;
    const int nW = e->m_nWallLayers;
    w.slices = e->m_nConduitSlices;
    if (nW < 1 || w.slices < CConduitFEA::kMinSlices || !(r > 0) || !(t > 0) || !std::isfinite(r) || !std::isfinite(t))
        return w;
    const bool skin = e->m_iCurrentDensity == kSkinEffectCurrent && e->m_bWallFollowsSkinDepth;
    double first = skin ? std::min(t, kGradedWallDepths * SkinDepth()) / nW : t / nW;
    // A first layer near the vertex tolerance would have its points merged: it keeps kMinLayerTolerances
    // tolerances, but never more than the equal layers, which are laid where they are thinner.
    const double tol = e->m_dVertexTolerance;
    if (tol > 0 && std::isfinite(tol)) first = std::max(first, std::min(kMinLayerTolerances * tol, t / nW));
    // Nor may its triangles fall below the least area a triangle may have (with a margin), at the slices
    // set (two of them span a triangle's chord) or at those a thin layer raises them to (a chord of
    // kMaxWallAspect thicknesses): refined meshes stay possible where equal layers would mesh.
    const double chord = 2 * r * std::sin(kPi / w.slices), least = kLeastAreaMargin * CFeaTriangle::kMinArea;
    first = std::max(first, std::min(std::max(2 * least / chord, std::sqrt(2 * least / kMaxWallAspect)), t / nW));
    int n = nW;
    double growth = 1;
    if (first < t / nW) {
        // The fewest layers that fill the wall growing by kLayerGrowth, then the growth that fills it exactly.
        const auto filled = [first](double q, int layers) { return first * (std::pow(q, layers) - 1) / (q - 1); };
        while (filled(kLayerGrowth, n) < t) n++;
        // Where even equal layers of the first's thickness overfill the wall, no growth fills it exactly and
        // the last layer would be a sliver: the layers are then equal, none thicker than the first.
        if (n * first < t) {
            double lo = 1, hi = kLayerGrowth;
            for (int i = 0; i < 100 && hi - lo > 1e-15; i++) {
                const double q = 0.5 * (lo + hi);
                (q > 1 && filled(q, n) < t ? lo : hi) = q;
            }
            growth = hi;
        }
    }
    w.radii.resize(n + 1);
    w.radii[0] = r;
    if (growth == 1) {
        // Each circle where the layer inside it ends, as the equal layers have always been laid.
        for (int l = 1; l <= n; l++) w.radii[l] = r + (l - 1) * t / n + t / n;
    } else {
        double h = first;
        for (int l = 1; l < n; l++, h *= growth) w.radii[l] = w.radii[l - 1] + h;
        w.radii[n] = r + t;
    }
    if (skin) {
        // Each triangle spans two slice angles: its long side is the chord 2 rho sin(pi / slices).
        const double thinnest = w.radii[1] - w.radii[0];
        const double needed = kPi / std::asin(std::min(1.0, kMaxWallAspect * thinnest / (2 * w.radii[1])));
        if (needed > w.slices)
            w.slices = static_cast<int>(std::min<double>(CConduitFEA::kMaxConduitSlices, std::ceil(needed)));
    }
    return w;
}

int CConduitSection::TriangulateForMagneticField()
{
    CConduitFEA* e = m_pOwnerFEA;
    m_vTriangles.clear();
    m_cWallMesh = CWallLayout{};
    if (!e) return 0;
    if (e->m_nWallLayers < 1 || e->m_nConduitSlices < CConduitFEA::kMinSlices) {
        ReportMessage(FormatString("Invalid Triangulation Settings: %d Wall Layers, %d Conduit Slices",
                                   e->m_nWallLayers, e->m_nConduitSlices));
        return 0;
    }
    const double r = m_dRadius, t = m_dThickness;
    if (!(r > 0) || !(t > 0) || !std::isfinite(r) || !std::isfinite(t)) {
        ReportMessage("Invalid Conduit Dimensions at " + m_sTypeName + " " + m_sSizeName);
        return 0;
    }
    // A wall without its material would be meshed as air and still carry the conduit current.
    CMaterial* material = FindMaterial(m_sMaterialName);
    if (!material) {
        ReportMessage("Conduit Wall Material Not Found: " + m_sMaterialName + " (" + m_sTypeName + " " + m_sSizeName +
                      ")");
        return 0;
    }
    const int nonlinear = CFeaTriangle::IsNonlinearMaterial(material);
    const CWallLayout layout = WallLayout();
    const int nW = layout.Layers(), nS = layout.slices;
    m_cWallMesh = layout;

    CFeaLoop* bore = e->AdoptLoop(new CFeaLoop(e));
    CFeaLoop* outer = e->AdoptLoop(new CFeaLoop(e));
    m_pInnerLoop = bore;
    m_pOuterLoop = outer;
    bore->m_dHoleX = m_dCenterX + 1.2 * (r + t);
    bore->m_dHoleY = m_dCenterY;
    outer->m_dHoleX = m_dCenterX;
    outer->m_dHoleY = m_dCenterY;
    bore->m_vVertices.reserve(nS);
    outer->m_vVertices.assign(nS, nullptr);

    const double f = 2 * kPi / (2 * nS);
    // The cosine and sine of k f for k = -1 ... 2 nS, worked out once for all layers.
    std::vector<double> cosines(2 * nS + 2), sines(2 * nS + 2);
    for (int k = -1; k <= 2 * nS; k++) {
        cosines[k + 1] = std::cos(k * f);
        sines[k + 1] = std::sin(k * f);
    }
    auto at = [&](double radius, int k) {
        return std::array<double, 2>{m_dCenterX + radius * cosines[k + 1], m_dCenterY + radius * sines[k + 1]};
    };
    int outerFill = nS;
    for (int l = 0; l < nW; l++) {
        const double E = layout.radii[l], F = layout.radii[l + 1];
        for (int k = 0; k < 2 * nS; k++) {
            CFeaTriangle* tri;
            if ((k + l) % 2 == 1) {
                const auto a = at(F, k + 1), b = at(E, k), c = at(F, k - 1);
                tri = e->AddTriangle(a.data(), b.data(), c.data(), this, material, nonlinear);
                if (!tri) return 0;
                if (l == 0) bore->m_vVertices.push_back(tri->m_pVertex[1]);
            } else {
                const auto a = at(F, k), b = at(E, k + 1), c = at(E, k - 1);
                tri = e->AddTriangle(a.data(), b.data(), c.data(), this, material, nonlinear);
                if (!tri) return 0;
                if (l == nW - 1 && outerFill > 0) outer->m_vVertices[--outerFill] = tri->m_pVertex[0];
            }
            m_vTriangles.push_back(tri);
        }
    }
    bore->m_dSpacing = f * r;
    return 1;
}

int CConduitSection::CheckMeshSpacing() const
{
    const CConduitFEA* e = m_pOwnerFEA;
    const double r = m_dRadius, t = m_dThickness;
    // Settings and dimensions the mesher refuses are left to it to report.
    if (!e || e->m_nConduitSlices < CConduitFEA::kMinSlices || !(r > 0) || !std::isfinite(r)) return 1;
    CMeshSpacing m;
    if (e->m_iComputedField == kElectricField) {
        const int nS = e->m_nConduitSlices;
        m.Pair(r, 0, r, 2 * kPi / nS, 2 * kPi / nS, nS, "Conduit Slices");
    } else if (e->m_iComputedField == kMagneticField) {
        if (e->m_nWallLayers < 1 || !(t > 0) || !std::isfinite(t)) return 1;
        const CWallLayout layout = WallLayout();
        const int nW = layout.Layers(), nS = layout.slices;
        const std::vector<double>& radius = layout.radii;
        // Ring j of the wall (radius radius[j]) has its nS points at the angles k f with k + j odd.
        const double f = kPi / nS;
        auto offset = [f](int j) { return ((j + 1) % 2) * f; };
        for (int j = 0; j <= nW; j++) {
            const double E = radius[j], o = offset(j);
            m.Pair(E, o, E, o + 2 * f, 2 * f, nS, "Conduit Slices");
            if (j + 1 <= nW) {
                const double F = radius[j + 1];
                m.Pair(E, o, F, o + f, 2 * f, nS, "Wall Layers or Conduit Slices");
                m.Pair(E, o, F, o - f, 2 * f, nS, "Wall Layers or Conduit Slices");
                // The two triangle shapes of the layer, as TriangulateForMagneticField makes them.
                const double k = (j + 1) % 2;
                m.Triangle(F, (k + 1) * f, E, k * f, F, (k - 1) * f, "Wall Layers or Conduit Slices");
                const double q = j % 2;
                m.Triangle(F, q * f, E, (q + 1) * f, E, (q - 1) * f, "Wall Layers or Conduit Slices");
            }
            if (j + 2 <= nW) m.Pair(E, o, radius[j + 2], o, 2 * f, nS, "Wall Layers");
        }
    } else {
        return 1;
    }
    CString message;
    if (m.Check(e->m_dVertexTolerance, m_sTypeName + " " + m_sSizeName, message)) return 1;
    ReportMessage(message);
    return 0;
}

int CConduitSection::TriangulateForElectricField()
{
    CConduitFEA* e = m_pOwnerFEA;
    m_vTriangles.clear();
    if (!e) return 0;
    const int n = e->m_nConduitSlices;
    if (n < CConduitFEA::kMinSlices || !(m_dRadius > 0) || !std::isfinite(m_dRadius) || !std::isfinite(m_dThickness)) {
        ReportMessage(FormatString("Invalid Triangulation Settings: %d Conduit Slices", n));
        return 0;
    }
    // Only the bore surface, which holds the given potential.
    FeaPointList points;
    for (int k = 0; k < n; k++)
        points.push_back(
            {m_dCenterX + m_dRadius * std::cos(k * 2 * kPi / n), m_dCenterY + m_dRadius * std::sin(k * 2 * kPi / n)});
    points.push_back(points.front());
    CFeaLoop* loop = e->AddBoundaryLoop(m_dCenterX + 1.2 * m_dThickness + 1.2 * m_dRadius, m_dCenterY, points, this, 1);
    if (!loop) return 0;
    loop->m_dSpacing = 2 * kPi / n * m_dRadius;
    m_pInnerLoop = m_pOuterLoop = loop;
    m_vVertices = loop->m_vVertices;
    return 1;
}

int CConduitSection::CreateInternalNodes()
{
    CConduitFEA* e = m_pOwnerFEA;
    if (!e || !m_pInnerLoop) {
        ReportMessage("Internal Error in CreateInternalNodes() - Conduit Wall Not Meshed");
        return 0;
    }
    e->StartMeshLoops(m_pInnerLoop);
    double h = m_pInnerLoop->m_dSpacing;
    const double r = m_dRadius;
    for (CComponentSection* c : e->m_vActiveSections) {
        if (c == this || !c->m_pOuterLoop) continue;
        if (std::hypot(c->m_dCenterX - m_dCenterX, c->m_dCenterY - m_dCenterY) < r) {
            e->AddMeshLoop(c->m_pOuterLoop);
            h = std::max(h, c->m_pOuterLoop->m_dSpacing);
        }
    }
    // Fewer than two grid lines give no spacing; the bore is then meshed from its loops alone.
    const int n = static_cast<int>(h > 0 ? std::min(50.0, std::floor(2 * r / h)) : 50.0);
    if (n < 2) return 1;
    const double g = 2 * r / (n - 1);
    std::vector<CFeaFreeNode> nodes;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const double x = m_dCenterX - r + i * g;
            const double y = m_dCenterY - r + j * g + (i % 2 ? g / 2 : 0);
            if (std::hypot(x - m_dCenterX, y - m_dCenterY) > r - g / 2) continue;
            bool clear = true;
            for (const CComponentSection* c : e->m_vActiveSections)
                if (c->m_iElementType == kConductor &&
                    std::hypot(x - c->m_dCenterX, y - c->m_dCenterY) - c->GetOuterRadius() < g / 2)
                    clear = false;
            if (clear) nodes.emplace_back(x, y, 0, this);
        }
    e->AddFreeNodes(nodes);
    return 1;
}

int CConduitSection::CreateExternalNodes()
{
    CConduitFEA* e = m_pOwnerFEA;
    if (!e || !m_pOuterLoop) return 0;
    e->AddMeshLoop(m_pOuterLoop);
    // The first ring has the points of the wall's outer circle.
    const CWallLayout layout = WallLayout();
    const int nS = layout.slices;
    const int mode = e->m_iGrowthMode;
    const double ratio = e->m_dGrowthRatio;
    if (nS < CConduitFEA::kMinSlices || layout.Layers() < 1 || (mode == 1 && !(ratio > 0 && std::isfinite(ratio))) ||
        !std::isfinite(e->m_dUniverseRadius)) {
        ReportMessage(FormatString("Invalid Triangulation Settings: %d Conduit Slices, Growth Ratio %.3f", nS, ratio));
        return 0;
    }
    int count = nS;
    double realCount = nS;
    double f = 2 * kPi / count;
    double rho = m_dRadius + m_dThickness;
    double h = f * rho;
    double o = layout.Layers() % 2 ? 0.5 : 0.0;
    // The rings do not depend on which of their nodes are taken: they are offered in one batch.
    std::vector<CFeaFreeNode> nodes;
    for (int ring = 0; ring < 100; ring++) {
        rho += h;
        for (int i = 0; i < count; i++)
            nodes.emplace_back(m_dCenterX + rho * std::cos((i + o) * f), m_dCenterY + rho * std::sin((i + o) * f), h,
                               this);
        if (mode == 0) {
            h = rho * f;
            o = 0.5 - o;
        } else if (mode == 1) {
            realCount /= 0.8 + 0.2 * ratio;
            h *= ratio;
            count = std::max(6, static_cast<int>(std::lround(realCount)));
            f = 2 * kPi / count;
        }
        if (rho > e->m_dUniverseRadius) break;
    }
    e->AddFreeNodes(nodes);
    return 1;
}

int CConduitSection::GetTouchPoint(const CComponentSection& other, double point[2]) const
{
    const double tol = m_pOwnerFEA ? m_pOwnerFEA->m_dVertexTolerance : 0;
    const double d = std::hypot(other.m_dCenterX - m_dCenterX, other.m_dCenterY - m_dCenterY);
    const double ro = other.GetOuterRadius(), rc = GetOuterRadius();
    if (std::fabs(rc + ro - d) < tol) {
        const double f = ro / (rc + ro);
        point[0] = (1 - f) * other.m_dCenterX + f * m_dCenterX;
        point[1] = (1 - f) * other.m_dCenterY + f * m_dCenterY;
        return 1;
    }
    if (other.m_iElementType == kConductor && std::fabs(m_dRadius - ro - d) < tol) {
        const double den = m_dRadius - ro;
        const double g = den != 0 ? m_dRadius / den : 1;
        point[0] = g * other.m_dCenterX + (1 - g) * m_dCenterX;
        point[1] = g * other.m_dCenterY + (1 - g) * m_dCenterY;
        return 1;
    }
    return 0;
}
