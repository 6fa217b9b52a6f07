// The main window of the study: opening and running it, the transfer between its controls and the study
// with the unit factors, the result display, the conduit fill and the small state-dependent refreshes.
#include "AppSettings.h"
#include "CircuitFormulas.h"
#include "MainWindow.h"
#include "SingleCircuitStudy.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/EditBox.h"
#include "forms/Speech.h"
#include "forms/TextBox.h"
#include "libraries/Material.h"
#include "numerics/Constants.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

using namespace mainwin;

namespace mainwin {

double LengthFactor(int unitSystem) { return unitSystem == 0 ? 1.0 : 3.28083989501312; }
double SmallLengthFactor(int unitSystem) { return unitSystem == 0 ? 1000.0 : 39.37007874015747; }
const char* LengthUnitName(int unitSystem) { return unitSystem == 0 ? "meters" : "feet"; }
const char* SmallLengthUnitName(int unitSystem) { return unitSystem == 0 ? "mm" : "inches"; }

const char* EditFieldName(int id)
{
    static const char* const kNames[] = {
        "Phase conductor temperature",
        "Phase conductor centre x",
        "Phase conductor centre y",
        "Phase conductor insulation",
        "Conduit temperature",
        "Device rating",
        "Conduit length",
        "Multiplier",
        "Fault current",
        "Range start",
        "Operating voltage",
        "Range step",
        "Arc voltage",
        "Ground conductor temperature",
        "Ground conductor centre x",
        "Ground conductor centre y",
        "Ground conductor insulation",
    };
    return id >= 0 && id < static_cast<int>(std::size(kNames)) ? kNames[id] : "Value";
}

double LowestTemperatureOf(const CComponentSection& c, bool* materialBound)
{
    const double alpha = c.m_pMaterial ? c.m_pMaterial->m_dResTempCoef : 0;
    const double bound = alpha > 0 ? 25 - 1 / alpha : kLowestTemperature;
    if (materialBound) *materialBound = bound > kLowestTemperature;
    return std::max(bound, kLowestTemperature);
}

}  // namespace mainwin

namespace {

// The form of the main window: once its windows exist, the device handler runs once more, so the fault
// current has its value whatever the order the windows were made in.
class CMainWindowForm : public CxDialog {
public:
    BOOL OnInitDialog() override
    {
        BOOL r = CxDialog::OnInitDialog();
        if (m_pUserData) OnDeviceRatingChanged(this, m_pUserData);
        return r;
    }
};

CxTextBox* TextBox(CxDialog* f, int id)
{
    return f && id < static_cast<int>(f->m_vTextBoxes.size()) ? f->m_vTextBoxes[id] : nullptr;
}
CxButton* Button(CxDialog* f, int id)
{
    return f && id < static_cast<int>(f->m_vButtons.size()) ? f->m_vButtons[id] : nullptr;
}
CxEditBox* Edit(CxDialog* f, int id)
{
    return f && id < static_cast<int>(f->m_vEditBoxes.size()) ? f->m_vEditBoxes[id] : nullptr;
}

void SetText(CxDialog* f, int id, const CString& text, bool repaint = true)
{
    if (CxTextBox* t = TextBox(f, id)) {
        t->m_sText = text;
        if (repaint) t->Redraw(0);
    }
}

void SetCaption(CxDialog* f, int id, const CString& caption)
{
    if (CxButton* b = Button(f, id)) {
        b->m_sCaption = caption;
        b->Redraw(0);
    }
}

void SetCheck(CxDialog* f, int id, int on)
{
    if (CxButton* b = Button(f, id)) {
        b->m_iCheck = on ? 1 : 0;
        b->Redraw(0);
    }
}

int Checked(CxDialog* f, int id)
{
    CxButton* b = Button(f, id);
    return b && b->m_iCheck ? 1 : 0;
}

void ShowGroup(CxDialog* f, int group, bool visible)
{
    for (CxObject* o : f->m_vItems)
        if (o->m_iGroup == group) o->m_bVisible = visible ? 1 : 0;
}

}  // namespace

namespace mainwin {

int RadioPosition(CxDialog* f, int first, int count)
{
    for (int k = 0; k < count; ++k)
        if (CxButton* b = Button(f, first + k); b && b->m_iCheck) return k;
    return -1;
}

void SetEditEnabled(CxDialog* f, int id, bool enabled)
{
    CxEditBox* e = Edit(f, id);
    if (!e) return;
    e->m_bEditEnabled = enabled ? 1 : 0;
    if (e->m_bHighlight)
        e->m_crBackground = CxEditBox::kHighlightBackground;
    else
        e->m_crBackground = enabled ? e->m_crNormalBackground : GetSysColor(COLOR_BTNFACE);
    e->Redraw(0);
}

void SetButtonEnabled(CxDialog* f, int id, bool enabled)
{
    if (CxButton* b = Button(f, id)) {
        b->m_bEnabled = enabled ? 1 : 0;
        b->Redraw(0);
    }
}

}  // namespace mainwin

