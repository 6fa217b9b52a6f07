// The algorithm-control form: the engine's numerical settings, the program-wide base frequency and one
// option of the owner, shown and edited beside the main window; read back before every run.
#include "ConduitFEA.h"

#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/TextBox.h"

#include <initializer_list>

namespace {

constexpr const char* kAlgControlPath = "Apps\\Orva\\ORVA_ALG_CONTROL.qfm";

enum {
    kGrowthRatioEdit,
    kToleranceEdit,
    kConductorLayersEdit,
    kConductorSlicesEdit,
    kInsulationLayersEdit,
    kWallLayersEdit,
    kConduitSlicesEdit,
    kUniverseRadiusEdit,
    kBaseFrequencyEdit,
    kPermToleranceEdit
};
enum { kOrderingCheck = 2, kWeightingCheck = 3, kDefaultsButton = 8, kEarthPathCheck = 13, kPivotingCheck = 14 };
// Growth modes 0, 1 and 2; the third radio is a group of its own in the form (ids 2 to 14 are taken).
const int kGrowthRadios[] = {0, 1, 15, -1};
const int kPermeabilityRadios[] = {4, 5, -1};
const int kOwnerRadios[] = {6, 7, -1};
const int kDensityRadios[] = {10, 11, 12, -1};

CConduitFEA* Engine(void* p) { return static_cast<CConduitFEA*>(p); }

void SetEdit(CxDialog* form, int id, const CString& text)
{
    if (id >= form->m_nEditBoxes) return;
    CxEditBox* e = form->m_vEditBoxes[id];
    e->m_sText = text;
    if (e->m_hWnd) e->SetWindowText(text);
}

// The form's fixed format where it gives the value back; otherwise the fewest significant digits that do,
// so that every value the configuration file may hold (a tolerance of 0.000004 %) shows as it is and reads
// back unchanged. scale is the factor of the shown unit (millimetres for metres: 1000); through it a few
// values can come back only to the nearest double.
CString ShownValue(const char* format, double v, double scale = 1)
{
    auto readsBack = [v, scale](const CString& text) { return StringToDouble(text) / scale == v; };
    const double shown = v * scale;
    CString text = FormatString(format, shown);
    for (int digits = 1; !readsBack(text) && digits <= 17; ++digits) text = FormatString("%.*g", digits, shown);
    return text;
}

void SetCheck(CxDialog* form, int id, int state)
{
    if (id >= form->m_nButtons) return;
    form->m_vButtons[id]->m_iCheck = state ? 1 : 0;
    form->m_vButtons[id]->Redraw(0);
}

// The position of the checked button in the group, -1 when none is.
int RadioValue(CxDialog* form, const int* ids)
{
    for (int k = 0; ids[k] >= 0; ++k)
        if (ids[k] < form->m_nButtons && form->m_vButtons[ids[k]]->m_iCheck) return k;
    return -1;
}

// Takes a typed value that is wholly a number within [lo, hi], as the configuration file does; else keeps
// the old one, names the field with what it holds and marks its edit. Without store it only marks.
class CSettingReader {
public:
    CSettingReader(CxDialog* form, bool store) : m_pForm(form), m_bStore(store) {}
    CString Text(int edit) const
    {
        return edit < m_pForm->m_nEditBoxes ? m_pForm->m_vEditBoxes[edit]->m_sText : CString();
    }
    void Int(int edit, int lo, int hi, int& member, const char* name)
    {
        int v;
        if (!ParseTypedInteger(Text(edit), v))
            RefuseTyped(edit, name, "is not a whole number");
        else if (v < lo || v > hi)
            RefuseTyped(edit, name, FormatString("is out of range (%d to %d)", lo, hi));
        else
            Take(edit, member, v);
    }
    // The form shows the value times shownScale (millimetres for metres).
    void Real(int edit, double lo, double hi, double& member, const char* name, double shownScale = 1)
    {
        double v;
        if (!ParseTypedNumber(Text(edit), v))
            RefuseTyped(edit, name, "is not a number");
        else if (!(v / shownScale >= lo && v / shownScale <= hi))
            RefuseTyped(edit, name, FormatString("is out of range (%g to %g)", lo * shownScale, hi * shownScale));
        else
            Take(edit, member, v / shownScale);
    }
    // A group without a checked button keeps its setting; it is no typed value and stops nothing.
    void Radio(const int* ids, int hi, int& member, const char* name)
    {
        const int v = RadioValue(m_pForm, ids);
        if (v >= 0 && v <= hi) {
            if (m_bStore) member = v;
        } else {
            m_sKept += (m_sKept.IsEmpty() ? "" : ", ") + CString(name) + FormatString(" (kept %d)", member);
        }
    }
    void RefuseTyped(int edit, const char* name, const CString& why)
    {
        m_sRefused +=
            (m_sRefused.IsEmpty() ? "" : "; ") + FormatString("%s: \"%s\" ", name, Text(edit).GetString()) + why;
        Mark(edit, true);
    }
    void Mark(int edit, bool refused)
    {
        if (edit >= m_pForm->m_nEditBoxes) return;
        CxEditBox* e = m_pForm->m_vEditBoxes[edit];
        if ((e->m_bHighlight != 0) == refused) return;
        e->m_bHighlight = refused ? 1 : 0;
        e->Redraw(0);
    }
    CString m_sRefused;  // typed values
    CString m_sKept;     // radio groups without a choice

private:
    template <class T>
    void Take(int edit, T& member, T v)
    {
        Mark(edit, false);
        if (m_bStore) member = v;
    }
    CxDialog* m_pForm;
    bool m_bStore;
};

// The form's values in their order; the layer counts must fit the conductor mesh together.
void ReadSettings(CConduitFEA& fea, CSettingReader& r, bool store)
{
    r.Radio(kGrowthRadios, 2, fea.m_iGrowthMode, "Growth Mode");
    r.Radio(kPermeabilityRadios, 1, fea.m_bVariablePermeability, "Permeability Model");
    r.Radio(kDensityRadios, 2, fea.m_iCurrentDensity, "Current Density Model");
    if (fea.m_piOwnerOption) r.Radio(kOwnerRadios, 1, *fea.m_piOwnerOption, "Phasor Equation");

    r.Real(kGrowthRatioEdit, CConduitFEA::kMinGrowthRatio, CConduitFEA::kMaxGrowthRatio, fea.m_dGrowthRatio,
           "Growth Ratio");
    r.Real(kToleranceEdit, CConduitFEA::kMinVertexTolerance, CConduitFEA::kMaxVertexTolerance, fea.m_dVertexTolerance,
           "Vertex Tolerance", 1000);
    int nL = fea.m_nConductorLayers, nI = fea.m_nInsulationLayers;
    r.Int(kConductorLayersEdit, 1, CConduitFEA::kMaxRadialWidths, nL, "Conductor Layers");
    r.Int(kConductorSlicesEdit, CConduitFEA::kMinSlices, CConduitFEA::kMaxConductorSlices, fea.m_nConductorSlices,
          "Conductor Slices");
    r.Int(kInsulationLayersEdit, 0, CConduitFEA::kMaxRadialWidths, nI, "Insulation Layers");
    // The conductor mesh has room for this many radial widths in all.
    if (nL + nI <= CConduitFEA::kMaxRadialWidths) {
        if (store) {
            fea.m_nConductorLayers = nL;
            fea.m_nInsulationLayers = nI;
        }
    } else {
        r.m_sRefused += (r.m_sRefused.IsEmpty() ? "" : "; ") +
                        FormatString(
                            "Conductor Layers and Insulation Layers: \"%s\" + \"%s\" are more than %d "
                            "radial widths",
                            r.Text(kConductorLayersEdit).GetString(), r.Text(kInsulationLayersEdit).GetString(),
                            CConduitFEA::kMaxRadialWidths);
        r.Mark(kConductorLayersEdit, true);
        r.Mark(kInsulationLayersEdit, true);
    }
    r.Int(kWallLayersEdit, 1, CConduitFEA::kMaxWallLayers, fea.m_nWallLayers, "Wall Layers");
    r.Int(kConduitSlicesEdit, CConduitFEA::kMinSlices, CConduitFEA::kMaxConduitSlices, fea.m_nConduitSlices,
          "Conduit Slices");
    r.Real(kUniverseRadiusEdit, CConduitFEA::kMinUniverseRadius, CConduitFEA::kMaxUniverseRadius, fea.m_dUniverseRadius,
           "Universe Radius");
    r.Real(kBaseFrequencyEdit, CConduitFEA::kMinBaseFrequency, CConduitFEA::kMaxBaseFrequency, g_dBaseFrequency,
           "Base Frequency");
    r.Real(kPermToleranceEdit, CConduitFEA::kMinPermTolerance, CConduitFEA::kMaxPermTolerance, fea.m_dPermTolerance,
           "Permeability Tolerance");
}

// As the user types, a refused value's mark follows the text; nothing is taken before the form is read.
void OnAlgControlEdited(CxDialog* form, void* engine)
{
    CConduitFEA* fea = Engine(engine);
    if (!fea || fea->m_pAlgControlForm != form) return;
    CSettingReader r(form, false);
    ReadSettings(*fea, r, false);
}

}  // namespace

