// The conduit's library data, the resistance of its wall and the spreading of its current over the wall.
#include "ConduitSection.h"

#include "ConduitFEA.h"
#include "FeaLoop.h"
#include "FeaTriangle.h"
#include "FeaVertex.h"
#include "libraries/ConductorSelect.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

// The filament currents of the wall's block for component currents x (taken times c): the block's rows of
// Y times the voltage drops Zc x, scaled as the solve scales them so that their real parts sum to `current`.
std::vector<std::complex<double>> WallFilamentCurrents(const CConduitFEA& e, int wall,
                                                       const std::vector<std::complex<double>>& x,
                                                       std::complex<double> c, double current)
{
    const int m = static_cast<int>(x.size()), n = static_cast<int>(e.m_vFilaments.size());
    std::vector<std::complex<double>> v(m), u(n);
    for (int I = 0; I < m; I++) {
        for (int J = 0; J < m; J++) v[I] += e.m_cCompactMatrix[I][J] * x[J];
        v[I] *= c;
    }
    for (int I = 0, j = 0; I < m; I++)
        for (; j < e.m_vFilamentEnds[I]; j++) u[j] = v[I];
    const int i0 = wall ? e.m_vFilamentEnds[wall - 1] : 0, i1 = e.m_vFilamentEnds[wall];
    std::vector<std::complex<double>> f(i1 - i0);
    double s = 0;
    for (int i = i0; i < i1; i++) {
        const std::complex<double>* row = e.m_cFilamentMatrix[i];
        for (int j = 0; j < n; j++) f[i - i0] += row[j] * u[j];
        s += f[i - i0].real();
    }
    if (std::fabs(s) > 1e-8)
        for (std::complex<double>& z : f) z *= current / s;
    return f;
}

// The wall's position among the active components when the filament matrices are the present model's and
// its block holds the wall's triangles in order; -1 otherwise.
int WallFilamentBlock(const CConduitFEA& e, const CConduitSection& wall)
{
    const int m = static_cast<int>(e.m_vActiveSections.size()), n = static_cast<int>(e.m_vFilaments.size());
    const auto it = std::find(e.m_vActiveSections.begin(), e.m_vActiveSections.end(), &wall);
    if (!e.m_bFilamentMatrixValid || it == e.m_vActiveSections.end() ||
        static_cast<int>(e.m_vFilamentEnds.size()) != m || e.m_cCompactMatrix.nRows != m ||
        e.m_cFilamentMatrix.nRows != n || e.m_vFilamentEnds.back() != n)
        return -1;
    const int w = static_cast<int>(it - e.m_vActiveSections.begin());
    const int i0 = w ? e.m_vFilamentEnds[w - 1] : 0, i1 = e.m_vFilamentEnds[w];
    if (i1 - i0 != static_cast<int>(wall.m_vTriangles.size()) ||
        !std::equal(wall.m_vTriangles.begin(), wall.m_vTriangles.end(), e.m_vFilaments.begin() + i0))
        return -1;
    return w;
}

