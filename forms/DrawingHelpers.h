// Drawing helpers every item uses: fonts by index, text placed in rectangles, text with superscripts
// ("^") and subscripts ("~"), number texts for readouts and axes, data ranges and form-file strings.
#pragma once

#include "platform/CString.h"
#include "platform/qt/DC.h"
#include "platform/qt/Gdi.h"

#include <vector>

void GetFontByIndex(int face, int weight, int& pitchAndFamily, int& weightValue, CString& faceName);
BOOL CreateFontByIndex(CFont& font, int height, int face, int weight, int italic);

// Forgets the pen, brush and font objects selected into a context (its drawing state stays), so that no
// one restores an object that went out of scope with the caller.
void ReleaseSelections(CDC* dc);

void DrawTextInRect(CDC* dc, const RECT& r, const CString& text, int align);
void DrawTextFit(CDC* dc, const RECT& r, const CString& text, int face, int weight, int italic, int align);

// One piece of a scripted text: normal or script, with the script's offset factor (-1 raised, 2 lowered).
struct ScriptPiece {
    CString text;
    bool script = false;
    int k = 0;
};
std::vector<ScriptPiece> SplitScriptText(const CString& text);

void DrawScriptText(CDC* dc, int x, int y, const CString& text);
void DrawScriptTextVertical(CDC* dc, int x, int y, const CString& text);
void DrawScriptTextClipped(CDC* dc, int x, int y, const RECT& clip, const CString& text);
int GetScriptTextWidth(CDC* dc, const CString& text);

// Lines end at a carriage return, a line feed or both together; other control characters are dropped.
std::vector<CString> SplitTextLines(const CString& text);
void DrawMultilineText(CDC* dc, const RECT& r, const CString& text, int align, int lineCount);
void DrawComboText(CDC* dc, const RECT& r, const CString& text, int face, int weight, int italic, COLORREF textColour,
                   COLORREF boxColour, COLORREF buttonColour, int align);

CString FormatValue(double x);
CString FormatEngineering(double x);
// 0 invalid data (NaN or infinity), 1 valid and ascending, 2 valid but not ascending.
int GetDataRange(const double* values, int count, double& min, double& max, int widen);

// Reads one counted string of a form record at words[position], advancing position; end is the record's
// length in words. A count outside 0..127 leaves text as it was and consumes only the count word. Returns
// false when the count word or the characters lie at or past end (nothing is read past it).
bool ReadRecordString(CString& text, const short* words, int& position, int end);
