#include "MeshSpacing.h"

#include "FeaTriangle.h"

#include <algorithm>
#include <complex>

void CMeshSpacing::Pair(double a, double alpha, double b, double beta, double s, int count, const char* setting)
{
    // The difference of the k-th pair is that of the first turned by k s: its length is fixed, its
    // direction (which sets |dx| + |dy|) turns.
    const std::complex<double> v = std::polar(b, beta) - std::polar(a, alpha);
    const double d = std::abs(v), phi = std::arg(v);
    if (!(d > 0)) return;
    double least = HUGE_VAL;
    for (int k = 0; k < count; k++)
        least = std::min(least, std::fabs(std::cos(phi + k * s)) + std::fabs(std::sin(phi + k * s)));
    if (d * least < spacing) {
        spacing = d * least;
        spacingSetting = setting;
    }
}

void CMeshSpacing::Triangle(double r1, double t1, double r2, double t2, double r3, double t3, const char* setting)
{
    const std::complex<double> p1 = std::polar(r1, t1), u = std::polar(r2, t2) - p1, w = std::polar(r3, t3) - p1;
    const double signedArea = 0.5 * (u.real() * w.imag() - u.imag() * w.real());
    if (signedArea < area) {
        area = signedArea;
        areaSetting = setting;
    }
}

int CMeshSpacing::Check(double tolerance, const CString& where, CString& message) const
{
    if (!(area >= CFeaTriangle::kMinArea)) {
        message = FormatString(
            "Mesh Too Fine at %s: Triangles of %.6f mm^2 Below the Least Area of %.6f mm^2: "
            "use fewer %s",
            where.GetString(), area * 1e6, CFeaTriangle::kMinArea * 1e6, areaSetting);
        return 0;
    }
    // The vertex search merges points within the tolerance; with every triangle large enough a finer
    // tolerance alone mends it.
    if (spacing <= tolerance) {
        message = FormatString(
            "Vertex Tolerance of %.6f mm Too Coarse for the Mesh Spacing of %.6f mm at %s: "
            "use a finer Vertex Tolerance or fewer %s",
            tolerance * 1000, spacing * 1000, where.GetString(), spacingSetting);
        return 0;
    }
    return 1;
}
