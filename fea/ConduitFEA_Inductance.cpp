// The inductance matrix per metre of the listed components: from the stored energies of finite-element
// solves at the present currents, or in closed form without a model.
#include "ConduitFEA.h"

#include "ComponentSection.h"
#include "ConduitSection.h"
#include "FeaTriangle.h"
#include "FeaVertex.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

// The model of a new run (that of a solve of the assigned currents), with every component carrying
// current; 0 after the failing step's message.
static int PrepareInductanceRun(CConduitFEA& e, double current)
{
    e.m_cMatrixL.Resize(static_cast<int>(e.m_vSections.size()));
    if (!e.PrepareModel()) return 0;
    for (CComponentSection* c : e.m_vActiveSections) {
        c->m_cPhasorCurrent = current;
        c->m_dSourceCurrent = 0;
    }
    return 1;
}

int CConduitFEA::RunInductanceAnalysis(double current)
{
    int first = 1;
    return PrepareInductanceRun(*this, current) ? ComputeEnergyInductanceMatrix(0, first) : 0;
}

int CConduitFEA::RunInductanceAnalysisAlternating(double current)
{
    m_iComputedField = kMagneticField;
    double sign = 1;
    for (CComponentSection* c : m_vActiveSections) {
        c->m_cPhasorCurrent = sign * current;
        c->m_dSourceCurrent = 0;
        sign = -sign;
    }
    int first = 0;
    return ComputeEnergyInductanceMatrix(0, first);
}

void CConduitFEA::SetCurrentsFromPhasors(double scale, const std::complex<double>* v)
{
    const size_t n = m_vActiveSections.size();
    for (size_t i = 0; i < n; i++) {
        m_vActiveSections[i]->m_dSourceCurrent = 0;
        m_vActiveSections[i]->m_cPhasorCurrent = (scale / 2) * (v[i] - v[n + i]);
    }
}

namespace {

// The permeabilities of the state solved last, held for the solves in its scope: the system matrix at that
// state's secant reluctivities, factored, and each wall's current profile frozen.
class CFrozenPermeability {
public:
    explicit CFrozenPermeability(CConduitFEA& e) : m_cEngine(e)
    {
        for (CComponentSection* c : e.m_vActiveSections)
            if (auto* wall = dynamic_cast<CConduitSection*>(c)) {
                wall->FreezeProfile();
                m_vWalls.push_back(wall);
            }
        for (CFeaTriangle* t : e.m_vNonlinearTriangles) t->UpdateNonlinear(0);
        m_bReady = e.FactorSystemMatrix() != 0;
        e.m_bFrozenPermeability = m_bReady ? 1 : 0;
    }
    ~CFrozenPermeability()
    {
        m_cEngine.m_bFrozenPermeability = 0;
        for (CConduitSection* w : m_vWalls) w->m_cFrozenProfile = {};
    }
    CFrozenPermeability(const CFrozenPermeability&) = delete;
    CFrozenPermeability& operator=(const CFrozenPermeability&) = delete;
    bool Ready() const { return m_bReady; }

private:
    CConduitFEA& m_cEngine;
    std::vector<CConduitSection*> m_vWalls;
    bool m_bReady = false;
};

}  // namespace

int CConduitFEA::RunInductanceAnalysisPhasors(double scale, const std::complex<double>* v)
{
    m_iComputedField = kMagneticField;
    SetCurrentsFromPhasors(scale, v);
    // The currents' own state: each at the part of its phasor in phase with the largest (their sum stays
    // that of the phasors, zero for a closed circuit). Every entry is then taken with the permeabilities
    // and wall profile of that state, so that the matrix holds its energy: a saturated field does not
    // superpose, and entries from their own excitations would each describe another state.
    std::complex<double> reference = 0;
    for (const CComponentSection* c : m_vActiveSections)
        if (std::abs(c->m_cPhasorCurrent) > std::abs(reference)) reference = c->m_cPhasorCurrent;
    for (CComponentSection* c : m_vActiveSections)
        c->m_dSourceCurrent =
            reference == 0.0 ? 0.0 : std::real(c->m_cPhasorCurrent * std::conj(reference)) / std::abs(reference);
    int first = 0;
    m_iExcitation = kOperatingPointExcitation;
    const int solved = SolveFEM(first);
    m_iExcitation = -1;
    if (!solved) return 0;
    const CFrozenPermeability frozen(*this);
    for (CComponentSection* c : m_vActiveSections) c->m_dSourceCurrent = 0;
    if (!frozen.Ready()) return 0;
    return ComputeEnergyInductanceMatrix(0, first);
}