namespace {

// The edits in the order the window shows them: the components from the top, then the circuit.
const int kEditsInOrder[] = {
    kEditConduitTemperature, kEditPhaseTemperature, kEditPhaseX,     kEditPhaseY,          kEditPhaseThickness,
    kEditGroundTemperature,  kEditGroundX,          kEditGroundY,    kEditGroundThickness, kEditRating,
    kEditConduitLength,      kEditMultiplier,       kEditRangeStart, kEditFaultCurrent,    kEditRangeStep,
    kEditOperatingVoltage,   kEditArcVoltage,
};

// A limit as the messages name it, from its constant: "-273.15", "1000", "1e15".
CString LimitText(double limit)
{
    CString text = FormatString("%g", limit);
    text.Replace("e+", "e");
    text.Replace("e0", "e");
    text.Replace("e-0", "e-");
    return text;
}

// Whether an edit takes part in the run of the mode shown: a hidden or disabled edit keeps its input.
bool TakesPart(const CxEditBox* e) { return e && e->m_bVisible && e->m_bEditEnabled; }

}  // namespace

void CSingleCircuitStudy::SetEditText(int id, const CString& text)
{
    CxEditBox* e = Edit(m_pMainWindow, id);
    if (!e) return;
    if (auto it = m_mShownValues.find(id); it != m_mShownValues.end() && it->second.text != text)
        m_mShownValues.erase(it);
    e->m_sText = text;
    e->SetWindowText(text);
    // The study's own value, accepted whatever its range: only what is typed must be usable.
    double v, factor, offset;
    EditScale(id, g_iUnitSystem, factor, offset);
    if (TakeEditValue(id, v, factor, offset)) m_mAcceptedValues[id] = v;
}

void CSingleCircuitStudy::EditScale(int id, int unitSystem, double& factor, double& offset) const
{
    factor = 1;
    offset = 0;
    switch (id) {
    case kEditConduitLength: factor = LengthFactor(unitSystem); break;
    case kEditPhaseY:
    case kEditGroundY: offset = m_dOriginY; [[fallthrough]];
    case kEditPhaseX:
    case kEditGroundX:
    case kEditPhaseThickness:
    case kEditGroundThickness: factor = SmallLengthFactor(unitSystem); break;
    default: break;
    }
}

const char* CSingleCircuitStudy::EditFormat(int id)
{
    switch (id) {
    case kEditMultiplier:
    case kEditPhaseX:
    case kEditPhaseY:
    case kEditPhaseThickness:
    case kEditGroundX:
    case kEditGroundY:
    case kEditGroundThickness: return "%.3f";
    default: return "%.2f";
    }
}

double* CSingleCircuitStudy::EditMember(int id)
{
    CComponentSection* phase = PhaseConductor();
    CComponentSection* ground = GroundConductor();
    switch (id) {
    case kEditArcVoltage: return &m_dArcVoltage;
    case kEditOperatingVoltage: return &m_dOperatingVoltage;
    case kEditConduitLength: return &m_dConduitLength;
    case kEditRangeStart: return &m_dCurrentStart;
    case kEditRangeStep: return &m_dCurrentStep;
    case kEditRating: return &m_dDeviceRating;
    case kEditMultiplier: return &m_dDeviceMultiplier;
    case kEditFaultCurrent: return &m_dFaultCurrent;
    case kEditConduitTemperature: return &Conduit()->m_dTemperature;
    case kEditPhaseTemperature: return &phase->m_dTemperature;
    case kEditPhaseX: return &phase->m_dCenterX;
    case kEditPhaseY: return &phase->m_dCenterY;
    case kEditPhaseThickness: return &phase->m_dThickness;
    case kEditGroundTemperature: return &ground->m_dTemperature;
    case kEditGroundX: return &ground->m_dCenterX;
    case kEditGroundY: return &ground->m_dCenterY;
    case kEditGroundThickness: return &ground->m_dThickness;
    default: return nullptr;
    }
}

void CSingleCircuitStudy::SetEditValue(int id, const char* format, double value, double factor, double offset)
{
    const double shown = (value - offset) * factor;
    const CString text = FormatForEdit(shown, format, kShownCharacters);
    // Known before the text goes in: the edit's change callback may read it at once.
    m_mShownValues[id] = ShownValue{text, value};
    SetEditText(id, text);
}

bool CSingleCircuitStudy::TakeEditValue(int id, double& member, double factor, double offset) const
{
    return ReadEditText(id, GetEditText(id), member, factor, offset);
}

bool CSingleCircuitStudy::TakeUsableValue(int id, double& member, int unitSystem) const
{
    double factor, offset;
    EditScale(id, unitSystem, factor, offset);
    double v;
    if (!TakeEditValue(id, v, factor, offset) || !CheckTypedEdit(id).IsEmpty()) return false;
    member = v;
    return true;
}

