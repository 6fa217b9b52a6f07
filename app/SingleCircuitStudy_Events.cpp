// The callbacks of the main window's buttons and edit boxes. The forms engine has read the window values
// back into the items before each button callback, so check states and edit texts are current.
#include "AppSettings.h"
#include "MainWindow.h"
#include "SingleCircuitStudy.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/TextBox.h"

#include <algorithm>
#include <utility>

using namespace mainwin;

namespace mainwin {

const char* const kModeTitles[kModeCount] = {
    "Allowable Conduit Length",        "Allowable Length versus Arc Voltage",  "Impedance versus Current",
    "Magnetic Field and Permeability", "Conduit with Suppl. Ground Conductor", "Allowable Circuit Length w/o Conduit",
    "Fault Current at Source",
};

}  // namespace mainwin

namespace {

CSingleCircuitStudy* Study(void* userData) { return static_cast<CSingleCircuitStudy*>(userData); }

struct ModeLayout {
    int groups[6];  // ended by 0
    const char* resultTitle;
};
const ModeLayout kModeLayouts[kModeCount] = {
    {{1, 2, 3, 4, 8, 0}, "Maximum Conduit Length"},
    {{1, 2, 3, 9, 0}, ""},
    {{1, 5, 9, 10, 0}, ""},
    {{1, 2, 9, 0}, ""},
    {{1, 2, 3, 4, 7, 8}, "Maximum Conduit Length"},
    {{1, 2, 3, 4, 8, 0}, "Maximum Circuit Length"},
    {{3, 4, 6, 8, 0}, "Fault Current"},
};

// A component's library selection on the captions of its two buttons. The conductor selection may switch
// the program's units: the window then switches as with its own radios, so that no position is read with
// the other unit's factor.
void SelectComponent(CxDialog* form, CSingleCircuitStudy* s, CComponentSection* c, int typeButton, int sizeButton)
{
    if (!form || typeButton >= form->m_nButtons || sizeButton >= form->m_nButtons) return;
    const int units = g_iUnitSystem;
    CString type = form->m_vButtons[typeButton]->m_sCaption, size = form->m_vButtons[sizeButton]->m_sCaption;
    const CString oldType = c->m_sTypeName, oldSize = c->m_sSizeName;
    // OK on the type and size the component has changes nothing: the result shown stays.
    const int chosen = c->SelectTypeAndSize(&type, &size) && (c->m_sTypeName != oldType || c->m_sSizeName != oldSize);
    if (chosen) s->ForgetContacts();
    if (g_iUnitSystem != units) {
        // The window follows, or stays in its units where the switch is refused.
        const int chosenUnits = g_iUnitSystem;
        g_iUnitSystem = units;
        if (s->SwitchUnits(chosenUnits)) form->Invalidate(TRUE);
    }
    if (!chosen) return;
    s->ClearResults();
    s->ComputeConduitFill();
    for (auto [id, text] : {std::pair<int, CString>{typeButton, type}, {sizeButton, size}}) {
        form->m_vButtons[id]->m_sCaption = text;
        form->m_vButtons[id]->Redraw(0);
    }
    s->RepaintDrawing();
}

void RunWithReport(void* userData, int kind)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->m_iReportKind = kind;
    s->AcceptEditValues();
    // The algorithm-control form would be read back here; without it the engine's settings stand.
    s->RunAnalysis();
}

}  // namespace

namespace mainwin {

void OnRunClicked(CxDialog*, void* userData) { RunWithReport(userData, 0); }
void OnImpedanceTableClicked(CxDialog*, void* userData) { RunWithReport(userData, 1); }
void OnImpedancePlotClicked(CxDialog*, void* userData) { RunWithReport(userData, 2); }

void OnUnitSystemChanged(CxDialog* form, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    const int unit = RadioPosition(form, kButtonMetric, 2);
    if (unit >= 0 && unit != g_iUnitSystem) s->SwitchUnits(unit);
}

void OnModeChanged(CxDialog* form, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s || !form) return;
    const int mode = RadioPosition(form, kButtonFirstMode, kModeCount);
    if (mode != s->m_iAnalysisMode) {
        s->ClearResults();
        s->m_iAnalysisMode = mode;
    }
    s->ForgetContacts();
    s->ActivateComponents(mode);
    SetButtonEnabled(form, kButtonConduitType, true);
    SetButtonEnabled(form, kButtonConduitSize, true);
    SetEditEnabled(form, kEditConduitTemperature, true);

