/*
 * Hands the form class one set of handlers per record kind, through which it can create, file and
 * route plots, pinax tables, edit tables and OpenGL views. The plot set is put together here,
 * while the other three classes supply their own.
 */
#include "ItemKinds.h"

#include "Dialog.h"
#include "EditTable.h"
#include "OglBox.h"
#include "Pinax.h"
#include "Plot.h"

#include <algorithm>

namespace {
// Files an item into its kind's list in id order, as the loader keeps every list.
template <class T>
void FileById(std::vector<T*>& list, CxObject* item)
{
    auto* t = static_cast<T*>(item);
    // An item goes behind those with the same id, so equal ids keep their filing order.
    auto at = std::upper_bound(list.begin(), list.end(), t, [](const T* a, const T* b) { return a->m_iId < b->m_iId; });
    list.insert(at, t);
}
}  // namespace

void RegisterFormItemKinds()
{
    CxDialog::KindHandler plot;
    plot.create = [] { return static_cast<CxObject*>(new CxPlot); };
    plot.file = [](CxDialog& form, CxObject* item) { FileById(form.m_vPlots, item); };
    plot.mouse = CxPlot::OnFormMouse;
    plot.wheel = CxPlot::OnFormWheel;
    plot.key = CxPlot::OnFormKey;
    plot.initialised = CxPlot::OnFormInitialised;
    CxDialog::RegisterKind(kKindPlot, plot);

    CxDialog::RegisterKind(kKindPinax, CxPinax::KindHandler());
    CxDialog::RegisterKind(kKindEditTable, CxEditTable::KindHandler());
    CxDialog::RegisterKind(kKindOglBox, CxOglBox::KindHandler());
    CxDialog::s_pPrintTableListing = CxPinax::PrintListing;
}