// The quadrature parts of the wall's filament currents at the instant of the last solve, whose current
// densities keep only the real parts: the eddy and skin currents in quadrature dissipate too. The last
// solve divided either the phasors at its phase angle or its instantaneous currents (those the current
// densities of each component add up to); the one whose real parts give back the wall's current densities
// is taken. False when the filament matrices are not the present model's, or neither gives them back.
bool WallFilamentQuadrature(const CConduitFEA& e, const CConduitSection& wall, std::vector<double>& q)
{
    const int w = WallFilamentBlock(e, wall);
    if (w < 0) return false;
    const int m = static_cast<int>(e.m_vActiveSections.size());
    std::vector<std::complex<double>> phasors(m), instant(m);
    for (int I = 0, i = 0; I < m; I++) {
        phasors[I] = e.m_vActiveSections[I]->m_cPhasorCurrent;
        for (; i < e.m_vFilamentEnds[I]; i++) instant[I] += e.m_vFilaments[i]->m_dJ * e.m_vFilaments[i]->m_dArea;
    }
    double largest = 0;
    for (const CFeaTriangle* t : wall.m_vTriangles) largest = std::max(largest, std::fabs(t->m_dJ * t->m_dArea));
    const double current = instant[w].real();
    const std::vector<std::complex<double>> candidates[2] = {
        WallFilamentCurrents(e, w, phasors, kRmsToPeak * std::polar(1.0, e.m_dFilamentPhaseAngle), current),
        WallFilamentCurrents(e, w, instant, 1.0, current)};
    for (const std::vector<std::complex<double>>& f : candidates) {
        double misfit = 0;
        for (size_t k = 0; k < f.size(); k++)
            misfit =
                std::max(misfit, std::fabs(f[k].real() - wall.m_vTriangles[k]->m_dJ * wall.m_vTriangles[k]->m_dArea));
        if (misfit <= 1e-6 * largest) {
            q.resize(f.size());
            for (size_t k = 0; k < f.size(); k++) q[k] = f[k].imag();
            return true;
        }
    }
    return false;
}

// With no current anywhere the filaments divide nothing. The wall of a fault loop carries the return of the
// conductors inside it: the filament currents of a unit current shared by those conductors and returned by
// the wall, in phase and in quadrature. False when the filament matrices are not the present model's.
bool WallReturnFilamentCurrents(const CConduitFEA& e, const CConduitSection& wall, std::vector<double>& i,
                                std::vector<double>& q)
{
    const int w = WallFilamentBlock(e, wall);
    if (w < 0) return false;
    const int m = static_cast<int>(e.m_vActiveSections.size());
    const auto within = [&wall](const CComponentSection* c) { return c->IsCenterWithin(wall); };
    const auto inside = std::count_if(e.m_vActiveSections.begin(), e.m_vActiveSections.end(), within);
    if (inside == 0) return false;
    std::vector<std::complex<double>> x(m);
    for (int I = 0; I < m; I++)
        if (within(e.m_vActiveSections[I])) x[I] = 1.0 / static_cast<double>(inside);
    x[w] = -1.0;
    const std::vector<std::complex<double>> f = WallFilamentCurrents(e, w, x, 1.0, -1.0);
    i.resize(f.size());
    q.resize(f.size());
    for (size_t k = 0; k < f.size(); k++) {
        i[k] = f[k].real();
        q[k] = f[k].imag();
    }
    return true;
}

// The split of the wall's current profile at the present source currents: a for the net current of the
// conduit and the conductors in its bore, which crowds to the outer surface, b for the return of those
// conductors, which crowds to the bore; a + b = 1. With no current to split (a solve at 0 A) the wall is
// what it is in every fault loop, the return of the conductors inside it: b = 1.
// The current of the components whose centres lie in the wall's bore, at the present source currents.
double BoreCurrent(const CConduitSection& wall)
{
    double inside = 0;
    for (const CComponentSection* c : wall.Engine()->m_vSections)
        if (c->IsCenterWithin(wall)) inside += c->m_dSourceCurrent;
    return inside;
}

void ReturnShares(const CConduitSection& wall, double& a, double& b)
{
    const double inside = BoreCurrent(wall);
    a = std::fabs(wall.m_dSourceCurrent + inside);
    b = std::fabs(inside);
    const double sum = a + b;
    if (!(sum > 0)) {
        a = 0;
        b = 1;
        return;
    }
    a /= sum;
    b /= sum;
}

}  // namespace

int CConduitSection::SelectTypeAndSize(CString* type, CString* size)
{
    if (!type || !size || !SelectConduitFromLibrary(*type, *size)) return 0;
    m_sSizeName = *size;
    m_sTypeName = *type;
    UpdateFromLibrary();
    return 1;
}

