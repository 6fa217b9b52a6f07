// The application object: the start-up road of the program and the run of the single-circuit study.
#pragma once

#include "platform/CString.h"

#include <functional>
#include <memory>

class CSingleCircuitStudy;
class CxDialog;

// The speech object's state at the end of start-up: a voice is created, and greets, only when iVoice >= 0.
struct SpeechStart {
    int iVoice = -1;
    int iRate = 0;
    CString sGreeting;
};

extern const char* const kSpeechGreeting;

class CORVAApp {
public:
    // The speech object and the main window belong to the forms engine; start-up hands over to them
    // through these. Without a voice hook the program stays silent; without a main window it ends after
    // reading its configuration.
    std::function<void(const SpeechStart&)> m_pfnCreateVoice;
    std::function<void(CSingleCircuitStudy&)> m_pfnShowMainWindow;

    // The whole run, from the running program's own path; always 0 (the program then ends).
    int InitInstance();
    // The same for a given program path, which decides the install root.
    int InitInstance(const CString& programPath);

    // The menu commands Help, Options and About of every form window (ORVAApp_Commands.cpp). They reach
    // this object through the command router while it is active.
    void OnHelpManual();
    void OnOptions();
    void OnAbout();
    // Routes the form windows' commands here; the study's status line takes what a command has to say.
    void Activate(CSingleCircuitStudy* study);
    void Deactivate();
    // Where Help finds the manual.
    static CString ManualPath();

private:
    void TellManualNotOpened(const CString& file, const CString& why);
    void Tell(const CString& status, const CString& message);  // in the status line and a message box

    CSingleCircuitStudy* m_pStudy = nullptr;
    std::shared_ptr<int> m_pActive;  // held while active; what answers later holds it weakly
};

// The two speech options onto the speech object, only as a valid pair and only when a voice exists.
void ApplySpeechSettings();
// The About or Options form while it runs modally (null otherwise).
CxDialog* GetOpenCommandForm();
// Click callbacks of the Options form's voice and rate radios.
void OnSpeechVoiceChanged(CxDialog* form, void* userData);
void OnSpeechRateChanged(CxDialog* form, void* userData);

// The program: the GUI, the speech voice and the main window around the start-up road, for the
// running program at the given path. Always 0. onOpen (tests) runs just before the main window opens.
int RunProgram(const CString& programPath, const std::function<void(CSingleCircuitStudy&)>& onOpen = {});