    for (CxObject* o : form->m_vItems)
        if (o->m_iGroup >= 1 && o->m_iGroup <= 12) o->m_bVisible = 0;
    CString title = "ORVA - ";
    const char* resultTitle = "";
    if (mode >= 0 && mode < kModeCount) {
        title += kModeTitles[mode];
        const ModeLayout& layout = kModeLayouts[mode];
        for (int g : layout.groups) {
            if (g == 0) break;
            for (CxObject* o : form->m_vItems)
                if (o->m_iGroup == g) o->m_bVisible = 1;
        }
        resultTitle = layout.resultTitle;
        if (mode == 5) {
            SetButtonEnabled(form, kButtonConduitType, false);
            SetButtonEnabled(form, kButtonConduitSize, false);
            SetEditEnabled(form, kEditConduitTemperature, false);
        }
    }
    if (kTextResultTitle < form->m_nTextBoxes) form->m_vTextBoxes[kTextResultTitle]->m_sText = resultTitle;
    if (kTextTitle < form->m_nTextBoxes) form->m_vTextBoxes[kTextTitle]->m_sText = title;
    for (int id : {kTextResultTitle, kTextTitle})
        if (id < form->m_nTextBoxes) form->m_vTextBoxes[id]->Redraw(0);
    s->UpdateGroundControls();
    for (int g = 1; g <= 10; ++g) form->RedrawGroup(g);
    s->UpdateFaultCurrentHighlight();
    // A refused edit the mode shows again is named again; one it hides is no longer.
    s->RefreshRefusedEdits();
}

void OnConduitSelectClicked(CxDialog* form, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData))
        SelectComponent(form, s, s->Conduit(), kButtonConduitType, kButtonConduitSize);
}
void OnPhaseSelectClicked(CxDialog* form, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData))
        SelectComponent(form, s, s->PhaseConductor(), kButtonPhaseType, kButtonPhaseSize);
}
void OnGroundSelectClicked(CxDialog* form, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData))
        SelectComponent(form, s, s->GroundConductor(), kButtonGroundType, kButtonGroundSize);
}

void OnCenterPhaseClicked(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->SetEditText(kEditPhaseX, "0.00");
    s->SetEditText(kEditPhaseY, "0.00");
    s->RepaintDrawing();
}

void OnResetGroundClicked(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->m_bUpdatingControls = 1;
    s->ReadEditValues(g_iUnitSystem);
    s->ForgetContacts();
    // Half the bore below the centre, as once, lies in the phase conductor of the default study.
    const bool placed = s->PlaceGroundConductor();
    // The place the reset gives shows in its edits, as Defaults shows its own: a text kept there would
    // bring the old place back with the next keystroke in another position.
    if (placed)
        s->TransferDataToControls({kEditGroundX, kEditGroundY});
    else
        s->TransferDataToControls();
    s->ClearResults();
    if (!placed) s->ShowFailure("The ground conductor fits nowhere beside the phase conductor");
    s->RepaintDrawing();
    s->m_bUpdatingControls = 0;
}

void OnFitViewClicked(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->FitView();
    s->RepaintDrawing();
}

void OnDisplayOptionChanged(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->TransferControlsToData();
    s->RepaintDrawing();
}

void OnLinePlotClicked(CxDialog*, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData)) s->ToggleLinePlot();
}
// The engine's windows open beside the main window.
static RECT MainWindowRect(CxDialog* form)
{
    RECT r{0, 0, 0, 0};
    if (form) form->GetWindowRect(&r);
    return r;
}

void OnMatrixViewerClicked(CxDialog* form, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->m_pFea->ToggleMatrixViewer(MainWindowRect(form));
}

