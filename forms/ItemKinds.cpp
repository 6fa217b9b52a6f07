#include "ItemKinds.h"

#include "Dialog.h"
#include "EditTable.h"
#include "OglBox.h"
#include "Pinax.h"

void RegisterFormItemKinds()
{
    CxDialog::RegisterKind(kKindPinax, CxPinax::KindHandler());
    CxDialog::RegisterKind(kKindEditTable, CxEditTable::KindHandler());
    CxDialog::RegisterKind(kKindOglBox, CxOglBox::KindHandler());
    CxDialog::s_pPrintTableListing = CxPinax::PrintListing;
}