bool CSingleCircuitStudy::TakeAcceptedValue(int id, double& member, int unitSystem) const
{
    if (TakeUsableValue(id, member, unitSystem)) return true;
    const auto it = m_mAcceptedValues.find(id);
    if (it == m_mAcceptedValues.end()) return false;
    member = it->second;
    return true;
}

void CSingleCircuitStudy::AcceptEditValue(int id)
{
    double v;
    if (TakeUsableValue(id, v, g_iUnitSystem)) m_mAcceptedValues[id] = v;
}

void CSingleCircuitStudy::AcceptEditValues()
{
    if (CxDialog* f = m_pMainWindow)
        for (int id = 0; id < f->m_nEditBoxes; ++id) AcceptEditValue(id);
}

void CSingleCircuitStudy::CheckLeftEdits()
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    AcceptEditValues();
    // A value outside its field's range is marked as the user leaves it, as text that is no number is as
    // it is typed.
    for (int id : kEditsInOrder)
        if (TakesPart(Edit(f, id)) && !CheckTypedEdit(id).IsEmpty()) MarkRefusedEdit(id, true);
    RefreshRefusedEdits();
}

bool CSingleCircuitStudy::ReadEditText(int id, const CString& text, double& member, double factor, double offset) const
{
    if (auto it = m_mShownValues.find(id); it != m_mShownValues.end() && it->second.text == text) {
        member = it->second.value;
        return true;
    }
    double v;
    if (!ParseTypedNumber(text, v)) return false;
    member = v / factor + offset;
    return true;
}

CString CSingleCircuitStudy::GetEditText(int id) const
{
    CxEditBox* e = Edit(m_pMainWindow, id);
    if (!e) return CString();
    return e->m_hWnd || e->HasPendingText() ? e->GetWindowText() : e->m_sText;
}

CString CSingleCircuitStudy::QuotedEditText(int id) const
{
    CxEditBox* e = Edit(m_pMainWindow, id);
    if (!e) return QuoteTyped(CString());
    return QuoteTyped(e->m_hWnd || e->HasPendingText() ? e->GetTypedText() : e->m_sText);
}

void CSingleCircuitStudy::RepaintDrawing()
{
    if (m_pMainWindow && !m_pMainWindow->m_vDrawBoxes.empty()) m_pMainWindow->m_vDrawBoxes[0]->Redraw(0);
}

void CSingleCircuitStudy::ShowMainWindow()
{
    if (m_pMainWindow) {
        AfxMessageBox("Single Circuit Window Already Open", MB_OK);
        return;
    }
    auto* form = new CMainWindowForm;
    form->m_sFormPath = g_sInstallRoot + "Apps\\Orva\\ORVA_SCA_MAIN.qfm";
    // Every item the window binds: a form cut short would open with controls missing. Text boxes go up to
    // the last unit caption, 18.
    form->m_vRequiredItems = {{kKindButton, kButtonContours + 1},
                              {kKindEditBox, kEditGroundThickness + 1},
                              {kKindTextBox, 19},
                              {kKindDrawBox, 1}};
    if (!form->LoadForm()) {
        delete form;
        m_pMainWindow = nullptr;
        return;
    }
    m_pMainWindow = form;
    // Made smaller by the user, the window stops where its smallest texts would no longer read.
    form->m_iLeastTextHeight = 11;
    form->m_pUserData = this;
    form->m_sProgramCode = GetWindowTitle();
    form->m_sCaption = GetWindowTitle();
    form->m_iHelpId = 0;

    ReadConfiguration();

    m_iShownMode = kModeNone;
    m_iSelectedComponent = -1;
    m_bPanning = 0;
    m_bFitPending = 1;
    m_bUpdatingControls = 1;

    for (CxButton* b : form->m_vButtons) b->m_bRedrawAfterClick = 0;
    BindCallbacks(*form);

    SetText(form, kTextPhaseCaption, "Phase Conductor Parameters", false);
    SetText(form, kTextGroundCaption, "Ground Conductor Parameters", false);
    SetText(form, kTextConduitCaption, "Conduit Parameters", false);

    PrepareInputs();

    TransferDataToControls();
    OnModeChanged(form, this);

    // What an analysis shows goes to this window while it is open.
    CHooks saved = m_cHooks;
    m_cHooks.status = [this](const CString& text) { SetText(m_pMainWindow, kTextStatus, text); };
    m_cHooks.refusedInputs = [this] {
        const std::vector<CString> refused = CheckTypedInputs();
        m_sShownRefusal = refused.empty() ? CString() : RefusalStatusText(refused, CString());
        KeepWholeRefusal(refused, CString());
        return m_sShownRefusal;
    };
    m_cHooks.failed = [this] {
        const CxTextBox* status = TextBox(m_pMainWindow, kTextStatus);
        const CString shown = status ? status->m_sText : CString();
        if (!m_sShownRefusal.IsEmpty() && shown == m_sShownRefusal)
            MakeReadable(m_sWholeRefusal, m_sListedRefusal);
        else
            MakeReadable(shown, shown);
    };
    m_cHooks.transferControlsToData = [this] { TransferControlsToData(); };
    m_cHooks.clearResults = [this] { ClearShownResult(); };
    m_cHooks.showResults = [this] { ShowResults(); };
    m_cHooks.refreshViews = [this] {
        m_pFea->UpdateLinePlot();
        RepaintDrawing();
        m_pFea->RefreshMatrixViewer();
    };
    m_cHooks.repaintDrawing = [this] { RepaintDrawing(); };
    m_cHooks.waitCursor = [](bool on) { on ? platform::BeginWaitCursor() : platform::EndWaitCursor(); };
    m_cHooks.speak = [](const CString& text) { g_cSpeech.Speak(text.GetString(), TRUE); };
    ConnectReportHooks();
    CxDialog::s_fnPlaceModeless = [this](CxDialog& window, RECT& frame) { PlaceSecondaryWindow(window, frame); };

    form->DoModal();

    CxDialog::s_fnPlaceModeless = nullptr;

    TransferControlsToData();
    WriteConfiguration();
    CloseReports();
    // The line plot's path is drawn in this window: it closes with it.
    if (m_pFea->m_pLinePlotForm) m_pFea->m_pLinePlotForm->Finish();

    m_cHooks = saved;
    m_pMainWindow = nullptr;
    delete form;
}

