// The conduit selection form: the conduit types and the trade sizes of the selected type in one of three
// unit systems, sorted by name or by size.
#include "ConductorSelect.h"
#include "Conduit.h"
#include "LibraryPaths.h"
#include "Material.h"
#include "common/ProgramSettings.h"
#include "common/ProgramUtilities.h"
#include "forms/Button.h"
#include "forms/Dialog.h"
#include "forms/Pinax.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>

// Index into kUnitButtons, not a button number: 0 millimetres, 1 inches with square inches, 2
// inches with kcm, -1 when no unit button is checked.
int g_iConduitUnitPosition = 0;

namespace {

// The -1 ends the list for the loops that walk it. The order must match the rows of kUnits in
// FillSizeTable, since a position here picks the row there.
const int kUnitButtons[] = {1, 2, 3, -1};
constexpr int kSortByNameButton = 4, kSortBySizeButton = 5;

// Gives null when the form has fewer tables, so callers test the result before using it. Table 0
// lists the types, table 1 the sizes.
CxPinax* Table(CxDialog* form, int id) { return id < form->m_nPinaxes ? form->m_vPinaxes[id] : nullptr; }
CConduitLib* Lib(void* userData) { return static_cast<CConduitLib*>(userData); }

// A number for a cell only when it is positive (and finite): an absent value shows as an empty cell.
CString PositiveCell(const char* format, double v)
{
    return v > 0 && std::isfinite(v) ? FormatString(format, v) : CString();
}

// Serves both the type table and the unit buttons: FillSizeTable reads the current state of both
// from the form, so the handler need not know which one changed.
void OnConduitTypeOrUnitChanged(CxDialog* form, void* userData) { Lib(userData)->FillSizeTable(form); }

void OnConduitSortByNameClicked(CxDialog* form, void* userData)
{
    // Sort first, then refill: table rows are used as indexes into m_vpSizes, so a table left in
    // the old order would return a different size from the one shown.
    Lib(userData)->SortSizes(2);
    Lib(userData)->FillSizeTable(form);
}

void OnConduitSortBySizeClicked(CxDialog* form, void* userData)
{
    Lib(userData)->SortSizes(1);
    Lib(userData)->FillSizeTable(form);
}

void OnConduitSizeDoubleClicked(CxDialog* form, void*, int, int) { form->OnOK(); }

// The size the user clicked is the one a refill selects again: a unit or sort change must not fall back
// to the size the form opened with.
void OnConduitSizeChanged(CxDialog* form, void* userData)
{
    CConduitLib& lib = *Lib(userData);
    const int typeRow = SelectedTableRow(Table(form, 0), static_cast<int>(lib.m_vpTypes.size()));
    if (typeRow < 0) return;
    const CConduitType& type = *lib.m_vpTypes[static_cast<size_t>(typeRow)];
    const int sizeRow = SelectedTableRow(Table(form, 1), static_cast<int>(type.m_vpSizes.size()));
    // Remembered by name, because the row number changes with a sort. Without a selected row the
    // earlier name stays.
    if (sizeRow >= 0) lib.m_sSelectedSize = type.m_vpSizes[static_cast<size_t>(sizeRow)]->m_sSize;
}

}  // namespace

// Selects the remembered type, or the first one when its name is not in the library, and writes
// the choice back to m_sSelectedType. It has to run before FillSizeTable, which takes its type
// from the row selected here.
void FillConduitTypeTable(CxDialog* form)
{
    CConduitLib& lib = *Lib(form->m_pUserData);
    CxPinax* t = Table(form, 0);
    if (!t || lib.m_vpTypes.empty()) return;
    const int n = static_cast<int>(lib.m_vpTypes.size());
    t->SetSize(n, 1);
    int selected = 0;
    for (int r = 0; r < n; ++r) {
        t->m_vRowLabel[static_cast<size_t>(r)] = FormatString("%d", r + 1);
        t->m_vCell[static_cast<size_t>(r)] = lib.m_vpTypes[static_cast<size_t>(r)]->m_sName;
        if (lib.m_vpTypes[static_cast<size_t>(r)]->m_sName == lib.m_sSelectedType) selected = r;
    }
    lib.m_sSelectedType = lib.m_vpTypes[static_cast<size_t>(selected)]->m_sName;
    t->m_iSelRow1 = t->m_iSelRow2 = selected;
    t->m_iSelCol1 = 0;
    t->m_iSelCol2 = 0;
    t->Redraw(0);
}

