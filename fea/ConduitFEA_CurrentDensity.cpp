// Current-density models: the components' own profiles, or filaments coupled by their impedances, and the
// source vector of the system that either gives.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "FeaTriangle.h"
#include "numerics/Constants.h"
#include "numerics/Geometry.h"
#include "platform/SystemMemory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

namespace {

double TimerMs(const CConduitFEA& e)
{
    if (!e.m_bTimerAvailable) return 0;
    const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<double>(now - e.m_nTimerStart) * e.m_dTimerMsPerTick;
}

// Whether the filament matrices are those of the listed components' present triangles.
bool FilamentsMatchModel(const CConduitFEA& e)
{
    if (!e.m_bFilamentMatrixValid || e.m_vFilamentEnds.size() != e.m_vActiveSections.size() ||
        e.m_cCompactMatrix.nRows != static_cast<int>(e.m_vActiveSections.size()))
        return false;
    size_t i = 0;
    for (const CComponentSection* c : e.m_vActiveSections)
        for (const CFeaTriangle* t : c->m_vTriangles)
            if (i >= e.m_vFilaments.size() || e.m_vFilaments[i++] != t) return false;
    return i == e.m_vFilaments.size() && e.m_cFilamentMatrix.nRows == static_cast<int>(i);
}

CString MemoryText(double bytes)
{
    if (bytes < 1e7) return FormatString("%.1f MB", bytes / 1e6);
    return bytes < 1e9 ? FormatString("%.0f MB", bytes / 1e6) : FormatString("%.1f GB", bytes / 1e9);
}

CString DurationText(double seconds)
{
    if (seconds < 1.5) return "about a second";
    if (seconds < 90) return FormatString("about %.0f seconds", seconds);
    if (seconds < 90 * 60) return FormatString("about %.0f minutes", seconds / 60);
    if (seconds < 48 * 3600) return FormatString("about %.0f hours", seconds / 3600);
    return FormatString("about %.0f days", seconds / 86400);
}

}  // namespace

CConduitFEA::CFilamentMatrixCost CConduitFEA::FilamentMatrixCost(int filaments)
{
    // The matrix and its inverse, each n rows of n complex entries and a row pointer; the factors take
    // n³/3 multiply-adds, the inverse of the triangles n³/6 and n³/2 more.
    const double n = std::max(0, filaments);
    return {2 * n * (16 * n + 8), n * n * n / kFilamentInversionRate};
}

double CConduitFEA::FilamentMemoryBound() const
{
    // A process limit (ulimit -v) can leave less room than the machine has: the matrices would then fail
    // to allocate, and the program end.
    const double room = static_cast<double>(platform::AddressSpaceLeftBytes());
    return m_dFilamentMemoryLimit > 0 ? std::min(m_dFilamentMemoryLimit, room) : room;
}

int CConduitFEA::MaxFilaments() const
{
    const double bound = FilamentMemoryBound();
    const auto fits = [bound](int n) {
        const CFilamentMatrixCost c = FilamentMatrixCost(n);
        return c.seconds <= kFilamentTimeLimit && c.bytes <= bound;
    };
    int n = static_cast<int>(std::cbrt(kFilamentTimeLimit * kFilamentInversionRate));
    n = static_cast<int>(std::min<double>(n, std::sqrt(bound / 32)));
    while (n > 0 && !fits(n)) n--;
    while (fits(n + 1)) n++;
    return n;
}

CString CConduitFEA::FilamentRefusal(int filaments) const
{
    const CFilamentMatrixCost c = FilamentMatrixCost(filaments);
    // Short enough for the status line.
    return FormatString(
        "Filament model: %d filaments would need %s and %s (at most %d here). Use a coarser mesh "
        "or another current density",
        filaments, MemoryText(c.bytes).GetString(), DurationText(c.seconds).GetString(), MaxFilaments());
}

int CConduitFEA::PrepareCurrentDensityDistributionModel()
{
    switch (m_iCurrentDensity) {
    case kUniformCurrent:
    case kSkinEffectCurrent: return 1;
    case kFilamentCurrents: return ComputeFilamentImpedanceMatrix();
    default: ShowMessage("Invalid m_iCurrentDensity in PrepareCurrentDensityDistributionModel"); return 0;
    }
}