int CConduitSection::UpdateFromLibrary()
{
    CConduitSize* size = FindConduitSize(m_sTypeName, m_sSizeName);
    if (!size) return 0;
    m_dRadius = size->m_dInnerDiameter / 2;
    m_dThickness = (size->m_dOuterDiameter - size->m_dInnerDiameter) / 2;
    m_sMaterialName = size->m_sMaterial;
    m_pMaterial = FindMaterial(m_sMaterialName);
    m_dRelPermeability = CMaterial::RelPermeability(m_pMaterial);
    m_dConductivity = LibraryConductivity();
    // A missing wall material is reported when the wall is meshed or its resistance asked for.
    return 1;
}

double CConduitSection::GetFillArea() const { return kPi * m_dRadius * m_dRadius; }

double CConduitSection::GetConductiveArea() const { return kPi * m_dThickness * (2 * m_dRadius + m_dThickness); }

int CConduitSection::GetComponentResistance(double& r)
{
    // Without its material the wall would have an infinite resistance: not a result to report as valid.
    const CMaterial* material = m_pMaterial;
    if (!material) {
        ReportMessage("Conduit Wall Material Not Found: " + m_sMaterialName + " (" + m_sTypeName + " " + m_sSizeName +
                      ")");
        return 0;
    }
    const double sigma = std::max(0.0, material->m_dConductivity);
    const double alpha = std::max(0.0, material->m_dResTempCoef);
    const double sigmaT = sigma / (1 + alpha * (m_dTemperature - 25));
    if (!(sigmaT > 0) || !std::isfinite(sigmaT)) {
        ReportMessage(FormatString("Conduit Conductivity Not Positive at %s %s: %.5g S/m", m_sTypeName.GetString(),
                                   m_sSizeName.GetString(), sigmaT));
        return 0;
    }
    const double area = GetConductiveArea();
    if (!(area > 0)) {
        ReportZeroArea();
        return 0;
    }
    r = 1 / (sigmaT * area);
    const int model = Engine() ? Engine()->m_iCurrentDensity : kUniformCurrent;
    if ((model == kSkinEffectCurrent || model == kFilamentCurrents) && m_vTriangles.empty()) {
        ReportMessage("ERROR in GetComponentResistance: Segmentation not available");
        return 0;
    }
    if (model == kSkinEffectCurrent) {
        // The smallest permeability of the wall's triangles falls as the layer at its more saturated surface
        // thins, toward the permeability of that surface: the limit, where the wall follows its curve.
        double mu = m_vTriangles.front()->m_dMu;
        for (const CFeaTriangle* t : m_vTriangles) mu = std::min(mu, t->m_dMu);
        if (const double surface = SurfacePermeability(); surface > 0) mu = surface;
        // The ratio of the current the wall carries: split as its current density (last solve), so that a
        // wall carrying the return of the conductors inside has the ratio of a current crowding to the bore.
        double a, b;
        ReturnShares(*this, a, b);
        r *= TubeReturnResistanceRatio(Engine()->m_dFrequency, m_dRadius, m_dRadius + m_dThickness, sigmaT, mu / kMu0,
                                       a, b);
    } else if (model == kFilamentCurrents) {
        // The loss of the filament currents over the square of the wall's current, both at the peak of
        // each: the real parts are the current densities, the quadrature parts (none at zero frequency)
        // come from the filament matrices.
        const CConduitFEA& e = *Engine();
        std::vector<double> in(m_vTriangles.size()), q;
        for (size_t k = 0; k < m_vTriangles.size(); k++) in[k] = m_vTriangles[k]->m_dJ * m_vTriangles[k]->m_dArea;
        if (!WallFilamentQuadrature(e, *this, q)) q.assign(m_vTriangles.size(), 0.0);
        // After a solve at 0 A the filaments carry nothing: the wall takes the split of its fault loop, as at
        // the small currents.
        const bool noCurrent = std::all_of(
            e.m_vActiveSections.begin(), e.m_vActiveSections.end(),
            [](const CComponentSection* c) { return c->m_dSourceCurrent == 0 && c->m_cPhasorCurrent == 0.0; });
        if (noCurrent && std::all_of(in.begin(), in.end(), [](double i) { return i == 0; }))
            WallReturnFilamentCurrents(e, *this, in, q);
        double sumI = 0, sumQ = 0, sumAbs = 0, loss = 0;
        for (size_t k = 0; k < m_vTriangles.size(); k++) {
            const CFeaTriangle* t = m_vTriangles[k];
            const double i = in[k];
            sumI += i;
            sumQ += q[k];
            sumAbs += std::hypot(i, q[k]);
            loss += (i * i + q[k] * q[k]) / (t->m_dArea * sigmaT);
        }
        // Filament currents of no net current (eddy currents alone): the ratio is 0/0.
        const double net = std::hypot(sumI, sumQ);
        if (!(net > 1e-12 * sumAbs) || sumAbs == 0) {
            ReportMessage("ERROR in GetComponentResistance: No Net Conduit Current");
            return 0;
        }
        r = loss / (sumI * sumI + sumQ * sumQ);
    }
    return 1;
}

