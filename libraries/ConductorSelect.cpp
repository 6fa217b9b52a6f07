// The conductor selection form: the library's types, the sizes of the selected type with their catalogue
// data in the program's units, the chosen size's drawing and its impedance plot.
#include "ConductorSelect.h"

#include "ConductorLib.h"
#include "ConductorSize.h"
#include "ConductorType.h"
#include "common/NumberFormat.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/DrawBox.h"
#include "forms/Pinax.h"
#include "forms/TextBox.h"

#include <algorithm>
#include <functional>
#include <vector>

// Runs the modal conductor selection on the program's conductor library, with a table of types
// driving a table of sizes. The library travels as the form's user data, and the gauge filter,
// sort key and units decide what the tables list. A selected row number is an index into the
// library's type view or the type's size view, so a table must be refilled whenever its view is
// rebuilt. Reading a selection also records its name in the library or type, and the fill
// functions use that name to choose the same row again. SelectConductorSize loads the form, fills
// the tables, attaches the callbacks and reads the final choice after the form closes.
int g_iGaugeFilter = 2;
int g_iLengthUnit = 0;
int g_bShowModelDeviation = 0;

namespace {

// The position of a button in its list is the value of the setting it stands for, so the order of
// the numbers matters: in the gauge list button 0 gives metric, 1 English and 2 all sizes.
const int kGaugeButtons[] = {0, 1, 2, -1};
const int kSortButtons[] = {3, 4, 5, 6, 7, -1};
const int kUnitButtons[] = {8, 9, -1};
const int kLengthButtons[] = {11, 12, -1};
constexpr int kPlotButton = 10;

// Position of the checked button within a list ended by -1; -1 when none is checked.
int CheckedPosition(CxDialog* form, const int* ids)
{
    // The result is the position and not the button number: with button 12 of the length list
    // checked it is 1. Numbers beyond the form's buttons are passed over.
    for (int k = 0; ids[k] >= 0; ++k)
        if (ids[k] < form->m_nButtons && form->m_vButtons[ids[k]]->m_iCheck) return k;
    return -1;
}

// Gives null when the form has no table of that number; callers test for it before they touch the
// table.
CxPinax* Table(CxDialog* form, int id) { return id < form->m_nPinaxes ? form->m_vPinaxes[id] : nullptr; }

void SetText(CxDialog* form, int id, const CString& text)
{
    // A text box the form lacks is ignored, so callers need no check of their own.
    if (id >= form->m_nTextBoxes) return;
    form->m_vTextBoxes[id]->m_sText = text;
    form->m_vTextBoxes[id]->Redraw(0);
}

// A null size empties both texts, which is how the callbacks clear them when nothing is chosen.
void ShowMaterials(CxDialog* form, const CConductorSize* size)
{
    SetText(form, 2, size ? size->m_sMainMaterial : CString());
    SetText(form, 3, size ? size->m_sCoreMaterial : CString());
}

// Selects one whole row of a table.
void SelectRow(CxPinax* t, int row)
{
    // Both row ends must be equal, because SelectedTableRow takes a selection of several rows as
    // none.
    t->m_iSelRow1 = t->m_iSelRow2 = row;
    t->m_iSelCol1 = 0;
    t->m_iSelCol2 = t->m_nColumns - 1;
}

void ClearSelection(CxPinax* t) { t->m_iSelRow1 = t->m_iSelRow2 = t->m_iSelCol1 = t->m_iSelCol2 = -1; }

// Sizes a table and empties every text of it.
void ResetTable(CxPinax* t, int rows, int columns)
{
    t->SetSize(rows, columns);
    std::fill(t->m_vCell.begin(), t->m_vCell.end(), CString());
    std::fill(t->m_vColumnHeader.begin(), t->m_vColumnHeader.end(), CString());
    for (int r = 0; r < rows; ++r) t->m_vRowLabel[static_cast<size_t>(r)] = FormatString("%d", r + 1);
    // The scroll position and the selection belong to the old contents, so both are reset; the
    // fill functions select a row again afterwards.
    t->m_iFirstRow = t->m_iFirstColumn = 0;
    ClearSelection(t);
}

// The cast is unchecked: the form's user data must be the library pointer that SelectConductorSize
// stores there.
CConductorLib* Lib(void* userData) { return static_cast<CConductorLib*>(userData); }

// The type the gauge filter took off the list while it was chosen: a later filter that lists it again
// chooses it again, with the size it had, unless the user has chosen another type meanwhile.
CString g_sTypeOffTheList;

// The impedance plot is of the chosen size: without one its button does nothing, and shows so. Called where
// the chosen size can change (a refill for a sort or a unit keeps it).
void EnablePlotButton(CxDialog* form, CConductorLib* lib)
{
    if (kPlotButton >= form->m_nButtons) return;
    CxButton* b = form->m_vButtons[kPlotButton];
    const int enabled = GetSelectedConductorSize(form, GetSelectedConductorType(form, lib)) ? 1 : 0;
    // Leaves the button alone when its state is already right, so moving from one size to another
    // does not redraw it.
    if (b->m_bEnabled == enabled) return;
    b->m_bEnabled = enabled;
    b->Redraw(0);
}

// One column of the size table: its header and how a size fills its cell.
struct SizeColumn {
    CString header;
    std::function<CString(const CConductorSize&)> cell;
};

// Builds the columns for the type's current view, so RefreshSizeView has to run first. The cell
// functions capture the units and the frequency ratio by value and stay valid after this function
// returns, but they keep the units of that moment; a change of units needs a new set of columns.
std::vector<SizeColumn> SizeColumns(const CConductorType& type)
{
    struct Units {
        const char *area, *dia, *perLength, *xc, *weight;
        double fArea, fDia, fPerLength, fXC, fWeight;
    };
    // clang-format off
    const Units metric{"(mm^2^)", "(mm)", "(Ohms/km)", "(MOhms.km)", "(kg/km)",
                       1e6, 1000, 1000, 1e-9, 1000};
    // The factors turn stored metre-based values into the shown unit. An area of 0.0001 m2 shows
    // as 100 mm2 or about 197.35 kcm. Resistances per metre are multiplied by the metres in the
    // length unit (1000, 304.8 or 1609.344), while XC, an ohm-metre value, is divided by it and
    // also scaled to megohms.
    const Units perKft{"(kcm)", "(inches)", "(Ohms/kf)", "(MOhms.kf)", "(lb/kf)",
                       1973525.2413899847, 39.37007874015747, 304.8, 3.28083989501312e-9, 671.968975139576};
    const Units perMile{"(kcm)", "(inches)", "(Ohms/mi)", "(MOhms.mi)", "(lb/kf)",
                        1973525.2413899847, 39.37007874015747, 1609.344, 6.2137119223733e-10, 671.968975139576};
    // clang-format on
    const Units u = g_iUnitSystem == 0 ? metric : g_iLengthUnit != 0 ? perKft : perMile;
    // Reactances are catalogued at the reference frequency and shown at the program's base frequency.
    const double fRef = type.m_pLibrary ? type.m_pLibrary->m_dRefFrequency : 60.0;
    // XL grows with frequency and XC falls with it, so XL is multiplied by this ratio and XC
    // divided by it. With a 60 Hz catalogue and a 50 Hz base the ratio is 0.833: an XL of 0.6
    // shows as 0.5, and an XC of 0.25 as 0.3. A reference frequency of 0 or less leaves both
    // unscaled.
    const double r = fRef > 0 ? g_dBaseFrequency / fRef : 1.0;
    auto number = [](double v) { return FormatNumberPrecise(v); };
    // Each header says where its values hold: the resistances at the catalogue's 25 degrees C (the AC
    // resistance at the catalogue's frequency), the reactances at the base frequency.
    const CString at25 = "\r\n25\260C";  // \260: the degree sign
    const CString atRef = at25 + FormatString(", %g Hz", fRef);
    const CString atBase = FormatString("\r\n%g Hz", g_dBaseFrequency);

    std::vector<SizeColumn> cols;
    cols.push_back({"Conductor\r\nName", [](const CConductorSize& s) { return s.m_sName; }});
    cols.push_back(
        {CString("Area\r\n") + u.area, [=](const CConductorSize& s) { return number(s.m_dMainArea * u.fArea); }});
    cols.push_back(
        {CString("Diameter\r\n") + u.dia, [=](const CConductorSize& s) { return number(2 * s.GetRadius() * u.fDia); }});
    cols.push_back({CString("DCRes\r\n") + u.perLength + at25,
                    [=](const CConductorSize& s) { return number(s.m_dRdc * u.fPerLength); }});
    cols.push_back({CString("ACRes\r\n") + u.perLength + atRef,
                    [=](const CConductorSize& s) { return number(s.m_dRac * u.fPerLength); }});
    cols.push_back({CString("XL\r\n") + u.perLength + atBase,
                    [=](const CConductorSize& s) { return number(s.m_dXL * r * u.fPerLength); }});
    cols.push_back(
        {CString("XC\r\n") + u.xc + atBase, [=](const CConductorSize& s) { return number(s.m_dXC / r * u.fXC); }});
    // One size in the view with two or more main or core strands is enough for the column. The
    // number of columns can therefore change with the gauge filter, and the table is sized from
    // the list returned here.
    const bool stranded = std::any_of(type.m_vpView.begin(), type.m_vpView.end(), [](const CConductorSize* s) {
        return s->GetMainStrandCount() >= 2 || s->GetCoreStrandCount() >= 2;
    });
    if (stranded) cols.push_back({"Strands", [](const CConductorSize& s) { return s.GetStrandingText(); }});
    // A size without a rating has none to show: 0 A would read as a rating.
    cols.push_back({"Ampacity\r\n(Amperes)",
                    [=](const CConductorSize& s) { return s.m_dAmpacity > 0 ? number(s.m_dAmpacity) : CString(); }});
    cols.push_back(
        {CString("Weight\r\n") + u.weight, [=](const CConductorSize& s) { return number(s.m_dWeight * u.fWeight); }});
    cols.push_back({"Gauge", [](const CConductorSize& s) {
                        return CString(s.m_iGauge == 0 ? "Met" : s.m_iGauge == 1 ? "Eng" : "");
                    }});
    if (g_bShowModelDeviation && g_bDevelopmentLayout)
        cols.push_back({"Model\r\nDev.", [](const CConductorSize& s) {
                            // CheckModel has to run before the deviation is read, since it leaves
                            // its result in g_dMaxModelDeviation. A size that passes shows
                            // nothing; one that fails shows the rounded percentage, such as 12 %
                            // for 12.4, or M when nothing could be compared.
                            if (const_cast<CConductorSize&>(s).CheckModel(nullptr)) return CString();
                            return g_dMaxModelDeviation < 0 ? CString("M")
                                                            : FormatString("%.0f %%", g_dMaxModelDeviation);
                        }});
    if (g_bDevelopmentLayout)
        cols.push_back({"User", [](const CConductorSize& s) { return CString(s.m_bUserProp ? "U" : ""); }});
    return cols;
}

// The type's view of sizes for the current filter and sort key.
void RefreshSizeView(CConductorType& type)
{
    const int key = type.m_pLibrary ? type.m_pLibrary->m_iSizeSortKey : -1;
    // The view is rebuilt only when the filter or the sort key differs from those it was built
    // with. A change to m_vpSizes alone is not noticed here; m_iViewGauge or m_iViewSortKey must
    // be made to differ as well.
    if (g_iGaugeFilter == type.m_iViewGauge && key == type.m_iViewSortKey) return;
    type.m_vpView.clear();
    // Filter values 0 and 1 keep the sizes of that gauge; any other value, including the -1 of a
    // group with no checked button, keeps them all.
    for (CConductorSize* s : type.m_vpSizes)
        if ((g_iGaugeFilter != 0 && g_iGaugeFilter != 1) || s->m_iGauge == g_iGaugeFilter) type.m_vpView.push_back(s);
    type.m_iViewGauge = g_iGaugeFilter;
    // Key -1 leaves the sizes in the order of m_vpSizes. Otherwise the key is put in the global
    // before sorting, as the comparison is passed no key, and the stable sort keeps sizes that
    // compare equal in their library order.
    if (key != -1) {
        g_iSizeSortKey = key;
        std::stable_sort(type.m_vpView.begin(), type.m_vpView.end(), CConductorType::CompareSizes);
    }
    type.m_iViewSortKey = key;
}

void EmptySizeTable(CxDialog* form)
{
    CxPinax* t = Table(form, 1);
    if (!t) return;
    ResetTable(t, 0, 0);
    t->m_vRowLabel.clear();
    t->m_bHasData = 0;  // nothing to draw
    t->Redraw(0);
}

// --------------------------------------------------------------------------------------------- callbacks

void OnSelectTypeChanged(CxDialog* form, void* userData)
{
    CConductorType* type = GetSelectedConductorType(form, Lib(userData));
    if (!type) {
        EmptySizeTable(form);
        SetText(form, 1, CString());
        ShowMaterials(form, nullptr);
    } else {
        // The fill comes before the size is read: until then the second table still holds the rows
        // and selection of the type chosen before.
        FillConductorSizeTable(type, form);
        SetText(form, 1, type->m_sDescription);
        ShowMaterials(form, GetSelectedConductorSize(form, type));
    }
    if (form->m_nDrawBoxes > 0) form->m_vDrawBoxes[0]->Redraw(0);
    EnablePlotButton(form, Lib(userData));
}

void OnSelectSizeChanged(CxDialog* form, void* userData)
{
    CConductorType* type = GetSelectedConductorType(form, Lib(userData));
    // Besides finding the size, the lookup stores its name in the type, so a later refill for
    // another sort key or unit selects it again.
    ShowMaterials(form, GetSelectedConductorSize(form, type));
    if (form->m_nDrawBoxes > 0) form->m_vDrawBoxes[0]->Redraw(0);
    EnablePlotButton(form, Lib(userData));
}

void OnSelectSizeDoubleClicked(CxDialog* form, void* userData, int, int)
{
    // Closes the form as OK only when both a type and a size are selected, the same condition
    // SelectConductorSize puts on its result.
    if (GetSelectedConductorSize(form, GetSelectedConductorType(form, Lib(userData)))) form->OnOK();
}

void OnSelectPlotClicked(CxDialog* form, void* userData)
{
    if (CConductorSize* s = GetSelectedConductorSize(form, GetSelectedConductorType(form, Lib(userData))))
        s->ShowImpedancePlot();
}

void OnSelectDrawBoxPaint(CDC* dc, CxDialog* form, void* userData, int left, int top, int right, int bottom)
{
    // The size is looked up at each paint, so the callbacks only have to redraw the box after a
    // selection changes. Without a size nothing is drawn.
    if (CConductorSize* s = GetSelectedConductorSize(form, GetSelectedConductorType(form, Lib(userData))))
        s->Draw(dc, RECT{left, top, right, bottom}, true);
}

void OnSelectSortKeyClicked(CxDialog* form, void* userData)
{
    CConductorLib* lib = Lib(userData);
    CConductorType* type = GetSelectedConductorType(form, lib);
    if (!type) return;
    // With no sort button checked this stores -1, which RefreshSizeView takes as library order.
    // The new key differs from the view's old one, and that makes the refill below sort again.
    lib->m_iSizeSortKey = CheckedPosition(form, kSortButtons);
    FillConductorSizeTable(type, form);
}

void OnSelectGaugeFilterClicked(CxDialog* form, void* userData)
{
    CConductorLib* lib = Lib(userData);
    g_iGaugeFilter = CheckedPosition(form, kGaugeButtons);
    // The type chosen, or the one an earlier filter took off the list, is chosen again where it is listed.
    const CConductorType* chosen = GetSelectedConductorType(form, lib);
    // For example, with metric type A chosen, the English filter drops it from the list and its
    // name is remembered. Switching to all sizes then finds no chosen type, takes A from the
    // remembered name and selects it again.
    const CString wanted = chosen ? chosen->m_sName : g_sTypeOffTheList;
    lib->m_sCurrentType = wanted;
    FillConductorTypeTable(lib, form);
    // Uses the local copy because FillConductorTypeTable empties m_sCurrentType when the type is
    // not listed. Once a type is chosen again the remembered name is dropped.
    g_sTypeOffTheList = lib->m_pCurrentType ? CString() : wanted;
    if (lib->m_pCurrentType) {
        FillConductorSizeTable(lib->m_pCurrentType, form);
        SetText(form, 1, lib->m_pCurrentType->m_sDescription);
    } else {
        // The type went out of the list: nothing of it stays on show.
        EmptySizeTable(form);
        SetText(form, 1, CString());
    }
    // With no current type the size lookup gives null, and the material texts are emptied.
    ShowMaterials(form, GetSelectedConductorSize(form, lib->m_pCurrentType));
    if (form->m_nDrawBoxes > 0) form->m_vDrawBoxes[0]->Redraw(0);
    EnablePlotButton(form, lib);
}

void OnSelectUnitSystemClicked(CxDialog* form, void* userData)
{
    CConductorType* type = GetSelectedConductorType(form, Lib(userData));
    // A group without a checked button keeps the program's units: -1 is no unit system.
    int unit = CheckedPosition(form, kUnitButtons);
    if (unit >= 0) g_iUnitSystem = unit;
    ShowUnitItems(form);
    if (type) FillConductorSizeTable(type, form);
    // ShowUnitItems only sets visibility flags, so the whole window is repainted to show or remove
    // the length unit items.
    if (form->m_hWnd) form->Invalidate(TRUE);
}

void OnSelectLengthUnitClicked(CxDialog* form, void* userData)
{
    g_iLengthUnit = CheckedPosition(form, kLengthButtons);
    if (CConductorType* type = GetSelectedConductorType(form, Lib(userData))) FillConductorSizeTable(type, form);
}

}  // namespace

