// The conductor and conduit selection forms: the user picks a type and one of its sizes out of the
// conductor or the conduit library.
#pragma once

#include "platform/CString.h"

class CConductorLib;
class CConductorSize;
class CConductorType;
class CxDialog;
class CxPinax;

// Table settings of the conductor selection, kept for the whole run (not stored).
extern int g_iGaugeFilter;         // 0 metric sizes, 1 English sizes, 2 all
extern int g_iLengthUnit;          // English units: 0 per mile, 1 per 1000 ft
extern int g_bShowModelDeviation;  // the model-deviation column (development layout only)
// Position of the checked unit button of the conduit selection (0 metric, 1 per mile, 2 per 1000 ft).
extern int g_iConduitUnitPosition;

// The one row a table has selected (the first selected row when it is also the last) when it lies below
// count; -1 otherwise. A column selection spans every row, so it names a row only in a one-row table.
int SelectedTableRow(const CxPinax* table, int count);

// Opens the conductor selection on the names; true, with the names of the chosen type and size, when the
// user confirmed both; otherwise false and the names as they were.
bool SelectConductorSize(CString& typeName, CString& sizeName);
CConductorType* GetSelectedConductorType(CxDialog* form, CConductorLib* lib);
CConductorSize* GetSelectedConductorSize(CxDialog* form, CConductorType* type);
void FillConductorTypeTable(CConductorLib* lib, CxDialog* form);
void FillConductorSizeTable(CConductorType* type, CxDialog* form);
// Group-1 items (the length unit) show only in English units.
void ShowUnitItems(CxDialog* form);

// Opens the conduit selection on the names; true, with the chosen type's name and the size's trade size,
// when the user confirmed both; otherwise false and the names as they were.
bool SelectConduitFromLibrary(CString& typeName, CString& sizeName);
void FillConduitTypeTable(CxDialog* form);
