/*
 * Speaks text through espeak-ng, either aloud on the audio device or into memory, where the
 * samples are only counted. The backend needs a successful Initialise first; until then its other
 * calls report failure without reaching the library. Both paths share the voice table and the rate
 * conversion.
 */
#include "platform/SpeechBackend.h"

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstring>

namespace {
// The two voices the program offers.
const char* const kVoices[2] = {"en-us", "en-us+f3"};

int RateToWordsPerMinute(int rate)
{
    // Ten steps multiply or divide the normal 175 by three, and the clamp follows: 5 gives 303, 10
    // gives 525, cut to 450, and -10 gives 58, raised to 80.
    int wpm = static_cast<int>(std::lround(175.0 * std::pow(3.0, rate / 10.0)));
    return wpm < 80 ? 80 : wpm > 450 ? 450 : wpm;
}

class EspeakBackend : public ISpeechBackend {
public:
    ~EspeakBackend() override
    {
        if (m_started) espeak_Terminate();
    }
    bool Initialise() override
    {
        if (m_started) return true;
        if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) < 0) return false;
        m_started = true;
        return true;
    }
    int VoiceCount() override
    {
        if (!m_started) return -1;
        // The list only shows that some voice is installed; the count returned is that of kVoices,
        // which SetVoice indexes.
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        if (!list || !list[0]) return -1;
        return 2;
    }
    bool SetVoice(int index) override
    {
        if (!m_started || index < 0 || index > 1) return false;
        return espeak_SetVoiceByName(kVoices[index]) == EE_OK;
    }
    bool SetRate(int rate) override
    {
        return m_started && espeak_SetParameter(espeakRATE, RateToWordsPerMinute(rate), 0) == EE_OK;
    }
    bool Speak(const std::string& utf8, bool purge) override
    {
        if (!m_started) return false;
        // Cancelling after the synth call would drop the new text too.
        if (purge) espeak_Cancel();
        return espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) ==
               EE_OK;
    }

private:
    bool m_started = false;
};

long g_samples = 0;
int CountSamples(short*, int n, espeak_EVENT*)
{
    if (n > 0) g_samples += n;
    return 0;
}
}  // namespace

std::unique_ptr<ISpeechBackend> CreateEspeakBackend() { return std::make_unique<EspeakBackend>(); }

long SynthesiseToMemory(const std::string& utf8, int rate)
{
    // The library starts once per process for memory synthesis; starting it again after a stop hangs.
    static const bool started = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) >= 0;
    if (!started) return -1;
    espeak_SetSynthCallback(CountSamples);
    espeak_SetVoiceByName(kVoices[0]);
    espeak_SetParameter(espeakRATE, RateToWordsPerMinute(rate), 0);
    g_samples = 0;
    // In synchronous mode CountSamples has run for the whole text when this returns, so the total
    // is complete.
    espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    return g_samples;
}
