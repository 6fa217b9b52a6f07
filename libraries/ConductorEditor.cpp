// The five conductor-size editors, built from one table per kind: its quantities (edit, field, unit, model
// value, label), its compute buttons, its backup and its control rules. What the user typed is read back
// only where the text differs from what the editor showed, so OK on an untouched form keeps every stored
// number exactly; Cancel and Reset restore a whole copy of the size taken when the editor opened.
#include "ConductorEditor.h"

#include "ConductorLib.h"
#include "ConductorSelect.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "LibraryPaths.h"
#include "Material.h"
#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Runs the modal editor for a conductor size and moves values between its form and the stored
// fields. RunEditor picks the kind's table, takes a backup, connects the callbacks and fills the
// form; from then on a callback finds the open editor through g_pEditor. TransferSizeToForm writes
// the form and records what it showed, and TransferFormToSize reads it back against that record. A
// computation first reads the form, then stores its result in the size and rewrites the form.
// Stored impedances refer to the reference frequency, shown ones to the base frequency, so both
// directions must use the same conversion.
double RefFrequency(const CConductorSize& s)
{
    double f = s.Library().m_dRefFrequency;
    return f > 0 ? f : 60.0;
}
// The frequency the editors show the reactances and the AC resistance at; the reference frequency when the
// base frequency is unusable.
double ShownFrequency(const CConductorSize& s) { return g_dBaseFrequency > 0 ? g_dBaseFrequency : RefFrequency(s); }

// The zoom has to be written, so this hands out a changeable library. A size without a type, or a
// type without a library, uses the global one.
CConductorLib& MutableLibrary(CConductorSize& s)
{
    return s.m_pType && s.m_pType->m_pLibrary ? *s.m_pType->m_pLibrary : g_cConductorLib;
}

}  // namespace

void GetEditorUnit(int unitClass, double& factor, CString& label)
{
    // The choice between miles and thousands of feet counts only in the English system.
    const bool metric = g_iUnitSystem == 0, perMile = !metric && g_iLengthUnit == 0;
    // How far the base frequency is from the reference one; it converts reactances, which the size
    // stores at the reference frequency.
    double k = g_dBaseFrequency > 0 ? g_dBaseFrequency / g_cConductorLib.m_dRefFrequency : 1.0;
    // A reference frequency of 0 would make this infinite or NaN, so the values are then shown
    // unscaled.
    if (!(k > 0) || !std::isfinite(k)) k = 1.0;
    switch (unitClass) {
    case kUnitLength:
        // Each factor multiplies the stored value to give the shown one; reading an edit divides
        // by the same factor.
        factor = metric ? 1000 : 39.37007874015747;
        label = metric ? "mm" : "inches";
        return;
    case kUnitArea:
        factor = metric ? 1e6 : 1973525.2413899847;
        label = metric ? "mm^2" : "kcm";
        return;
    case kUnitResistance:
    case kUnitReactance:
        factor = metric ? 1000 : perMile ? 1609.344 : 304.8;
        label = metric ? "Ohms/km" : perMile ? "Ohms/mile" : "Ohms/kf";
        // Inductive reactance rises in proportion to frequency: stored at 60 Hz and shown at 50 Hz
        // it is multiplied by 0.8333.
        if (unitClass == kUnitReactance) factor *= k;
        return;
    case kUnitCapacitive:
        // Capacitive reactance falls with frequency, hence the division by the ratio that
        // multiplies the inductive one.
        factor = (metric ? 1e-9 : perMile ? 6.2137119223733e-10 : 3.28083989501312e-9) / k;
        label = metric ? "MegaOhm.km" : perMile ? "MegaOhm.miles" : "MegaOhm.kf";
        return;
    case kUnitGMR:
        factor = metric ? 1000 : 3.28083989501312;
        label = metric ? "mm" : "feet";
        return;
    case kUnitWeightPerKm:
        factor = metric ? 1000 : 671.968975139576;
        label = metric ? "kg/km" : "lb/kf";
        return;
    case kUnitWeightPerM:
        factor = metric ? 1 : 0.6719689751395759;
        label = metric ? "kg/m" : "lb/f";
        return;
    case kUnitForce:
        factor = metric ? 0.001 : 0.00022480894300016998;
        label = metric ? "kN" : "klb";
        return;
    // Counts, names and plain numbers pass unchanged and get no label.
    default:
        factor = 1;
        label = "";
        return;
    }
}

namespace {

CxTextBox* TextBox(CxDialog* form, int id)
{
    // An id of -1, which the tables use for a missing control, or one the form does not have gives
    // null, and the callers test for it.
    return form && id >= 0 && id < form->m_nTextBoxes ? form->m_vTextBoxes[id] : nullptr;
}
CxEditBox* Edit(CxDialog* form, int id)
{
    return form && id >= 0 && id < form->m_nEditBoxes ? form->m_vEditBoxes[id] : nullptr;
}
CxButton* Button(CxDialog* form, int id)
{
    return form && id >= 0 && id < form->m_nButtons ? form->m_vButtons[id] : nullptr;
}

void SetText(CxDialog* form, int id, const CString& text)
{
    CxTextBox* t = TextBox(form, id);
    // Writing the same text again is skipped, which saves a redraw each time the model values are
    // refreshed unchanged.
    if (!t || t->m_sText == text) return;
    t->m_sText = text;
    t->Redraw(FALSE);
}

void SetEditText(CxDialog* form, int id, const CString& text)
{
    CxEditBox* e = Edit(form, id);
    if (!e) return;
    // New text written by the program is valid by definition, so a mark left from a refused entry
    // goes with the old text.
    e->m_bHighlight = 0;
    e->m_crBackground = e->m_bEditEnabled ? e->m_crNormalBackground : GetSysColor(COLOR_BTNFACE);
    // The text is kept in the object as well as in the window, because the form is first filled
    // before its windows exist.
    e->m_sText = text;
    if (e->m_hWnd) e->SetWindowText(text);
    e->Redraw(FALSE);
}

CString EditText(CxDialog* form, int id)
{
    CxEditBox* e = Edit(form, id);
    if (!e) return CString();
    // Once the window exists it holds what the user typed; before that the object's own text is
    // the current one.
    return e->m_hWnd ? e->GetWindowText() : e->m_sText;
}

int ButtonCheck(CxDialog* form, int id)
{
    CxButton* b = Button(form, id);
    if (!b) return 0;
    // The same rule as for texts: the live window decides, otherwise the stored state.
    return b->m_hWnd ? b->GetCheck() : b->m_iCheck;
}

}  // namespace

void SetFormValueOrBlank(CxDialog* form, int id, double value, double factor)
{
    // Zero stands for a value that is not known and leaves the box empty.
    SetText(form, id, value == 0 ? CString() : FormatNumberFixed(value * factor));
}
void SetFormValue(CxDialog* form, int id, double value, double factor)
{
    SetText(form, id, FormatNumberFixed(value * factor));
}
void ShowFormValue(CxDialog* form, int id, double value, double factor)
{
    // The two Show functions write edits, the two Set functions above write text boxes.
    SetEditText(form, id, FormatNumberFixed(value * factor));
}
void ShowFormValueOrBlank(CxDialog* form, int id, double value, double factor)
{
    SetEditText(form, id, value == 0 ? CString() : FormatNumberFixed(value * factor));
}

// ---- the per-kind tables -----------------------------------------------------------------------------

