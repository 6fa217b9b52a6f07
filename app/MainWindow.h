// The main window of the single-circuit study: the item ids of its form, the units of its edits and the
// callbacks its items are bound to. The study's own operations on it are members of CSingleCircuitStudy.
#pragma once

#include "common/SettingLine.h"
#include "fea/ComponentSection.h"
#include "forms/FormTypes.h"
#include "numerics/Constants.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

class CComponentSection;
class CSingleCircuitStudy;
class CxDialog;
class CxObject;

namespace mainwin {

// Edit boxes.
enum {
    kEditPhaseTemperature = 0,
    kEditPhaseX = 1,
    kEditPhaseY = 2,
    kEditPhaseThickness = 3,
    kEditConduitTemperature = 4,
    kEditRating = 5,
    kEditConduitLength = 6,
    kEditMultiplier = 7,
    kEditFaultCurrent = 8,
    kEditRangeStart = 9,
    kEditOperatingVoltage = 10,
    kEditRangeStep = 11,
    kEditArcVoltage = 12,
    kEditGroundTemperature = 13,
    kEditGroundX = 14,
    kEditGroundY = 15,
    kEditGroundThickness = 16,
};
// Text boxes.
enum {
    kTextTitle = 0,
    kTextStatus = 1,
    kTextPhaseCurrent = 2,
    kTextConduitCurrent = 3,
    kTextResultTitle = 4,
    kTextPhaseCaption = 5,
    kTextConduitCaption = 6,
    kTextResult = 10,
    kTextFill = 11,
    kTextGroundCurrent = 12,
    kTextGroundCaption = 13,
    kTextResultUnit = 14,
    kTextLengthUnit = 15,
};
// Buttons.
enum {
    kButtonDefaults = 0,
    kButtonCenterPhase = 1,
    kButtonFirstMode = 2,
    kButtonPhaseType = 9,
    kButtonPhaseSize = 10,
    kButtonConduitType = 11,
    kButtonConduitSize = 12,
    kButtonLinePlot = 13,
    kButtonFitView = 14,
    kButtonMetric = 15,
    kButtonEnglish = 16,
    kButtonResetGround = 17,
    kButtonMatrixViewer = 18,
    kButtonMesh = 19,
    kButtonImpedanceTable = 20,
    kButtonAlgorithmControl = 21,
    kButtonFieldMap = 22,
    kButtonGroundType = 23,
    kButtonGroundSize = 24,
    kButtonImpedancePlot = 25,
    kButtonRun = 27,
    kButtonContours = 28,
};
constexpr int kModeCount = 7;

constexpr COLORREF kCaptionColour = RGB(0, 128, 192);
constexpr COLORREF kSelectedCaptionColour = RGB(192, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(200, 200, 200);

// Factors from SI to the screen, by unit system (0 metric, anything else English).
double LengthFactor(int unitSystem);
double SmallLengthFactor(int unitSystem);
const char* LengthUnitName(int unitSystem);
const char* SmallLengthUnitName(int unitSystem);

// The characters an edit of the window shows whole: a value the program sets takes no more.
constexpr int kShownCharacters = 16;

// The name an edit's field goes by in messages, as the window labels it.
const char* EditFieldName(int id);
// Temperatures an input may have: those a component may have.
constexpr double kLowestTemperature = CComponentSection::kLowestTemperature;
constexpr double kHighestTemperature = CComponentSection::kHighestTemperature;
// A metal's resistance follows 1 + alpha (T - 25 deg C), the engine's law: at and below 25 - 1/alpha it is
// no longer positive and no run can be made. The lowest temperature the component's material allows, with
// whether it is that bound (excluded) rather than absolute zero (included).
double LowestTemperatureOf(const CComponentSection& c, bool* materialBound = nullptr);
// Currents from here on the program cannot show (its current display ends below 1e15 A).
constexpr double kLargestCurrent = 1e15;
// Beyond these no run has a meaning: the largest voltage (V), conduit length (m) and device multiplier an
// input may have, typed or read from the configuration file.
constexpr double kLargestVoltage = 1e6;
constexpr double kLongestConduit = 1e6;
constexpr double kLargestMultiplier = 1e6;
// The values each input of the study may take, typed or read from the configuration file: one range for
// both, so that what is typed and kept reads back, and what is read could have been typed. A circuit needs a
// voltage to drive it and a run of some length; an arc may drop nothing; a device has a rating; currents
// are RMS magnitudes.
constexpr CSettingRange kOperatingVoltageRange{0, kLargestVoltage, true};
constexpr CSettingRange kArcVoltageRange{0, kLargestVoltage};
constexpr CSettingRange kConduitLengthRange{0, kLongestConduit, true};  // metres
constexpr CSettingRange kRangeStartRange{0, kLargestCurrent, false, true};
constexpr CSettingRange kRangeStepRange{0, kLargestCurrent, true, true};
constexpr CSettingRange kRatingRange{0, kLargestCurrent, true, true};
// A device carries its rating without tripping: a multiplier below 1 acts as 1 (the fault current is
// max(1, multiplier) x rating), and is kept as typed or stored.
constexpr CSettingRange kMultiplierRange{-kLargestMultiplier, kLargestMultiplier};

// Position of the button that is on among count buttons from first; -1 when none is.
int RadioPosition(CxDialog* form, int first, int count);
// Enable or disable an item and repaint it; an edit takes its background for the state (the highlight's
// while highlighted, the button face while disabled).
void SetButtonEnabled(CxDialog* form, int id, bool enabled);
void SetEditEnabled(CxDialog* form, int id, bool enabled);

// The mode titles, as the title line and the window show them.
extern const char* const kModeTitles[kModeCount];

// Item callbacks of the main window (the user data is the study).
void OnRunClicked(CxDialog* form, void* userData);
void OnImpedanceTableClicked(CxDialog* form, void* userData);
void OnImpedancePlotClicked(CxDialog* form, void* userData);
void OnUnitSystemChanged(CxDialog* form, void* userData);
void OnModeChanged(CxDialog* form, void* userData);
void OnConduitSelectClicked(CxDialog* form, void* userData);
void OnPhaseSelectClicked(CxDialog* form, void* userData);
void OnGroundSelectClicked(CxDialog* form, void* userData);
void OnCenterPhaseClicked(CxDialog* form, void* userData);
void OnResetGroundClicked(CxDialog* form, void* userData);
void OnFitViewClicked(CxDialog* form, void* userData);
void OnDisplayOptionChanged(CxDialog* form, void* userData);
void OnLinePlotClicked(CxDialog* form, void* userData);
void OnMatrixViewerClicked(CxDialog* form, void* userData);
void OnConduitDefaultsClicked(CxDialog* form, void* userData);
void OnAlgorithmControlClicked(CxDialog* form, void* userData);
void OnPositionChanged(CxDialog* form, void* userData);
void OnDeviceRatingChanged(CxDialog* form, void* userData);
void OnFaultCurrentChanged(CxDialog* form, void* userData);
void OnInputChanged(CxDialog* form, void* userData);
// The range edits: only a refused value's mark follows the text (the range clears no result).
void OnRangeChanged(CxDialog* form, void* userData);
// Any edit left by the user: the numbers the edits hold are accepted.
void OnEditLeft(CxDialog* form, void* userData);

// Where an item of a form shows on the screen.
RECT ItemOnScreen(CxDialog& form, const CxObject& item);
// The main window's result on the screen: its title, value and unit, the currents beside it and the
// buttons that run the analysis.
RECT ResultOnScreen(CxDialog& main);
// What a window beside the main window leaves in sight where it has room: the title and menu bar, the
// status line and the ground conductor's Reset whole, and the middle third of the unit radios and the
// display check boxes, so that each can be read and clicked.
std::vector<RECT> KeptControlsOnScreen(CxDialog& main);

// Binds the callbacks above (and the drawing's) to the items of a loaded main window.
void BindCallbacks(CxDialog& form);
// The cross-section drawing's paint and mouse callbacks (SingleCircuitStudy_View.cpp).
void BindDrawingCallbacks(CxDialog& form);

}  // namespace mainwin

// The default conductors and device of a conduit trade size: by the conduit type's column of bore
// diameters (EMT, GRC, IMC, SST, else nominal), the row closest to the bore within 2 inches.
bool LookUpDefaultConductors(const CString& conduitType, double boreRadius, double& rating, CString& phaseSize,
                             CString& groundSize);
