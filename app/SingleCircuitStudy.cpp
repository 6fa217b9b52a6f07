#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "MainWindow.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"
#include "forms/Dialog.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

CSingleCircuitStudy::CSingleCircuitStudy()
{
    m_pFea = new CConduitFEA(this);
    m_pFea->m_pfnMessage = OnFeaStatusMessage;
    m_pFea->m_pfnWithdrawMessage = OnFeaStatusWithdrawn;
    m_pFea->m_pfnResultsChanged = OnFeaResultsChanged;
    m_pFea->m_pfnSpeak = OnFeaSpeak;
    m_pComponents[kConduit] = new CConduitSection(m_pFea);
    m_pComponents[kPhaseConductor] = new CConductorSection(m_pFea);
    m_pComponents[kGroundConductor] = new CConductorSection(m_pFea);
    m_dOriginY = 1.0;
    m_bUsePhasorEquation = 1;
    Conduit()->m_dCenterX = 0;
    Conduit()->m_dCenterY = m_dOriginY;
    PhaseConductor()->m_dCenterX = 0;
    PhaseConductor()->m_dCenterY = m_dOriginY;
    GroundConductor()->m_dCenterX = 0;
    GroundConductor()->m_dCenterY = m_dOriginY - kDefaultGroundOffset;
    // Named, so that a message can say which conductor it means.
    PhaseConductor()->m_sPhaseName = "Phase";
    GroundConductor()->m_sPhaseName = "Ground";
}

CSingleCircuitStudy::~CSingleCircuitStudy()
{
    DropReports();
    // The engine must not list the components once they are gone.
    m_pFea->m_vSections.clear();
    m_pFea->m_vActiveSections.clear();
    for (CComponentSection*& c : m_pComponents) {
        delete c;
        c = nullptr;
    }
    delete m_pFea;
    m_pFea = nullptr;
}

void CSingleCircuitStudy::CollectActiveComponents()
{
    std::vector<CComponentSection*>& list = m_pFea->m_vSections;
    list.clear();
    list.push_back(PhaseConductor());
    if (Conduit()->m_bActive) list.push_back(Conduit());
    if (GroundConductor()->m_bActive) list.push_back(GroundConductor());
    // Skin effect, filaments and earth return must use the frequency of the reactances.
    m_pFea->m_dFrequency = g_dBaseFrequency;
}

namespace {

// How far a ground conductor at (x, y) keeps off the bore and the phase conductor (negative: it reaches
// into one of them).
double GroundClearance(const CComponentSection& conduit, const CComponentSection& phase,
                       const CComponentSection& ground, double x, double y)
{
    const double toBore =
        conduit.m_dRadius - ground.GetOuterRadius() - std::hypot(x - conduit.m_dCenterX, y - conduit.m_dCenterY);
    const double toPhase =
        std::hypot(x - phase.m_dCenterX, y - phase.m_dCenterY) - phase.GetOuterRadius() - ground.GetOuterRadius();
    return std::min(toBore, toPhase);
}

}  // namespace

bool CSingleCircuitStudy::GroundFits() const
{
    const CComponentSection& g = *GroundConductor();
    return GroundClearance(*Conduit(), *PhaseConductor(), g, g.m_dCenterX, g.m_dCenterY) > m_pFea->m_dVertexTolerance;
}