void CSingleCircuitStudy::TransferDataToControls(std::initializer_list<int> replaced,
                                                 const std::map<int, double>& shownInstead)
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    const int refilling = m_bRefilling;
    m_bRefilling = 1;

    static const int kUnitRadios[] = {kButtonMetric, kButtonEnglish, -1};
    static const int kModeRadios[] = {2, 3, 4, 5, 6, 7, 8, -1};
    f->SetRadioGroup(kUnitRadios, g_iUnitSystem);
    f->SetRadioGroup(kModeRadios, m_iAnalysisMode);
    SetCheck(f, kButtonFieldMap, m_bShowFieldMap);
    SetCheck(f, kButtonContours, m_bShowContours);
    SetCheck(f, kButtonMesh, m_bShowMesh);

    CComponentSection* phase = PhaseConductor();
    CComponentSection* ground = GroundConductor();
    CComponentSection* conduit = Conduit();
    // A text that is no number stays for the user to correct (the study kept the value before it). The
    // fault current follows the device rating and multiplier, which set it.
    for (int id :
         {kEditArcVoltage, kEditOperatingVoltage, kEditConduitLength, kEditRangeStart, kEditRangeStep, kEditRating,
          kEditMultiplier, kEditConduitTemperature, kEditPhaseTemperature, kEditPhaseX, kEditPhaseY,
          kEditPhaseThickness, kEditGroundTemperature, kEditGroundX, kEditGroundY, kEditGroundThickness}) {
        double typed;
        const CxEditBox* e = Edit(f, id);
        const bool kept = e && e->m_hWnd && !TakeEditValue(id, typed) &&
                          std::find(replaced.begin(), replaced.end(), id) == replaced.end();
        if (kept) continue;
        const auto instead = shownInstead.find(id);
        const double value = instead != shownInstead.end() ? instead->second : *EditMember(id);
        double factor, offset;
        EditScale(id, g_iUnitSystem, factor, offset);
        SetEditValue(id, EditFormat(id), value, factor, offset);
    }
    m_bRefilling = refilling;

    SetCaption(f, kButtonConduitType, conduit->m_sTypeName);
    SetCaption(f, kButtonConduitSize, conduit->m_sSizeName);
    SetCaption(f, kButtonPhaseType, phase->m_sTypeName);
    SetCaption(f, kButtonPhaseSize, phase->m_sSizeName);
    SetCaption(f, kButtonGroundType, ground->m_sTypeName);
    SetCaption(f, kButtonGroundSize, ground->m_sSizeName);

    for (int id : {7, 8, 9, 16, 17, 18}) SetText(f, id, SmallLengthUnitName(g_iUnitSystem));
    SetText(f, kTextLengthUnit, LengthUnitName(g_iUnitSystem));
    ComputeConduitFill();
}

void CSingleCircuitStudy::TransferControlsToData()
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    m_bShowFieldMap = Checked(f, kButtonFieldMap);
    m_bShowContours = Checked(f, kButtonContours);
    m_bShowMesh = Checked(f, kButtonMesh);
    m_iAnalysisMode = RadioPosition(f, kButtonFirstMode, kModeCount);
    // With neither unit radio on the unit stays as it was: the file keeps only 0 or 1.
    const int unit = RadioPosition(f, kButtonMetric, 2);
    if (unit >= 0) g_iUnitSystem = unit;
    ReadEditValues(g_iUnitSystem);
}