void OnAlgorithmControlClicked(CxDialog* form, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    if (!g_bDevelopmentLayout)
        s->SetStatusText("Development Use Only");
    else
        s->m_pFea->ToggleAlgorithmControl(MainWindowRect(form), &s->m_bUsePhasorEquation);
}

void OnConduitDefaultsClicked(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    CComponentSection* conduit = s->Conduit();
    double rating = 0;
    CString phaseSize, groundSize;
    if (!LookUpDefaultConductors(conduit->m_sTypeName, conduit->m_dRadius, rating, phaseSize, groundSize)) {
        s->ShowFailure("Error: Default settings not found for selected conduit");
        s->FitView();
        s->RepaintDrawing();
        return;
    }
    s->m_bUpdatingControls = 1;
    // What was typed since the last run stays where the defaults do not replace it.
    s->ReadEditValues(g_iUnitSystem);
    CComponentSection* phase = s->PhaseConductor();
    CComponentSection* ground = s->GroundConductor();
    const CString oldPhaseType = phase->m_sTypeName, oldPhaseSize = phase->m_sSizeName;
    const CString oldGroundType = ground->m_sTypeName, oldGroundSize = ground->m_sSizeName;
    phase->m_sTypeName = "COPPER";
    phase->m_sSizeName = phaseSize;
    ground->m_sTypeName = "COPPER";
    ground->m_sSizeName = groundSize;
    const bool phaseFound = phase->UpdateFromLibrary() != 0;
    const bool groundFound = ground->UpdateFromLibrary() != 0;
    if (!phaseFound || !groundFound) {
        // The buttons must not show names whose radius and materials were never found.
        phase->m_sTypeName = oldPhaseType;
        phase->m_sSizeName = oldPhaseSize;
        ground->m_sTypeName = oldGroundType;
        ground->m_sSizeName = oldGroundSize;
        phase->UpdateFromLibrary();
        ground->UpdateFromLibrary();
        s->ShowFailure("Error: Default conductor COPPER " + (phaseFound ? groundSize : phaseSize) + " not in library");
        s->m_bUpdatingControls = 0;
        return;
    }
    s->ForgetContacts();
    s->m_dDeviceRating = rating;
    s->m_dDeviceMultiplier = 5;
    phase->m_dCenterX = 0;
    phase->m_dCenterY = s->m_dOriginY;
    phase->m_dThickness = 0.25 * phase->m_dRadius;
    ground->m_dCenterX = 0;
    ground->m_dCenterY = s->m_dOriginY - 0.6 * conduit->m_dRadius;
    ground->m_dThickness = 0;
    s->TransferDataToControls({kEditRating, kEditMultiplier, kEditPhaseX, kEditPhaseY, kEditPhaseThickness,
                               kEditGroundX, kEditGroundY, kEditGroundThickness});
    s->RepaintDrawing();
    OnDeviceRatingChanged(s->m_pMainWindow, s);
    s->FitView();
    s->RepaintDrawing();
    s->m_bUpdatingControls = 0;
}

void OnPositionChanged(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->RefreshRefusedEdits();
    if (s->m_bUpdatingControls) return;
    // The edits not typed into keep their values, only their display is rounded. A text that is no number
    // ("-", "1e", "0,") puts back the value the edit was accepted with, whatever number came on the way.
    for (int id : {kEditPhaseX, kEditPhaseY, kEditGroundX, kEditGroundY, kEditPhaseThickness, kEditGroundThickness})
        s->TakeAcceptedValue(id, *s->EditMember(id), g_iUnitSystem);
    s->ForgetContacts();
    s->ComputeConduitFill();
    s->ClearResults();
    s->RepaintDrawing();
}

