/*
 * Maps a valid pair of speech options to voice and rate; one option out of range voids both.
 */
#include "AppSettings.h"

CString g_sMakerYear;

SpeechChoice MapSpeechOptions(int voiceOption, int rateOption)
{
    SpeechChoice c;
    if (rateOption < 0 || rateOption > 2 || voiceOption < 1 || voiceOption > 2) return c;
    static const int kRates[3] = {-5, 0, 5};
    c.bApply = true;
    c.iRate = kRates[rateOption];
    c.iVoice = voiceOption - 1;
    return c;
}