namespace {

using RealField = double* (*)(CConductorSize&);
using CountField = int* (*)(CConductorSize&);
using ModelFn = double (*)(const CConductorSize&);

// Bits that a row can combine.
enum RowFlags {
    kShowZero = 1,      // the stored value shows 0 as a number (XL, XC)
    kModelZero = 2,     // the model value shows 0 as a number
    kChange = 4,        // the edit has the change callback
    kAcResistance = 8,  // shown and read at the base frequency
    kPrecise = 16,      // the precise number format, empty when not above 0
};

// One quantity of the form. The row for edit 0 is the name: it has neither accessor, and the
// transfers recognise it by its id.
struct Row {
    int edit;  // -1: a model value without an edit
    int unit;
    RealField real;  // one of real and count
    CountField count;
    int model;  // model text box, -1 none
    ModelFn modelFn;
    int label;  // unit label text box, -1 none
    int flags;
};

// What must hold before a computed result is stored. Every test also asks for a finite result.
enum Test {
    kStorePositive,     // the result > 0
    kStoreNonZero,      // the result is not 0
    kStoreGmrPositive,  // the stored GMR > 0
    kStoreXLPositive,   // the stored XL > 0 (a GMR from no reactance means nothing)
    kStoreXCPositive,   // the stored XC > 0
    kStoreRadius,       // the radius > 0 and the result is not 0
    kStoreModel,        // the model exists and the result > 0
};

// In order: report insufficient data when the test fails, do nothing for a size without a type,
// and rewrite the form even when the result was refused.
enum ButtonFlags { kSpeak = 1, kNeedsType = 2, kRewriteAlways = 4 };

// A click calls compute, applies the test and, if it passes, writes the result where target
// points.
struct ComputeButton {
    int id;
    ModelFn compute;
    RealField target;
    int test;
    int flags;
};

// Declared ahead because the rule type below takes the table that in turn holds such a rule.
struct Kind;
using ControlRule = void (*)(const Kind& kind, CxDialog* form, CConductorSize& s);

// Everything that differs between the editors. The code below works from this table, so a new
// control normally means a new entry here.
struct Kind {
    const char* file;
    std::vector<Row> rows;
    std::vector<ComputeButton> buttons;
    // Control ids on the form; -1 where the kind has no such control.
    int plot, check, reset, mainMaterial, coreMaterial, clearCore;
    // A button's position in the list, not its id, is the value kept in the size.
    std::vector<int> gauge;  // metric, English
    std::vector<int> shape;  // the non-cylindrical shape group
    int compacted, userProp;
    int ok, cancel;
    int noteBox, typeBox;
    // Enabling by counts: the count field and the edits it enables.
    std::vector<std::pair<CountField, std::vector<int>>> enable;
    std::vector<int> xlEdits, xcEdits;  // highlighted on disagreement
    ControlRule extraRule;
    // The reset writes the form with the change callbacks held off; this asks for one such
    // callback afterwards.
    bool resetRunsValueChange;
    // Without it the library's zoom goes back to 1 each time the editor opens.
    bool keepZoom;
    std::vector<int> groups;
};

// Accessors.
#define REAL(K, F) [](CConductorSize& s) -> double* { return &static_cast<K&>(s).F; }
#define COUNT(K, F) [](CConductorSize& s) -> int* { return &static_cast<K&>(s).F; }
// The expression sees the size as s, already cast to its kind; the void cast quiets the warning
// for an expression that does not use it.
#define MODEL(K, EXPR)                             \
    [](const CConductorSize& cs) -> double {       \
        const auto& s = static_cast<const K&>(cs); \
        (void)s;                                   \
        return EXPR;                               \
    }

using Strn = CConductorSize_Strn;
using Bmtl = CConductorSize_Bmtl;
using Opgw = CConductorSize_Opgw;
using Pipe = CConductorSize_Pipe;
using Ncyl = CConductorSize_Ncyl;
using Base = CConductorSize;

// The model's AC resistance at the shown frequency, through the same conversion as the stored value, so
// that the two stand at one frequency.
double ModelRacShown(const CConductorSize& s)
{
    // With Rdc 0.050 and a model Rac of 0.056 at 60 Hz, 50 Hz shows 0.050 + 0.006 * 50 / 60 =
    // 0.055.
    double rdc = s.ComputeModelRdc(), rac = s.ComputeModelRac(RefFrequency(s));
    // No usable AC value gives 0, which the form shows as an empty box.
    if (!(rac > 0)) return 0;
    return rdc + (rac - rdc) * ShownFrequency(s) / RefFrequency(s);
}

// The cladding that makes the resistances fit, found on a copy so that a failure changes nothing.
double CladdingFromResistances(const CConductorSize& cs)
{
    CConductorSize_Bmtl copy(static_cast<const Bmtl&>(cs));
    // A failure comes back as 0, which the button's test for a positive result then rejects.
    return copy.ComputeCladdingFromResistances() ? copy.m_dCladThickness : 0;
}

double TubeDiameterFromArea(const CConductorSize& cs)
{
    const auto& s = static_cast<const Pipe&>(cs);
    // The wall is a divisor below and has to be known before a diameter can follow from the area.
    if (!(s.m_dWallThickness > 0)) return 0;
    // The area of a tube is pi t (D - t), solved here for D. A wall of 5 mm and 1492.26 mm^2 give
    // 95 + 5 = 100 mm.
    return s.m_dMainArea / (kPi * s.m_dWallThickness) + s.m_dWallThickness;
}

}  // namespace

// The dimension (0 width, 1 height, 2 web, 3 flange) that gives the outline the stored area, the others
// held. Strip and rail outlines grow with width and height alike; the I-section's area
// 2 w tf + (h - 2 tf) tw is solved for the one dimension. 0 when no positive dimension fits.
double SolveSectionDimension(const CConductorSize_Ncyl& s, int index)
{
    double a = s.ComputeMainArea(), target = s.m_dMainArea;
    // Needs both the area of the present outline and the stored target; without either there is
    // nothing to fit.
    if (!(a > 0) || !(target > 0) || index < 0 || index > 3) return 0;
    const double w = s.m_dSectionDim[0], h = s.m_dSectionDim[1], tw = s.m_dSectionDim[2], tf = s.m_dSectionDim[3];
    double r = 0;
    if (s.m_iShape != 2) {
        if (index > 1) return 0;  // strips and rails have no web or flange
        // The area is proportional to the dimension, so it scales by the ratio: a width of 50 with
        // an area of 400 becomes 62.5 for a target of 500.
        r = s.m_dSectionDim[index] * target / a;
    } else if (index == 0) {
        // Example for these four cases: w = 100, h = 200, tw = 10 and tf = 10 have an area of 2000
        // + 1800 = 3800. Solving for the width gives (3800 - 1800) / 20 = 100.
        r = tf > 0 ? (target - (h - 2 * tf) * tw) / (2 * tf) : 0;
        // The flange must stay wider than the web, or the outline is no I-section.
        if (!(r > tw)) return 0;
    } else if (index == 1) {
        // What the flanges leave of the area belongs to the web: 1800 / 10 = 180, plus the two
        // flanges makes 200.
        r = tw > 0 ? (target - 2 * w * tf) / tw + 2 * tf : 0;
        // The height must leave room for a web between the flanges.
        if (!(r > 2 * tf)) return 0;
    } else if (index == 2) {
        // The same web area over its clear height: 1800 / 180 = 10.
        r = h - 2 * tf > 0 ? (target - 2 * w * tf) / (h - 2 * tf) : 0;
        if (!(r < w)) return 0;
    } else {
        // The area can also be written h tw + 2 tf (w - tw), which is linear in the flange
        // thickness: (3800 - 2000) / 180 = 10.
        r = w - tw > 0 ? (target - h * tw) / (2 * (w - tw)) : 0;
        // Two flanges together must stay below the full height.
        if (!(2 * r < h)) return 0;
    }
    // A target too small for the other dimensions gives a negative result, reported as 0 like the
    // other failures.
    return std::isfinite(r) && r > 0 ? r : 0;
}