int CConduitFEA::RunFullAnalysis()
{
    int first = 1;
    if (!PrepareInductanceRun(*this, m_dExcitationCurrent) || !ComputeEnergyInductanceMatrix(1, first)) return 0;
    ReportLineIntegral();
    UpdateCurrentTable();
    NotifyResultsChanged();
    UpdateLinePlot();
    return 1;
}

// One excitation step of the inductance analysis, warm-started from the same step of the last analysis.
static int SolveStep(CConduitFEA& e, int step, int& first)
{
    e.m_iExcitation = step;
    const int solved = e.SolveFEM(first);
    e.m_iExcitation = -1;
    return solved;
}

int CConduitFEA::ComputeEnergyInductanceMatrix(int showSteps, int& first)
{
    m_nNewtonIterations = 0;
    const int n = static_cast<int>(m_vActiveSections.size());
    if (n == 0) return 1;
    m_cMatrixL.Resize(n);
    for (int j = 0; j < n; j++)
        for (int k = 0; k < n; k++) m_cMatrixL[j][k] = 0;
    int step = 0;
    for (int j = 0; j < n; j++) {
        CComponentSection* cj = m_vActiveSections[j];
        const double c = std::max(1.0, std::abs(cj->m_cPhasorCurrent));
        cj->m_dSourceCurrent = c;
        if (!SolveStep(*this, step++, first)) return 0;
        if (showSteps) ShowExcitationStep(j, -1);
        m_cMatrixL[j][j] = GetTotalEnergy() / (c * c);
        for (int k = j + 1; k < n; k++) {
            CComponentSection* ck = m_vActiveSections[k];
            const double p = std::max(1.0, std::abs(cj->m_cPhasorCurrent * std::conj(ck->m_cPhasorCurrent)));
            const double m = std::sqrt(p);
            cj->m_dSourceCurrent = m;
            ck->m_dSourceCurrent = -m;
            if (!SolveStep(*this, step++, first)) return 0;
            if (showSteps) ShowExcitationStep(j, k);
            m_cMatrixL[j][k] = GetTotalEnergy() / (m * m);  // the loop inductance of the pair, for now
            ck->m_dSourceCurrent = 0;
        }
        cj->m_dSourceCurrent = 0;
    }
    for (int j = 0; j < n; j++)
        for (int k = j + 1; k < n; k++) {
            const double mutual = (m_cMatrixL[j][j] + m_cMatrixL[k][k] - m_cMatrixL[j][k]) / 2;
            m_cMatrixL[j][k] = mutual;
            m_cMatrixL[k][j] = mutual;
        }
    return 1;
}

void CConduitFEA::ShowExcitationStep(int j, int k)
{
    if (!m_bShowSteps) return;
    CString text;
    if (k < 0)
        text.Format("Self %s", m_vActiveSections[j]->m_sPhaseName.GetString());
    else
        text.Format("%s to %s", m_vActiveSections[j]->m_sPhaseName.GetString(),
                    m_vActiveSections[k]->m_sPhaseName.GetString());
    ReportLineIntegral();
    UpdateCurrentTable();
    NotifyResultsChanged();
    UpdateLinePlot();
    ShowMessage(text);
    Speak(text);
}

