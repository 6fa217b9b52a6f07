// The application's own settings: the maker text and the meaning of the speech options (the settings
// themselves are program-wide, in common/ProgramSettings.h).
#pragma once

#include "common/ProgramSettings.h"
#include "platform/CString.h"

extern CString g_sMakerYear;

// What the speech options ask of the speech object: its voice index (-1 none) and rate.
struct SpeechChoice {
    bool bApply = false;  // false: the options form no valid pair and the speech object stays as it is
    int iVoice = -1;
    int iRate = 0;
};
// Voice option 1 or 2 and rate option 0-2 together map to voice 0/1 and rate -5/0/+5; anything else
// leaves the speech object alone.
SpeechChoice MapSpeechOptions(int voiceOption, int rateOption);