static void OnAlgControlClosed(CxDialog* form, void* engine, int bOk)
{
    CConduitFEA* fea = Engine(engine);
    if (!fea) return;
    if (bOk) fea->ReadAlgorithmControlForm();
    fea->m_pAlgControlForm = nullptr;
    fea->m_sAlgControlRefusal.Empty();
}

// The growth radios are two groups in the form: a click on one of them clears the others.
static void OnGrowthRadioClicked(CxDialog* form, void*)
{
    for (int k = 0; kGrowthRadios[k] >= 0; ++k)
        if (kGrowthRadios[k] == form->m_iLastButton) form->SetRadioGroup(kGrowthRadios, k);
}

static void OnAlgControlDefaults(CxDialog*, void* engine)
{
    CConduitFEA* fea = Engine(engine);
    fea->SetDefaultSettings();
    fea->UpdateAlgorithmControlForm();
}

void CConduitFEA::ToggleAlgorithmControl(const RECT& rect, int* ownerOption)
{
    if (m_pAlgControlForm) {
        m_pAlgControlForm->Finish();
        return;
    }
    auto* form = new CxDialog;
    form->m_pUserData = this;
    form->m_sFormPath = g_sInstallRoot + kAlgControlPath;
    form->m_sProgramCode = GetWindowTitle();
    form->m_sCaption = GetWindowTitle("Algorithm Control");
    form->m_pOnClose = OnAlgControlClosed;
    if (!form->LoadForm()) {
        delete form;
        return;
    }
    m_pAlgControlForm = form;
    m_piOwnerOption = ownerOption;
    for (CxButton* b : form->m_vButtons) b->m_bRedrawAfterClick = 0;
    if (kDefaultsButton < form->m_nButtons) form->m_vButtons[kDefaultsButton]->m_pOnClick = OnAlgControlDefaults;
    for (CxEditBox* e : form->m_vEditBoxes) e->m_pOnChange = OnAlgControlEdited;
    for (int k = 0; kGrowthRadios[k] >= 0; ++k)
        if (kGrowthRadios[k] < form->m_nButtons) form->m_vButtons[kGrowthRadios[k]]->m_pOnClick = OnGrowthRadioClicked;
    form->m_iLeft = rect.right;
    form->m_iTop = rect.top;
    UpdateAlgorithmControlForm();
    if (!form->CreateModeless()) {
        m_pAlgControlForm = nullptr;
        delete form;
    }
}

