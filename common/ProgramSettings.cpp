/*
 * Start values: English units, 60 hertz, first voice, normal rate.
 */
#include "ProgramSettings.h"

int g_iUnitSystem = 1;
double g_dBaseFrequency = 60.0;
int g_iSpeechVoice = 1;
int g_iSpeechRate = 1;
