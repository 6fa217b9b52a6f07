// The program-wide settings that every subsystem may read: unit system, base frequency and the two speech
// options. They live for the whole run; only the configuration file stores them.
#pragma once

extern int g_iUnitSystem;        // 0 metric, 1 English
extern double g_dBaseFrequency;  // hertz
extern int g_iSpeechVoice;       // 0 speech off, 1 first voice, 2 second voice
extern int g_iSpeechRate;        // 0 slow, 1 normal, 2 fast