void CConduitFEA::ShowMeshSummary()
{
    CxDialog* form = m_pAlgControlForm;
    if (!form || form->m_nTextBoxes < 1) return;
    form->m_vTextBoxes[0]->m_sText = m_sMeshSummary;
    form->m_vTextBoxes[0]->Redraw(FALSE);
}

void CConduitFEA::UpdateAlgorithmControlForm()
{
    CxDialog* form = m_pAlgControlForm;
    if (!form) return;
    ShowMeshSummary();
    SetEdit(form, kGrowthRatioEdit, ShownValue("%.3f", m_dGrowthRatio));
    SetEdit(form, kToleranceEdit, ShownValue("%.4f", m_dVertexTolerance, 1000));
    SetEdit(form, kConductorLayersEdit, FormatString("%d", m_nConductorLayers));
    SetEdit(form, kConductorSlicesEdit, FormatString("%d", m_nConductorSlices));
    SetEdit(form, kInsulationLayersEdit, FormatString("%d", m_nInsulationLayers));
    SetEdit(form, kWallLayersEdit, FormatString("%d", m_nWallLayers));
    SetEdit(form, kConduitSlicesEdit, FormatString("%d", m_nConduitSlices));
    SetEdit(form, kUniverseRadiusEdit, ShownValue("%.3f", m_dUniverseRadius));
    SetEdit(form, kBaseFrequencyEdit, ShownValue("%.5f", g_dBaseFrequency));
    SetEdit(form, kPermToleranceEdit, ShownValue("%.5f", m_dPermTolerance));
    SetCheck(form, kOrderingCheck, m_bSparsityOrdering);
    SetCheck(form, kPivotingCheck, m_bSparsityPivoting);
    SetCheck(form, kEarthPathCheck, m_bEarthPath);
    SetCheck(form, kWeightingCheck, m_bPermeabilityWeighting);
    form->SetRadioGroup(kDensityRadios, m_iCurrentDensity);
    form->SetRadioGroup(kPermeabilityRadios, m_bVariablePermeability);
    form->SetRadioGroup(kGrowthRadios, m_iGrowthMode);
    if (m_piOwnerOption) {
        form->SetButtonsEnabled(TRUE);
        form->SetRadioGroup(kOwnerRadios, *m_piOwnerOption);
    } else {
        form->SetButtonsEnabled(FALSE);
    }
}

int CConduitFEA::ReadAlgorithmControlForm()
{
    CxDialog* form = m_pAlgControlForm;
    if (!form || form->m_bInitializing) return 0;
    // The close callback runs before the form takes its windows' values: take them here.
    form->UpdateValues();
    CSettingReader r(form, true);
    ReadSettings(*this, r, true);

    auto check = [form](int id, int& member) {
        if (id < form->m_nButtons) member = form->m_vButtons[id]->m_iCheck ? 1 : 0;
    };
    check(kOrderingCheck, m_bSparsityOrdering);
    check(kPivotingCheck, m_bSparsityPivoting);
    check(kEarthPathCheck, m_bEarthPath);
    check(kWeightingCheck, m_bPermeabilityWeighting);

    m_bResultsValid = 0;
    m_bFilamentMatrixValid = 0;
    m_sAlgControlRefusal = r.m_sRefused.IsEmpty() ? CString() : "Algorithm Control - " + r.m_sRefused;
    if (!m_sAlgControlRefusal.IsEmpty())
        ShowMessage(m_sAlgControlRefusal);
    else if (!r.m_sKept.IsEmpty())
        ShowMessage("Algorithm Control: no choice made - " + r.m_sKept);
    return 1;
}
