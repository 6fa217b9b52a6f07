// The property forms of the conductor and the conduit: names, placement, temperature and, for a conductor,
// insulation and the value shown as its thousandfold, in the program's length and position units. The
// type, size and insulation buttons change the component at once; Cancel takes those changes back.
#include "ComponentSection.h"
#include "ConductorSection.h"
#include "ConduitSection.h"

#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/EditBox.h"
#include "forms/TextBox.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdlib>

namespace {

// The form now running, or null. It points to a local variable of EditProperties, so it is valid
// only while RunModal runs.
CxDialog* g_pOpenPropertyForm = nullptr;

// Runs the form modally; true for OK.
bool RunModal(CxDialog& f)
{
    // Kept and put back afterwards, so that a form opened from within another leaves the outer one
    // on record when it closes.
    CxDialog* outer = g_pOpenPropertyForm;
    g_pOpenPropertyForm = &f;
    bool ok = f.DoModal() == IDOK;
    g_pOpenPropertyForm = outer;
    return ok;
}

// Factors from the stored metres to the unit shown: values are multiplied by them for display and
// divided by them when read. length serves diameters and thicknesses, position the centre
// coordinates.
struct Units {
    double length, position;
    const char* lengthWord;
    const char* positionWord;
};
Units CurrentUnits()
{
    // A stored 0.0127 shows as 12.7 mm or 0.5 inches. Any unit system other than 0 counts as
    // English.
    return g_iUnitSystem == 0 ? Units{1000, 1, "mm", "m"}
                              : Units{39.37007874015747, 3.28083989501312, "inches", "feet"};
}

void SetEdit(CxDialog& f, int id, const CString& text)
{
    // The boxes come from the form file, so an id beyond their number is passed over instead of
    // indexing past the array.
    if (id >= f.m_nEditBoxes) return;
    CxEditBox* e = f.m_vEditBoxes[id];
    // The text is stored even without a window, so the edits can be filled before the form runs.
    e->m_sText = text;
    if (e->m_hWnd) e->SetWindowText(text);
}
CString GetEdit(CxDialog& f, int id)
{
    if (id >= f.m_nEditBoxes) return CString();
    CxEditBox* e = f.m_vEditBoxes[id];
    // A live window holds what the user typed; without one the stored text is the answer.
    return e->m_hWnd ? e->GetWindowText() : e->m_sText;
}
void SetText(CxDialog& f, int id, const CString& text)
{
    if (id >= f.m_nTextBoxes) return;
    f.m_vTextBoxes[id]->m_sText = text;
    f.m_vTextBoxes[id]->Redraw(FALSE);
}
void SetCaption(CxDialog& f, int id, const CString& text)
{
    if (id >= f.m_nButtons) return;
    CxButton* b = f.m_vButtons[id];
    b->m_sCaption = text;
    // Before the form runs there is no window and the stored caption suffices; a click on a button
    // comes later, when the window must be told too.
    if (b->m_hWnd) b->SetWindowText(text);
    b->Redraw(FALSE);
}

// A number typed into the form; text that is no finite number leaves the value as it was.
void ReadNumber(CxDialog& f, int id, double factor, double& value)
{
    CString t = GetEdit(f, id);
    t.Trim();
    char* end = nullptr;
    double v = std::strtod(t.GetString(), &end);
    // The whole text must be used up, so "12abc" is refused, and "1e999" is refused as infinite.
    // Empty text needs its own test, because there strtod stops at the closing null just as it
    // does after a good number.
    if (t.IsEmpty() || *end != '\0' || !std::isfinite(v)) return;
    value = v / factor;
}
CString Upper(CString text)
{
    text.Trim();
    text.MakeUpper();
    return text;
}

// Ids of the conductor form.
enum { kCondType = 0, kCondSize = 1, kCondInsulation = 2, kCondOk = 3, kCondCancel = 4 };
// These ids index the form's edit boxes, so their order must match the form file. Phase, second
// name and group must stay consecutive, since ShowNames and ReadNames count on from the first.
enum { kCondPhase = 0, kCondSecond, kCondGroup, kCondThickness, kCondAux, kCondTemperature, kCondX, kCondY };
// Indexes into the text boxes, a separate array that counts from 0 again.
enum { kCondDiameter = 0, kCondStrands, kCondThicknessUnit, kCondXUnit, kCondYUnit };
// Ids of the conduit form.
enum { kPipeType = 0, kPipeSize = 1, kPipeOk = 2, kPipeCancel = 3 };
// The first three keep the same order as in the conductor form, because both forms share ShowNames
// and ReadNames.
enum { kPipePhase = 0, kPipeSecond, kPipeGroup, kPipeTemperature, kPipeX, kPipeY };
enum { kPipeBore = 0, kPipeWall, kPipeMaterial, kPipePositionUnit, kPipeLengthUnit };

// Shows only what the buttons decide and leaves the edits alone, so numbers already typed survive
// a change of type, size or insulation.
void RefreshConductor(CxDialog& f, CConductorSection& c)
{
    Units u = CurrentUnits();
    SetCaption(f, kCondType, c.m_sTypeName);
    SetCaption(f, kCondSize, c.m_sSizeName);
    SetCaption(f, kCondInsulation, c.m_sInsulationName);
    // The component holds a radius while the form shows a diameter: a radius of 0.005 appears as
    // "10.000 mm".
    SetText(f, kCondDiameter, FormatString("%.3f %s", 2 * c.m_dRadius * u.length, u.lengthWord));
    SetText(f, kCondStrands, FormatString("%d / %d", c.m_nMainStrands, c.m_nCoreStrands));
}

void RefreshConduit(CxDialog& f, CConduitSection& c)
{
    Units u = CurrentUnits();
    SetCaption(f, kPipeType, c.m_sTypeName);
    SetCaption(f, kPipeSize, c.m_sSizeName);
    SetText(f, kPipeBore, FormatString("%.3f %s", 2 * c.m_dRadius * u.length, u.lengthWord));
    SetText(f, kPipeWall, FormatString("%.3f %s", c.m_dThickness * u.length, u.lengthWord));
    SetText(f, kPipeMaterial, c.m_sMaterialName);
}

void ChooseTypeAndSize(CxDialog* f, CComponentSection& c, void (*refresh)(CxDialog&, CComponentSection&))
{
    // The selection works on copies, so leaving it without a choice keeps the component's names.
    CString type = c.m_sTypeName, size = c.m_sSizeName;
    if (!c.SelectTypeAndSize(&type, &size)) return;
    c.m_sTypeName = type;
    c.m_sSizeName = size;
    // The library values must be fetched after the new names are set and before the refresh, which
    // displays them.
    c.UpdateFromLibrary();
    refresh(*f, c);
}

// These two give the refresh functions one common signature for ChooseTypeAndSize. The casts hold
// only because each handler is set on the form of its own component class.
void RefreshConductorAny(CxDialog& f, CComponentSection& c) { RefreshConductor(f, static_cast<CConductorSection&>(c)); }
void RefreshConduitAny(CxDialog& f, CComponentSection& c) { RefreshConduit(f, static_cast<CConduitSection&>(c)); }

void OnConductorTypeOrSize(CxDialog* f, void* c)
{
    ChooseTypeAndSize(f, *static_cast<CComponentSection*>(c), RefreshConductorAny);
}
void OnConduitTypeOrSize(CxDialog* f, void* c)
{
    ChooseTypeAndSize(f, *static_cast<CComponentSection*>(c), RefreshConduitAny);
}

void OnConductorInsulation(CxDialog* f, void* user)
{
    auto& c = *static_cast<CConductorSection*>(user);
    CString name = c.m_sInsulationName;
    if (!SelectInsulatingMaterial(name)) return;
    c.m_sInsulationName = name;
    // As in ChooseTypeAndSize, the component is changed while the form is still open;
    // LibraryChoice is what makes Cancel possible.
    c.UpdateFromLibrary();
    RefreshConductor(*f, c);
}

// What the buttons may change, restored on Cancel.
struct LibraryChoice {
    // Names suffice, because the values that depend on them are fetched from the library again.
    // The edits need no copy, as they are read only after OK.
    CString type, size, insulation;
    explicit LibraryChoice(const CComponentSection& c)
        : type(c.m_sTypeName), size(c.m_sSizeName), insulation(c.m_sInsulationName)
    {
    }
    void Restore(CComponentSection& c) const
    {
        c.m_sTypeName = type;
        c.m_sSizeName = size;
        c.m_sInsulationName = insulation;
        c.UpdateFromLibrary();
    }
};

// False when the form file cannot be loaded; EditProperties then returns 0 before it has changed
// anything.
bool LoadPropertyForm(CxDialog& f, const char* file, const char* name, CComponentSection* c)
{
    f.m_sFormPath = g_sInstallRoot + "APPS\\ORVA\\" + file;
    if (!f.LoadForm()) return false;
    f.m_sProgramCode = GetWindowTitle();
    f.m_sCaption = GetWindowTitle(name);
    // The button handlers work on this component.
    f.m_pUserData = c;
    return true;
}

void ShowNames(CxDialog& f, const CComponentSection& c, int phase)
{
    // phase is the id of the first of three consecutive edits.
    SetEdit(f, phase, c.m_sPhaseName);
    SetEdit(f, phase + 1, c.m_sSecondName);
    SetEdit(f, phase + 2, c.m_sGroupName);
}
void ReadNames(CxDialog& f, CComponentSection& c, int phase)
{
    c.m_sPhaseName = Upper(GetEdit(f, phase));
    c.m_sSecondName = Upper(GetEdit(f, phase + 1));
    // The group name keeps its case, unlike the other two; PropagateNamePrefixes compares groups
    // without regard to case.
    c.m_sGroupName = GetEdit(f, phase + 2);
    c.m_sGroupName.Trim();
}

}  // namespace