// ------------------------------------------------------------------------------------------ operations

int SelectedTableRow(const CxPinax* t, int count)
{
    // Callers pass the length of the view behind the table as count, so the result can be used as
    // an index into that view without a further check: of 5 entries, row 4 is accepted and row 5
    // gives -1.
    if (!t || t->m_iSelRow1 < 0 || t->m_iSelRow1 != t->m_iSelRow2) return -1;
    return t->m_iSelRow1 < count ? t->m_iSelRow1 : -1;
}

CConductorType* GetSelectedConductorType(CxDialog* form, CConductorLib* lib)
{
    if (!lib) return nullptr;
    int row = SelectedTableRow(Table(form, 0), static_cast<int>(lib->m_vpTypeView.size()));
    if (row < 0) return nullptr;
    CConductorType* t = lib->m_vpTypeView[static_cast<size_t>(row)];
    // This lookup has a side effect: it records the type's name, by which FillConductorTypeTable
    // finds the row again. When no type is selected the recorded name stays as it was.
    lib->m_sCurrentType = t->m_sName;
    return t;
}

CConductorSize* GetSelectedConductorSize(CxDialog* form, CConductorType* type)
{
    if (!type) return nullptr;
    int row = SelectedTableRow(Table(form, 1), static_cast<int>(type->m_vpView.size()));
    if (row < 0) return nullptr;
    CConductorSize* s = type->m_vpView[static_cast<size_t>(row)];
    type->m_sSelectedSize = s->m_sName;
    return s;
}