int CConduitFEA::ComputeCoaxialInductanceMatrix()
{
    if (m_vActiveSections.size() != 2) {
        Speak("Analytic Mode 2");
        return 0;
    }
    int ia = -1, ic = -1;
    for (int i = 0; i < 2; i++) {
        const int type = m_vActiveSections[i]->m_iElementType;
        if (type == CComponentSection::kConductor)
            ia = i;
        else if (type == CComponentSection::kConduit)
            ic = i;
    }
    if (ia < 0 || ic < 0) {
        Speak("Analytic Mode 2");
        return 0;
    }
    const CComponentSection& wire = *m_vActiveSections[ia];
    const CComponentSection& tube = *m_vActiveSections[ic];
    const double a = wire.m_dRadius, c = tube.m_dRadius, b = tube.m_dRadius + tube.m_dThickness;
    const double D = m_dUniverseRadius, mr = tube.m_dRelPermeability;
    // The closed form holds for a centred conductor inside the wall, both within the universe radius.
    const double offset = std::hypot(wire.m_dCenterX - tube.m_dCenterX, wire.m_dCenterY - tube.m_dCenterY);
    if (!(a > 0 && a < c && c < b && b < D) || offset > m_dVertexTolerance) {
        Speak("Analytic Mode 2");
        return 0;
    }
    const double lbc = std::log(b / c), b2 = b * b, c2 = c * c;
    const double w = mr * kMu0 / (4 * kPi * (b2 - c2) * (b2 - c2));
    // The conductor's flux out to D: inside itself, in the bore and beyond, plus the wall's extra
    // permeability (its air share is already in ln(D/a)).
    const double selfWire = 2e-7 * (std::log(D / a) + 0.25 + (mr - 1) * lbc);
    const double t = 1e-7 * std::log(D / b) + w * ((b2 * b2 - 4 * b2 * c2 + 3 * c2 * c2) / 4 + c2 * c2 * lbc);
    const double loopPart =
        1e-7 * (std::log(c / a) + 0.25) + w * ((4 * b2 * c2 - 3 * b2 * b2 - c2 * c2) / 4 + b2 * b2 * lbc);
    const double mutual = t + selfWire / 2 - loopPart;
    m_cMatrixL[ia][ia] = selfWire;
    m_cMatrixL[ic][ic] = 2 * t;
    m_cMatrixL[ia][ic] = mutual;
    m_cMatrixL[ic][ia] = mutual;
    return 1;
}

int CConduitFEA::ComputeAnalyticInductanceMatrix()
{
    m_vActiveSections = m_vSections;
    const int n = static_cast<int>(m_vActiveSections.size());
    m_cMatrixL.Free();
    m_cMatrixL.Resize(n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) m_cMatrixL[i][j] = 0;
    if (ComputeCoaxialInductanceMatrix()) return 1;
    const double D = m_dUniverseRadius;
    for (int i = 0; i < n; i++) {
        const CComponentSection& ci = *m_vActiveSections[i];
        const bool conduitI = ci.m_iElementType == CComponentSection::kConduit;
        const double r = conduitI ? ci.m_dRadius : ci.m_dRadius * std::exp(-0.25);
        m_cMatrixL[i][i] = 2e-7 * std::log(D / r);
    }
    for (int i = 0; i < n; i++) {
        const CComponentSection& ci = *m_vActiveSections[i];
        for (int j = i + 1; j < n; j++) {
            const CComponentSection& cj = *m_vActiveSections[j];
            const bool conduitI = ci.m_iElementType == CComponentSection::kConduit;
            const bool conduitJ = cj.m_iElementType == CComponentSection::kConduit;
            double l;
            if (conduitI && conduitJ) {
                ShowMessage("More than one conduit not supported");
                return 0;
            } else if (conduitI) {
                l = m_cMatrixL[i][i];
            } else if (conduitJ) {
                l = 2e-7 * std::log(D / cj.m_dRadius);
            } else {
                // Coincident centres would give an infinite mutual term and overlapping ones a meaningless
                // loop; conductors that touch within the tolerance are a sound bundle.
                const double d = std::hypot(ci.m_dCenterX - cj.m_dCenterX, ci.m_dCenterY - cj.m_dCenterY);
                if (!(d + m_dVertexTolerance > ci.GetOuterRadius() + cj.GetOuterRadius()) || !(d > 0)) {
                    ShowMessage(FormatString("Conductors %s and %s overlap", ci.m_sPhaseName.GetString(),
                                             cj.m_sPhaseName.GetString()));
                    return 0;
                }
                l = 2e-7 * std::log(D / d);
            }
            m_cMatrixL[i][j] = l;
            m_cMatrixL[j][i] = l;
        }
    }
    return 1;
}
