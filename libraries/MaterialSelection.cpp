// The two material selection forms: the library's conducting or insulating materials in a read-only table,
// one row per material, chosen by OK or a double click.
#include "LibraryPaths.h"
#include "Material.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "forms/Dialog.h"
#include "forms/ItemKinds.h"
#include "forms/Pinax.h"

#include <strings.h>
#include <algorithm>

namespace {

// Lists the library materials that pass a conductivity test in a modal table and copies the chosen
// name into the caller's string. ListSelectableMaterials filters and sorts; SelectMaterial fills
// the table in that order and afterwards uses the selected row number as an index into the same
// list, so table rows and list must stay in step while the form is open. The pointer below names
// the running form, and is null when none runs.
CxDialog* g_pOpenSelection = nullptr;

int CompareNoCase(const CString& a, const CString& b) { return strcasecmp(a.GetString(), b.GetString()); }

// The comparison is strict, so a value equal to the bound gives a blank cell, and so does NaN.
CString NumberOrBlank(double v, double above) { return v > above ? FormatNumberPrecise(v) : CString(); }

void OnMaterialCellDoubleClick(CxDialog* form, void*, int, int) { form->Finish(); }

bool SelectMaterial(CString& name, bool conducting)
{
    RegisterFormItemKinds();
    CxDialog form;
    form.m_sFormPath = g_sInstallRoot + librarypaths::kLibraryFolder + "MATERIAL_LIB_SELECTION_FORM.QFM";
    form.m_vRequiredItems = {{kKindPinax, 1}};
    if (!form.LoadForm()) return false;
    form.m_sProgramCode = GetWindowTitle();
    form.m_sCaption = GetWindowTitle("Material Selection");
    if (form.m_vPinaxes.empty()) return false;
    CxPinax* table = form.m_vPinaxes[0];

    std::vector<CMaterial*> rows = ListSelectableMaterials(conducting);
    const int columns = conducting ? 6 : 5;
    table->SetSize(static_cast<int>(rows.size()), columns);
    static const char* const kHeaders[6] = {"Material",     "Class",        "Conductivity",
                                            "Permittivity", "Permeability", "Temp.Coefficient"};
    for (int c = 0; c < columns; ++c) table->m_vColumnHeader[c] = kHeaders[c];
    int preselect = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const CMaterial* m = rows[r];
        table->m_vRowLabel[r] = FormatString("%d", static_cast<int>(r) + 1);
        // Cells lie row after row, so with 6 columns row 2 starts at cell 12.
        CString* cell = &table->m_vCell[r * columns];
        cell[0] = m->m_sName;
        cell[1] = m->m_sClass;
        cell[2] = NumberOrBlank(m->m_dConductivity, 0);
        cell[3] = NumberOrBlank(m->m_dPermittivity, 0);
        cell[4] = NumberOrBlank(m->m_dPermeability, 0);
        // The bound is -1 here because zero and small negative coefficients are real values that
        // must be shown.
        if (conducting) cell[5] = NumberOrBlank(m->m_dResTempCoef, -1);
        // The match is case-sensitive, unlike the sort, and the first match wins; an unknown name
        // falls back to row 0.
        if (m->m_sName == name && preselect < 0) preselect = static_cast<int>(r);
    }
    if (preselect < 0) preselect = 0;
    table->m_bHasData = 1;
    // Whole rows are chosen, whatever the form file says: a column choice names no material.
    table->m_iSelectMode = 2;
    if (!rows.empty()) {
        table->m_iSelRow1 = table->m_iSelRow2 = preselect;
        table->m_iSelCol1 = 0;
        table->m_iSelCol2 = columns - 1;
        int visible = std::max(1, table->VisibleDataRows());
        // Scrolls the preselected row to about mid-table: row 25 with 10 visible rows makes row 20
        // the first one shown.
        if (preselect >= visible) table->m_iFirstRow = preselect - visible / 2;
    }
    table->m_pOnCellDblClick = OnMaterialCellDoubleClick;
    form.m_pUserData = &form;

    CxDialog* outer = g_pOpenSelection;
    g_pOpenSelection = &form;
    bool ok = form.DoModal() == IDOK;
    // Putting back the former pointer, not null, keeps the outer form known when selections nest.
    g_pOpenSelection = outer;
    if (!ok) return false;
    int row = table->m_iSelRow1;
    // Rejects a missing selection, a span of several rows and an empty list; name is then left as
    // it was.
    if (row < 0 || row != table->m_iSelRow2 || row >= static_cast<int>(rows.size())) return false;
    name = rows[row]->m_sName;
    return true;
}

}  // namespace

std::vector<CMaterial*> ListSelectableMaterials(bool conducting)
{
    std::vector<CMaterial*> list;
    for (CMaterial* m : g_cMaterialLib.m_vpMaterials) {
        // The two ranges leave a gap: a conductivity of 500 is in neither list. Permeability
        // counts only for conductors.
        bool pass = conducting ? m->m_dConductivity > 1000 && m->m_dPermittivity > 0 && m->m_dPermeability > 0
                               : m->m_dConductivity <= 10 && m->m_dPermittivity > 0;
        if (pass) list.push_back(m);
    }
    // Sorts by class, then by name, both ignoring case; full ties keep their library order.
    std::stable_sort(list.begin(), list.end(), [](const CMaterial* a, const CMaterial* b) {
        int c = CompareNoCase(a->m_sClass, b->m_sClass);
        return c != 0 ? c < 0 : CompareNoCase(a->m_sName, b->m_sName) < 0;
    });
    return list;
}

CxDialog* GetOpenMaterialSelectionForm() { return g_pOpenSelection; }

bool SelectConductingMaterial(CString& name) { return SelectMaterial(name, true); }
bool SelectInsulatingMaterial(CString& name) { return SelectMaterial(name, false); }