int CConduitFEA::ComputeFilamentImpedanceMatrix()
{
    m_bFilamentMatrixValid = 0;
    m_vFilaments.clear();
    m_vFilamentEnds.clear();
    for (CComponentSection* c : m_vActiveSections) {
        for (CFeaTriangle* t : c->m_vTriangles) {
            // 1/(sigma A) would be infinite: the filament could carry no current, and the inversion would
            // turn the whole matrix into NaN.
            if (!(t->m_dSigma > 0)) {
                ShowMessage("Zero Conductivity in Filament Model at " + c->m_sTypeName + " " + c->m_sSizeName);
                return 0;
            }
            m_vFilaments.push_back(t);
        }
        m_vFilamentEnds.push_back(static_cast<int>(m_vFilaments.size()));
    }
    const int n = static_cast<int>(m_vFilaments.size());
    // Beyond the bounds the dense matrices would swap the machine or take hours: no part of them is made,
    // and what a former model left goes.
    if (n > MaxFilaments()) {
        ShowMessage(FilamentRefusal(n));
        m_vFilaments.clear();
        m_vFilamentEnds.clear();
        m_cFilamentMatrix.Free();
        m_cCompactMatrix.Free();
        return 0;
    }
    // Within the bound the allocation can still fail (other work of the process took the room meanwhile):
    // refused like a mesh beyond the bound, never an end of the program.
    try {
        return BuildFilamentMatrices(n);
    } catch (const std::bad_alloc&) {
        m_vFilaments.clear();
        m_vFilamentEnds.clear();
        m_cFilamentMatrix.Free();
        m_cCompactMatrix.Free();
        ShowMessage(
            FormatString("Filament model: the memory for %d filaments (%s) could not be had. Use a coarser "
                         "mesh or another current density",
                         n, MemoryText(FilamentMatrixCost(n).bytes).GetString()));
        return 0;
    }
}

int CConduitFEA::BuildFilamentMatrices(int n)
{
    m_cFilamentMatrix.SetSize(n);
    const double k = m_dFrequency * kMu0;
    for (int i = 0; i < n; i++) {
        const CFeaTriangle* a = m_vFilaments[i];
        // Equivalent radius sqrt(A)/pi, and the geometric mean radius r e^(-mu_r/4) taken in logarithms:
        // the product underflows for steel.
        const double r = std::sqrt(a->m_dArea) / kPi;
        m_cFilamentMatrix[i][i] = {1 / (a->m_dSigma * a->m_dArea), k * (-std::log(r) + 0.25 / a->m_dNuR)};
        for (int j = i + 1; j < n; j++) {
            const CFeaTriangle* b = m_vFilaments[j];
            const double d =
                PointDistance({a->m_dCentroid[0], a->m_dCentroid[1]}, {b->m_dCentroid[0], b->m_dCentroid[1]});
            const std::complex<double> z(0, k * std::log(1 / d));
            m_cFilamentMatrix[i][j] = z;
            m_cFilamentMatrix[j][i] = z;
        }
    }

    ShowMessage("Inverting Z Matrix...");
    const double t1 = TimerMs(*this);
    if (m_cFilamentMatrix.FastInvert() != 0) {
        ShowMessage("Singular Series Impedance Matrix");
        Speak("Singular Series Impedance Matrix");
        return 0;
    }
    const double t2 = TimerMs(*this);
    ShowMessage(FormatString("Inversion Time: %.2f sec,", (t2 - t1) / 1000));

    const int m = static_cast<int>(m_vActiveSections.size());
    m_cCompactMatrix.SetSize(m);
    for (int I = 0; I < m; I++) {
        const int i0 = I ? m_vFilamentEnds[I - 1] : 0, i1 = m_vFilamentEnds[I];
        for (int J = 0; J < m; J++) {
            const int j0 = J ? m_vFilamentEnds[J - 1] : 0, j1 = m_vFilamentEnds[J];
            std::complex<double> sum = 0;
            for (int i = i0; i < i1; i++) {
                const std::complex<double>* row = m_cFilamentMatrix[i];
                for (int j = j0; j < j1; j++) sum += row[j];
            }
            m_cCompactMatrix[I][J] = sum;
        }
    }
    if (m_cCompactMatrix.FastInvert() != 0) {
        ShowMessage("Singular Compact Series Admittance Matrix");
        Speak("Singular Compact Series Admittance Matrix");
        return 0;
    }
    m_bFilamentMatrixValid = 1;
    return 1;
}

