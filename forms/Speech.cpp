/*
 * Speaks text through a backend made by a replaceable factory. SetOptions must supply a voice
 * index of 0 or more before Create, which starts the backend, applies rate and voice and then
 * speaks m_sText. Until then Speak succeeds silently if an index is set.
 */
#include "Speech.h"

#include "platform/qt/App.h"

CSpeech g_cSpeech;

CSpeech::CSpeech() : m_factory(CreateEspeakBackend)
{
    // No thread set-up is needed for the service: the object is ready from construction.
    m_bReady = 1;
}

CSpeech::~CSpeech() { Reset(); }

void CSpeech::SetOptions(int iVoice, int iRate)
{
    m_iVoice = iVoice;
    m_iRate = iRate;
}

void CSpeech::SetBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }

void CSpeech::Reset()
{
    // m_pVoice only borrows the object that m_backend owns, so it is cleared first.
    m_pVoice = nullptr;
    m_backend.reset();
}

BOOL CSpeech::Create()
{
    if (!m_bReady || m_iVoice < 0) return FALSE;
    if (!m_factory) return FALSE;
    // Held locally until it has initialised, so a failed start leaves an existing voice in place.
    std::unique_ptr<ISpeechBackend> b = m_factory();
    if (!b || !b->Initialise()) return FALSE;
    m_backend = std::move(b);
    m_pVoice = m_backend.get();
    m_pVoice->SetRate(m_iRate);
    SelectVoice(m_iVoice);  // on failure the service's default voice stays in use
    return Speak(m_sText.GetString(), FALSE);
}

BOOL CSpeech::Speak(const char* text, BOOL bPurge)
{
    if (m_iVoice < 0) return FALSE;
    if (!m_pVoice) return TRUE;
    std::string utf8 = platform::ToUtf8(CString(text ? text : ""));
    return m_pVoice->Speak(utf8, bPurge != 0) ? TRUE : FALSE;
}

BOOL CSpeech::SelectVoice(int iVoice)
{
    if (!m_pVoice) return FALSE;
    int n = m_pVoice->VoiceCount();
    if (n < 0) {
        // Create speaks m_sText right after selecting the voice, so this message is then heard.
        m_sText = "Voice Selection Failed";
        return FALSE;
    }
    if (iVoice < 0 || iVoice >= n) return FALSE;
    if (!m_pVoice->SetVoice(iVoice)) return FALSE;
    m_iVoice = iVoice;
    return TRUE;
}

BOOL CSpeech::SetRate(int iRate)
{
    // Kept even without a voice, for the next Create to apply.
    m_iRate = iRate;
    return m_pVoice && m_pVoice->SetRate(iRate) ? TRUE : FALSE;
}

void SpeakStatus(const char* text)
{
    if (g_iSpeechVoice != 0) g_cSpeech.Speak(text, TRUE);
}