namespace {

// Declared ahead because the tables below hold pointers to these two rules.
void StrandedGroupRule(const Kind&, CxDialog* form, CConductorSize& s);
void ShapeGroupRule(const Kind&, CxDialog* form, CConductorSize& s);

// Group 1: the model warning; group 2: development only; group 3: the I-section's items; group 4: the
// core-strand items of the stranded editor, which follow the core count.
const Kind& KindTable(int kind)
{
    // One table row a line: the formatter's wrapping would hide the columns.
    // clang-format off
    static const Kind kStranded = {
        "Conductor_Strn_Edit.qfm",
        {
            {0, kUnitNone, nullptr, nullptr, -1, nullptr, -1, 0},
            {1, kUnitLength, REAL(Strn, m_dDiameter), nullptr, 2, MODEL(Strn, ComputeStrandedDiameter(s)), 14, kChange},
            {2, kUnitArea, REAL(Strn, m_dMainArea), nullptr, 3, MODEL(Strn, s.ComputeMainArea()), 15, 0},
            {3, kUnitArea, REAL(Strn, m_dCoreArea), nullptr, 4, MODEL(Strn, s.ComputeCoreArea()), 16, 0},
            {4, kUnitNone, nullptr, COUNT(Strn, m_nMainStrands), -1, nullptr, -1, kChange},
            {5, kUnitLength, REAL(Strn, m_dMainStrandDia), nullptr, 5, MODEL(Strn, s.ComputeMainStrandDiameter()), 17, kChange},
            {6, kUnitLength, REAL(Strn, m_dCoreStrandDia), nullptr, 6, MODEL(Strn, s.ComputeCoreStrandDiameter()), 18, kChange},
            {7, kUnitResistance, REAL(Base, m_dRdc), nullptr, 7, MODEL(Base, s.ComputeModelRdc()), 19, kChange},
            {8, kUnitResistance, REAL(Base, m_dRac), nullptr, 8, ModelRacShown, 20, kChange | kAcResistance},
            {9, kUnitCapacitive, REAL(Base, m_dXC), nullptr, 9, MODEL(Base, s.ComputeXCFromRadius()), 21, kChange | kShowZero | kModelZero},
            {10, kUnitReactance, REAL(Base, m_dXL), nullptr, 10, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), 22, kChange | kShowZero | kModelZero},
            {11, kUnitGMR, REAL(Base, m_dGMR), nullptr, 11, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), 23, kChange},
            {12, kUnitNone, REAL(Base, m_dAmpacity), nullptr, 12, MODEL(Base, s.EstimateAmpacity()), -1, 0},
            {13, kUnitNone, nullptr, COUNT(Strn, m_nCoreStrands), -1, nullptr, -1, kChange},
            {14, kUnitForce, REAL(Base, m_dBreakingForce), nullptr, -1, nullptr, 25, 0},
            {15, kUnitWeightPerKm, REAL(Base, m_dWeight), nullptr, 24, MODEL(Base, s.ComputeWeight()), 26, 0},
            {16, kUnitNone, REAL(Base, m_dStressStrain), nullptr, -1, nullptr, -1, 0},
            {-1, kUnitNone, nullptr, nullptr, 13, MODEL(Base, s.ComputeEquivalentPermeability()), -1, 0},
        },
        {
            {0, MODEL(Base, s.ComputeDiameterFromXC()), REAL(Strn, m_dDiameter), kStoreXCPositive, kSpeak},
            {1, MODEL(Base, s.ComputeXLFromGMR()), REAL(Base, m_dXL), kStoreGmrPositive, kSpeak},
            {2, MODEL(Base, s.ComputeGMRFromXL()), REAL(Base, m_dGMR), kStoreXLPositive, kSpeak},
            {3, MODEL(Strn, ComputeStrandedDiameter(s)), REAL(Strn, m_dDiameter), kStorePositive, kSpeak},
            {4, MODEL(Base, s.ComputeMainArea()), REAL(Base, m_dMainArea), kStorePositive, kSpeak},
            {5, MODEL(Base, s.ComputeCoreArea()), REAL(Base, m_dCoreArea), kStorePositive, kSpeak},
            {6, MODEL(Base, s.ComputeMainStrandDiameter()), REAL(Strn, m_dMainStrandDia), kStorePositive, kRewriteAlways},
            {7, MODEL(Base, s.ComputeCoreStrandDiameter()), REAL(Strn, m_dCoreStrandDia), kStorePositive, kRewriteAlways},
            {8, MODEL(Base, s.ComputeModelRdc()), REAL(Base, m_dRdc), kStoreModel, kSpeak},
            {9, MODEL(Base, s.ComputeModelRac(RefFrequency(s))), REAL(Base, m_dRac), kStorePositive, kSpeak},
            {10, MODEL(Base, s.ComputeXCFromRadius()), REAL(Base, m_dXC), kStoreRadius, 0},
            {11, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), REAL(Base, m_dXL), kStoreNonZero, 0},
            {12, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), REAL(Base, m_dGMR), kStorePositive, 0},
            {13, MODEL(Base, s.EstimateAmpacity()), REAL(Base, m_dAmpacity), kStorePositive, kSpeak},
            {20, MODEL(Base, s.ComputeWeight()), REAL(Base, m_dWeight), kStorePositive, kSpeak},
        },
        17, 19, 21, 22, 23, 26, {14, 15}, {}, 16, 18, 24, 25, 0, 1,
        {{COUNT(Strn, m_nCoreStrands), {3, 6}}},
        {10, 11}, {9, 1}, StrandedGroupRule, true, false, {1, 2, 4},
    };
    // The cladding can be computed here in two ways: button 1 fits it to the resistances, button
    // 15 takes the size's own thickness. Main and core counts each enable their own edits, and
    // buttons 6 to 8 need a type.
    static const Kind kBimetallic = {
        "Conductor_Bmtl_Edit.qfm",
        {
            {0, kUnitNone, nullptr, nullptr, -1, nullptr, -1, 0},
            {1, kUnitResistance, REAL(Base, m_dRdc), nullptr, 8, MODEL(Base, s.ComputeModelRdc()), 21, kChange},
            {2, kUnitResistance, REAL(Base, m_dRac), nullptr, 9, ModelRacShown, 22, kChange | kAcResistance},
            {3, kUnitCapacitive, REAL(Base, m_dXC), nullptr, 10, MODEL(Base, s.ComputeXCFromRadius()), 23, kChange | kShowZero | kModelZero},
            {4, kUnitReactance, REAL(Base, m_dXL), nullptr, 11, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), 24, kChange | kShowZero | kModelZero},
            {5, kUnitGMR, REAL(Base, m_dGMR), nullptr, 12, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), 25, kChange},
            {6, kUnitNone, REAL(Base, m_dAmpacity), nullptr, 13, MODEL(Base, s.EstimateAmpacity()), -1, 0},
            {7, kUnitLength, REAL(Strn, m_dDiameter), nullptr, 2, MODEL(Strn, ComputeStrandedDiameter(s)), 15, kChange},
            {8, kUnitArea, REAL(Base, m_dMainArea), nullptr, 3, MODEL(Base, s.ComputeMainArea()), 16, kChange},
            {9, kUnitArea, REAL(Base, m_dCoreArea), nullptr, 4, MODEL(Base, s.ComputeCoreArea()), 17, kChange},
            {10, kUnitNone, nullptr, COUNT(Strn, m_nMainStrands), -1, nullptr, -1, kChange},
            {11, kUnitLength, REAL(Strn, m_dMainStrandDia), nullptr, 5, MODEL(Base, s.ComputeMainStrandDiameter()), 18, kChange},
            {12, kUnitLength, REAL(Strn, m_dCoreStrandDia), nullptr, 6, MODEL(Base, s.ComputeCoreStrandDiameter()), 19, kChange},
            {13, kUnitLength, REAL(Bmtl, m_dCladThickness), nullptr, 7, MODEL(Base, s.ComputeThickness()), 20, kChange},
            {14, kUnitNone, nullptr, COUNT(Strn, m_nCoreStrands), -1, nullptr, -1, kChange},
            {15, kUnitForce, REAL(Base, m_dBreakingForce), nullptr, -1, nullptr, 27, 0},
            {16, kUnitWeightPerKm, REAL(Base, m_dWeight), nullptr, 26, MODEL(Base, s.ComputeWeight()), 28, 0},
            {17, kUnitNone, REAL(Base, m_dStressStrain), nullptr, -1, nullptr, -1, 0},
            {-1, kUnitNone, nullptr, nullptr, 14, MODEL(Base, s.ComputeEquivalentPermeability()), -1, 0},
        },
        {
            {0, MODEL(Base, s.ComputeDiameterFromXC()), REAL(Strn, m_dDiameter), kStoreXCPositive, kSpeak},
            {1, CladdingFromResistances, REAL(Bmtl, m_dCladThickness), kStorePositive, kSpeak},
            {2, MODEL(Base, s.ComputeXLFromGMR()), REAL(Base, m_dXL), kStoreGmrPositive, kSpeak},
            {3, MODEL(Base, s.ComputeGMRFromXL()), REAL(Base, m_dGMR), kStoreXLPositive, kSpeak},
            {4, MODEL(Base, s.ComputeModelRdc()), REAL(Base, m_dRdc), kStoreModel, kSpeak},
            {5, MODEL(Base, s.ComputeModelRac(RefFrequency(s))), REAL(Base, m_dRac), kStorePositive, kSpeak},
            {6, MODEL(Base, s.ComputeXCFromRadius()), REAL(Base, m_dXC), kStoreRadius, kNeedsType},
            {7, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), REAL(Base, m_dXL), kStoreNonZero, kNeedsType},
            {8, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), REAL(Base, m_dGMR), kStorePositive, kNeedsType},
            {9, MODEL(Base, s.EstimateAmpacity()), REAL(Base, m_dAmpacity), kStorePositive, kSpeak},
            {10, MODEL(Strn, ComputeStrandedDiameter(s)), REAL(Strn, m_dDiameter), kStorePositive, kSpeak},
            {11, MODEL(Base, s.ComputeMainArea()), REAL(Base, m_dMainArea), kStorePositive, kSpeak},
            {12, MODEL(Base, s.ComputeCoreArea()), REAL(Base, m_dCoreArea), kStorePositive, kSpeak},
            {13, MODEL(Base, s.ComputeMainStrandDiameter()), REAL(Strn, m_dMainStrandDia), kStorePositive, kSpeak},
            {14, MODEL(Base, s.ComputeCoreStrandDiameter()), REAL(Strn, m_dCoreStrandDia), kStorePositive, kSpeak},
            {15, MODEL(Base, s.ComputeThickness()), REAL(Bmtl, m_dCladThickness), kStorePositive, kSpeak},
            {23, MODEL(Base, s.ComputeWeight()), REAL(Base, m_dWeight), kStorePositive, kSpeak},
        },
        19, 21, 22, 24, 25, 28, {16, 17}, {}, 18, 20, 26, 27, 0, 1,
        {{COUNT(Strn, m_nMainStrands), {11}}, {COUNT(Strn, m_nCoreStrands), {9, 12, 13}}},
        {4, 5}, {3, 7}, nullptr, false, false, {1, 2},
    };
    // No edits are listed for the disagreement highlight, so this editor never runs those two
    // checks. Each of the three counts governs the edits of its own sort of strand or tube.
    static const Kind kOpgwKind = {
        "Conductor_Opgw_Edit.qfm",
        {
            {0, kUnitNone, nullptr, nullptr, -1, nullptr, -1, 0},
            {1, kUnitResistance, REAL(Base, m_dRdc), nullptr, 2, MODEL(Base, s.ComputeModelRdc()), 17, kChange},
            {2, kUnitResistance, REAL(Base, m_dRac), nullptr, 3, ModelRacShown, 18, kChange | kAcResistance},
            {3, kUnitCapacitive, REAL(Base, m_dXC), nullptr, 4, MODEL(Base, s.ComputeXCFromRadius()), 19, kChange | kShowZero | kModelZero},
            {4, kUnitReactance, REAL(Base, m_dXL), nullptr, 5, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), 20, kChange | kShowZero | kModelZero},
            {5, kUnitGMR, REAL(Base, m_dGMR), nullptr, 6, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), 21, kChange},
            {6, kUnitNone, REAL(Base, m_dAmpacity), nullptr, 7, MODEL(Base, s.EstimateAmpacity()), -1, 0},
            {7, kUnitLength, REAL(Opgw, m_dDiameter), nullptr, 9, MODEL(Opgw, ComputeStrandedDiameterWithTubes(s)), 22, kChange},
            {8, kUnitArea, REAL(Base, m_dMainArea), nullptr, 10, MODEL(Base, s.ComputeMainArea()), 23, kChange},
            {9, kUnitArea, REAL(Base, m_dCoreArea), nullptr, 11, MODEL(Base, s.ComputeCoreArea()), 24, kChange},
            {10, kUnitNone, nullptr, COUNT(Opgw, m_nMainStrands), -1, nullptr, -1, kChange},
            {11, kUnitNone, nullptr, COUNT(Opgw, m_nCoreStrands), -1, nullptr, -1, kChange},
            {12, kUnitNone, nullptr, COUNT(Opgw, m_nTubes), -1, nullptr, -1, kChange},
            {13, kUnitLength, REAL(Opgw, m_dMainStrandDia), nullptr, -1, nullptr, 12, kChange},
            {14, kUnitLength, REAL(Opgw, m_dCoreStrandDia), nullptr, -1, nullptr, 13, kChange},
            {15, kUnitLength, REAL(Opgw, m_dTubeDia), nullptr, -1, nullptr, 14, kChange},
            {16, kUnitLength, REAL(Opgw, m_dTubeWallThickness), nullptr, -1, nullptr, 16, kChange},
            {17, kUnitLength, REAL(Opgw, m_dCoreCladThickness), nullptr, -1, nullptr, 15, kChange},
            {18, kUnitForce, REAL(Base, m_dBreakingForce), nullptr, -1, nullptr, 26, 0},
            {19, kUnitWeightPerKm, REAL(Base, m_dWeight), nullptr, 25, MODEL(Base, s.ComputeWeight()), 27, 0},
            {20, kUnitNone, REAL(Base, m_dStressStrain), nullptr, -1, nullptr, -1, 0},
            {-1, kUnitNone, nullptr, nullptr, 8, MODEL(Base, s.ComputeEquivalentPermeability()), -1, 0},
        },
        {
            {0, MODEL(Base, s.ComputeDiameterFromXC()), REAL(Opgw, m_dDiameter), kStoreXCPositive, kSpeak},
            {1, MODEL(Base, s.ComputeXLFromGMR()), REAL(Base, m_dXL), kStoreGmrPositive, kSpeak},
            {2, MODEL(Base, s.ComputeGMRFromXL()), REAL(Base, m_dGMR), kStoreXLPositive, kSpeak},
            {4, MODEL(Base, s.ComputeModelRdc()), REAL(Base, m_dRdc), kStoreModel, kSpeak},
            {5, MODEL(Base, s.ComputeModelRac(RefFrequency(s))), REAL(Base, m_dRac), kStorePositive, kSpeak},
            {6, MODEL(Base, s.ComputeXCFromRadius()), REAL(Base, m_dXC), kStoreRadius, 0},
            {7, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), REAL(Base, m_dXL), kStoreNonZero, 0},
            {8, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), REAL(Base, m_dGMR), kStorePositive, 0},
            {9, MODEL(Base, s.EstimateAmpacity()), REAL(Base, m_dAmpacity), kStorePositive, kSpeak},
            {10, MODEL(Opgw, ComputeStrandedDiameterWithTubes(s)), REAL(Opgw, m_dDiameter), kStorePositive, kSpeak},
            {11, MODEL(Base, s.ComputeMainArea()), REAL(Base, m_dMainArea), kStorePositive, kSpeak},
            {12, MODEL(Base, s.ComputeCoreArea()), REAL(Base, m_dCoreArea), kStorePositive, kSpeak},
            {18, MODEL(Base, s.ComputeWeight()), REAL(Base, m_dWeight), kStorePositive, kSpeak},
        },
        15, 17, 19, 20, 21, 24, {13, 14}, {}, 3, 16, 22, 23, 0, 1,
        {{COUNT(Opgw, m_nCoreStrands), {9, 14, 17}}, {COUNT(Opgw, m_nMainStrands), {13}}, {COUNT(Opgw, m_nTubes), {15, 16}}},
        {}, {}, nullptr, false, false, {1, 2},
    };
    // A pipe has no core and no stranding, so the ids for the core material, its clear button and
    // the compacted box are -1. OK and Cancel have their ids the other way round from the other
    // four tables.
    static const Kind kPipeKind = {
        "Conductor_Pipe_Edit.qfm",
        {
            {0, kUnitNone, nullptr, nullptr, -1, nullptr, -1, 0},
            {1, kUnitResistance, REAL(Base, m_dRdc), nullptr, 2, MODEL(Base, s.ComputeModelRdc()), 13, kChange},
            {2, kUnitResistance, REAL(Base, m_dRac), nullptr, 3, ModelRacShown, 14, kChange | kAcResistance},
            {3, kUnitCapacitive, REAL(Base, m_dXC), nullptr, 4, MODEL(Base, s.ComputeXCFromRadius()), 15, kChange | kShowZero | kModelZero},
            {4, kUnitReactance, REAL(Base, m_dXL), nullptr, 5, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), 16, kChange | kShowZero | kModelZero},
            {5, kUnitGMR, REAL(Base, m_dGMR), nullptr, 6, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), 17, kChange},
            {6, kUnitNone, REAL(Base, m_dAmpacity), nullptr, 7, MODEL(Base, s.EstimateAmpacity()), -1, kPrecise},
            {7, kUnitLength, REAL(Pipe, m_dDiameter), nullptr, 9, TubeDiameterFromArea, 18, kChange},
            {8, kUnitArea, REAL(Base, m_dMainArea), nullptr, 10, MODEL(Base, s.ComputeMainArea()), 19, kChange},
            {9, kUnitLength, REAL(Pipe, m_dWallThickness), nullptr, 11, MODEL(Base, s.ComputeThickness()), 20, kChange},
            {10, kUnitWeightPerM, REAL(Base, m_dWeight), nullptr, 12, MODEL(Base, s.ComputeWeight()), 21, 0},
            {-1, kUnitNone, nullptr, nullptr, 8, MODEL(Base, s.ComputeEquivalentPermeability()), -1, 0},
        },
        {
            {0, MODEL(Base, s.ComputeXLFromGMR()), REAL(Base, m_dXL), kStoreGmrPositive, kSpeak},
            {1, MODEL(Base, s.ComputeGMRFromXL()), REAL(Base, m_dGMR), kStoreXLPositive, kSpeak},
            {2, MODEL(Base, s.ComputeDiameterFromXC()), REAL(Pipe, m_dDiameter), kStoreXCPositive, kSpeak},
            {3, MODEL(Base, s.ComputeModelRdc()), REAL(Base, m_dRdc), kStoreModel, kSpeak},
            {4, MODEL(Base, s.ComputeModelRac(RefFrequency(s))), REAL(Base, m_dRac), kStorePositive, kSpeak},
            {5, MODEL(Base, s.ComputeXCFromRadius()), REAL(Base, m_dXC), kStoreRadius, 0},
            {6, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), REAL(Base, m_dXL), kStoreNonZero, 0},
            {7, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), REAL(Base, m_dGMR), kStorePositive, 0},
            {8, MODEL(Base, s.EstimateAmpacity()), REAL(Base, m_dAmpacity), kStorePositive, kSpeak},
            {9, TubeDiameterFromArea, REAL(Pipe, m_dDiameter), kStorePositive, kSpeak},
            {10, MODEL(Base, s.ComputeMainArea()), REAL(Base, m_dMainArea), kStorePositive, kSpeak},
            {11, MODEL(Base, s.ComputeThickness()), REAL(Pipe, m_dWallThickness), kStorePositive, kSpeak},
            {12, MODEL(Base, s.ComputeWeight()), REAL(Base, m_dWeight), kStorePositive, kSpeak},
        },
        15, 16, 18, 20, -1, -1, {13, 14}, {}, -1, 17, 19, 21, 1, 0,
        {}, {4, 5}, {3, 7}, nullptr, false, false, {1, 2},
    };
    // The one table with a shape group, and the one that keeps the zoom on opening. It has no
    // diameter edit, so only the capacitive reactance itself is highlighted on disagreement.
    static const Kind kNcylKind = {
        "Conductor_Ncyl_Edit.qfm",
        {
            {0, kUnitNone, nullptr, nullptr, -1, nullptr, -1, 0},
            {1, kUnitLength, REAL(Ncyl, m_dSectionDim[0]), nullptr, 2, MODEL(Ncyl, SolveSectionDimension(s, 0)), 15, kChange},
            {2, kUnitLength, REAL(Ncyl, m_dSectionDim[1]), nullptr, 3, MODEL(Ncyl, SolveSectionDimension(s, 1)), 16, kChange},
            {3, kUnitLength, REAL(Ncyl, m_dSectionDim[2]), nullptr, 4, MODEL(Ncyl, SolveSectionDimension(s, 2)), 17, kChange},
            {4, kUnitLength, REAL(Ncyl, m_dSectionDim[3]), nullptr, 5, MODEL(Ncyl, SolveSectionDimension(s, 3)), 18, kChange},
            {5, kUnitArea, REAL(Base, m_dMainArea), nullptr, 6, MODEL(Base, s.ComputeMainArea()), 19, kChange},
            {6, kUnitWeightPerM, REAL(Base, m_dWeight), nullptr, 7, MODEL(Base, s.ComputeWeight()), 20, 0},
            {7, kUnitResistance, REAL(Base, m_dRdc), nullptr, 8, MODEL(Base, s.ComputeModelRdc()), 21, kChange},
            {8, kUnitResistance, REAL(Base, m_dRac), nullptr, 9, ModelRacShown, 22, kChange | kAcResistance},
            {9, kUnitCapacitive, REAL(Base, m_dXC), nullptr, 10, MODEL(Base, s.ComputeXCFromRadius()), 23, kChange | kShowZero | kModelZero},
            {10, kUnitReactance, REAL(Base, m_dXL), nullptr, 11, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), 24, kChange | kShowZero | kModelZero},
            {11, kUnitGMR, REAL(Base, m_dGMR), nullptr, 12, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), 25, kChange},
            {12, kUnitNone, REAL(Base, m_dAmpacity), nullptr, 14, MODEL(Base, s.EstimateAmpacity()), -1, kPrecise},
            {-1, kUnitNone, nullptr, nullptr, 13, MODEL(Base, s.ComputeEquivalentPermeability()), -1, 0},
        },
        {
            {0, MODEL(Base, s.ComputeXLFromGMR()), REAL(Base, m_dXL), kStoreGmrPositive, kSpeak},
            {1, MODEL(Base, s.ComputeGMRFromXL()), REAL(Base, m_dGMR), kStoreXLPositive, kSpeak},
            {4, MODEL(Ncyl, SolveSectionDimension(s, 0)), REAL(Ncyl, m_dSectionDim[0]), kStorePositive, kSpeak},
            {5, MODEL(Ncyl, SolveSectionDimension(s, 1)), REAL(Ncyl, m_dSectionDim[1]), kStorePositive, kRewriteAlways},
            {6, MODEL(Ncyl, SolveSectionDimension(s, 2)), REAL(Ncyl, m_dSectionDim[2]), kStorePositive, kRewriteAlways},
            {7, MODEL(Ncyl, SolveSectionDimension(s, 3)), REAL(Ncyl, m_dSectionDim[3]), kStorePositive, kRewriteAlways},
            {8, MODEL(Base, s.ComputeMainArea()), REAL(Base, m_dMainArea), kStorePositive, kSpeak},
            {9, MODEL(Base, s.ComputeWeight()), REAL(Base, m_dWeight), kStorePositive, kSpeak},
            {10, MODEL(Base, s.ComputeModelRdc()), REAL(Base, m_dRdc), kStoreModel, kSpeak},
            {11, MODEL(Base, s.ComputeModelRac(RefFrequency(s))), REAL(Base, m_dRac), kStorePositive, kSpeak},
            {12, MODEL(Base, s.ComputeXCFromRadius()), REAL(Base, m_dXC), kStoreRadius, 0},
            {13, MODEL(Base, s.ComputeModelXL(RefFrequency(s))), REAL(Base, m_dXL), kStoreNonZero, 0},
            {14, MODEL(Base, s.ComputeGMRAtFrequency(RefFrequency(s))), REAL(Base, m_dGMR), kStorePositive, 0},
            {15, MODEL(Base, s.EstimateAmpacity()), REAL(Base, m_dAmpacity), kStorePositive, kSpeak},
        },
        19, 20, 22, 24, -1, -1, {2, 3}, {16, 17, 18}, -1, 21, 23, 25, 0, 1,
        {}, {10, 11}, {9}, ShapeGroupRule, false, true, {1, 2, 3},
    };
    // clang-format on
    switch (kind) {
    case CConductorSize::kStrn: return kStranded;
    case CConductorSize::kBmtl: return kBimetallic;
    case CConductorSize::kOpgw: return kOpgwKind;
    case CConductorSize::kPipe: return kPipeKind;
    // Any other code is treated as the non-cylindrical kind; CopyOf and AssignFrom follow the same
    // rule, and the three must agree for their casts to hold.
    default: return kNcylKind;
    }
}

