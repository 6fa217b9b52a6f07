#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "fea/ConductorSection.h"
#include "fea/ConduitFEA.h"
#include "fea/ConduitSection.h"

CSingleCircuitStudy::CSingleCircuitStudy()
{
    m_pFea = new CConduitFEA(this);
    m_pFea->m_pfnMessage = OnFeaStatusMessage;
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
    GroundConductor()->m_dCenterY = m_dOriginY - 0.018;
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

void OnFeaStatusMessage(void* owner, const char* text)
{
    auto* study = static_cast<CSingleCircuitStudy*>(owner);
    if (!study || !text) return;
    // The status hook exists only while the main window is open; an engine failure must reach it, or the
    // line would keep "Computing..." after the run has failed.
    study->SetStatusText(text);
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
