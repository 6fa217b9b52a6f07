// The speech service the program's speech object talks to: one voice that speaks text asynchronously.
#pragma once

#include <memory>
#include <string>

class ISpeechBackend {
public:
    virtual ~ISpeechBackend() = default;
    // Starts the service; false when it cannot run (for example no audio device): the program stays silent.
    virtual bool Initialise() = 0;
    // Number of installed voices; -1 when the voices cannot be listed.
    virtual int VoiceCount() = 0;
    virtual bool SetVoice(int index) = 0;
    // Speaking rate -10 (slow) to +10 (fast), 0 normal.
    virtual bool SetRate(int rate) = 0;
    // Queues UTF-8 text; with purge, drops what is still to be said first.
    virtual bool Speak(const std::string& utf8, bool purge) = 0;
};

// The espeak-ng service playing through the audio device.
std::unique_ptr<ISpeechBackend> CreateEspeakBackend();

// Synthesises text to memory with espeak-ng (no audio device) and returns the number of samples made;
// -1 when the library cannot start.
long SynthesiseToMemory(const std::string& utf8, int rate);