void ShowGroup(CxDialog* form, int group, bool show)
{
    // Visibility is set on all members first, then the group is redrawn once.
    for (CxObject* o : form->m_vItems)
        if (o->m_iGroup == group) o->m_bVisible = show ? 1 : 0;
    form->RedrawGroup(group);
}

void StrandedGroupRule(const Kind&, CxDialog* form, CConductorSize& s)
{
    // Without core strands the core items have nothing to describe and disappear.
    ShowGroup(form, 4, static_cast<Strn&>(s).m_nCoreStrands != 0);
}
void ShapeGroupRule(const Kind&, CxDialog* form, CConductorSize& s)
{
    // Web and flange exist only for shape 2, the same code SolveSectionDimension tests.
    ShowGroup(form, 3, static_cast<Ncyl&>(s).m_iShape == 2);
}

// ---- the open editor ---------------------------------------------------------------------------------

// What an edit showed: its text and the stored value behind it, so that an edit left as shown gives the
// stored value back exactly.
struct Shown {
    CString text;
    // The stored value itself, before unit and frequency conversion. Getting it back from the
    // rounded text would lose digits.
    double real = 0;
    int count = 0;
};

// The state of one open editor. It lives on RunEditor's stack, so nothing may keep a pointer to it
// after the form closes.
struct Editor {
    const Kind* kind = nullptr;
    // The caller's object, edited in place; the drawing and the plot therefore see changes before
    // OK.
    CConductorSize* size = nullptr;
    CxDialog* form = nullptr;
    // The size as it was on opening. Reset reads it without using it up, so it can be pressed
    // again and Cancel still works.
    std::unique_ptr<CConductorSize> backup;
    // SetEditorUnits fills this once as the editor opens, so a text is read with the same factor
    // it was shown with.
    std::map<int, double> factor;    // by edit or text box id of the row's label
    std::map<int, Shown> shown;      // by edit id
    std::map<int, CString> refused;  // by edit id: the field, its text and why it is no value
    // Not 0 while the program itself fills the form; the change callback then returns at once
    // instead of reading a half-written form.
    int refreshing = 0;
    int modelState = -1;
};

