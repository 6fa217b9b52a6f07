// Display text for numbers whose count of decimals follows the magnitude, so that small and large values
// both show useful significant digits.
#pragma once

#include "platform/CString.h"

CString FormatNumber(double x);
CString FormatNumberPrecise(double x);
CString FormatNumberFixed(double x);
// Number, a blank and an SI prefix ("1.500 k"); without a prefix the text ends in the blank.
CString FormatSIPrefixed(double x);
