// The speech object over a recording service, and one synthesis to memory with espeak-ng.
#include "forms/Speech.h"

#include <gtest/gtest.h>

namespace {
// Lives outside the backend, since the factory gives the backend away in a unique_ptr: a test sets
// the answers here before Create and reads the calls here afterwards.
struct Log {
    std::vector<std::string> calls;
    bool initialises = true;
    int voices = 2;
};

class RecordingBackend : public ISpeechBackend {
public:
    explicit RecordingBackend(Log* log) : m_log(log) {}
    bool Initialise() override
    {
        m_log->calls.push_back("init");
        return m_log->initialises;
    }
    // Not recorded, so the expected call lists do not depend on how often the voices are counted.
    int VoiceCount() override { return m_log->voices; }
    bool SetVoice(int i) override
    {
        m_log->calls.push_back("voice " + std::to_string(i));
        return true;
    }
    bool SetRate(int r) override
    {
        m_log->calls.push_back("rate " + std::to_string(r));
        return true;
    }
    bool Speak(const std::string& t, bool purge) override
    {
        m_log->calls.push_back(std::string(purge ? "purge+say " : "say ") + t);
        return true;
    }

private:
    Log* m_log;
};

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        speech.SetBackendFactory([this] { return std::make_unique<RecordingBackend>(&log); });
        speech.m_sText = "Conduit analysis";
    }
    // Declared before speech and so destroyed after it: a backend that speech still holds keeps a
    // raw pointer to this log.
    Log log;
    CSpeech speech;
};
}  // namespace

TEST_F(SpeechTest, SilentBeforeAVoiceIndexIsSet)
{
    EXPECT_FALSE(speech.Speak("Done", FALSE));
    EXPECT_FALSE(speech.Create());  // no voice index yet
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(SpeechTest, StartUpOptionsThenCreateGreetsOnce)
{
    speech.SetOptions(1, -5);
    EXPECT_TRUE(speech.Speak("early", FALSE));  // a voice index but no voice yet: nothing said, TRUE
    EXPECT_TRUE(log.calls.empty());
    ASSERT_TRUE(speech.Create());
    // Pins the order: start, rate, voice, and last the greeting from m_sText, spoken without a
    // purge.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"init", "rate -5", "voice 1", "say Conduit analysis"}));
    log.calls.clear();
    speech.Speak("Processing...", TRUE);
    speech.Speak("Done", FALSE);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"purge+say Processing...", "say Done"}));
}

TEST_F(SpeechTest, VoiceSelectionFailures)
{
    speech.SetOptions(0, 0);
    ASSERT_TRUE(speech.Create());
    // With two voices the valid indexes are 0 and 1. A refused index leaves m_iVoice at the last
    // good one, here 0.
    EXPECT_FALSE(speech.SelectVoice(5));  // two voices installed
    EXPECT_FALSE(speech.SelectVoice(-1));
    EXPECT_EQ(speech.m_iVoice, 0);
    EXPECT_TRUE(speech.SelectVoice(1));
    EXPECT_EQ(speech.m_iVoice, 1);

    CSpeech s;
    Log l;
    l.voices = -1;  // the voices cannot be listed: the greeting becomes the failure text
    s.SetBackendFactory([&l] { return std::make_unique<RecordingBackend>(&l); });
    s.m_sText = "Hello";
    s.SetOptions(0, 0);
    s.Create();
    EXPECT_EQ(s.m_sText, "Voice Selection Failed");
    EXPECT_EQ(l.calls.back(), "say Voice Selection Failed");
}

TEST_F(SpeechTest, NoServiceMeansSilence)
{
    // A failed start makes Create return false, yet Speak still returns TRUE because SetOptions
    // gave a voice index; without one it returns FALSE, as in the first test.
    log.initialises = false;
    speech.SetOptions(0, 0);
    EXPECT_FALSE(speech.Create());
    EXPECT_EQ(speech.m_pVoice, nullptr);
    EXPECT_TRUE(speech.Speak("Done", TRUE));
}

TEST(EspeakSynthesis, SlowRateMakesMoreSamples)
{
    long slow = SynthesiseToMemory("Done. The circuit length is within the limit.", -5);
    if (slow < 0) GTEST_SKIP() << "espeak-ng cannot start here";
    long fast = SynthesiseToMemory("Done. The circuit length is within the limit.", 5);
    long done = SynthesiseToMemory("Done", 0);
    EXPECT_GT(done, 1000);
    // Both runs speak the same sentence, so only the rate differs. If fast gives 20000 samples,
    // slow must give more than 30000.
    EXPECT_GT(slow, fast * 3 / 2);
}