void CSingleCircuitStudy::ReadEditValues(int unitSystem)
{
    if (!m_pMainWindow) return;
    // An edit that holds no number, or one its field cannot take, gives the value it was accepted with: it
    // never becomes 0, nor a value the configuration file would refuse. A run refuses it first.
    for (int id : kEditsInOrder) TakeAcceptedValue(id, *EditMember(id), unitSystem);
}

bool CSingleCircuitStudy::SwitchUnits(int unitSystem)
{
    CxDialog* f = m_pMainWindow;
    const int from = g_iUnitSystem;
    static const int kUnitRadios[] = {kButtonMetric, kButtonEnglish, -1};
    if (!f) return false;
    // A text that is no number has no value in the other unit: shown, it refuses the switch; hidden (the
    // mode does not use it) it stays as typed, for a run of a mode that uses it to refuse. A number its
    // field cannot take is shown converted, still refused.
    std::vector<CString> refused;
    std::map<int, double> outside;
    for (int id : kEditsInOrder) {
        double factor, offset, v;
        EditScale(id, from, factor, offset);
        if (!TakeEditValue(id, v, factor, offset)) {
            if (!TakesPart(Edit(f, id))) continue;
            refused.push_back(CheckTypedEdit(id));
            MarkRefusedEdit(id, true);
        } else if (!CheckTypedEdit(id).IsEmpty()) {
            outside[id] = v;
        }
    }
    if (!refused.empty()) {
        f->SetRadioGroup(kUnitRadios, from);
        ShowRefusals(refused, "Units not switched: ");
        return false;
    }
    const int updating = m_bUpdatingControls;
    m_bUpdatingControls = 1;
    // What was typed since the last run is read in the unit it was typed in.
    ReadEditValues(from);
    g_iUnitSystem = unitSystem;
    TransferDataToControls({}, outside);
    for (const auto& [id, v] : outside) MarkRefusedEdit(id, true);
    ShowResults();
    RefreshReportUnits();
    m_bUpdatingControls = updating;
    return true;
}

namespace {

// Why a typed value lies outside the range of its input, "" when it lies within (or the edit has none).
CString OutsideRange(int id, double v)
{
    struct Input {
        int id;
        const CSettingRange& range;
        const char* unit;  // null: the length unit shown
    };
    static const Input kInputs[] = {
        {kEditOperatingVoltage, kOperatingVoltageRange, " V"},
        {kEditArcVoltage, kArcVoltageRange, " V"},
        {kEditRangeStart, kRangeStartRange, " A"},
        {kEditRangeStep, kRangeStepRange, " A"},
        {kEditRating, kRatingRange, " A"},
        {kEditMultiplier, kMultiplierRange, ""},
        {kEditConduitLength, kConduitLengthRange, nullptr},
    };
    const Input* input =
        std::find_if(std::begin(kInputs), std::end(kInputs), [id](const Input& i) { return i.id == id; });
    if (input == std::end(kInputs)) return CString();
    const double factor = input->unit ? 1 : LengthFactor(g_iUnitSystem);  // from the range's unit to the one shown
    const CString unit = input->unit ? CString(input->unit) : CString(" ") + LengthUnitName(g_iUnitSystem);
    // The study keeps the value in the range's unit, as the file holds it.
    const double kept = v / factor;
    const CSettingRange& r = input->range;
    if (r.aboveLo ? !(kept > r.lo) : !(kept >= r.lo)) {
        if (r.aboveLo && r.lo == 0) return "must be greater than zero";
        return (r.aboveLo ? "must be above " : "must be at least ") + LimitText(r.lo * factor) + unit;
    }
    if (r.belowHi ? !(kept < r.hi) : !(kept <= r.hi))
        return (r.belowHi ? "must be below " : "is above ") + LimitText(r.hi * factor) + unit;
    return CString();
}

}  // namespace

CString CSingleCircuitStudy::CheckTypedEdit(int id) const
{
    const CString text = GetEditText(id);
    // The value a run takes, which the shown text may round; the bounds below are on fields shown with
    // factor 1, so it is in the unit shown, but for the conduit length.
    double v;
    const bool taken = TakeEditValue(id, v) && std::isfinite(v);
    double typed;
    const bool rounded = taken && !(ParseTypedNumber(text, typed) && typed == v);
    auto refuse = [&](const CString& why) {
        const CString quoted = QuotedEditText(id);
        if (rounded)
            return FormatString("%s: %s (%.15g) %s", EditFieldName(id), quoted.GetString(), v, why.GetString());
        return FormatString("%s: %s %s", EditFieldName(id), quoted.GetString(), why.GetString());
    };
    if (!taken) return refuse("is not a number");
    switch (id) {
    case kEditPhaseTemperature:
    case kEditConduitTemperature:
    case kEditGroundTemperature: {
        const CComponentSection& c = id == kEditConduitTemperature ? *Conduit()
                                     : id == kEditPhaseTemperature ? *PhaseConductor()
                                                                   : *GroundConductor();
        bool material = false;
        const double lowest = LowestTemperatureOf(c, &material);
        if (material && !(v > lowest))
            return refuse("must be above " + LimitText(lowest) + " deg C, where the resistance of " +
                          c.m_pMaterial->m_sName + " falls to zero");
        if (v < kLowestTemperature) return refuse("is below " + LimitText(kLowestTemperature) + " deg C");
        if (v > kHighestTemperature) return refuse("is above " + LimitText(kHighestTemperature) + " deg C");
        break;
    }
    case kEditFaultCurrent:
        if (!(v < kLargestCurrent)) return refuse("must be below " + LimitText(kLargestCurrent) + " A");
        break;
    default: {
        // The inputs the configuration file holds: the ranges it reads them in.
        const CString why = OutsideRange(id, v);
        if (!why.IsEmpty()) return refuse(why);
        break;
    }
    }
    return CString();
}

