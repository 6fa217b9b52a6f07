// Display text for numbers whose count of decimals follows the magnitude, so that small and large values
// both show useful significant digits.
#pragma once

#include "platform/CString.h"

CString FormatNumber(double x);
CString FormatNumberPrecise(double x);
CString FormatNumberFixed(double x);
// Number, a blank and an SI prefix ("1.500 k"); without a prefix the text ends in the blank.
CString FormatSIPrefixed(double x);

// What a person typed into an edit, read strictly: the whole text, blanks around it aside, must be one
// decimal number (optional sign, digits with an optional point, optional exponent) in the "C" convention,
// so that a decimal comma, a stray letter or an empty edit is no number. False as well for a number too
// large for a double. (Data files keep their lenient reading.)
bool ParseTypedNumber(const CString& text, double& value);
// What a person typed, in double quotes, as a message quotes it: whole up to 40 characters; a longer text
// by its first 32 and its length, `"1000000000000000000000000000000..." (300 characters)`. A character
// Windows-1252 lacks (kForeignMark) counts as one.
CString QuoteTyped(const CString& text);
// A value as a settings file stores it: the fixed form with the given number of decimals when that reads
// back as the same double; else the fewest digits that do, as a fixed form with more decimals or, for
// magnitudes below 1e-5 or from 1e15 on, in exponent form.
CString FormatRoundTrip(double value, int decimals);
// A whole number typed: the same, without point or exponent, within the range of an int.
bool ParseTypedInteger(const CString& text, int& value);
// The text an edit of at most maxChars characters (0: no limit) shows for a value the program sets: the
// printf format's text when it fits, else the exponent form, the shortest that reads back as the value
// or, when none fits, the one with the most digits that fit. So no text is cut by the edit's limit.
CString FormatForEdit(double value, const char* format, int maxChars);