// Takes the wanted type from m_sCurrentType and leaves the listed match in m_pCurrentType, or null
// when the gauge filter hides it. Names are compared without regard to case, and if several match,
// the last one is chosen.
void FillConductorTypeTable(CConductorLib* lib, CxDialog* form)
{
    lib->m_pCurrentType = nullptr;
    lib->FilterTypesByGauge(g_iGaugeFilter);
    CxPinax* t = Table(form, 0);
    if (!t) return;
    const int n = static_cast<int>(lib->m_vpTypeView.size());
    ResetTable(t, n, 1);
    for (int r = 0; r < n; ++r) {
        CConductorType* type = lib->m_vpTypeView[static_cast<size_t>(r)];
        t->m_vCell[static_cast<size_t>(r)] = type->m_sName;
        if (type->m_sName.CompareNoCase(lib->m_sCurrentType) == 0) {
            SelectRow(t, r);
            lib->m_pCurrentType = type;
        }
    }
    // The name of a type that is not listed is cleared here, so a caller that still needs it must
    // keep a copy.
    if (!lib->m_pCurrentType) lib->m_sCurrentType.Empty();
    t->Redraw(0);
}

void FillConductorSizeTable(CConductorType* type, CxDialog* form)
{
    type->m_pCurrentSize = nullptr;
    // Comes before the columns are built and the rows counted, since both depend on the view.
    RefreshSizeView(*type);
    CxPinax* t = Table(form, 1);
    if (!t) return;
    const std::vector<SizeColumn> cols = SizeColumns(*type);
    const int rows = static_cast<int>(type->m_vpView.size()), columns = static_cast<int>(cols.size());
    ResetTable(t, rows, columns);
    for (int c = 0; c < columns; ++c) t->m_vColumnHeader[static_cast<size_t>(c)] = cols[static_cast<size_t>(c)].header;
    for (int r = 0; r < rows; ++r) {
        const CConductorSize& s = *type->m_vpView[static_cast<size_t>(r)];
        // Cells are stored row by row: with 9 columns, column 3 of row 2 is cell 21.
        for (int c = 0; c < columns; ++c)
            t->m_vCell[static_cast<size_t>(c + r * columns)] = cols[static_cast<size_t>(c)].cell(s);
        // If the remembered size is not in the view, m_pCurrentSize stays null but the name is
        // kept, so a later filter that lists the size selects it again.
        if (s.m_sName.CompareNoCase(type->m_sSelectedSize) == 0) {
            SelectRow(t, r);
            type->m_pCurrentSize = type->m_vpView[static_cast<size_t>(r)];
        }
    }
    t->Redraw(0);
}

