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
#include "numerics/RootScan.h"
#include "numerics/SkinEffect.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <array>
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

double CConduitSection::ProfileNode(int j) const
{
    return m_dRadius + m_dThickness * 0.5 * (1 - std::cos(kPi * j / kProfileIntervals));
}

namespace {

constexpr int kAngles = CConduitSection::kDepartureAngles, kIntervals = CConduitSection::kProfileIntervals;
constexpr int kPoints = 3 * kIntervals;  // the Gauss points across the wall

// The field across the wall around each circle, for the profile of permeability p: at the three Gauss points
// of each interval between the profile's nodes, the radius, the weight of the rule times the interval's width
// and the tangential field (signed: counter-clockwise for a current out of the section).
struct CRadialField {
    double rho[kPoints], weight[kPoints], field[kPoints];
};

void RadialField(const CConduitSection& wall, double p, CRadialField& out)
{
    double a, b;
    ReturnShares(wall, a, b);
    const double inside = BoreCurrent(wall), current = wall.m_dSourceCurrent;
    const double f = wall.Engine()->m_dFrequency, r = wall.m_dRadius, R = wall.m_dRadius + wall.m_dThickness;
    const CTubeCurrentDensity outward(r, R, f, p, wall.m_dConductivity), inward(R, r, f, p, wall.m_dConductivity);
    // The current each node circle encloses, by Simpson's rule between the nodes; between them the cubic
    // through the enclosed currents and their slopes (the current density) at both ends.
    double rho[kIntervals + 1], density[kIntervals + 1], enclosed[kIntervals + 1];
    const auto densityAt = [&](double x) {
        return ((a > 0 ? a * outward.At(x) : 0.0) + (b > 0 ? b * inward.At(x) : 0.0)) * x;
    };
    for (int j = 0; j <= kIntervals; j++) {
        rho[j] = wall.ProfileNode(j);
        density[j] = densityAt(rho[j]);
        enclosed[j] =
            j == 0 ? 0.0
                   : enclosed[j - 1] + (rho[j] - rho[j - 1]) / 6 *
                                           (density[j - 1] + 4 * densityAt(0.5 * (rho[j - 1] + rho[j])) + density[j]);
    }
    const double total = enclosed[kIntervals], share = total > 0 ? current / total : 0.0;
    static constexpr double kNodes[3] = {0.5 - 0.5 * 0.7745966692414834, 0.5, 0.5 + 0.5 * 0.7745966692414834};
    static constexpr double kWeights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    for (int j = 0; j < kIntervals; j++) {
        const double d = rho[j + 1] - rho[j];
        for (int g = 0; g < 3; g++) {
            const double t = kNodes[g], t2 = t * t, t3 = t2 * t;
            const double e = (2 * t3 - 3 * t2 + 1) * enclosed[j] + (t3 - 2 * t2 + t) * d * density[j] +
                             (-2 * t3 + 3 * t2) * enclosed[j + 1] + (t3 - t2) * d * density[j + 1];
            const int i = 3 * j + g;
            out.rho[i] = rho[j] + t * d;
            out.weight[i] = kWeights[g] * d;
            out.field[i] = (inside + share * e) / (kTwoPi * out.rho[i]);
        }
    }
}

// On the departure's angles, the trigonometric interpolation's operator that takes cos n t and sin n t to
// n times themselves, and its inverse on the values of mean zero, as matrices on the values at the angles.
struct CAngleOperators {
    double order[kAngles][kAngles], inverse[kAngles][kAngles];
    CAngleOperators()
    {
        constexpr int n = (kAngles - 1) / 2;
        for (int k = 0; k < kAngles; k++)
            for (int j = 0; j < kAngles; j++) {
                const double x = kTwoPi * (k - j) / kAngles;
                double a = 0, b = 0;
                for (int m = 1; m <= n; m++) {
                    a += m * std::cos(m * x);
                    b += std::cos(m * x) / m;
                }
                order[k][j] = 2 * a / kAngles;
                inverse[k][j] = 2 * b / kAngles;
            }
    }
};

const CAngleOperators& AngleOperators()
{
    static const CAngleOperators operators;
    return operators;
}

// B / mu0 (A/m) of the curve at a field intensity h >= 0 and its slope, the differential permeability.
void CurveFlux(const CMaterial::CCurveSpans& curve, double h, double& b, double& slope)
{
    int i = 0;
    while (i + 1 < curve.count && h >= curve.spans[i].to) i++;
    const CMaterial::CCurveSpans::Span& s = curve.spans[i];
    if (s.closed) {
        b = (s.alpha + s.beta * h) * h + s.gamma;
        slope = s.alpha + 2 * s.beta * h;
        return;
    }
    const double dh = 1e-6 * std::max(h, 1.0);
    b = h * curve.material->CurvePermeability(h);
    slope = ((h + dh) * curve.material->CurvePermeability(h + dh) -
             std::max(0.0, h - dh) * curve.material->CurvePermeability(std::max(0.0, h - dh))) /
            (h + dh - std::max(0.0, h - dh));
}

// Solves the thin shell's departure d (at the bore, at the angles) for the radial field and the departure s
// that the currents in the bore have there on their own: N G(d) + 2 r (d - s) = 0 with the mean of d zero
// (the tangential field's mean is that of Ampere's law), the shell's flux G(d)_k = int b(H(rho) + d_k r / rho)
// d rho and N the operator that multiplies the n-th harmonic by n. Those are the conditions for the least of
//   E(d) = sum_k int W(H(rho) + d_k r / rho) rho / r d rho + r (d - s) N^-1 (d - s),   W' = b,
// which is strictly convex (b rises with the field): Newton's method on E, each step taken whole where E
// falls all along it and else cut to where E's slope along it has come up to between half its start and
// zero (E's slope is known, not E itself), settles from any start. False when it did not.
bool SolveShell(const CMaterial::CCurveSpans& curve, const CRadialField& radial, double r, const double* source,
                double* d)
{
    const CAngleOperators& op = AngleOperators();
    double scale = 0;
    for (int k = 0; k < kAngles; k++) scale = std::max(scale, 2 * r * std::fabs(source[k]));
    if (!(scale > 0)) {
        std::fill(d, d + kAngles, 0.0);
        return true;
    }
    // From the start given, its mean taken out (finite, else from zero).
    double mean = 0;
    for (int k = 0; k < kAngles; k++) mean += d[k] / kAngles;
    if (!std::isfinite(mean)) mean = 0;
    for (int k = 0; k < kAngles; k++) d[k] = std::isfinite(d[k]) ? d[k] - mean : 0.0;
    double flux[kAngles], slope[kAngles], gradient[kAngles];
    // The shell's flux (and its slope) at the values `at`, then E's gradient there; false where not finite.
    const auto evaluate = [&](const double* at, bool slopes) {
        for (int k = 0; k < kAngles; k++) {
            double g = 0, dg = 0;
            for (int i = 0; i < kPoints; i++) {
                const double share = r / radial.rho[i], h = radial.field[i] + share * at[k];
                double b, db;
                CurveFlux(curve, std::fabs(h), b, db);
                g += radial.weight[i] * (h < 0 ? -b : b);
                dg += radial.weight[i] * db * share;
            }
            flux[k] = g;
            if (slopes) slope[k] = dg;
        }
        bool finite = true;
        for (int k = 0; k < kAngles; k++) {
            double v = flux[k];
            for (int j = 0; j < kAngles; j++) v += 2 * r * op.inverse[k][j] * (at[j] - source[j]);
            gradient[k] = v;
            finite = finite && std::isfinite(v);
        }
        return finite;
    };
    // How far the equation is from met: N applied to E's gradient.
    const auto residual = [&] {
        double worst = 0;
        for (int k = 0; k < kAngles; k++) {
            double v = 0;
            for (int j = 0; j < kAngles; j++) v += op.order[k][j] * gradient[j];
            worst = std::max(worst, std::fabs(v));
        }
        return worst;
    };
    std::vector<std::array<double, kAngles - 1>> system(kAngles - 1);
    double step[kAngles], rhs[kAngles], trial[kAngles];
    if (!evaluate(d, true)) return false;
    for (int iteration = 0; iteration < 100; iteration++) {
        const double norm = residual();
        if (norm <= 1e-8 * scale) return true;
        // The Newton step on E within the values of mean zero, the last value taken as minus the sum of the
        // others: E's Hessian diag(slope) + 2 r N^-1 reduced to them, H_ij - H_in - H_nj + H_nn (positive
        // definite), by Cholesky's factors.
        constexpr int n = kAngles - 1;
        const auto hessian = [&](int a, int b) { return 2 * r * op.inverse[a][b] + (a == b ? slope[a] : 0.0); };
        for (int a = 0; a < n; a++) {
            rhs[a] = -(gradient[a] - gradient[n]);
            for (int b = 0; b <= a; b++) system[a][b] = hessian(a, b) - hessian(a, n) - hessian(n, b) + hessian(n, n);
        }
        for (int a = 0; a < n; a++) {
            for (int b = 0; b < a; b++) {
                double v = system[a][b];
                for (int c = 0; c < b; c++) v -= system[a][c] * system[b][c];
                system[a][b] = v / system[b][b];
            }
            double v = system[a][a];
            for (int c = 0; c < a; c++) v -= system[a][c] * system[a][c];
            if (!(v > 0)) return false;
            system[a][a] = std::sqrt(v);
        }
        for (int a = 0; a < n; a++) {
            double v = rhs[a];
            for (int c = 0; c < a; c++) v -= system[a][c] * step[c];
            step[a] = v / system[a][a];
        }
        for (int a = n - 1; a >= 0; a--) {
            double v = step[a];
            for (int c = a + 1; c < n; c++) v -= system[c][a] * step[c];
            step[a] = v / system[a][a];
        }
        step[n] = 0;
        for (int a = 0; a < n; a++) step[n] -= step[a];
        // The step's mean and the gradient's (the multiplier, as large as the shell's flux) taken out, lest
        // their rounding swamp the slope near the least.
        double drift = 0;
        for (int k = 0; k < kAngles; k++) drift += step[k] / kAngles;
        for (int k = 0; k < kAngles; k++) step[k] -= drift;
        const auto along = [&] {
            double v = 0, g = 0;
            for (int k = 0; k < kAngles; k++) g += gradient[k] / kAngles;
            for (int k = 0; k < kAngles; k++) v += step[k] * (gradient[k] - g);
            return v;
        };
        // E's slope along the step at the length t; it rises with t.
        const auto slopeAt = [&](double t, bool slopes) {
            for (int k = 0; k < kAngles; k++) trial[k] = d[k] + t * step[k];
            return evaluate(trial, slopes) ? along() : static_cast<double>(NAN);
        };
        const double start = along();
        if (!(start < 0)) return norm <= 1e-6 * scale;
        // The full step where E falls all along it; else a length where E's slope has come up to between
        // half its start and zero, by bisection (E falls all along that too).
        double at = slopeAt(1, true);
        if (!std::isfinite(at)) return false;
        // A whole step that passes the least along it by less than a third of the way (E's slope at its end
        // under half its start, as it is for E quadratic there) is taken where it also shrinks the residual.
        if (at > 0 && at <= -0.5 * start && residual() < norm) at = 0;
        if (at > 0) {
            double lo = 0, hi = 1;
            for (int k = 0; k < 60 && !(at <= 0 && at >= 0.5 * start); k++) {
                const double t = 0.5 * (lo + hi);
                at = slopeAt(t, false);
                if (!std::isfinite(at)) return false;
                (at < 0.5 * start ? lo : hi) = t;
            }
            if (!(at <= 0)) return norm <= 1e-6 * scale;
            if (!evaluate(trial, true)) return false;
        }
        std::copy(trial, trial + kAngles, d);
    }
    return residual() <= 1e-6 * scale;
}

// The departure s that the currents in the bore have on their own on the bore: of a line current I at q =
// distance / r off the axis, I / (2 pi r) sum q^n cos n x, taken up to the highest harmonic the angles resolve
// (those above would fold onto the lower ones): sum q^n cos n x = Re z (1 - z^N) / (1 - z), z = q e^ix. The
// engine keeps every conductor inside its conduit. False where every current lies on the wall's axis.
bool ShellSource(const CConduitSection& wall, double* source)
{
    std::fill(source, source + kAngles, 0.0);
    const double r = wall.m_dRadius;
    bool any = false;
    for (const CComponentSection* c : wall.Engine()->m_vSections) {
        if (c == &wall || c->m_dSourceCurrent == 0) continue;
        const double dx = c->m_dCenterX - wall.m_dCenterX, dy = c->m_dCenterY - wall.m_dCenterY;
        const double distance = std::hypot(dx, dy), angle = std::atan2(dy, dx);
        if (!(distance < r) || distance == 0) continue;
        const double q = distance / r, amplitude = c->m_dSourceCurrent / (kTwoPi * r);
        constexpr int kHarmonics = (kAngles - 1) / 2;
        for (int k = 0; k < kAngles; k++) {
            const std::complex<double> z = std::polar(q, kTwoPi * (k + 0.5) / kAngles - angle);
            source[k] += amplitude * (z * (1.0 - std::pow(z, kHarmonics)) / (1.0 - z)).real();
        }
        any = true;
    }
    return any;
}

}  // namespace