std::vector<CString> CSingleCircuitStudy::CheckTypedInputs()
{
    CxDialog* f = m_pMainWindow;
    std::vector<CString> refusals;
    if (!f) return refusals;
    for (int id : kEditsInOrder) {
        if (!TakesPart(Edit(f, id))) continue;
        const CString why = CheckTypedEdit(id);
        MarkRefusedEdit(id, !why.IsEmpty());
        if (!why.IsEmpty()) refusals.push_back(why);
    }
    if (!refusals.empty()) return refusals;
    int pair[2];
    CString why;
    if (CheckSweepCurrents(pair, why) && !why.IsEmpty()) {
        MarkRefusedEdit(pair[0], true);
        MarkRefusedEdit(pair[1], true);
        refusals.push_back(why);
    }
    return refusals;
}

CString CSingleCircuitStudy::RefusalStatusText(const std::vector<CString>& refusals, const CString& lead) const
{
    auto joined = [&](size_t n) {
        CString text = lead;
        for (size_t k = 0; k < n; ++k) text += (k ? "; " : "") + refusals[k];
        if (n < refusals.size()) text += FormatString("; and %d more", static_cast<int>(refusals.size() - n));
        return text;
    };
    CxTextBox* status = TextBox(m_pMainWindow, kTextStatus);
    if (!status || !status->m_bHaveBox || refusals.size() < 2) return joined(refusals.size());
    // The most that show whole, the first one at least: every refused edit is marked besides.
    const CString shown = status->m_sText;
    CDC* dc = m_pMainWindow->GetDC();
    size_t n = refusals.size();
    for (; n > 1; --n) {
        status->m_sText = joined(n);
        if (status->TextFits(dc)) break;
    }
    m_pMainWindow->ReleaseDC(dc);
    status->m_sText = shown;
    return joined(n);
}

void CSingleCircuitStudy::ShowRefusals(const std::vector<CString>& refusals, const CString& lead)
{
    m_sShownRefusal = RefusalStatusText(refusals, lead);
    SetStatusText(m_sShownRefusal);
    KeepWholeRefusal(refusals, lead);
    MakeReadable(m_sWholeRefusal, m_sListedRefusal);
}

void CSingleCircuitStudy::KeepWholeRefusal(const std::vector<CString>& refusals, const CString& lead)
{
    m_sWholeRefusal = m_sListedRefusal = lead;
    m_sListedRefusal.TrimRight();
    for (size_t k = 0; k < refusals.size(); ++k) {
        m_sWholeRefusal += (k ? "; " : "") + refusals[k];
        m_sListedRefusal += (k || !lead.IsEmpty() ? "\r\n" : "") + refusals[k];
    }
}

void CSingleCircuitStudy::MakeReadable(const CString& whole, const CString& listed)
{
    CxDialog* f = m_pMainWindow;
    CxTextBox* status = TextBox(f, kTextStatus);
    if (!f || !status || whole.IsEmpty()) return;
    bool readable = status->m_sText == whole;
    if (readable && status->m_bHaveBox) {
        CDC* dc = f->GetDC();
        readable = status->TextFits(dc);
        f->ReleaseDC(dc);
    }
    if (readable && CoveredBySecondaryWindow(ItemOnScreen(*f, *status))) readable = false;
    if (!readable) AfxMessageBox(listed, MB_OK | MB_ICONWARNING);
}

void CSingleCircuitStudy::ShowFailure(const CString& text)
{
    SetStatusText(text);
    MakeReadable(text, text);
}