double CConduitSection::MeanWallPermeability() const
{
    double muArea = 0, area = 0;
    for (const CFeaTriangle* t : m_vTriangles) {
        muArea += t->m_dMu * t->m_dArea;
        area += t->m_dArea;
    }
    return muArea / (kMu0 * area);
}

double CConduitSection::SurfacePermeability() const
{
    const CConduitFEA* e = Engine();
    if (!e || !e->m_bWallFollowsSkinDepth || !e->m_bVariablePermeability || m_vTriangles.empty() ||
        !m_vTriangles.front()->m_bNonlinear)
        return 0;
    const CMaterial* material = m_vTriangles.front()->m_pMaterial;
    const double inside = BoreCurrent(*this), r = m_dRadius, R = m_dRadius + m_dThickness;
    const double bore = std::fabs(inside) / (kTwoPi * r), outer = std::fabs(inside + m_dSourceCurrent) / (kTwoPi * R);
    return kMu0 * std::min(CFeaTriangle::PermeabilityAtField(material, bore),
                           CFeaTriangle::PermeabilityAtField(material, outer));
}

CConduitSection::CFieldShape CConduitSection::FieldShape() const
{
    const int rings = m_cWallMesh.Layers(), columns = 2 * m_cWallMesh.slices;
    CFieldShape shape;
    if (rings < 1 || columns < 3 || m_vTriangles.size() != static_cast<size_t>(rings) * columns) return shape;
    shape.resize(rings);
    std::vector<double> h(columns), smooth(columns);
    for (int l = 0; l < rings; l++) {
        const CFeaTriangle* const* ring = m_vTriangles.data() + static_cast<size_t>(l) * columns;
        for (int k = 0; k < columns; k++) {
            double ax, ay;
            ring[k]->PotentialGradient(ax, ay);
            const double b = CFeaTriangle::FieldMagnitude(ax, ay);
            h[k] = b * CFeaTriangle::Reluctivity(ring[k]->m_pMaterial, b) / kMu0;
        }
        double mean = 0;
        for (int k = 0; k < columns; k++) {
            smooth[k] = 0.25 * (h[(k + columns - 1) % columns] + 2 * h[k] + h[(k + 1) % columns]);
            mean += smooth[k];
        }
        mean /= columns;
        std::vector<std::pair<double, double>>& factors = shape[l];
        if (!(mean > 0) || !std::isfinite(mean)) {
            factors.assign(1, {1.0, 1.0});
            continue;
        }
        // Factors within 1e-4 of each other are one: a centred conductor's ring holds only a few.
        for (double& v : smooth) v /= mean;
        std::sort(smooth.begin(), smooth.end());
        for (const double v : smooth) {
            if (factors.empty() || v > factors.back().first * (1 + 1e-4)) factors.push_back({v, 0.0});
            factors.back().second += 1.0 / columns;
        }
    }
    return shape;
}