// Rebuilds the whole size table from the form's state: the checked unit button gives the factors,
// the selected row of table 0 the type. Without a selected type the table is left as it was.
void CConduitLib::FillSizeTable(CxDialog* form)
{
    int pos = -1;
    for (int k = 0; kUnitButtons[k] >= 0; ++k)
        if (kUnitButtons[k] < form->m_nButtons && form->m_vButtons[kUnitButtons[k]]->m_iCheck) {
            pos = k;
            break;
        }
    g_iConduitUnitPosition = pos;
    struct Units {
        double length, area, resistance;
        const char *lengthUnit, *areaUnit, *resistanceUnit;
    };
    // Factors from the stored metres, square metres and ohm/m to the units shown. A resistance
    // read as 1 ohms/mile is stored as 0.000621 and comes back as 1 with 1609.344; 304.8 is the
    // number of metres in 1000 ft.
    static const Units kUnits[3] = {
        {1000, 1000000, 1000, "(mm)", "(sq.mm)", "(Ohms/km)"},
        {39.37007874015747, 1550.003100006199, 1609.344, "(inches)", "(sq.inches)", "(Ohms/mi)"},
        {39.37007874015747, 1973525.2413899847, 304.8, "(inches)", "(kcm)", "(Ohms/1000ft)"},
    };
    // With no button checked the table falls back to millimetres, although g_iConduitUnitPosition
    // then holds -1.
    const Units& u = kUnits[pos < 0 ? 0 : pos];

    const int typeRow = SelectedTableRow(Table(form, 0), static_cast<int>(m_vpTypes.size()));
    CxPinax* t = Table(form, 1);
    if (typeRow < 0 || !t) return;
    const CConduitType& type = *m_vpTypes[static_cast<size_t>(typeRow)];
    const int rows = static_cast<int>(type.m_vpSizes.size());
    t->SetSize(rows, 8);
    const CString len(u.lengthUnit);
    t->m_vColumnHeader = {"Size",
                          "Nominal\r\nDiameter\r\n" + len,
                          "Inner\r\nDiameter\r\n" + len,
                          "Outer\r\nDiameter\r\n" + len,
                          CString("Wall Area\r\n") + u.areaUnit,
                          CString("Specified\r\nDC Resistance\r\n") + u.resistanceUnit,
                          CString("Computed\r\nDC Resistance\r\n") + u.resistanceUnit,
                          "Maximum\r\nRelative\r\nPermeability"};
    // The old selection may point to a row of another type or another order, so it is cleared and
    // set again below only if the remembered size is among the new rows.
    t->m_iSelRow1 = t->m_iSelRow2 = t->m_iSelCol1 = t->m_iSelCol2 = -1;
    t->m_iFirstRow = 0;
    for (int r = 0; r < rows; ++r) {
        const CConduitSize& s = *type.m_vpSizes[static_cast<size_t>(r)];
        // Area of the ring between the diameters: 0.0603 m outside and 0.0525 m inside give
        // 0.000691 m2, shown as about 691 sq.mm or 1364 kcm.
        const double area =
            kPi / 4 * (s.m_dOuterDiameter * s.m_dOuterDiameter - s.m_dInnerDiameter * s.m_dInnerDiameter);
        double computed = 0, permeability = 0;
        if (s.m_pMaterial) {
            // A wall without area has no resistance to compute (1 / (sigma A) would show as "inf").
            if (s.m_pMaterial->m_dConductivity > 0.001 && area > 0)
                computed = 1 / (s.m_pMaterial->m_dConductivity * area);
            permeability = s.m_pMaterial->m_dPermeability;
        }
        // The cells lie row after row, eight to a row, so row 2 starts at cell 16. The 8 must
        // agree with SetSize and the column headers.
        CString* cell = &t->m_vCell[static_cast<size_t>(r) * 8];
        t->m_vRowLabel[static_cast<size_t>(r)] = FormatString("%d", r + 1);
        cell[0] = s.m_sSize;
        cell[1] = FormatString("%.3f", s.m_dNominalDiameter * u.length);
        cell[2] = FormatString("%.3f", s.m_dInnerDiameter * u.length);
        cell[3] = FormatString("%.3f", s.m_dOuterDiameter * u.length);
        cell[4] = FormatString("%.4f", area * u.area);
        cell[5] = PositiveCell("%.5f", s.m_dResistance * u.resistance);
        cell[6] = PositiveCell("%.4f", computed * u.resistance);
        cell[7] = PositiveCell("%.3f", permeability);
        if (s.m_sSize == m_sSelectedSize) {
            t->m_iSelRow1 = t->m_iSelRow2 = r;
            t->m_iSelCol1 = 0;
            t->m_iSelCol2 = 7;
        }
    }
    t->Redraw(0);
}