CxDialog* GetOpenPropertyForm() { return g_pOpenPropertyForm; }

// Returns 1 after OK and 0 after Cancel or when the form cannot be loaded. The edits are filled
// first, the buttons act while the form runs, and the edits are read back only after OK.
int CConductorSection::EditProperties()
{
    CxDialog f;
    if (!LoadPropertyForm(f, "ORVA_CONDUCTOR_PROP.QFM", "Conductor Properties", this)) return 0;
    Units u = CurrentUnits();
    // Must be taken before the form runs, since the buttons change the component at once.
    LibraryChoice opened(*this);
    ShowNames(f, *this, kCondPhase);
    SetEdit(f, kCondThickness, FormatString("%.3f", m_dThickness * u.length));
    // Shown as its thousandfold; ReadNumber divides by the same 1000, so the two factors must
    // change together.
    SetEdit(f, kCondAux, FormatString("%.3f", m_dAuxValue * 1000));
    SetEdit(f, kCondTemperature, FormatString("%.3f", m_dTemperature));
    SetEdit(f, kCondX, FormatString("%.4f", m_dCenterX * u.position));
    SetEdit(f, kCondY, FormatString("%.4f", m_dCenterY * u.position));
    SetText(f, kCondThicknessUnit, u.lengthWord);
    SetText(f, kCondXUnit, u.positionWord);
    SetText(f, kCondYUnit, u.positionWord);
    RefreshConductor(f, *this);
    if (kCondInsulation < f.m_nButtons) f.m_vButtons[kCondInsulation]->m_pOnClick = OnConductorInsulation;
    // Type and size are chosen together, so both buttons share one handler.
    for (int id : {kCondType, kCondSize})
        if (id < f.m_nButtons) f.m_vButtons[id]->m_pOnClick = OnConductorTypeOrSize;
    if (!RunModal(f)) {
        opened.Restore(*this);
        return 0;
    }
    ReadNames(f, *this, kCondPhase);
    ReadNumber(f, kCondThickness, u.length, m_dThickness);
    ReadNumber(f, kCondAux, 1000, m_dAuxValue);
    ReadNumber(f, kCondTemperature, 1, m_dTemperature);
    ReadNumber(f, kCondX, u.position, m_dCenterX);
    ReadNumber(f, kCondY, u.position, m_dCenterY);
    // Needs the names and group just read, as it passes their prefixes on to the other sections of
    // that group.
    PropagateNamePrefixes();
    // Comes last, so that the library update sees the values just typed.
    UpdateFromLibrary();
    return 1;
}

