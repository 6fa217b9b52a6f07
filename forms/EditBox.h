// CxEditBox: an edit control (record kind 5).
#pragma once

#include "Object.h"

class CxEditBox : public CEdit, public CxObject {
public:
    CxEditBox() { m_iKind = kKindEditBox; }
    ~CxEditBox() override = default;

    CString m_sText;
    CString m_sFaceName;
    CFont m_font;
    CBrush m_brNormal, m_brFace, m_brRed;
    COLORREF m_crText = 0;
    COLORREF m_crNormalBackground = 0xFFFFFF;
    COLORREF m_crBackground = 0xFFFFFF;
    int m_bEditEnabled = 1;
    int m_bHighlight = 0;
    int m_bFramed = 0;  // the highlight's frame was drawn on the screen last
    int m_iEdgeStyle = 3, m_iUnused = 0, m_iMaxChars = 0, m_iFontHeight = 0, m_iFace = 0, m_iWeight = 0, m_bItalic = 0,
        m_iAlign = 0, m_iPitchAndFamily = 0, m_iWeightValue = FW_NORMAL;
    DWORD m_dwWindowStyle = 0;
    int m_nLines = 1;
    int m_bHScroll = 0, m_bVScroll = 0, m_bShowScrollBars = 0, m_bUpperCase = 0, m_bKeepSelection = 0;
    CxNotifyCallback m_pOnChange = nullptr;
    // Called when the user leaves the edit, whatever its text (not when only the window loses the
    // activation): an opener that derives figures while the text is typed takes it as accepted here.
    CxNotifyCallback m_pOnKillFocus = nullptr;
    // The name messages give the field, set by the opener; without one, the form's fixed text that labels
    // the edit (FieldName).
    CString m_sFieldName;
    CString FieldName() const;
    // The mark of a highlighted edit (a refused value): a pale red field, legible under dark text, in a
    // red frame in place of its edge.
    static constexpr COLORREF kHighlightBackground = RGB(255, 204, 204);
    static constexpr COLORREF kHighlightFrame = RGB(214, 0, 0);

    bool ReadRecord(const short* rec) override;
    bool Create() override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void OnChange() override;
    void OnKillFocus() override;
    // Says in a message box, with the field named, that what was typed or pasted does not fit.
    void OnTextRefused(const CString& text, int limit) override;
    // The colour query: text colour and the background the window shows.
    void CtlColor(COLORREF& text, COLORREF& background) const;
};
