// CxTextBox (record kind 4, a text the program sets) and CxStatBox (kind 6, a fixed text of the form).
#pragma once

#include "Object.h"

class CxTextBox : public CxObject {
public:
    CxTextBox() { m_iKind = kKindTextBox; }
    int m_iLeft = 0, m_iRight = 0, m_iTop = 0, m_iBottom = 0;
    bool m_bHaveBox = false;
    CString m_sText;
    CString m_sFaceName;
    int m_bDoubleBuffer = 0;
    int m_iUnused = 0;
    COLORREF m_crBackground = 0xC0C0C0;
    COLORREF m_crText = 0;
    int m_iFrame = 3;
    int m_iAlign = 0;
    int m_iFontHeight = 0, m_iMargin = 0;
    int m_iFace = 0, m_iWeight = 0, m_bItalic = 0;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void Redraw(BOOL bInvalidate) override;
    // Whether the text shows whole between the margins of the box the last drawing placed.
    bool TextFits(CDC* dc) const;
};

class CxStatBox : public CxObject {
public:
    CxStatBox() { m_iKind = kKindStatBox; }
    int m_iLeft = 0, m_iRight = 0, m_iTop = 0, m_iBottom = 0;
    bool m_bHaveBox = false;
    CString m_sText;
    COLORREF m_crBackground = 0xC0C0C0;
    COLORREF m_crText = 0;
    int m_iFrame = 4;
    int m_iAlign = 0;
    int m_iFace = 0, m_iWeight = 0, m_bItalic = 0;
    int m_iFontHeight = 0, m_iMargin = 0;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
    // Whether the text shows whole between the margins of the box the last drawing placed.
    bool TextFits(CDC* dc) const;
};