bool CConduitSection::FieldDeparture(double p, std::vector<double>& d) const
{
    if (!Engine() || m_vTriangles.empty() || !(m_dThickness > 0)) return false;
    double source[kAngles];
    if (!ShellSource(*this, source)) {
        d.clear();
        return true;
    }
    CRadialField radial;
    RadialField(*this, p, radial);
    const CMaterial* material = m_vTriangles.front()->m_pMaterial;
    const CMaterial::CCurveSpans curve =
        material ? material->CurveSpans() : CMaterial::CCurveSpans{nullptr, {{HUGE_VAL, true, 1, 0, 0}}, 1};
    double solution[kAngles] = {};
    if (!SolveShell(curve, radial, m_dRadius, source, solution)) return false;
    d.assign(solution, solution + kAngles);
    return true;
}

double CConduitSection::ProfileMeanPermeability(double p) const
{
    std::vector<double> start;
    return ProfileMeanPermeability(p, start);
}

double CConduitSection::ProfileMeanPermeability(double p, std::vector<double>& start) const
{
    const CConduitFEA* e = Engine();
    if (!e || m_vTriangles.empty() || !(m_dThickness > 0)) return MeanWallPermeability();
    const CMaterial* material = m_vTriangles.front()->m_pMaterial;
    const CMaterial::CCurveSpans curve =
        material ? material->CurveSpans() : CMaterial::CCurveSpans{nullptr, {{HUGE_VAL, true, 1, 0, 0}}, 1};
    CRadialField radial;
    RadialField(*this, p, radial);
    double source[kAngles], departure[kAngles] = {};
    const bool off = ShellSource(*this, source);
    if (off && start.size() == static_cast<size_t>(kAngles)) std::copy(start.begin(), start.end(), departure);
    if (off && !SolveShell(curve, radial, m_dRadius, source, departure)) {
        m_bFieldUnsettled = true;
        return NAN;
    }
    if (off) start.assign(departure, departure + kAngles);
    double muArea = 0;
    for (int i = 0; i < kPoints; i++) {
        const double w = radial.weight[i] * radial.rho[i], share = m_dRadius / radial.rho[i];
        if (!off) {
            muArea += w * curve.At(std::fabs(radial.field[i]));
            continue;
        }
        double sum = 0;
        for (int k = 0; k < kAngles; k++) sum += curve.At(std::fabs(radial.field[i] + share * departure[k]));
        muArea += w * sum / kAngles;
    }
    const double r = m_dRadius, R = m_dRadius + m_dThickness, area = (R * R - r * r) / 2;
    return std::isfinite(muArea) && muArea > 0 ? muArea / area : MeanWallPermeability();
}

