/*
 * Lays the overlay over the given area, or the target's clip box without one, before filling it.
 */
#include "MemoDC.h"

CMemoDC::CMemoDC(CDC* target, const RECT* area, COLORREF fill) : m_pTarget(target)
{
    m_bBuffering = target && !target->IsPrinting();
    if (area)
        m_rcArea = *area;
    else if (target)
        target->GetClipBox(&m_rcArea);
    if (target) CreateOverlay(target, m_rcArea);
    FillSolidRect(m_rcArea, fill);
}
