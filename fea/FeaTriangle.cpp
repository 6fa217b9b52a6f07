#include "FeaTriangle.h"

#include "ConduitFEA.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/CString.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBoxMargin = 1e-9;  // m

struct PathPoint {
    double x, y;
    double s;  // position along the path (segment: metres from p1; circle: unused)
};

// Adds q unless a point within tol is listed already.
void AddDistinct(std::vector<PathPoint>& points, const PathPoint& q, double tol)
{
    for (const PathPoint& p : points)
        if (std::hypot(p.x - q.x, p.y - q.y) <= tol) return;
    points.push_back(q);
}

double WrapAngle(double a)
{
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    return a;
}

}  // namespace

// The failure text of a set-up goes through the engine's message callback, or a message box without it.
static void ReportTriangleMessage(const CFeaElementHost* engine, const CString& text)
{
    if (engine)
        engine->Engine().ShowMessage(text);
    else
        AfxMessageBox(text, MB_OK);
}

void CFeaTriangle::SetupMaterialConstants()
{
    if (!m_pMaterial) {
        m_dEpsilon = kEps0;
        m_dMu = kMu0;
        m_dNuR = 1;
        m_dSigma = 0;
        return;
    }
    const double er = m_pMaterial->m_dPermittivity;
    // The reluctivity curve at |B| = 0 is 1/mu_r; a material without a usable permeability counts as air,
    // also when it has saturation data (the curve has no value at zero field then).
    const double mr = m_pMaterial->RelPermeability();
    m_dEpsilon = er * kEps0;
    m_dMu = mr * kMu0;
    m_dSigma = m_pMaterial->m_dConductivity;
    m_dNuR = 1.0 / mr;
    if (m_dEpsilon <= 0) m_dEpsilon = kEps0;
    if (m_dSigma <= 0) m_dSigma = 0;
}

int CFeaTriangle::SetupGeometry()
{
    SetupMaterialConstants();
    for (const CFeaVertex* v : m_pVertex)
        if (!v) {
            m_iMark = 2;
            ReportTriangleMessage(m_pEngine,
                                  "Triangulation Failed - Please check conductor arrangement\r\n"
                                  "(Nonpositive Triangle Area)");
            return 0;
        }
    const double x0 = m_pVertex[0]->m_dX, y0 = m_pVertex[0]->m_dY;
    const double x1 = m_pVertex[1]->m_dX, y1 = m_pVertex[1]->m_dY;
    const double x2 = m_pVertex[2]->m_dX, y2 = m_pVertex[2]->m_dY;

    m_dBox[0] = std::min({x0, x1, x2}) - kBoxMargin;
    m_dBox[1] = std::max({x0, x1, x2}) + kBoxMargin;
    m_dBox[2] = std::min({y0, y1, y2}) - kBoxMargin;
    m_dBox[3] = std::max({y0, y1, y2}) + kBoxMargin;
    m_dCentroid[0] = (x0 + x1 + x2) / 3.0;
    m_dCentroid[1] = (y0 + y1 + y2) / 3.0;

    const double d = x1 * y2 + x0 * y1 + x2 * y0 - x0 * y2 - x1 * y0 - x2 * y1;
    m_dArea = d / 2;
    if (!(m_dArea >= kMinArea)) {
        m_iMark = 2;
        ReportTriangleMessage(m_pEngine,
                              "Triangulation Failed - Please check conductor arrangement\r\n"
                              "(Nonpositive Triangle Area)");
        return 0;
    }
    m_dB[0] = (y1 - y2) / d;
    m_dB[1] = (y2 - y0) / d;
    m_dB[2] = (y0 - y1) / d;
    m_dC[0] = (x2 - x1) / d;
    m_dC[1] = (x0 - x2) / d;
    m_dC[2] = (x1 - x0) / d;
    m_dA[0] = (x1 * y2 - x2 * y1) / d;
    m_dA[1] = (x2 * y0 - x0 * y2) / d;
    m_dA[2] = (x0 * y1 - x1 * y0) / d;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) m_dK0[3 * i + j] = (m_dB[i] * m_dB[j] + m_dC[i] * m_dC[j]) * m_dArea;
    return 1;
}