// The innermost open editor, null when none is open. Callbacks receive only their form and look
// the rest up here.
Editor* g_pEditor = nullptr;

std::unique_ptr<CConductorSize> CopyOf(const CConductorSize& s)
{
    // Copying through the concrete class keeps the fields of the derived kind, which a copy of the
    // base would cut off.
    switch (s.m_iKind) {
    case CConductorSize::kStrn: return std::make_unique<Strn>(static_cast<const Strn&>(s));
    case CConductorSize::kBmtl: return std::make_unique<Bmtl>(static_cast<const Bmtl&>(s));
    case CConductorSize::kOpgw: return std::make_unique<Opgw>(static_cast<const Opgw&>(s));
    case CConductorSize::kPipe: return std::make_unique<Pipe>(static_cast<const Pipe&>(s));
    default: return std::make_unique<Ncyl>(static_cast<const Ncyl&>(s));
    }
}

void AssignFrom(CConductorSize& s, const CConductorSize& from)
{
    // Assigns into the existing object, so pointers to the size stay valid. Both sizes must be of
    // the same kind, which holds for a backup made by CopyOf.
    switch (s.m_iKind) {
    case CConductorSize::kStrn: static_cast<Strn&>(s) = static_cast<const Strn&>(from); break;
    case CConductorSize::kBmtl: static_cast<Bmtl&>(s) = static_cast<const Bmtl&>(from); break;
    case CConductorSize::kOpgw: static_cast<Opgw&>(s) = static_cast<const Opgw&>(from); break;
    case CConductorSize::kPipe: static_cast<Pipe&>(s) = static_cast<const Pipe&>(from); break;
    default: static_cast<Ncyl&>(s) = static_cast<const Ncyl&>(from); break;
    }
}

void BackupForEdit(Editor& e) { e.backup = CopyOf(*e.size); }
void RestoreFromBackup(Editor& e)
{
    if (e.backup) AssignFrom(*e.size, *e.backup);
}

double RowFactor(const Row& r)
{
    double f;
    CString label;
    // The label is not needed here, but the unit function gives both together.
    GetEditorUnit(r.unit, f, label);
    return f;
}

void SetEditorUnits(Editor& e)
{
    // Has to run before the first transfer: an id missing from the map would read as a factor of
    // 0, showing zeros and dividing by zero on the way back.
    for (const Row& r : e.kind->rows) {
        double f;
        CString label;
        GetEditorUnit(r.unit, f, label);
        if (r.edit >= 0) e.factor[r.edit] = f;
        if (r.label >= 0) SetText(e.form, r.label, label);
    }
}

// The AC resistance at the shown frequency from the stored (reference-frequency) value, and back.
double AcShown(const CConductorSize& s)
{
    // Only the part above the DC resistance changes with frequency. Rdc 0.050 and Rac 0.056 stored
    // at 60 Hz are shown as 0.055 at 50 Hz.
    return s.m_dRdc + (s.m_dRac - s.m_dRdc) * ShownFrequency(s) / RefFrequency(s);
}
double AcStored(const CConductorSize& s, double shown)
{
    // The exact inverse: 0.055 shown at 50 Hz gives 0.050 + 0.005 * 60 / 50 = 0.056. It uses the
    // stored DC value, which must already be the current one.
    return s.m_dRdc + (shown - s.m_dRdc) * RefFrequency(s) / ShownFrequency(s);
}

