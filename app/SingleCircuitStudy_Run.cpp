// The analysis dispatcher of the study and its way to the main window's status line.
#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "libraries/ConductorLib.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "libraries/Conduit.h"

namespace {

// Whether the library holds a conduit of the type and size, asked without the message of a lookup.
bool InConduitLibrary(const CString& type, const CString& size)
{
    for (const CConduitType* t : g_cConduitLib.m_vpTypes)
        if (t->m_sName == type)
            for (const CConduitSize* s : t->m_vpSizes)
                if (s->m_sSize == size) return true;
    return false;
}

// Why the finite-element engine cannot model the active components: one that is not in its library (its
// file could not be read, or does not hold it) has no radius or materials, and a conductor whose material
// the material library does not hold would be answered as another metal; empty when every one is there.
CString MissingFromLibrary(CSingleCircuitStudy& s)
{
    const CComponentSection* conduit = s.Conduit();
    if (conduit->m_bActive && !InConduitLibrary(conduit->m_sTypeName, conduit->m_sSizeName))
        return "The conduit " + conduit->m_sTypeName + " " + conduit->m_sSizeName + " is not in the conduit library";
    const std::pair<const CComponentSection*, const char*> conductors[] = {{s.PhaseConductor(), "phase"},
                                                                           {s.GroundConductor(), "ground"}};
    for (const auto& [c, name] : conductors) {
        if (!c->m_bActive) continue;
        const CConductorType* type = g_cConductorLib.FindType(c->m_sTypeName);
        const CConductorSize* size = type ? type->FindSize(c->m_sSizeName) : nullptr;
        if (!size)
            return CString("The ") + name + " conductor " + c->m_sTypeName + " " + c->m_sSizeName +
                   " is not in the conductor library";
        if (!size->m_pMainMaterial && !size->m_sMainMaterial.IsEmpty())
            return "The material " + size->m_sMainMaterial + " of the " + name + " conductor " + c->m_sTypeName + " " +
                   c->m_sSizeName + " is not in the material library";
    }
    return CString();
}

}  // namespace

#include <new>

CAnalysisEngine& CSingleCircuitStudy::Analysis()
{
    if (m_pAnalysis) return *m_pAnalysis;
    if (!m_pFeaAnalysis) m_pFeaAnalysis = std::make_unique<CFeaAnalysisEngine>(m_pFea);
    return *m_pFeaAnalysis;
}

void CSingleCircuitStudy::SetStatusText(const CString& text)
{
    if (m_cHooks.status) m_cHooks.status(text);
}

void CSingleCircuitStudy::RunAnalysis()
{
    m_iShownMode = kModeNone;
    // An edit of the algorithm-control form takes effect at this run.
    m_pFea->ReadAlgorithmControlForm();
    if (m_cHooks.clearResults) m_cHooks.clearResults();
    // A value typed that cannot be an input stops the run before anything is computed; its message stays.
    CString refused = m_pFea->m_sAlgControlRefusal;
    if (refused.IsEmpty() && m_cHooks.refusedInputs) refused = m_cHooks.refusedInputs();
    if (!refused.IsEmpty()) {
        SetStatusText(refused);
        if (g_iSpeechVoice != 0 && m_cHooks.speak) m_cHooks.speak("Error!");
        if (m_cHooks.failed) m_cHooks.failed();
        return;
    }
    if (m_cHooks.transferControlsToData) m_cHooks.transferControlsToData();
    // Only the engine of the program models the section from the libraries (a test's engine has its own).
    if (const CString missing = m_pAnalysis ? CString() : MissingFromLibrary(*this); !missing.IsEmpty()) {
        m_bRunErrorShown = 1;
        SetStatusText(missing);
        if (g_iSpeechVoice != 0 && m_cHooks.speak) m_cHooks.speak("Error!");
        if (m_cHooks.failed) m_cHooks.failed();
        return;
    }
    SetStatusText("Computing...");
    if (m_cHooks.waitCursor) m_cHooks.waitCursor(true);

    int ok = 0;
    // A model whose memory the process cannot have (its own limit, ulimit -v, may be far below the
    // machine's) fails the run, not the program: the inputs are as they were, and no result is shown.
    try {
        switch (m_iAnalysisMode) {
        case kModeAllowableLength: ok = ComputeAllowableConduitLength(); break;
        case kModeLengthVsArcVoltage: ok = ComputeLengthVsArcVoltage(); break;
        case kModeImpedanceVsCurrent: ok = ComputeImpedanceVsCurrent(); break;
        case kModeFieldProfile: ok = ComputeFieldProfile(); break;
        case kModeSupplementaryGround: ok = ComputeWithSupplementaryGround(); break;
        case kModeWithoutConduit: ok = ComputeLengthWithoutConduit(); break;
        case kModeSourceFaultCurrent: ok = ComputeSourceFaultCurrent(); break;
        default:
            // Otherwise "Computing..." would stay on as if the run were still going.
            SetStatusText("Invalid analysis mode");
            break;
        }
    } catch (const std::bad_alloc&) {
        ok = 0;
        SetStatusText(kRunNeedsMoreMemory);
    }

    m_bRunErrorShown = ok ? 0 : 1;
    if (ok) {
        m_iShownMode = m_iAnalysisMode;
        if (m_cHooks.showResults) m_cHooks.showResults();
        if (m_cHooks.refreshViews) m_cHooks.refreshViews();
    } else if (m_cHooks.repaintDrawing) {
        m_cHooks.repaintDrawing();  // shows the components a failed model build marked
    }
    if (g_iSpeechVoice != 0 && m_cHooks.speak) m_cHooks.speak(ok ? "Done" : "Error!");
    if (m_cHooks.waitCursor) m_cHooks.waitCursor(false);
    if (!ok && m_cHooks.failed) m_cHooks.failed();
}
