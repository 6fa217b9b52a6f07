// The application object: the start-up road of the program and the run of the single-circuit study.
#pragma once

#include "platform/CString.h"

#include <functional>

class CSingleCircuitStudy;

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
};
