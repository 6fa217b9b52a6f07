// The conductor-size editors: one modal form per size kind that shows the stored catalogue values in
// display units beside the values of the size's model, computes single values from the others, and on OK
// keeps exactly what was typed, on Cancel (or Reset) everything as it was when the editor opened.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

class CConductorSize;
class CConductorSize_Ncyl;
class CxDialog;
class CDC;

// Unit classes of the editors' quantities.
enum EditorUnitClass {
    kUnitNone = 0,
    kUnitLength,
    kUnitArea,
    kUnitResistance,
    kUnitReactance,   // inductive: shown at the base frequency
    kUnitCapacitive,  // capacitive: shown at the base frequency
    kUnitGMR,
    kUnitWeightPerKm,
    kUnitWeightPerM,
    kUnitForce,
};
// Display factor and label of a unit class under the unit system, the English length unit and the base
// frequency (relative to the library's reference frequency).
void GetEditorUnit(int unitClass, double& factor, CString& label);

// The section dimension (0 width, 1 height, 2 web, 3 flange) that gives the outline the stored area with
// the others held; 0 when no positive dimension fits (web and flange only for the I-section).
double SolveSectionDimension(const CConductorSize_Ncyl& size, int index);

// Value display: the text of value x factor in the fixed number format.
void SetFormValueOrBlank(CxDialog* form, int textBox, double value, double factor);  // empty for 0
void SetFormValue(CxDialog* form, int textBox, double value, double factor);
void ShowFormValue(CxDialog* form, int edit, double value, double factor);
void ShowFormValueOrBlank(CxDialog* form, int edit, double value, double factor);  // empty for 0

// Callbacks every editor shares; the user data is the size.
void OnEditorPlotClicked(CxDialog* form, void* userData);
void OnEditorDrawBoxPaint(CDC* dc, CxDialog* form, void* userData, int left, int top, int right, int bottom);
void OnEditorDrawBoxWheel(CDC* dc, CxDialog* form, void* userData, UINT flags, int delta, int x, int y);

// The items an editor form must hold, for the form contract: every id the editor uses, by kind.
struct EditorFormItems {
    CString file;  // below the install root
    std::vector<int> edits;
    std::vector<int> textBoxes;
    std::vector<int> buttons;
    std::vector<int> radios;  // the first of each radio group starts it (style 2)
    std::vector<int> checkBoxes;
    int ok = -1, cancel = -1;
    std::vector<int> groups;  // item groups the editor shows and hides
};
EditorFormItems GetEditorFormItems(int kind);

// The per-session view of the editor that tests and the opener may inspect: the open form (null when no
// editor is open).
CxDialog* GetOpenEditorForm();
