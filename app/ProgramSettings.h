// The program-wide settings: unit system, base frequency, the two speech options and the maker text.
// They live for the whole run; only the configuration file stores them.
#pragma once

#include "platform/CString.h"

extern int g_iUnitSystem;       // 0 metric, 1 English
extern double g_dBaseFrequency;  // hertz
extern int g_iSpeechVoice;      // 0 speech off, 1 first voice, 2 second voice
extern int g_iSpeechRate;       // 0 slow, 1 normal, 2 fast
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