bool CSingleCircuitStudy::PlaceGroundConductor()
{
    const CComponentSection& conduit = *Conduit();
    const CComponentSection& phase = *PhaseConductor();
    CComponentSection& ground = *GroundConductor();
    const double room = conduit.m_dRadius - ground.GetOuterRadius();
    if (!(room > 0)) return false;
    // Clear of both by more than the geometry check's tolerance, also once the position has been rounded
    // to the decimals the edits show it with (0.001 mm or 0.001 in).
    const double margin = m_pFea->m_dVertexTolerance + 0.0005 / 39.37007874015747;
    // Directions from straight below the centre, turning to either side by 5 degrees up to straight above;
    // along each, the distance from the centre that keeps the most room, sampled.
    constexpr int kTurns = 36, kSamples = 1000;
    for (int k = 0; k <= kTurns; ++k)
        for (int side : {1, -1}) {
            if (side < 0 && (k == 0 || k == kTurns)) continue;
            const double a = side * k * kPi / kTurns;
            const double ux = std::sin(a), uy = -std::cos(a);
            double best = -HUGE_VAL, bestD = 0;
            for (int i = 0; i <= kSamples; ++i) {
                const double d = room * i / kSamples;
                const double c =
                    GroundClearance(conduit, phase, ground, conduit.m_dCenterX + d * ux, conduit.m_dCenterY + d * uy);
                if (c > best) best = c, bestD = d;
            }
            if (best > margin) {
                ground.m_dCenterX = conduit.m_dCenterX + bestD * ux;
                ground.m_dCenterY = conduit.m_dCenterY + bestD * uy;
                return true;
            }
        }
    return false;
}

bool CSingleCircuitStudy::LookUpComponents()
{
    const bool conduit = Conduit()->UpdateFromLibrary() != 0;
    const bool phase = PhaseConductor()->UpdateFromLibrary() != 0;
    const bool ground = GroundConductor()->UpdateFromLibrary() != 0;
    const CComponentSection& g = *GroundConductor();
    if (std::fabs(g.m_dCenterX) < 1e-9 && std::fabs(g.m_dCenterY - (m_dOriginY - kDefaultGroundOffset)) < 1e-9 &&
        !GroundFits())
        PlaceGroundConductor();
    return conduit && phase && ground;
}

CSingleCircuitStudy::CDeviceCurrents CSingleCircuitStudy::DeviceCurrents(double rating, double multiplier)
{
    return {std::max(1.0, multiplier) * rating, 3 * rating, 0.5 * rating};
}

void CSingleCircuitStudy::ActivateComponents(int mode)
{
    PhaseConductor()->m_bActive = 1;
    Conduit()->m_bActive = mode != kModeWithoutConduit;
    GroundConductor()->m_bActive = mode == kModeSupplementaryGround || mode == kModeWithoutConduit;
}

bool CSingleCircuitStudy::PrepareInputs()
{
    const bool found = LookUpComponents();
    const CDeviceCurrents d = DeviceCurrents(m_dDeviceRating, m_dDeviceMultiplier);
    m_dFaultCurrent = d.fault;
    m_dCurrentStart = d.rangeStart;
    m_dCurrentStep = d.rangeStep;
    ActivateComponents(m_iAnalysisMode);
    return found;
}

void CSingleCircuitStudy::ForgetContacts()
{
    bool marked = false;
    for (CComponentSection* c : m_pComponents) {
        marked = marked || c->m_bSelected;
        c->m_bSelected = 0;
    }
    if (marked && m_cHooks.repaintDrawing) m_cHooks.repaintDrawing();
}

void OnFeaStatusMessage(void* owner, const char* text)
{
    auto* study = static_cast<CSingleCircuitStudy*>(owner);
    if (!study || !text) return;
    // The status hook exists only while the main window is open; an engine failure must reach it, or the
    // line would keep "Computing..." after the run has failed.
    study->SetStatusText(text);
}

void OnFeaStatusWithdrawn(void* owner, const char* text)
{
    auto* study = static_cast<CSingleCircuitStudy*>(owner);
    CxDialog* main = study ? study->m_pMainWindow : nullptr;
    // Only while the status line still shows it: a later message stays.
    if (text && main && mainwin::kTextStatus < main->m_nTextBoxes &&
        main->m_vTextBoxes[mainwin::kTextStatus]->m_sText == text)
        study->SetStatusText(CString());
}

void OnFeaResultsChanged(void* owner)
{
    auto* study = static_cast<CSingleCircuitStudy*>(owner);
    if (!study || !study->m_cHooks.repaintDrawing) return;
    study->m_cHooks.repaintDrawing();
}

void OnFeaSpeak(void* owner, const char* text)
{
    auto* study = static_cast<CSingleCircuitStudy*>(owner);
    if (!study || !text || g_iSpeechVoice == 0 || !study->m_cHooks.speak) return;
    study->m_cHooks.speak(text);
}
