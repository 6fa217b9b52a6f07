#include "ORVAApp.h"

#include "AppSettings.h"
#include "SingleCircuitStudy.h"
#include "common/ProgramUtilities.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/FileSystem.h"

const char* const kSpeechGreeting = "Orva Single Circuit Analysis";

int CORVAApp::InitInstance() { return InitInstance(platform::GetProgramPath()); }

int CORVAApp::InitInstance(const CString& programPath)
{
    g_sVersion = "3.03 - 1/13/2022";
    g_sMakerYear = "Tarvos - 2022";

    CSingleCircuitStudy study;

    ResolveInstallRootFromPath(programPath, g_sInstallRoot, g_bDevelopmentLayout);

    // Each library reports its own missing files; start-up goes on with whatever loaded. The conduit
    // sizes name their materials, so the materials come first.
    LoadMaterialLibrary();
    LoadConduitLibrary();
    LoadConductorLibrary();

    study.ReadConfiguration();

    // The speech options take effect only as a valid pair; otherwise the speech object keeps no voice.
    SpeechStart speech;
    const SpeechChoice choice = MapSpeechOptions(g_iSpeechVoice, g_iSpeechRate);
    if (choice.bApply) {
        speech.iVoice = choice.iVoice;
        speech.iRate = choice.iRate;
    }
    speech.sGreeting = kSpeechGreeting;
    if (speech.iVoice >= 0 && m_pfnCreateVoice) m_pfnCreateVoice(speech);

    if (m_pfnShowMainWindow) m_pfnShowMainWindow(study);
    return 0;
}