void ShowModelValues(Editor& e)
{
    for (const Row& r : e.kind->rows) {
        // Rows without a model box, such as the name or the breaking force, are passed over.
        if (r.model < 0 || !r.modelFn) continue;
        double v = r.modelFn(*e.size), f = RowFactor(r);
        // A model that cannot be computed shows as empty, or as 0 in the rows that display zeros.
        if (!std::isfinite(v)) v = 0;
        if (r.flags & kModelZero)
            SetFormValue(e.form, r.model, v, f);
        else
            SetFormValueOrBlank(e.form, r.model, v, f);
    }
}

void SetHighlight(CxEditBox* ed, bool on)
{
    ed->m_bHighlight = on ? 1 : 0;
    // Without the highlight the colour depends on whether the edit is enabled, so this must follow
    // any change of that state.
    ed->m_crBackground = on                   ? RGB(255, 240, 230)
                         : ed->m_bEditEnabled ? ed->m_crNormalBackground
                                              : GetSysColor(COLOR_BTNFACE);
    ed->Redraw(FALSE);
}

void UpdateEditControls(Editor& e)
{
    CConductorSize& s = *e.size;
    for (const auto& [count, edits] : e.kind->enable) {
        // A count of 0 switches off the edits that describe those strands.
        bool on = *count(s) != 0;
        for (int id : edits) {
            CxEditBox* ed = Edit(e.form, id);
            if (!ed) continue;
            ed->m_bEditEnabled = on ? 1 : 0;
            // A refused entry stays red here; otherwise this refresh, which follows each change,
            // would wipe out the mark just set.
            ed->m_crBackground = ed->m_bHighlight ? RGB(255, 0, 0)
                                 : on             ? ed->m_crNormalBackground
                                                  : GetSysColor(COLOR_BTNFACE);
            // The window exists only once the form is open; before that the flag alone carries the
            // state.
            if (ed->m_hWnd) ed->EnableWindow(on);
            ed->Redraw(FALSE);
        }
    }
    if (!e.kind->xlEdits.empty()) {
        // The two values can each be plausible and still contradict each other, so both edits of
        // the pair are coloured.
        bool bad = s.IsInductiveReactanceInconsistent();
        for (int id : e.kind->xlEdits)
            if (CxEditBox* ed = Edit(e.form, id)) SetHighlight(ed, bad);
    }
    if (!e.kind->xcEdits.empty()) {
        bool bad = s.IsCapacitiveReactanceInconsistent();
        for (int id : e.kind->xcEdits)
            if (CxEditBox* ed = Edit(e.form, id)) SetHighlight(ed, bad);
    }
    // Group visibility comes last, from the size's current count or shape.
    if (e.kind->extraRule) e.kind->extraRule(*e.kind, e.form, s);
}

void RedrawDrawing(CxDialog* form)
{
    if (form && form->m_nDrawBoxes > 0) form->m_vDrawBoxes[0]->Redraw(FALSE);
}

int RadioIndex(CxDialog* form, const std::vector<int>& ids)
{
    // The first checked button counts; its position is the value, and -1 means that none is
    // checked.
    for (size_t k = 0; k < ids.size(); ++k)
        if (ButtonCheck(form, ids[k])) return static_cast<int>(k);
    return -1;
}

void SetRadio(CxDialog* form, const std::vector<int>& ids, int selected)
{
    std::vector<int> list(ids);
    // The form's radio function takes a plain array, so the list is ended with -1.
    list.push_back(-1);
    form->SetRadioGroup(list.data(), selected);
    // Buttons that already have windows are set as well, since the stored state does not reach
    // them by itself.
    for (size_t k = 0; k < ids.size(); ++k)
        if (CxButton* b = Button(form, ids[k]); b && b->m_hWnd) b->SetCheck(static_cast<int>(k) == selected);
}

void SetCheckBox(CxDialog* form, int id, int state)
{
    CxButton* b = Button(form, id);
    // Kinds without this control pass -1 and end here.
    if (!b) return;
    b->m_iCheck = state ? 1 : 0;
    if (b->m_hWnd) b->SetCheck(b->m_iCheck);
    b->Redraw(FALSE);
}

void SetCaption(CxDialog* form, int id, const CString& text)
{
    CxButton* b = Button(form, id);
    if (!b) return;
    b->m_sCaption = text;
    if (b->m_hWnd) b->SetWindowText(text);
    b->Redraw(FALSE);
}

void TransferSizeToForm(Editor& e)
{
    // Held until the last line, so that writing an edit does not read the form back into the size.
    e.refreshing = 1;
    CConductorSize& s = *e.size;
    for (const Row& r : e.kind->rows) {
        if (r.edit < 0) continue;
        Shown sh;
        // The name has no accessor and is handled by its id.
        if (r.edit == 0) {
            sh.text = s.m_sName;
            SetEditText(e.form, 0, sh.text);
        } else if (r.count) {
            sh.count = *r.count(s);
            // The text is recorded together with the number, so the next read can tell whether the
            // user touched the edit.
            sh.text = FormatString("%d", sh.count);
            SetEditText(e.form, r.edit, sh.text);
        } else {
            // The unconverted value is recorded, even for the AC resistance, which is shown
            // converted.
            sh.real = *r.real(s);
            double v = (r.flags & kAcResistance) ? AcShown(s) : sh.real, f = e.factor[r.edit];
            if (r.flags & kPrecise) {
                // The factor is not applied here; the rows with this flag have no unit, so theirs
                // is 1.
                CString t = v > 0 ? FormatNumberPrecise(v) : CString();
                if (CxEditBox* ed = Edit(e.form, r.edit)) {
                    ed->m_sText = t;
                    if (ed->m_hWnd) ed->SetWindowText(t);
                    ed->Redraw(FALSE);
                }
            } else if (r.flags & kShowZero) {
                ShowFormValue(e.form, r.edit, v, f);
            } else {
                ShowFormValueOrBlank(e.form, r.edit, v, f);
            }
            // Taken from the edit after writing, because the comparison on reading needs exactly
            // the text that was put there.
            sh.text = Edit(e.form, r.edit) ? Edit(e.form, r.edit)->m_sText : CString();
        }
        e.shown[r.edit] = sh;
    }
    if (e.kind->userProp >= 0) SetCheckBox(e.form, e.kind->userProp, s.m_bUserProp);
    if (e.kind->compacted >= 0) {
        // The flag is a separate member in two classes, so the kind decides which one to read.
        int c = s.m_iKind == CConductorSize::kOpgw ? static_cast<Opgw&>(s).m_bCompacted
                                                   : static_cast<Strn&>(s).m_bCompacted;
        SetCheckBox(e.form, e.kind->compacted, c);
    }
    SetRadio(e.form, e.kind->gauge, s.m_iGauge);
    if (!e.kind->shape.empty()) SetRadio(e.form, e.kind->shape, static_cast<Ncyl&>(s).m_iShape);
    // Captions for controls the kind lacks go to id -1 and have no effect.
    SetCaption(e.form, e.kind->mainMaterial, s.m_sMainMaterial);
    SetCaption(e.form, e.kind->coreMaterial, s.m_sCoreMaterial);
    // Follows the edits, so that stored and model values on the form belong to the same state.
    ShowModelValues(e);
    UpdateEditControls(e);
    s.UpdateModelWarning(e.form, e.modelState);
    RedrawDrawing(e.form);
    e.refreshing = 0;
}

// A typed number: empty reads as 0 (an empty edit shows 0); text that is not wholly a number, or a
// negative one, is refused (the reason in why), leaving the stored value as it was.
bool ParseTyped(const CString& text, double& value, CString* why = nullptr)
{
    // Works on a trimmed copy; the edit keeps the text as typed.
    CString t(text);
    t.Trim();
    if (t.IsEmpty()) {
        value = 0;
        return true;
    }
    double v;
    // On refusal the output is left untouched, so a caller must not use it after false.
    if (!ParseTypedNumber(t, v)) {
        if (why) *why = "is not a number";
        return false;
    }
    // None of the quantities read this way can be below zero.
    if (v < 0) {
        if (why) *why = "must not be negative";
        return false;
    }
    value = v;
    return true;
}

