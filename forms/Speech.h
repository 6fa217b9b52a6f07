// CSpeech: says the program's status messages aloud through a speech service. One object, g_cSpeech,
// lives for the whole run; callers speak only while the voice option g_iSpeechVoice is not 0.
#pragma once

#include "common/ProgramSettings.h"
#include "platform/CString.h"
#include "platform/SpeechBackend.h"
#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class CSpeech {
public:
    using BackendFactory = std::function<std::unique_ptr<ISpeechBackend>()>;

    CSpeech();
    ~CSpeech();
    CSpeech(const CSpeech&) = delete;
    CSpeech& operator=(const CSpeech&) = delete;

    ISpeechBackend* m_pVoice = nullptr;  // the voice, once Create made it
    int m_iVoice = -1;
    int m_iRate = 0;
    int m_bReady = 0;
    CString m_sText;

    // The voice index and rate from the options, set at start-up before Create (Create needs the index).
    void SetOptions(int iVoice, int iRate);
    BOOL Create();
    BOOL Speak(const char* text, BOOL bPurge);
    BOOL SelectVoice(int iVoice);
    // The voice's own rate, changed when the user changes the options.
    BOOL SetRate(int iRate);

    // The service the voice is made from (espeak-ng unless a test replaces it).
    void SetBackendFactory(BackendFactory factory);
    // Drops the voice, so that a new Create can make one (tests).
    void Reset();

private:
    std::unique_ptr<ISpeechBackend> m_backend;
    BackendFactory m_factory;
};

extern CSpeech g_cSpeech;
// The speech voice option: 0 means silent.

// Speaks a status message when speech is on (cutting off what is still being said).
void SpeakStatus(const char* text);