int CConduitFEA::ComputeFilamentCurrents()
{
    // The filaments point into the mesh they were made from; a model rebuilt since has other triangles
    // and needs its own matrices.
    if (!FilamentsMatchModel(*this) && !ComputeFilamentImpedanceMatrix()) return 0;
    const int m = static_cast<int>(m_vActiveSections.size());
    const int n = static_cast<int>(m_vFilaments.size());
    // The voltage drop per metre of each component (common to its filaments), then the filament currents.
    // At a phase angle the phasors are divided and taken at that angle: the products are complex, and
    // dividing the instantaneous values instead would lose the eddy and proximity parts of currents out
    // of phase.
    CCVector v;
    if (m_bFilamentPhasors) {
        CCVector phasors(m);
        for (int I = 0; I < m; I++) phasors[I] = m_vActiveSections[I]->m_cPhasorCurrent;
        v = m_cCompactMatrix * phasors;
    } else {
        CVector current(m);
        for (int I = 0; I < m; I++) current[I] = m_vActiveSections[I]->m_dSourceCurrent;
        v = m_cCompactMatrix * current;
    }
    CCVector u(n);
    for (int I = 0, i = 0; I < m; I++)
        for (; i < m_vFilamentEnds[I]; i++) u[i] = v[I];
    CCVector f;
    f = m_cFilamentMatrix * u;
    if (f.nCount != n) return 0;
    if (m_bFilamentPhasors) {
        const std::complex<double> peak = kRmsToPeak * std::polar(1.0, m_dFilamentPhaseAngle);
        for (int i = 0; i < n; i++) f[i] *= peak;
    }
    std::vector<double> current(m);
    for (int I = 0; I < m; I++) current[I] = m_vActiveSections[I]->m_dSourceCurrent;
    for (int I = 0; I < m; I++) {
        const int i0 = I ? m_vFilamentEnds[I - 1] : 0, i1 = m_vFilamentEnds[I];
        double s = 0;
        for (int i = i0; i < i1; i++) s += f[i].real();
        if (std::fabs(s) > 1e-8) {
            const double scale = current[I] / s;
            for (int i = i0; i < i1; i++) f[i] *= scale;
        }
    }
    m_vSource.assign(m_nFreeStates, 0.0);
    for (int i = 0; i < n; i++) {
        CFeaTriangle* t = m_vFilaments[i];
        t->m_dJ = f[i].real() / t->m_dArea;
        for (int k = 0; k < 3; k++)
            if (t->m_iState[k] >= 0 && t->m_iState[k] < m_nFreeStates)
                m_vSource[t->m_iState[k]] += CFeaTriangle::kCornerSourceShare * f[i].real();
    }
    ShowMessage("");
    return 1;
}

int CConduitFEA::ApplyCurrentDensityDistributionModel()
{
    switch (m_iCurrentDensity) {
    case kUniformCurrent:
    case kSkinEffectCurrent:
        m_vSource.assign(m_nFreeStates, 0.0);
        for (CComponentSection* c : m_vActiveSections)
            if (!c->ApplyCurrentDensity(m_vSource)) return 0;
        break;
    case kFilamentCurrents:
        if (!ComputeFilamentCurrents()) return 0;
        break;
    default: ShowMessage("Invalid m_iCurrentDensity in ApplyCurrentDensityDistributionModel"); return 0;
    }
    // The largest magnitude: the density map shows |J|, and a return conductor may carry the denser current.
    m_dMaxCurrentDensity = 0;
    for (const CFeaTriangle* t : m_vConductingTriangles)
        m_dMaxCurrentDensity = std::max(m_dMaxCurrentDensity, std::fabs(t->m_dJ));
    return 1;
}