void ShowUnitItems(CxDialog* form)
{
    for (CxObject* o : form->m_vItems)
        if (o->m_iGroup == 1) o->m_bVisible = g_iUnitSystem != 0 ? 1 : 0;
}

// The two names are inputs for the first selection and are written only after OK with both a type
// and a size selected. The library's current type, the types' selected sizes and the table
// settings change while the form is in use, even if it is then cancelled.
bool SelectConductorSize(CString& typeName, CString& sizeName)
{
    CConductorLib* lib = &g_cConductorLib;
    CxDialog form;
    form.m_sFormPath = lib->m_sLibraryFolder + "Conductor_Select.qfm";
    form.m_sHelpTopic.Empty();
    form.m_iHelpId = 0;
    form.m_sCaption = GetWindowTitle("Conductor Selection");
    form.m_sProgramCode = GetWindowTitle();
    // The counts cover the highest numbers used here: button 12, table 1, text box 3 and draw box
    // 0. They are set before LoadForm, and when that fails the function returns with the library's
    // state untouched.
    form.m_vRequiredItems = {{kKindButton, 13}, {kKindPinax, 2}, {kKindTextBox, 4}, {kKindDrawBox, 1}};
    if (!form.LoadForm()) return false;
    form.m_pUserData = lib;
    for (CxButton* b : form.m_vButtons) b->m_bRedrawAfterClick = 0;
    if (CxPinax* t = Table(&form, 0)) t->m_pOnSelect = OnSelectTypeChanged;
    if (CxPinax* t = Table(&form, 1)) {
        t->m_pOnSelect = OnSelectSizeChanged;
        t->m_pOnCellDblClick = OnSelectSizeDoubleClicked;
    }
    if (form.m_nDrawBoxes > 0) form.m_vDrawBoxes[0]->m_pOnPaint = OnSelectDrawBoxPaint;

    lib->m_sCurrentType = typeName;
    // The remembered name outlives the form, so one left from an earlier use is cleared before it
    // could be chosen here.
    g_sTypeOffTheList.Empty();
    if (CConductorType* t = lib->FindType(typeName)) {
        // The size name is set on the type before the tables are filled, because
        // FillConductorSizeTable selects its row by that name.
        t->m_sSelectedSize = sizeName;
        SetText(&form, 1, t->m_sDescription);
    }
    FillConductorTypeTable(lib, &form);
    if (CConductorType* t = lib->m_pCurrentType) {
        FillConductorSizeTable(t, &form);
        SetText(&form, 1, t->m_sDescription);
        if (t->m_pCurrentSize) ShowMaterials(&form, t->m_pCurrentSize);
    }

    // Gives one callback to every button of a list that the form has; the callback then finds out
    // through CheckedPosition which one is checked.
    auto onClick = [&form](const int* ids, CxNotifyCallback fn) {
        for (int k = 0; ids[k] >= 0; ++k)
            if (ids[k] < form.m_nButtons) form.m_vButtons[ids[k]]->m_pOnClick = fn;
    };
    onClick(kSortButtons, OnSelectSortKeyClicked);
    onClick(kGaugeButtons, OnSelectGaugeFilterClicked);
    onClick(kUnitButtons, OnSelectUnitSystemClicked);
    onClick(kLengthButtons, OnSelectLengthUnitClicked);
    if (kPlotButton < form.m_nButtons) form.m_vButtons[kPlotButton]->m_pOnClick = OnSelectPlotClicked;
    // The reverse of CheckedPosition: each setting is passed as a position in its list, so the
    // buttons show the values the tables were just filled with.
    form.SetRadioGroup(kSortButtons, lib->m_iSizeSortKey);
    form.SetRadioGroup(kLengthButtons, g_iLengthUnit);
    form.SetRadioGroup(kGaugeButtons, g_iGaugeFilter);
    form.SetRadioGroup(kUnitButtons, g_iUnitSystem);
    ShowUnitItems(&form);
    // Needs the filled tables, because the button's state follows from the rows selected in them.
    EnablePlotButton(&form, lib);

    bool chosen = false;
    if (form.DoModal() == IDOK) {
        CConductorType* t = GetSelectedConductorType(&form, lib);
        // A null type gives a null size, so a missing type needs no separate test before this
        // call.
        CConductorSize* s = GetSelectedConductorSize(&form, t);
        if (t && s) {
            typeName = t->m_sName;
            sizeName = s->m_sName;
            chosen = true;
        }
    }
    // Both sorts run after Cancel as well as OK. The chosen names have been copied out by then, so
    // reordering the library cannot affect the result.
    std::sort(lib->m_vpTypes.begin(), lib->m_vpTypes.end(), CConductorLib::CompareTypeNames);
    lib->SortAllSizesByName();
    return chosen;
}