int CFeaTriangle::IsNonlinearMaterial(const CMaterial* m)
{
    return m && m->m_dPermeability > 0 && m->KneeField() > 0 && m->KneeField() < m->SaturationField();
}

void CFeaTriangle::AddSourceLoad(std::vector<double>& load) const
{
    for (int k = 0; k < 3; k++) {
        const int state = m_iState[k];
        if (state >= 0 && state < static_cast<int>(load.size())) load[state] += kCornerSourceShare * m_dJ * m_dArea;
    }
}

double CFeaTriangle::Interpolate(const double v[3], const double p[2]) const
{
    double sum = 0;
    for (int k = 0; k < 3; k++) sum += v[k] * ShapeFunction(k, p[0], p[1]);
    return sum;
}

bool CFeaTriangle::ContainsPoint(const double p[2], double tol) const
{
    // Signed distance from each side's line, positive towards the interior of a counter-clockwise triangle.
    for (int k = 0; k < 3; k++) {
        const CFeaVertex* c = m_pVertex[k];
        const CFeaVertex* d = m_pVertex[(k + 1) % 3];
        const double gx = d->m_dX - c->m_dX, gy = d->m_dY - c->m_dY;
        const double len = std::hypot(gx, gy);
        if (len <= 0) return false;
        const double h = (gx * (p[1] - c->m_dY) - gy * (p[0] - c->m_dX)) / len;
        if (h < -tol) return false;
    }
    return true;
}

int CFeaTriangle::FindSegmentPiece(const double p1[2], const double p2[2], double tol, double entry[2],
                                   double exit[2]) const
{
    const double ex = p2[0] - p1[0], ey = p2[1] - p1[1];
    const double len = std::hypot(ex, ey);
    if (!(len > tol)) return 0;
    const double ux = ex / len, uy = ey / len;  // path direction
    const double nx = -uy, ny = ux;             // its left normal
    auto along = [&](double x, double y) { return (x - p1[0]) * ux + (y - p1[1]) * uy; };
    auto across = [&](double x, double y) { return (x - p1[0]) * nx + (y - p1[1]) * ny; };
    auto pathPoint = [&](double s) {
        s = std::clamp(s, 0.0, len);
        return PathPoint{p1[0] + s * ux, p1[1] + s * uy, s};
    };

    std::vector<PathPoint> points;
    for (int k = 0; k < 3; k++) {
        const CFeaVertex* c = m_pVertex[k];
        const CFeaVertex* d = m_pVertex[(k + 1) % 3];
        const double hc = across(c->m_dX, c->m_dY), hd = across(d->m_dX, d->m_dY);
        if (std::fabs(hc) <= tol && std::fabs(hd) <= tol) {
            // The path runs along this side, so the whole triangle lies on one side of it. The piece
            // belongs to the triangle on the path's left only: its side runs in the path's direction.
            const double sc = along(c->m_dX, c->m_dY), sd = along(d->m_dX, d->m_dY);
            if (sd <= sc) return 0;
            const double s0 = std::max(0.0, sc), s1 = std::min(len, sd);
            if (s1 - s0 <= tol) return 0;
            const PathPoint a = pathPoint(s0), b = pathPoint(s1);
            entry[0] = a.x;
            entry[1] = a.y;
            exit[0] = b.x;
            exit[1] = b.y;
            return 1;
        }
        if ((hc > tol && hd > tol) || (hc < -tol && hd < -tol)) continue;
        double lambda = hc / (hc - hd);
        lambda = std::clamp(lambda, 0.0, 1.0);
        const double xx = c->m_dX + lambda * (d->m_dX - c->m_dX);
        const double yy = c->m_dY + lambda * (d->m_dY - c->m_dY);
        const double s = along(xx, yy);
        if (s < -tol || s > len + tol) continue;
        AddDistinct(points, pathPoint(s), tol);
    }
    if (points.empty()) return 0;

    PathPoint a = points.front(), b = points.front();
    if (points.size() >= 2) {
        for (const PathPoint& p : points) {
            if (p.s < a.s) a = p;
            if (p.s > b.s) b = p;
        }
    } else {
        // One crossing: the piece's other end is a path end inside the triangle.
        const PathPoint ends[2] = {pathPoint(0), pathPoint(len)};
        bool found = false;
        for (const PathPoint& e : ends) {
            const double q[2] = {e.x, e.y};
            if (std::fabs(e.s - a.s) > tol && ContainsPoint(q, tol)) {
                b = e;
                found = true;
                break;
            }
        }
        if (!found) return 0;
        if (b.s < a.s) std::swap(a, b);
    }
    if (b.s - a.s <= tol) return 0;
    entry[0] = a.x;
    entry[1] = a.y;
    exit[0] = b.x;
    exit[1] = b.y;
    return 1;
}