namespace {

// The integral of mu_r(H(r)) r dr over [r0, r1] where the field falls or rises linearly from h0 to h1: in H,
// piece by piece of the curve (its knee and saturation split further at every factor of kFieldStep), where
// the permeability is smooth however steeply the field changes across the step.
double PermeabilityIntegral(const CMaterial* material, double r0, double r1, double h0, double h1)
{
    static constexpr double kNode = 0.7745966692414834, kWeights[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    static constexpr double kFieldStep = 1.25;
    const double dr = r1 - r0, dh = h1 - h0;
    const auto gauss = [&](double a, double b, auto&& integrand) {
        const double m = 0.5 * (a + b), half = 0.5 * (b - a);
        return half * (kWeights[0] * integrand(m - half * kNode) + kWeights[1] * integrand(m) +
                       kWeights[2] * integrand(m + half * kNode));
    };
    if (!(std::fabs(dh) > 1e-9 * std::max(std::fabs(h0), std::fabs(h1))))
        return gauss(
            r0, r1, [&](double r) { return CFeaTriangle::PermeabilityAtField(material, h0 + dh * (r - r0) / dr) * r; });
    const double lo = std::min(h0, h1), hi = std::max(h0, h1);
    std::vector<double> cuts{lo};
    if (material && material->FollowsSaturationCurve()) {
        for (double h = std::max(lo, material->KneeField()) * kFieldStep; h < hi; h *= kFieldStep)
            if (h > cuts.back()) cuts.push_back(h);
        for (const double knot : {material->KneeField(), material->SaturationField()})
            if (knot > lo && knot < hi) cuts.push_back(knot);
        std::sort(cuts.begin(), cuts.end());
    }
    cuts.push_back(hi);
    const auto integrand = [&](double h) {
        return CFeaTriangle::PermeabilityAtField(material, h) * (r0 + (h - h0) / dh * dr);
    };
    double sum = 0;
    for (size_t k = 1; k < cuts.size(); k++)
        if (cuts[k] > cuts[k - 1]) sum += gauss(cuts[k - 1], cuts[k], integrand);
    return sum * std::fabs(dr / dh);
}

}  // namespace

double CConduitSection::ProfileMeanPermeability(double p, const CFieldShape& shape) const
{
    const CConduitFEA* e = Engine();
    const std::vector<double>& radii = m_cWallMesh.radii;
    const int rings = m_cWallMesh.Layers();
    if (!e || rings < 1 || m_vTriangles.empty() || (!shape.empty() && static_cast<int>(shape.size()) != rings))
        return MeanWallPermeability();
    const CMaterial* material = m_vTriangles.front()->m_pMaterial;
    const double inside = BoreCurrent(*this), wall = m_dSourceCurrent;
    double a, b;
    ReturnShares(*this, a, b);
    const double f = e->m_dFrequency, r = m_dRadius, R = m_dRadius + m_dThickness;
    const CTubeCurrentDensity outward(r, R, f, p, m_dConductivity), inward(R, r, f, p, m_dConductivity);
    // The enclosed current by the trapezoid rule on kIntervals steps across each ring, the field linear
    // between them.
    constexpr int kIntervals = 16;
    const int n = rings * kIntervals + 1;
    std::vector<double> rho(n), field(n);
    double enclosed = 0, before = 0;
    for (int j = 0; j < n; j++) {
        const int l = std::min(j / kIntervals, rings - 1);
        rho[j] = radii[l] + (radii[l + 1] - radii[l]) * (j - l * kIntervals) / kIntervals;
        const double density = (a * outward.At(rho[j]) + b * inward.At(rho[j])) * rho[j];
        if (j > 0) enclosed += 0.5 * (density + before) * (rho[j] - rho[j - 1]);
        before = density;
        field[j] = enclosed;
    }
    const double total = enclosed;
    for (int j = 0; j < n; j++)
        field[j] = std::fabs(inside + (total > 0 ? wall * field[j] / total : 0.0)) / (kTwoPi * rho[j]);
    static const std::vector<std::pair<double, double>> kUniform{{1.0, 1.0}};
    double muArea = 0;
    for (int j = 0; j + 1 < n; j++)
        for (const auto& [factor, share] : shape.empty() ? kUniform : shape[j / kIntervals])
            muArea +=
                share * PermeabilityIntegral(material, rho[j], rho[j + 1], factor * field[j], factor * field[j + 1]);
    const double area = (R * R - r * r) / 2;
    return std::isfinite(muArea) && muArea > 0 ? muArea / area : MeanWallPermeability();
}

double CConduitSection::ProfileRoot(const CFieldShape& shape, bool lowest) const
{
    const CMaterial* material = m_vTriangles.empty() ? m_pMaterial : m_vTriangles.front()->m_pMaterial;
    // G(u) = ln M(e^u) - u. M is a mean of the curve's permeabilities at the fields the wall can hold
    // (none above the whole current around the bore, times the shape's largest factor), so every root lies
    // between the least and the largest of those permeabilities, where G >= 0 and G <= 0.
    const auto g = [&](double u) { return std::log(ProfileMeanPermeability(std::exp(u), shape)) - u; };
    double factor = 1;
    for (const auto& ring : shape)
        for (const auto& [f, share] : ring) factor = std::max(factor, f);
    const double hmax = factor * (std::fabs(BoreCurrent(*this)) + std::fabs(m_dSourceCurrent)) / (kTwoPi * m_dRadius);
    double least = CFeaTriangle::PermeabilityAtField(material, 0), most = least;
    for (int k = 0; k <= kCurveSamples; k++) {
        const double mu = CFeaTriangle::PermeabilityAtField(
            material, hmax * std::pow(1e-8, 1.0 - static_cast<double>(k) / kCurveSamples));
        least = std::min(least, mu);
        most = std::max(most, mu);
    }
    constexpr double kLeast = 1;
    const double bottom = std::log(std::max(kLeast, least / kMargin)), top = std::log(std::max(kLeast, most * kMargin));
    if (!(top > bottom)) return std::exp(top);
    // From the end of the search's side in steps of kStep until G changes sign. G moves toward the roots
    // as the scan nears them, except across a fold's middle root: where it moves the other way, the steps
    // since it last moved toward them are scanned again in steps of kFine, which finds a pair of roots that
    // one step passed over. Then that step in steps of kFine, so that the bracket holds the first root met
    // rather than the three of a fold; then bisection and secant steps within it (the Illinois rule).
    const double direction = lowest ? 1 : -1, step = std::log(kStep), fine = std::log(kFine);
    const double start = lowest ? bottom : top, end = lowest ? top : bottom;
    const auto before = [&](double gu) { return lowest ? gu > 0 : gu <= 0; };  // not yet past the first root
    const auto beyond = [&](double u) { return lowest ? u >= end : u <= end; };
    double u0 = start;
    // The largest root is met from the unsaturated wall; a curve that rises above its initial permeability
    // is first climbed until M falls short of p.
    if (!lowest)
        u0 = std::clamp(std::log(std::max(kLeast, CFeaTriangle::PermeabilityAtField(material, 0))), bottom, top);
    double g0 = g(u0);
    while (!lowest && std::isfinite(g0) && !before(g0) && u0 < top) g0 = g(u0 = std::min(top, u0 + step));
    double turn = u0;
    if (!std::isfinite(g0)) return std::exp(u0);
    if (!before(g0)) return std::exp(u0);
    double u1 = u0, g1 = g0;
    bool found = false;
    // Scans [from, to] (to beyond from) in steps of kFine for the first value past the root: into u1, g1.
    const auto scanFinely = [&](double from, double to, double gfrom) {
        double a = from, ga = gfrom;
        for (double u = from + direction * fine; lowest ? u < to : u > to; u += direction * fine) {
            const double gu = g(u);
            if (!std::isfinite(gu)) return false;
            if (!before(gu)) {
                u0 = a;
                g0 = ga;
                u1 = u;
                g1 = gu;
                return true;
            }
            a = u;
            ga = gu;
        }
        return false;
    };
    while (!found) {
        if (beyond(u0)) return std::exp(end);
        u1 = lowest ? std::min(end, u0 + step) : std::max(end, u0 - step);
        g1 = g(u1);
        if (!std::isfinite(g1)) return std::exp(u0);
        if (!before(g1)) {
            found = true;
            break;
        }
        if ((lowest ? g1 > g0 : g1 < g0)) {
            // Away from the roots: a pair may lie between `turn` and here.
            const double from = turn;
            if (scanFinely(from, u1, g(from))) {
                found = true;
                break;
            }
        } else {
            turn = u1;
        }
        u0 = u1;
        g0 = g1;
    }
    // G(u0) on the near side of the root, G(u1) past it: the first sign change within, finely.
    {
        const double far = u1, gfar = g1;
        if (!scanFinely(u0, far, g0)) {
            u1 = far;
            g1 = gfar;
        }
    }
    double lo = lowest ? u0 : u1, glo = lowest ? g0 : g1, hi = lowest ? u1 : u0, ghi = lowest ? g1 : g0;
    if (ghi == 0) return std::exp(hi);
    // G(lo) > 0 >= G(hi).
    int side = 0;
    for (int i = 0; i < 100 && hi - lo > 1e-12; i++) {
        const double u = (lo * ghi - hi * glo) / (ghi - glo);
        const double gu = g(u);
        if (!std::isfinite(gu)) break;
        if (gu > 0) {
            lo = u;
            glo = gu;
            if (side == 1) ghi *= 0.5;
            side = 1;
        } else {
            hi = u;
            ghi = gu;
            if (side == -1) glo *= 0.5;
            side = -1;
        }
        if (std::fabs(gu) < 1e-13) return std::exp(u);
    }
    return std::exp(0.5 * (lo + hi));
}

void CConduitSection::FreezeProfile()
{
    CProfile& f = m_cFrozenProfile;
    f = m_cAppliedProfile;
    if (!f.set) {
        ReturnShares(*this, f.outside, f.inside);
        f.permeability = MeanWallPermeability();
    }
    f.set = true;
}

int CConduitSection::ApplyCurrentDensity(std::vector<double>& load)
{
    const double area = GetMeshedArea();
    if (!(area > 0)) {
        ReportZeroArea();
        return 0;
    }
    const double I = m_dSourceCurrent;
    m_cAppliedProfile = {};
    if (std::fabs(I) < kLeastCurrent) {
        for (CFeaTriangle* t : m_vTriangles) t->m_dJ = 0;
        return 1;
    }
    const int model = Engine() ? Engine()->m_iCurrentDensity : kUniformCurrent;
    if (model == kUniformCurrent) {
        for (CFeaTriangle* t : m_vTriangles) t->m_dJ = I / area;
    } else {
        double mur = m_dProfilePermeability > 0 ? m_dProfilePermeability : MeanWallPermeability();
        double a, b;
        ReturnShares(*this, a, b);
        if (m_cFrozenProfile.set) {
            mur = m_cFrozenProfile.permeability;
            a = m_cFrozenProfile.outside;
            b = m_cFrozenProfile.inside;
        }
        m_cAppliedProfile = {true, mur, a, b};
        const double f = Engine()->m_dFrequency, r = m_dRadius, R = m_dRadius + m_dThickness;
        std::vector<double> p(m_vTriangles.size());
        const CTubeCurrentDensity outside(r, R, f, mur, m_dConductivity), inside(R, r, f, mur, m_dConductivity);
        double s = 0;
        for (size_t i = 0; i < m_vTriangles.size(); i++) {
            const CFeaTriangle* t = m_vTriangles[i];
            const double rho = std::hypot(t->m_dCentroid[0] - m_dCenterX, t->m_dCentroid[1] - m_dCenterY);
            p[i] = a * outside.At(rho) + b * inside.At(rho);
            s += p[i] * t->m_dArea;
        }
        if (!(s > 0) || !std::isfinite(s)) {
            ReportZeroArea();
            return 0;
        }
        for (size_t i = 0; i < m_vTriangles.size(); i++) m_vTriangles[i]->m_dJ = I * p[i] / s;
    }
    for (const CFeaTriangle* t : m_vTriangles) t->AddSourceLoad(load);
    return 1;
}
