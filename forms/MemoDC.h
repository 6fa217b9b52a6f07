// CMemoDC: the memory drawing context items draw through so that a picture shows at once without flicker.
// The form windows keep a back buffer already, so on every target it draws on the target's own pixels,
// clipped to its area, after filling the area with its colour; the target stays usable throughout.
#pragma once

#include "platform/qt/DC.h"

class CMemoDC : public CDC {
public:
    CMemoDC(CDC* target, const RECT* area, COLORREF fill);
    ~CMemoDC() override = default;

    CDC* m_pTarget;
    CRect m_rcArea;
    bool m_bBuffering;  // false on targets that carry the printing flag
};