// Follows the same steps as the conductor form, with the same results of 1 and 0. Bore, wall and
// material are plain texts here, so they follow from type and size and are not read back.
int CConduitSection::EditProperties()
{
    CxDialog f;
    if (!LoadPropertyForm(f, "ORVA_CONDUIT_PROP.QFM", "Conduit Properties", this)) return 0;
    Units u = CurrentUnits();
    // Also keeps the insulation name, which no button of this form changes; restoring it is
    // harmless.
    LibraryChoice opened(*this);
    ShowNames(f, *this, kPipePhase);
    SetEdit(f, kPipeTemperature, FormatString("%.3f", m_dTemperature));
    SetEdit(f, kPipeX, FormatString("%.4f", m_dCenterX * u.position));
    SetEdit(f, kPipeY, FormatString("%.4f", m_dCenterY * u.position));
    SetText(f, kPipePositionUnit, u.positionWord);
    SetText(f, kPipeLengthUnit, u.lengthWord);
    RefreshConduit(f, *this);
    for (int id : {kPipeType, kPipeSize})
        if (id < f.m_nButtons) f.m_vButtons[id]->m_pOnClick = OnConduitTypeOrSize;
    if (!RunModal(f)) {
        opened.Restore(*this);
        return 0;
    }
    ReadNames(f, *this, kPipePhase);
    ReadNumber(f, kPipeTemperature, 1, m_dTemperature);
    ReadNumber(f, kPipeX, u.position, m_dCenterX);
    ReadNumber(f, kPipeY, u.position, m_dCenterY);
    PropagateNamePrefixes();
    UpdateFromLibrary();
    return 1;
}
