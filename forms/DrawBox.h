// CxDrawBox: a panel the program paints through its callbacks (record kind 12), with an optional
// background image and level indicator.
#pragma once

#include "Object.h"

// Holds the state of a panel that is painted and operated through callbacks: fill and edge,
// background image, indicator, and a map scale with offsets. The callbacks start null until they
// are assigned. The image is a plain pointer and the class declares no destructor, so destroying
// the panel does not free it.
class CxDrawBox : public CxObject {
public:
    CxDrawBox() { m_iKind = kKindDrawBox; }
    COLORREF m_crFill = 0xFFFFFF;
    int m_iEdgeStyle = 3;
    int m_bFilled = 1;
    int m_bIndicator = 0;
    const CImage* m_hBackground = nullptr;
    double m_dIndicatorValue = 0;
    double m_dIndicatorLast = -1;
    int m_bDoubleBuffer = 1;
    int m_iIndicatorType = 0;
    CRect m_rcInner;
    int m_bMapBackground = 0;
    double m_dMapScale = 1, m_dMapOffsetX = 0, m_dMapOffsetY = 0;
    CxPaintCallback m_pOnPaint = nullptr;
    CxPaintIdCallback m_pOnPaintId = nullptr;
    CxMouseCallback m_pOnLButtonDown = nullptr, m_pOnRButtonDown = nullptr, m_pOnLButtonUp = nullptr,
                    m_pOnRButtonUp = nullptr, m_pOnLButtonDblClk = nullptr, m_pOnRButtonDblClk = nullptr,
                    m_pOnMouseMove = nullptr;
    CxWheelCallback m_pOnMouseWheel = nullptr;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;

private:
    void DrawContent(CDC* dc, const CRect& bitmapRect);
    void DrawIndicator(CDC* dc);
};
