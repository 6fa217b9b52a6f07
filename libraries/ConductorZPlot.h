// The impedance-versus-frequency plot's options, frequency range and curve values, without its window.
#pragma once

#include "platform/CString.h"

#include <vector>

class CConductorSize;

// Options of the plot, kept for the whole run.
extern double g_dZPlotStartFrequency;  // Hz
extern double g_dZPlotEndFrequency;    // Hz
extern int g_iZPlotQuantity;           // 0 resistance, 1 inductance, 2 GMR
extern int g_iZPlotAxis;               // 0 linear, 1 logarithmic
extern int g_bZPlotExpanded;
extern int g_bZPlotCompact;
extern int g_bZPlotAdjusted;

// Highest frequency the plot evaluates: the models are not meant for more.
constexpr double kZPlotMaxFrequency = 1e9;
constexpr double kZPlotMinFrequency = 0.001;
constexpr int kZPlotPoints = 100;

// A frequency read leniently, text that is not a finite number ("nan", "inf", "1e999") as 0. The plot's
// edits are read strictly instead: there such a text is refused.
double ReadZPlotFrequency(const CString& text);
// The start at least 0.001 Hz, both ends at most 1e9 Hz, the end not below the start.
void ClampZPlotRange(double& start, double& end);

// Fits the range on the logarithmic axis, which shows at most about five decades and a third below its top:
// with keepStart the end comes down to the highest the start allows, otherwise the start goes up to the
// lowest whole decade the axis shows below the end, so that the curves begin where the axis does. False
// when the range fitted as it was.
bool FitZPlotLogRange(double& start, double& end, bool keepStart);

// The y axis title of a quantity and the factor that takes ValueAtFrequency's values into its unit: the
// resistance in uOhms/m, mOhms/m or Ohms/m, the first in which the largest value stays below 10000 (the
// axis marks a label of 100000 or more as too wide, "***"); the inductance in uH/m, the GMR in mm.
struct CZPlotUnit {
    CString yTitle;
    double factor = 1;
};
CZPlotUnit ChooseZPlotUnit(int quantity, double largest);

// The frequencies of one curve (both ends included; evenly in the logarithm on the logarithmic axis) and
// how the x axis shows them.
struct CZPlotSampling {
    std::vector<double> f;  // Hz, kZPlotPoints of them
    double xScale = 1;      // plotted x = f * xScale
    CString xTitle;
    int nXDivisions = 0;  // 5 on the linear axis; 0 leaves the plot's own
};
CZPlotSampling SampleZPlotFrequencies(double start, double end, int axis);

// One curve of the plot: its name, its legend label and its values at the sampled frequencies.
struct CZPlotCurve {
    CString name, label;
    std::vector<double> x, y;
};
// The curves switched on, in the order expanded, compact, adjusted, each computed under its model flags;
// the library's flags are as before afterwards.
std::vector<CZPlotCurve> ComputeZPlotCurves(const CConductorSize& size, const CZPlotSampling& sampling, int quantity,
                                            bool expanded, bool compact, bool adjusted);