// The names passed in choose what is selected at first. They are overwritten only when the user
// confirms with a type and a size selected; on false both are as before.
bool SelectConduitFromLibrary(CString& typeName, CString& sizeName)
{
    CConduitLib& lib = g_cConduitLib;
    lib.m_sSelectedSize = sizeName;
    lib.m_sSelectedType = typeName;
    CxDialog form;
    form.m_sFormPath = g_sInstallRoot + librarypaths::kLibraryFolder + "Conduit_Lib_Select.QFM";
    form.m_sCaption = GetWindowTitle("Conduit Selection");
    form.m_sProgramCode = GetWindowTitle();
    form.m_iHelpId = 0;
    form.m_pUserData = &lib;
    // Buttons and tables count from 0, so button 5 needs six buttons and table 1 needs two tables.
    form.m_vRequiredItems = {{kKindButton, kSortBySizeButton + 1}, {kKindPinax, 2}};
    if (!form.LoadForm()) return false;
    for (CxButton* b : form.m_vButtons) b->m_bRedrawAfterClick = 0;
    // Opens in the program's unit system; the kcm units come up only when the user picks them.
    g_iConduitUnitPosition = g_iUnitSystem == 0 ? 0 : 1;
    form.SetRadioGroup(kUnitButtons, g_iConduitUnitPosition);
    for (int k = 0; kUnitButtons[k] >= 0; ++k)
        if (kUnitButtons[k] < form.m_nButtons)
            form.m_vButtons[kUnitButtons[k]]->m_pOnClick = OnConduitTypeOrUnitChanged;
    if (kSortByNameButton < form.m_nButtons)
        form.m_vButtons[kSortByNameButton]->m_pOnClick = OnConduitSortByNameClicked;
    if (kSortBySizeButton < form.m_nButtons)
        form.m_vButtons[kSortBySizeButton]->m_pOnClick = OnConduitSortBySizeClicked;
    if (CxPinax* t = Table(&form, 0)) t->m_pOnSelect = OnConduitTypeOrUnitChanged;
    if (CxPinax* t = Table(&form, 1)) {
        t->m_pOnSelect = OnConduitSizeChanged;
        t->m_pOnCellDblClick = OnConduitSizeDoubleClicked;
    }
    // The order matters: the size table is filled for the type selected by the first call.
    FillConduitTypeTable(&form);
    lib.FillSizeTable(&form);
    if (form.DoModal() != IDOK) return false;
    const int typeRow = SelectedTableRow(Table(&form, 0), static_cast<int>(lib.m_vpTypes.size()));
    if (typeRow < 0) return false;
    const CConduitType& type = *lib.m_vpTypes[static_cast<size_t>(typeRow)];
    // The row can be used as an index because each sort on the form was followed by a refill, so
    // table and m_vpSizes are in the same order.
    const int sizeRow = SelectedTableRow(Table(&form, 1), static_cast<int>(type.m_vpSizes.size()));
    if (sizeRow < 0) return false;
    typeName = type.m_sName;
    sizeName = type.m_vpSizes[static_cast<size_t>(sizeRow)]->m_sSize;
    return true;
}