bool CSingleCircuitStudy::CheckSweepCurrents(int edits[2], CString& why) const
{
    edits[0] = edits[1] = -1;
    why.Empty();
    const int mode = RadioPosition(m_pMainWindow, kButtonFirstMode, kModeCount);
    if (mode != kModeLengthVsArcVoltage && mode != kModeImpedanceVsCurrent) return false;
    const bool length = mode == kModeLengthVsArcVoltage;
    edits[0] = length ? kEditRating : kEditRangeStart;
    edits[1] = length ? kEditMultiplier : kEditRangeStep;
    double a, b;
    if (!TakeUsableValue(edits[0], a, g_iUnitSystem) || !TakeUsableValue(edits[1], b, g_iUnitSystem)) return true;
    double largest = a + 11 * b;
    if (length) {
        double currents[4];
        LengthSweepCurrents(a, b, currents);
        largest = currents[3];
    }
    if (largest < kLargestCurrent) return false;
    const CString a1 = QuotedEditText(edits[0]), b1 = QuotedEditText(edits[1]);
    why = length
              ? FormatString("Device rating %s x multiplier %s: the largest current", a1.GetString(), b1.GetString())
              : FormatString("Range start %s + 11 x range step %s: the last current", a1.GetString(), b1.GetString());
    why += " must be below " + LimitText(kLargestCurrent) + " A";
    return true;
}

void CSingleCircuitStudy::MarkRefusedEdit(int id, bool refused)
{
    CxEditBox* e = Edit(m_pMainWindow, id);
    if (!e || (e->m_bHighlight != 0) == refused) return;
    e->m_bHighlight = refused ? 1 : 0;
    if (!refused) e->m_crBackground = e->m_bEditEnabled ? e->m_crNormalBackground : GetSysColor(COLOR_BTNFACE);
    e->Redraw(0);
    // The multiplier's own background tells whether the fault current follows the device.
    if (!refused && id == kEditMultiplier) UpdateFaultCurrentHighlight();
}

void CSingleCircuitStudy::RefreshRefusedEdits()
{
    CxDialog* f = m_pMainWindow;
    if (!f || f->m_bInitializing) return;
    // An edit marked with the other of a sweep stays marked while the sweep's currents are refused.
    int pair[2];
    CString sweepWhy;
    const bool sweepRefused = CheckSweepCurrents(pair, sweepWhy);
    std::vector<CString> refusals;
    bool sweepMarked = false;
    for (int id : kEditsInOrder) {
        CxEditBox* e = Edit(f, id);
        if (!e) continue;
        double v;
        // A text that is no number is marked as it is typed; a value out of range as the edit is left
        // (CheckLeftEdits), other refusals at a run.
        if (e->m_hWnd && !TakeEditValue(id, v)) MarkRefusedEdit(id, true);
        if (!e->m_bHighlight) continue;
        const CString why = CheckTypedEdit(id);
        const bool inSweep = sweepRefused && (id == pair[0] || id == pair[1]);
        if (why.IsEmpty() && !inSweep) {
            MarkRefusedEdit(id, false);
            continue;
        }
        if (!TakesPart(e)) continue;
        if (!why.IsEmpty())
            refusals.push_back(why);
        else
            sweepMarked = true;
    }
    if (sweepMarked && !sweepWhy.IsEmpty()) refusals.push_back(sweepWhy);
    // The status line names what is refused, and is cleared once nothing it named is.
    const CxTextBox* status = TextBox(f, kTextStatus);
    const CString shown = status ? status->m_sText : CString();
    if (!refusals.empty()) {
        m_sShownRefusal = RefusalStatusText(refusals, CString());
        if (shown != m_sShownRefusal) SetStatusText(m_sShownRefusal);
    } else if (!m_sShownRefusal.IsEmpty()) {
        if (shown == m_sShownRefusal) SetStatusText("");
        m_sShownRefusal.Empty();
    }
}

// The result as its box shows it whole: the fixed format, except where that loses the value (below 1e-7
// it shows 0.00, and from 1e9 on it has more digits than the box has room for): there the exponent form.
static CString ResultText(double v)
{
    const double a = std::fabs(v);
    return (a > 0 && a < 1e-7) || a >= 1e9 ? FormatNumberPrecise(v) : FormatNumberFixed(v);
}

void CSingleCircuitStudy::ShowResults()
{
    CxDialog* f = m_pMainWindow;
    if (!f || m_iShownMode < kModeAllowableLength || m_iShownMode > kModeSourceFaultCurrent) return;
    double factor = 1;
    CString unit;
    if (m_iShownMode == kModeAllowableLength || m_iShownMode == kModeSupplementaryGround ||
        m_iShownMode == kModeWithoutConduit) {
        factor = LengthFactor(g_iUnitSystem);
        unit = LengthUnitName(g_iUnitSystem);
    } else if (m_iShownMode == kModeSourceFaultCurrent) {
        unit = "Amperes";
    }
    SetText(f, kTextResult, ResultText(factor * m_dResult));
    SetText(f, kTextResultUnit, unit);
    SetText(f, kTextPhaseCurrent, FormatSIPrefixed(m_dConductorCurrents[0]) + "A");
    SetText(f, kTextConduitCurrent, FormatSIPrefixed(m_dConductorCurrents[2]) + "A");
    SetText(f, kTextGroundCurrent, FormatSIPrefixed(m_dConductorCurrents[1]) + "A");
}