void OnDeviceRatingChanged(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    // Rewritten with the values it holds, the device derives nothing again.
    if (s->m_bRefilling) {
        s->RefreshRefusedEdits();
        return;
    }
    // Derived as the user types. While either holds no number or one out of its range (a run refuses it by
    // name) the device is the one they were accepted with, and derives only where that differs from the one
    // last derived from: the keystroke that makes a text refused derives nothing, and one that takes back a
    // number typed on the way brings back what was derived before it.
    double rating, m, typed;
    const bool numbers = s->TakeUsableValue(kEditRating, typed, g_iUnitSystem) &&
                         s->TakeUsableValue(kEditMultiplier, typed, g_iUnitSystem);
    if (s->TakeAcceptedValue(kEditRating, rating, g_iUnitSystem) &&
        s->TakeAcceptedValue(kEditMultiplier, m, g_iUnitSystem) &&
        (numbers || rating != s->m_dDeviceDerivedFrom[0] || m != s->m_dDeviceDerivedFrom[1])) {
        s->m_dDeviceDerivedFrom[0] = rating;
        s->m_dDeviceDerivedFrom[1] = m;
        const CSingleCircuitStudy::CDeviceCurrents d = CSingleCircuitStudy::DeviceCurrents(rating, m);
        s->SetEditValue(kEditFaultCurrent, "%.2f", d.fault);
        s->SetEditValue(kEditRangeStart, "%.2f", d.rangeStart);
        s->SetEditValue(kEditRangeStep, "%.2f", d.rangeStep);
    }
    s->RefreshRefusedEdits();
    s->UpdateFaultCurrentHighlight();
    s->ClearResults();
}

void OnFaultCurrentChanged(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->RefreshRefusedEdits();
    s->UpdateFaultCurrentHighlight();
    if (!s->m_bRefilling) s->ClearResults();
}

void OnInputChanged(CxDialog*, void* userData)
{
    CSingleCircuitStudy* s = Study(userData);
    if (!s) return;
    s->RefreshRefusedEdits();
    if (!s->m_bRefilling) s->ClearResults();
}

void OnRangeChanged(CxDialog*, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData)) s->RefreshRefusedEdits();
}

void OnEditLeft(CxDialog*, void* userData)
{
    if (CSingleCircuitStudy* s = Study(userData)) s->CheckLeftEdits();
}

void BindCallbacks(CxDialog& form)
{
    auto click = [&form](std::initializer_list<int> ids, CxNotifyCallback cb) {
        for (int id : ids)
            if (id < form.m_nButtons) form.m_vButtons[id]->m_pOnClick = cb;
    };
    auto change = [&form](std::initializer_list<int> ids, CxNotifyCallback cb) {
        for (int id : ids)
            if (id < form.m_nEditBoxes) form.m_vEditBoxes[id]->m_pOnChange = cb;
    };
    click({kButtonRun}, OnRunClicked);
    click({kButtonImpedanceTable}, OnImpedanceTableClicked);
    click({kButtonImpedancePlot}, OnImpedancePlotClicked);
    click({kButtonMetric, kButtonEnglish}, OnUnitSystemChanged);
    click({2, 3, 4, 5, 6, 7, 8}, OnModeChanged);
    click({kButtonConduitType, kButtonConduitSize}, OnConduitSelectClicked);
    click({kButtonPhaseType, kButtonPhaseSize}, OnPhaseSelectClicked);
    click({kButtonGroundType, kButtonGroundSize}, OnGroundSelectClicked);
    click({kButtonCenterPhase}, OnCenterPhaseClicked);
    click({kButtonResetGround}, OnResetGroundClicked);
    click({kButtonFitView}, OnFitViewClicked);
    click({kButtonMesh, kButtonFieldMap, kButtonContours}, OnDisplayOptionChanged);
    click({kButtonLinePlot}, OnLinePlotClicked);
    click({kButtonMatrixViewer}, OnMatrixViewerClicked);
    click({kButtonDefaults}, OnConduitDefaultsClicked);
    click({kButtonAlgorithmControl}, OnAlgorithmControlClicked);
    change({0, 4, 6, 10, 12, 13}, OnInputChanged);
    change({1, 2, 3, 14, 15, 16}, OnPositionChanged);
    change({5, 7}, OnDeviceRatingChanged);
    change({8}, OnFaultCurrentChanged);
    change({9, 11}, OnRangeChanged);
    for (CxEditBox* e : form.m_vEditBoxes) {
        e->m_pOnKillFocus = OnEditLeft;
        e->m_sFieldName = EditFieldName(e->m_iId);
    }
    BindDrawingCallbacks(form);
}

}  // namespace mainwin
