// CxListBox: a drop-down list without typing (record kind 14).
#pragma once

#include "Object.h"

#include <vector>

// The entries belong to m_vEntries and the window holds a copy, so a change there shows only after
// FillList.
class CxListBox : public CComboBox, public CxObject {
public:
    CxListBox() { m_iKind = kKindListBox; }
    ~CxListBox() override = default;

    CString m_sFaceName;
    CFont m_font;
    CBrush m_brOwn, m_brFace;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    int m_bListEnabled = 1;
    // Applied by Create only; -1 selects nothing, and a choice made by the user is not written
    // back here.
    int m_iSelection = -1;
    int m_iFontHeight = 0, m_iFace = 0, m_iWeight = 0, m_bItalic = 0, m_iPitchAndFamily = 0, m_iWeightValue = FW_NORMAL;
    DWORD m_dwWindowStyle = 0x50210803;
    int m_iPrintAlign = 0;
    // Box the window was last moved to; printing leaves it alone.
    CRect m_rcPlaced;
    std::vector<CString> m_vEntries;
    CxNotifyCallback m_pOnChange = nullptr;

    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void FillDemo() override;
    void FillList();
    void OnSelChange() override;
};
