// The model warning of the size editors: group 1 of the form shows while the size's model check fails.
#include "ConductorSize.h"
#include "forms/Dialog.h"
#include "forms/Object.h"

void CConductorSize::UpdateModelWarning(CxDialog* form, int& lastResult)
{
    int result = CheckModel(nullptr) ? 1 : 0;
    if (result == lastResult) return;
    lastResult = result;
    if (!form) return;
    for (CxObject* item : form->m_vItems)
        if (item->m_iGroup == 1) item->m_bVisible = result ? 0 : 1;
    form->RedrawGroup(1);
}