void CSingleCircuitStudy::ClearResults()
{
    if (m_iShownMode <= kModeNone) {
        // The failed run's error no longer holds once an input changed.
        if (m_bRunErrorShown && m_pMainWindow) SetText(m_pMainWindow, kTextStatus, "");
        m_bRunErrorShown = 0;
        return;
    }
    m_iShownMode = kModeNone;
    ClearShownResult();
}

void CSingleCircuitStudy::ClearShownResult()
{
    m_pFea->m_bResultsValid = 0;
    m_pFea->m_bFilamentMatrixValid = 0;
    m_bRunErrorShown = 0;
    if (CxDialog* f = m_pMainWindow) {
        for (int id : {kTextResult, kTextResultUnit, kTextPhaseCurrent, kTextConduitCurrent, kTextGroundCurrent})
            SetText(f, id, "");
        // A refusal shown stays while what it names is refused.
        const CxTextBox* status = TextBox(f, kTextStatus);
        if (!status || m_sShownRefusal.IsEmpty() || status->m_sText != m_sShownRefusal) SetText(f, kTextStatus, "");
        // Neither the field map nor the line plot's curve may go on showing the dropped result as valid.
        m_pFea->UpdateLinePlot();
        RepaintDrawing();
    }
}

void CSingleCircuitStudy::ComputeConduitFill()
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    CComponentSection* conduit = Conduit();
    const double rc = conduit->m_dRadius;
    // A conduit missing from the library has no bore: there is no fill to show.
    if (!conduit->m_bActive || !(rc > 0)) {
        SetText(f, kTextFill, "N/A");
        return;
    }
    const double area = kPi * rc * rc;
    double sum = 0;
    for (CComponentSection* c : {PhaseConductor(), GroundConductor()}) {
        if (!c->m_bActive) continue;
        if (std::hypot(c->m_dCenterX - conduit->m_dCenterX, c->m_dCenterY - conduit->m_dCenterY) < rc)
            sum += c->GetFillArea();
    }
    SetText(f, kTextFill, FormatString("%.2f %%", 100 * sum / area));
}

void CSingleCircuitStudy::UpdateGroundControls()
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    const bool on = GroundConductor()->m_bActive != 0;
    SetButtonEnabled(f, kButtonGroundType, on);
    SetButtonEnabled(f, kButtonGroundSize, on);
    for (int id : {kEditGroundTemperature, kEditGroundThickness, kEditGroundX, kEditGroundY}) SetEditEnabled(f, id, on);
    RepaintDrawing();
    ComputeConduitFill();
}

void CSingleCircuitStudy::UpdateFaultCurrentHighlight()
{
    CxDialog* f = m_pMainWindow;
    if (!f) return;
    CxEditBox* multiplier = Edit(f, kEditMultiplier);
    bool equal = false;
    double rating, current, m;
    // The note tells what holds between three values their fields take: with any of them refused it does
    // not show. A multiplier below 1 acts as 1.
    if (m_iAnalysisMode != kModeImpedanceVsCurrent && m_iAnalysisMode != kModeSourceFaultCurrent &&
        TakeUsableValue(kEditRating, rating, g_iUnitSystem) &&
        TakeUsableValue(kEditFaultCurrent, current, g_iUnitSystem) &&
        TakeUsableValue(kEditMultiplier, m, g_iUnitSystem))
        equal = std::fabs(current - DeviceCurrents(rating, m).fault) < 0.001;
    // A multiplier below 1 counts as 1: the note then names the rating alone.
    if (equal)
        for (CxStatBox* note : f->m_vStatBoxes)
            if (note->m_iGroup == 12)
                note->m_sText =
                    m < 1 ? "Fault current = rating (multiplier below 1)" : "Fault current = multiplier x rating";
    ShowGroup(f, 12, equal);
    if (multiplier) multiplier->m_crBackground = equal ? kWhite : kGrey;
    f->RedrawGroup(12);
    if (multiplier) multiplier->Redraw(0);
}

void CSingleCircuitStudy::ShowSelectedPosition()
{
    CComponentSection* c = m_iSelectedComponent == kPhaseConductor    ? PhaseConductor()
                           : m_iSelectedComponent == kGroundConductor ? GroundConductor()
                                                                      : nullptr;
    if (!c || !m_pMainWindow) return;
    const bool phase = m_iSelectedComponent == kPhaseConductor;
    for (const auto& [id, value] : {std::pair{phase ? kEditPhaseX : kEditGroundX, c->m_dCenterX},
                                    std::pair{phase ? kEditPhaseY : kEditGroundY, c->m_dCenterY}}) {
        double factor, offset;
        EditScale(id, g_iUnitSystem, factor, offset);
        SetEditValue(id, EditFormat(id), value, factor, offset);
    }
}
