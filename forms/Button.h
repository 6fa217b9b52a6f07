// CxButton: push button, check box, radio button, OK and Cancel (record kind 1).
#pragma once

#include "Object.h"

class CxButton : public CButton, public CxObject {
public:
    CxButton() { m_iKind = kKindButton; }
    ~CxButton() override = default;

    CBrush m_brOwn, m_brGrey;
    CBrush* m_pCurrentBrush = &m_brOwn;
    CString m_sCaption;
    CFont m_font, m_fontScript;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = kButtonFace;
    int m_bRedrawAfterClick = 1;
    int m_iFontHeight = 0, m_iScriptFontHeight = 0;
    int m_iFace = 0, m_iWeight = 0, m_bItalic = 0;
    int m_bPlainColours = 0;
    int m_iAlign = 1;
    int m_iEdgeStyle = 2;
    int m_iStyle = 0;
    int m_iCheck = 0;
    CxNotifyCallback m_pOnClick = nullptr;

    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void DrawItem(CDC* dc, const RECT& r, BOOL pressed) override;
    void OnClicked() override;

    // The colour query: text colour, background colour and whether the platform's defaults apply.
    void CtlColor(COLORREF& text, COLORREF& background, bool& platformDefault) const;
    // Face and caption into a rectangle (screen owner-draw and printing).
    void DrawFace(CDC* dc, const RECT& r, bool pressed);
    bool IsRadio() const { return m_iStyle == 2 || m_iStyle == 3; }
    bool IsCheckable() const { return m_iStyle >= 1 && m_iStyle <= 3; }

private:
    void MakeFonts(int height);
};