int CFeaTriangle::FindCirclePiece(const double centre[2], const double onCircle[2], double tol, double entry[2],
                                  double exit[2]) const
{
    std::vector<std::array<double, 4>> pieces;
    if (!FindCirclePieces(centre, onCircle, tol, pieces)) return 0;
    entry[0] = pieces[0][0];
    entry[1] = pieces[0][1];
    exit[0] = pieces[0][2];
    exit[1] = pieces[0][3];
    return 1;
}

int CFeaTriangle::FindCirclePieces(const double centre[2], const double onCircle[2], double tol,
                                   std::vector<std::array<double, 4>>& pieces) const
{
    pieces.clear();
    const double mx = centre[0], my = centre[1];
    const double radius = std::hypot(onCircle[0] - mx, onCircle[1] - my);
    if (!(radius > tol)) return 0;

    std::vector<PathPoint> points;
    for (int k = 0; k < 3; k++) {
        const CFeaVertex* c = m_pVertex[k];
        const CFeaVertex* d = m_pVertex[(k + 1) % 3];
        const double gx = d->m_dX - c->m_dX, gy = d->m_dY - c->m_dY;
        const double fx = c->m_dX - mx, fy = c->m_dY - my;
        const double a = gx * gx + gy * gy;
        if (a <= 0) continue;
        const double glen = std::sqrt(a);
        const double b = fx * gx + fy * gy;
        const double cc = fx * fx + fy * fy - radius * radius;
        const double disc = b * b - a * cc;
        double lambdas[2];
        int n = 0;
        if (disc < 0) {
            // Passing just outside: a tangent within the tolerance still touches the side.
            const double l0 = -b / a;
            const double hx = fx + l0 * gx, hy = fy + l0 * gy;
            if (std::hypot(hx, hy) - radius <= tol) lambdas[n++] = l0;
        } else {
            const double root = std::sqrt(disc);
            lambdas[n++] = (-b - root) / a;
            lambdas[n++] = (-b + root) / a;
        }
        for (int i = 0; i < n; i++) {
            const double l = lambdas[i];
            if (l * glen < -tol || (l - 1) * glen > tol) continue;
            const double lc = std::clamp(l, 0.0, 1.0);
            const double xx = c->m_dX + lc * gx, yy = c->m_dY + lc * gy;
            // Back onto the circle, so the piece's ends are points of the path.
            const double th = std::atan2(yy - my, xx - mx);
            AddDistinct(points, PathPoint{mx + radius * std::cos(th), my + radius * std::sin(th), th}, tol);
        }
    }
    if (points.size() < 2) return 0;

    // The points cut the circle into arcs; the pieces are those whose middle lies strictly inside, so an arc
    // bulging beyond a side between two corners counts only in the triangle on the other side of it. A
    // circle that crosses two or three sides twice has as many arcs inside, each a piece.
    std::sort(points.begin(), points.end(), [](const PathPoint& a, const PathPoint& b) { return a.s < b.s; });
    const size_t n = points.size();
    for (size_t i = 0; i < n; i++) {
        const PathPoint& from = points[i];
        const PathPoint& to = points[(i + 1) % n];
        const double span = WrapAngle(to.s - from.s);
        const double mid = from.s + span / 2;
        const double m[2] = {mx + radius * std::cos(mid), my + radius * std::sin(mid)};
        if (span > 0 && ContainsPoint(m, 0.0)) pieces.push_back({from.x, from.y, to.x, to.y});
    }
    return static_cast<int>(pieces.size());
}
