/*
 * Reads the parts item records share and redraws a single item outside the form's own paint. A
 * record reader calls ReadFrame first and goes on to ReadBox only if that succeeds.
 */
#include "Object.h"

#include "Dialog.h"
#include "RecordReader.h"

#include <utility>

void CxObject::Redraw(BOOL bInvalidate)
{
    // Before the form's first layout there is no mapping to draw with: the first paint draws the item.
    if (!m_pDialog || !m_pDialog->m_hWnd || !m_pDialog->m_bTransformValid) return;
    // This has to precede Draw, which may move m_rcPixel: the box to invalidate is the one last
    // drawn.
    if (bInvalidate) m_pDialog->InvalidateRect(&m_rcPixel, TRUE);
    CDC* dc = m_pDialog->GetDC();
    if (!dc) return;
    Draw(dc, m_pDialog->ScreenTransform());
    m_pDialog->ReleaseDC(dc);
}

bool CxObject::ReadFrame(RecordReader& r, int kind, int version)
{
    m_bValid = 0;
    if (r.Length() < 5) return false;
    m_iGroup = r.Word(2);
    m_iId = r.Word(3);
    return r.Word(1) == kind && r.Word(4) == version;
}

void CxObject::ReadBox(RecordReader& r, bool normalise)
{
    m_dX1 = r.Word(5);
    m_dY1 = r.Word(6);
    m_dX2 = r.Word(7);
    m_dY2 = r.Word(8);
    if (normalise) {
        if (m_dX1 > m_dX2) std::swap(m_dX1, m_dX2);
        if (m_dY1 > m_dY2) std::swap(m_dY1, m_dY2);
    }
}