bool ParseCount(const CString& text, int& value, CString* why = nullptr)
{
    double v;
    if (!ParseTyped(text, v, why)) return false;
    // Both 12.5 and 100001 are refused; the upper limit also keeps the conversion to int in range.
    if (v != std::floor(v) || v > 100000) {
        if (why) *why = "is not a count";
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

CString MakeSizeName(const CString& typed)
{
    CString name(typed);
    name.MakeUpper();
    // Trimmed before the replacement below, or blanks at the ends would turn into underscores.
    name.Trim();
    for (char& c : name.str()) {
        // A plain char may be signed, and bytes from 128 up would then compare as negative.
        unsigned char u = static_cast<unsigned char>(c);
        // Blanks, control characters, commas and bytes outside ASCII become underscores, so "acsr
        // 26/7" is stored as "ACSR_26/7".
        if (u <= 32 || u >= 128 || c == ',') c = '_';
    }
    return name;
}

void MarkRefused(CxDialog* form, int id)
{
    if (CxEditBox* ed = Edit(form, id)) {
        // The flag goes with the colour: UpdateEditControls reads it to keep the edit red.
        ed->m_bHighlight = 1;
        ed->m_crBackground = RGB(255, 0, 0);
        ed->Redraw(FALSE);
    }
}

// The label the form shows left of an edit, on its line: how a message names the field.
CString FieldLabel(CxDialog* form, int editId)
{
    CxEditBox* ed = Edit(form, editId);
    const CxStatBox* label = nullptr;
    if (ed) {
        // A label belongs to the edit's line if the edit's middle height falls inside it. Among
        // those ending left of the edit, the one reaching furthest right wins.
        const double y = (ed->m_dY1 + ed->m_dY2) / 2;
        for (const CxStatBox* b : form->m_vStatBoxes)
            if (b->m_dY1 <= y && y <= b->m_dY2 && b->m_dX2 <= ed->m_dX1 && (!label || b->m_dX2 > label->m_dX2))
                label = b;
    }
    // With no label on the line a neutral word stands in.
    CString name = label ? label->m_sText : CString("Value");
    // Cuts the trailing blanks and footnote star from the label for use in a message.
    return name.TrimRight(" *");
}

// An edit whose text is no usable value: the size keeps the value the editor last showed there (not one
// that a half-typed text gave on the way), the edit is marked and a computation refuses to run.
void Refuse(Editor& e, const Row& r, const CString& why)
{
    e.refused[r.edit] =
        FormatString("%s: \"%s\" ", FieldLabel(e.form, r.edit).GetString(), EditText(e.form, r.edit).GetString()) + why;
    // An edit that has not been shown yet has no value to return to, and the size is left alone.
    auto it = e.shown.find(r.edit);
    if (it != e.shown.end()) {
        if (r.count)
            *r.count(*e.size) = it->second.count;
        else
            *r.real(*e.size) = it->second.real;
    }
    MarkRefused(e.form, r.edit);
}

void TransferFormToSize(Editor& e)
{
    CConductorSize& s = *e.size;
    if (!e.kind->shape.empty()) {
        // Read first; with no button set the shape stays as it was.
        int shape = RadioIndex(e.form, e.kind->shape);
        if (shape >= 0) static_cast<Ncyl&>(s).m_iShape = shape;
    }
    // The DC resistance first: the AC edit is read relative to it.
    std::vector<const Row*> order;
    for (const Row& r : e.kind->rows)
        if (r.edit >= 0 && !(r.flags & kAcResistance)) order.push_back(&r);
    for (const Row& r : e.kind->rows)
        if (r.flags & kAcResistance) order.push_back(&r);
    for (const Row* r : order) {
        // The reason is filled by the parser and is needed only if the text is refused.
        CString text = EditText(e.form, r->edit), why;
        auto it = e.shown.find(r->edit);
        // The comparison is on text, so typing the same characters again also counts as untouched
        // and gives the unrounded stored number back.
        bool asShown = it != e.shown.end() && it->second.text == text;
        // An earlier refusal is forgotten before the text is judged again, so a corrected field no
        // longer blocks a computation.
        e.refused.erase(r->edit);
        if (r->edit == 0) {
            // An untouched name is kept exactly; it is not put through the spelling rules, which
            // might alter it.
            if (asShown) {
                s.m_sName = it->second.text;
                continue;
            }
            CString name = MakeSizeName(text);
            // Names must be unique within the type. Finding the size itself under that name is no
            // conflict.
            CConductorSize* other = s.m_pType ? s.m_pType->FindSize(name) : nullptr;
            // An empty or taken name is only marked. It is not entered among the refused fields,
            // so computing goes on with the old name.
            if (name.IsEmpty() || (other && other != &s))
                MarkRefused(e.form, 0);
            else
                s.m_sName = name;
        } else if (r->count) {
            int v;
            if (asShown)
                *r->count(s) = it->second.count;
            else if (ParseCount(text, v, &why))
                *r->count(s) = v;
            else
                Refuse(e, *r, why);
        } else {
            double v;
            // Also undoes whatever a half-typed text had stored in the meantime.
            if (asShown)
                *r->real(s) = it->second.real;
            else if (ParseTyped(text, v, &why)) {
                // Back to the stored unit first; the AC conversion works on stored units and the
                // DC value read earlier in this loop.
                v /= e.factor[r->edit];
                *r->real(s) = (r->flags & kAcResistance) ? AcStored(s, v) : v;
            } else
                Refuse(e, *r, why);
        }
    }
    if (e.kind->userProp >= 0) s.m_bUserProp = ButtonCheck(e.form, e.kind->userProp);
    if (e.kind->compacted >= 0) {
        int c = ButtonCheck(e.form, e.kind->compacted);
        // The same split by kind as when the form is filled.
        if (s.m_iKind == CConductorSize::kOpgw)
            static_cast<Opgw&>(s).m_bCompacted = c;
        else
            static_cast<Strn&>(s).m_bCompacted = c;
    }
    // Unlike the shape, this is stored even when no button is set, and is then -1.
    s.m_iGauge = RadioIndex(e.form, e.kind->gauge);
    s.UpdateModelWarning(e.form, e.modelState);
}

// Gives the editor only to its own form, so a callback from another form does nothing.
Editor* Open(CxDialog* form) { return g_pEditor && g_pEditor->form == form ? g_pEditor : nullptr; }

// The form's values into the size for a computation; false, with the refused fields named, when a typed
// value cannot be one: nothing is computed then.
bool ReadForComputing(Editor& e)
{
    // Values in good fields reach the size even if another field is refused; only the computation
    // is held back.
    TransferFormToSize(e);
    if (e.refused.empty()) return true;
    CString text;
    // The map is ordered by edit id, so the message lists the fields in that order, one to a line.
    for (const auto& [id, why] : e.refused) text += (text.IsEmpty() ? "" : "\n") + why;
    AfxMessageBox(text, MB_OK);
    return false;
}

void OnEditorValueChanged(CxDialog* form, void*)
{
    Editor* e = Open(form);
    // Quiet while the program fills the form or while the form is still being set up.
    if (!e || e->refreshing || form->m_bInitializing) return;
    // The edits are not rewritten here, so the text under the user's cursor stays as typed; only
    // model values, states and the drawing follow.
    TransferFormToSize(*e);
    UpdateEditControls(*e);
    ShowModelValues(*e);
    e->size->UpdateModelWarning(form, e->modelState);
    RedrawDrawing(form);
}

void OnEditorCompute(CxDialog* form, void*)
{
    Editor* e = Open(form);
    if (!e) return;
    // One callback serves all compute buttons, and the form remembers which was clicked.
    int id = form->m_iLastButton;
    const ComputeButton* b = nullptr;
    for (const ComputeButton& c : e->kind->buttons)
        if (c.id == id) b = &c;
    if (!b) return;
    CConductorSize& s = *e->size;
    if ((b->flags & kNeedsType) && !s.m_pType) return;
    // Makes the computation use what is on the form now, including edits that have no change
    // callback.
    if (!ReadForComputing(*e)) return;
    double v = b->compute(s);
    // Comes before every test, so an infinity or NaN can never be stored.
    bool ok = std::isfinite(v);
    switch (b->test) {
    case kStorePositive: ok = ok && v > 0; break;
    case kStoreNonZero: ok = ok && v != 0; break;
    // This and the next two test the input rather than the result: a quantity derived from a
    // stored 0 would be meaningless.
    case kStoreGmrPositive: ok = ok && s.m_dGMR > 0; break;
    case kStoreXLPositive: ok = ok && s.m_dXL > 0; break;
    case kStoreXCPositive: ok = ok && s.m_dXC > 0; break;
    case kStoreRadius: ok = ok && s.GetRadius() > 0 && v != 0; break;
    case kStoreModel: {
        double a, b2, c, d, m1, m2;
        // The six outputs are not used; only whether a model can be built matters here.
        ok = ok && s.GetCylinderModel(a, b2, c, d, m1, m2) && v > 0;
        break;
    }
    }
    // The result goes into the stored field in stored units, and the rewrite below converts it for
    // display.
    if (ok)
        *b->target(s) = v;
    else if (b->flags & kSpeak)
        SpeakStatus("Insufficient Data!");
    // The rewrite also records the new text and value as shown, so the result is not read back
    // from its rounded form.
    if (ok || (b->flags & kRewriteAlways)) TransferSizeToForm(*e);
}

void OnEditorCheckModel(CxDialog* form, void*)
{
    Editor* e = Open(form);
    // A field that cannot be read ends the check, and its message has by then been shown.
    if (!e || !ReadForComputing(*e)) return;
    CString report;
    bool ok = e->size->CheckModel(&report);
    // The report is shown only for a failed check.
    AfxMessageBox(ok ? CString("Conductor Parameters are Consistent") : report, MB_OK);
}

void OnEditorReset(CxDialog* form, void* user)
{
    Editor* e = Open(form);
    if (!e) return;
    // Goes back to the state on opening, not to the last computation.
    RestoreFromBackup(*e);
    TransferSizeToForm(*e);
    // The transfer suppressed the change callbacks, so kinds that want their effects get one run
    // here.
    if (e->kind->resetRunsValueChange) OnEditorValueChanged(form, user);
}

void SelectMaterial(CxDialog* form, bool core)
{
    Editor* e = Open(form);
    if (!e) return;
    // What was typed since the last read stays: read it before the form is rewritten.
    TransferFormToSize(*e);
    CConductorSize& s = *e->size;
    CString name = core ? s.m_sCoreMaterial : s.m_sMainMaterial;
    // A cancelled choice leaves the material alone; what was read from the form a moment ago stays
    // in the size.
    if (!SelectConductingMaterial(name)) return;
    (core ? s.m_sCoreMaterial : s.m_sMainMaterial) = name;
    (core ? s.m_pCoreMaterial : s.m_pMainMaterial) = FindMaterial(name);
    SetCaption(form, core ? e->kind->coreMaterial : e->kind->mainMaterial, name);
    // Material affects most model values, so the whole form is refreshed. A refused text is
    // replaced by the value the size kept.
    TransferSizeToForm(*e);
}

// Button callbacks have a fixed signature, so two thin wrappers carry the choice between main and
// core.
void OnEditorSelectMainMaterial(CxDialog* form, void*) { SelectMaterial(form, false); }
void OnEditorSelectCoreMaterial(CxDialog* form, void*) { SelectMaterial(form, true); }

void OnEditorClearCoreMaterial(CxDialog* form, void*)
{
    Editor* e = Open(form);
    if (!e) return;
    // Read first for the same reason as when selecting: the rewrite at the end would discard
    // unread typing.
    TransferFormToSize(*e);
    // Name and pointer describe the same material and must be cleared together.
    e->size->m_sCoreMaterial = "";
    e->size->m_pCoreMaterial = nullptr;
    SetCaption(form, e->kind->coreMaterial, "");
    TransferSizeToForm(*e);
}

bool RunEditor(CConductorSize& size)
{
    const Kind& kind = KindTable(size.m_iKind);
    CxDialog form;
    form.m_sFormPath = g_sInstallRoot + librarypaths::kLibraryFolder + kind.file;
    form.m_sHelpTopic = "";
    // Nothing has been changed or registered yet, so a form that fails to load can simply report
    // false.
    if (!form.LoadForm()) return false;
    // The plot, paint and wheel callbacks get this pointer back and cast it to the size.
    form.m_pUserData = &size;
    form.m_sProgramCode = GetWindowTitle();
    form.m_sCaption = GetWindowTitle("Conductor Size Editor");
    for (CxButton* b : form.m_vButtons) b->m_bRedrawAfterClick = 0;

    Editor e;
    e.kind = &kind;
    e.size = &size;
    e.form = &form;
    // Remembered so that an editor opened from within another one hands control back when it
    // closes.
    Editor* outer = g_pEditor;
    g_pEditor = &e;
    // Must come before the first read of the form, or Cancel would restore an already edited size.
    BackupForEdit(e);
    SetEditorUnits(e);

    // Only rows with the flag refresh the form while typing; the others are read at the next
    // transfer.
    for (const Row& r : kind.rows)
        if (r.edit >= 0 && (r.flags & kChange))
            if (CxEditBox* ed = Edit(&form, r.edit)) ed->m_pOnChange = OnEditorValueChanged;
    if (CxButton* b = Button(&form, kind.compacted)) b->m_pOnClick = OnEditorValueChanged;
    for (int id : kind.shape)
        if (CxButton* b = Button(&form, id)) b->m_pOnClick = OnEditorValueChanged;

    // States the frequency actually used for the shown values, which falls back to the reference
    // when the base is not usable.
    CString note = FormatString("* AC Resistance and Reactances at %.1f Hz. All Impedances at %.1f ^0^C",
                                ShownFrequency(size), 25.0);
    SetText(&form, kind.noteBox, note);
    SetText(&form, kind.typeBox, size.m_pType ? size.m_pType->m_sName : CString());

    for (const ComputeButton& c : kind.buttons)
        if (CxButton* b = Button(&form, c.id)) b->m_pOnClick = OnEditorCompute;
    struct {
        int id;
        CxNotifyCallback fn;
    } commands[] = {
        {kind.plot, OnEditorPlotClicked},
        {kind.check, OnEditorCheckModel},
        {kind.reset, OnEditorReset},
        {kind.mainMaterial, OnEditorSelectMainMaterial},
        {kind.coreMaterial, OnEditorSelectCoreMaterial},
        {kind.clearCore, OnEditorClearCoreMaterial},
    };
    // Commands the kind does not have carry -1, for which no button is found.
    for (const auto& c : commands)
        if (CxButton* b = Button(&form, c.id)) b->m_pOnClick = c.fn;
    if (form.m_nDrawBoxes > 0) {
        // The first draw box holds the cross-section; its callbacks draw the size and change the
        // zoom.
        form.m_vDrawBoxes[0]->m_pOnPaint = OnEditorDrawBoxPaint;
        form.m_vDrawBoxes[0]->m_pOnMouseWheel = OnEditorDrawBoxWheel;
    }
    // The zoom belongs to the library, so without this a size would open with the zoom left by the
    // one before.
    if (!kind.keepZoom) MutableLibrary(size).m_dZoom = 1.0;

    // Units, backup and callbacks are in place by now; the form opens already filled.
    TransferSizeToForm(e);
    UpdateEditControls(e);
    // These items are for the development layout and stay hidden otherwise.
    for (CxObject* o : form.m_vItems)
        if (o->m_iGroup == 2) o->m_bVisible = g_bDevelopmentLayout ? 1 : 0;

    // Blocks until the form closes; the callbacks run inside this call.
    bool ok = form.DoModal() == IDOK;
    // OK reads the form a last time. A field still refused does not stop it: that field keeps the
    // value last shown.
    if (ok)
        TransferFormToSize(e);
    else
        RestoreFromBackup(e);
    // After this no callback can reach the editor state, which ends with this function.
    g_pEditor = outer;
    return ok;
}

}  // namespace

// Edits this object in place; true means it was left with OK, false that it is unchanged or the
// form did not load.
bool CConductorSize::Edit() { return RunEditor(*this); }

// Null when no editor is open, and the innermost form when several are nested.
CxDialog* GetOpenEditorForm() { return g_pEditor ? g_pEditor->form : nullptr; }

void OnEditorPlotClicked(CxDialog* form, void* userData)
{
    // The curves are the size's as the form shows it.
    if (Editor* e = Open(form); e && !ReadForComputing(*e)) return;
    // If no editor is open for this form, the size is plotted as it stands.
    if (userData) static_cast<CConductorSize*>(userData)->ShowImpedancePlot();
}

void OnEditorDrawBoxPaint(CDC* dc, CxDialog* form, void* userData, int left, int top, int right, int bottom)
{
    // A paint request can come while the form is still being set up, before the size should be
    // drawn.
    if (!form || form->m_bInitializing || !userData) return;
    RECT r{left, top, right, bottom};
    static_cast<CConductorSize*>(userData)->Draw(dc, r, false);
}

void OnEditorDrawBoxWheel(CDC*, CxDialog* form, void* userData, UINT, int delta, int, int)
{
    if (!form || !userData) return;
    // A reference into the library, so the new zoom also holds for other sizes drawn from it.
    double& zoom = MutableLibrary(*static_cast<CConductorSize*>(userData)).m_dZoom;
    // The wheel movement is a signed 16-bit number that may arrive widened without its sign: 65416
    // becomes -120 and zooms out.
    zoom = static_cast<short>(delta) > 0 ? zoom * 1.1 : zoom / 1.1;
    // Ten per cent a notch, held between half and five times the fitted size.
    if (zoom < 0.5) zoom = 0.5;
    if (zoom > 5.0) zoom = 5.0;
    RedrawDrawing(form);
}

EditorFormItems GetEditorFormItems(int kindCode)
{
    const Kind& k = KindTable(kindCode);
    EditorFormItems items;
    // Relative to the install root, unlike the path RunEditor builds for loading.
    items.file = CString(librarypaths::kLibraryFolder) + k.file;
    // Ids of -1 are left out, so the lists hold only controls the table really names. The same id
    // may appear twice if two rows share it.
    for (const Row& r : k.rows) {
        if (r.edit >= 0) items.edits.push_back(r.edit);
        if (r.model >= 0) items.textBoxes.push_back(r.model);
        if (r.label >= 0) items.textBoxes.push_back(r.label);
    }
    items.textBoxes.push_back(k.noteBox);
    items.textBoxes.push_back(k.typeBox);
    for (const ComputeButton& c : k.buttons) items.buttons.push_back(c.id);
    // Commands a kind lacks are skipped here just as when the callbacks are connected.
    for (int id : {k.plot, k.check, k.reset, k.mainMaterial, k.coreMaterial, k.clearCore})
        if (id >= 0) items.buttons.push_back(id);
    items.radios = k.gauge;
    // Gauge and shape buttons go into one list, the gauge first; for kinds without a shape group
    // nothing is added.
    items.radios.insert(items.radios.end(), k.shape.begin(), k.shape.end());
    for (int id : {k.compacted, k.userProp})
        if (id >= 0) items.checkBoxes.push_back(id);
    items.ok = k.ok;
    items.cancel = k.cancel;
    items.groups = k.groups;
    return items;
}