double CConduitSection::WallFieldBound() const
{
    double bound = (std::fabs(BoreCurrent(*this)) + std::fabs(m_dSourceCurrent)) / (kTwoPi * m_dRadius);
    for (const CComponentSection* c : Engine() ? Engine()->m_vSections : std::vector<CComponentSection*>{}) {
        if (c == this) continue;
        const double q = std::hypot(c->m_dCenterX - m_dCenterX, c->m_dCenterY - m_dCenterY) / m_dRadius;
        if (q < 1) bound += 2 * std::fabs(c->m_dSourceCurrent) / (kTwoPi * m_dRadius) * q / (1 - q);
    }
    return bound;
}

double CConduitSection::ProfileRoot(bool lowest) const
{
    const CMaterial* material = m_vTriangles.empty() ? m_pMaterial : m_vTriangles.front()->m_pMaterial;
    // G(u) = ln M(e^u) - u. M is a mean of the curve's permeabilities at the fields the wall holds, none
    // above WallFieldBound, so every root lies between the least and the largest of those permeabilities,
    // where G >= 0 and G <= 0.
    // Each departure solved from the one before it (the scan's steps are short): the least it settles on
    // is the same from any start.
    std::vector<double> departure;
    const auto g = [&](double u) { return std::log(ProfileMeanPermeability(std::exp(u), departure)) - u; };
    const double hmax = WallFieldBound();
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
    // From the end of the search's side: the largest root is met from the unsaturated wall; a curve that
    // rises above its initial permeability is first climbed until M falls short of p.
    const double step = std::log(kStep);
    double u0 = lowest ? bottom : top;
    if (!lowest)
        u0 = std::clamp(std::log(std::max(kLeast, CFeaTriangle::PermeabilityAtField(material, 0))), bottom, top);
    double g0 = g(u0);
    while (!lowest && std::isfinite(g0) && g0 > 0 && u0 < top) g0 = g(u0 = std::min(top, u0 + step));
    return std::exp(FirstRootFrom(g, u0, g0, lowest ? top : bottom, step, std::log(kFine), lowest, kSlopeBound));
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
