// Axis scaling and the axes of the x-y plot: tidy linear ranges, whole decades, the grid, tick marks,
// tick labels and axis titles around a data rectangle. Everything comes in as arguments.
#pragma once

#include "platform/CString.h"
#include "platform/qt/DC.h"

// Replaces [min, max] by a range of exactly `segments` equal tidy steps covering the data: 1 on success,
// 0 with min and max unchanged and the reason in ScaleError().
int AdjustScale(double* min, double* max, int segments);
// The lowest minimum a logarithmic axis takes, as a fraction of its maximum: a smaller one is raised to it
// before the ends go to whole decades.
constexpr double kLogAxisLowestRatio = 5e-6;
// Replaces min and max by powers of ten (at most about five decades and a third below the top) and sets
// decades to their distance: 1 on success, 0 with the reason in ScaleError().
int AdjustLScale(double* min, double* max, int* decades);
// The reason of the last failed scaling call.
const CString& ScaleError();

// What a tick-label painter needs of its axis.
struct CxAxis {
    RECT rc{};  // left, top, right, bottom of the rectangle the ticks start from
    CString title;
    double max = 0;
    int side = 0;  // 0 bottom or left axis, 1 right axis
    COLORREF tick = 0;
    int fontHeight = 12;
    int face = 0, weight = 0, italic = 0;
    int integerLabels = 0;  // linear x axis only
};

void DrawPlotGrid(CDC* dc, int xDivisions, const RECT& r, int yDivisions, COLORREF colour, int logX, int logY,
                  int allLines);
void DrawXTickLabels(CDC* dc, int xDivisions, const CxAxis& axis, double min);
void DrawXTickLabelsLog(CDC* dc, int decades, const CxAxis& axis, double min);
void DrawYTickLabels(CDC* dc, int yDivisions, const CxAxis& axis, double min);
void DrawYTickLabelsLog(CDC* dc, int decades, const CxAxis& axis, double min);

// Label texts and values, apart from the painting.
CString FormatXLabel(double value, int integerLabels);
CString FormatYLabel(double value);
// Label i of n on a linear axis; a value that only rounding keeps from 0 is 0.
double LinearLabel(double min, double max, int n, int i);
// Label of decade i above min on a logarithmic axis; a power of ten stays an exact power of ten.
double DecadeLabel(double min, int i);
