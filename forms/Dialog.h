// CxDialog: the one window class of the program. Built from a form file, it owns the form's items, lays
// them out to fill its window at any size, paints them and hands the user's actions to the code that
// opened it through callbacks. Runs modally (DoModal) or modelessly (CreateModeless, deleting itself when
// its window is gone).
#pragma once

#include "FormTypes.h"
#include "Object.h"
#include "platform/qt/Wnd.h"

#include <functional>
#include <vector>

class CxButton;
class CxBitmap;
class CxTextBox;
class CxEditBox;
class CxStatBox;
class CxPlot;
class CxPinax;
class CxDrawBox;
class CxEditTable;
class CxListBox;
class CxOglBox;

class CxDialog : public CDialog {
public:
    CxDialog();
    ~CxDialog() override;

    void* m_pUserData = nullptr;
    short* m_pFormWords = nullptr;
    short m_iScaleMode = 0;
    double m_dSizeFraction = 0.5;
    int m_iMaxExtent = 4096;
    int m_nFormWords = 0;
    BYTE m_bBusy = 0;
    BYTE m_bKeepOpen = 0;
    BYTE m_bModeless = 0;
    int m_iTimerPeriod = 0;
    int m_iTimerId = -1;
    COLORREF m_crBackground = 0xC0C0C0;
    CString m_sCaption;
    CString m_sFormPath;
    CString m_sFormName;
    CString m_sProgramCode = "VTR";
    CString m_sNotice;
    CString m_sCompany;
    CxTransform m_cTransform;
    CRect m_rcClient;
    CRect m_rcPage;
    CRect m_rcExtent;
    CRect m_rcTitleStrip;
    double m_dCursorX = 0;
    int m_bInitialCursor = 0;
    int m_bTransformValid = 0;
    int m_iTitleStyle = 1;
    int m_iStripTop = 0;
    int m_nItems = 0, m_nPlots = 0, m_nTextBoxes = 0, m_nStatBoxes = 0, m_nEditBoxes = 0, m_nListBoxes = 0,
        m_nButtons = 0, m_nDrawBoxes = 0, m_nOglBoxes = 0, m_nPinaxes = 0, m_nEditTables = 0, m_nBitmaps = 0;
    int m_iLastButton = -1;
    CxNotifyCallback m_pOnTimer = nullptr;
    CxMessageCallback m_pOnMessage = nullptr;
    CxCloseCallback m_pOnClose = nullptr;
    CxNotifyCallback m_pOnDestroy = nullptr;
    CxHelpCallback m_pOnHelp = nullptr;
    int m_iLeft = 0, m_iTop = 0;
    // Where set, the window is kept from being made smaller than the size at which its smallest text is
    // this many pixels high (set from the fonts of its first drawing).
    int m_iLeastTextHeight = 0;
    int m_iHelpId = 0;
    CString m_sHelpTopic;
    int m_bInitializing = 0;
    int m_bEraseBkgnd = 1;
    std::vector<CxObject*> m_vItems;
    std::vector<CxTextBox*> m_vTextBoxes;
    std::vector<CxStatBox*> m_vStatBoxes;
    std::vector<CxPlot*> m_vPlots;
    std::vector<CxEditBox*> m_vEditBoxes;
    std::vector<CxListBox*> m_vListBoxes;
    std::vector<CxButton*> m_vButtons;
    std::vector<CxDrawBox*> m_vDrawBoxes;
    std::vector<CxOglBox*> m_vOglBoxes;
    std::vector<CxPinax*> m_vPinaxes;
    std::vector<CxEditTable*> m_vEditTables;
    std::vector<CxBitmap*> m_vBitmaps;
    int m_bStartHidden = 0;

    // Life and layout
    virtual BOOL CreateModeless();
    virtual void Finish();
    bool LoadForm();
    bool ReadFormFile();
    bool ParseForm();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void PostNcDestroy() override;
    void PlaceWindow(BOOL bFinal);
    bool ComputeTransform();
    bool PaintForm(CDC* pDC);
    void RedrawGroup(int iGroup);
    void OnPaint(CDC* paintDC) override;
    // The least size for m_iLeastTextHeight, from the fonts of the drawing just made.
    void SetLeastSize();
    int m_bLeastSizeSet = 0;
    void OnSize(UINT type, int cx, int cy) override;
    CxTransform* ScreenTransform() { return &m_cTransform; }

    // Events
    void UpdateValues();
    void SetRadioGroup(const int* ids, int iSelected);
    void SetButtonsEnabled(BOOL bEnable);
    void OnButton(int controlId);
    void OnEditChange(int controlId);
    // The user left an edit (Tab, a click elsewhere): its text read back, then its m_pOnKillFocus.
    void OnEditKillFocus(int controlId);
    void OnComboSelChange(int controlId);
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnHelp();
    LRESULT OnUserMessage(WPARAM w, LPARAM l);
    LRESULT OnTrayNotify(WPARAM w, LPARAM l);
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    BOOL OnCommand(int id) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnRButtonDown(UINT flags, CPoint p) override;
    void OnRButtonUp(UINT flags, CPoint p) override;
    void OnRButtonDblClk(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    BOOL PreTranslateKeyDown(UINT key, CWnd* focus) override;
    // Enter: the push button that has the keyboard focus, else the form's OK-style button (in any form but
    // the main window); false when there is none.
    bool PressDefaultButton(CWnd* focus);

    // Copy and print
    void OnCopy();
    void OnPrint();
    bool ComputePrintTransform();
    // The mapping used while printing; the screen mapping stays in force meanwhile, so a repaint during
    // the printing dialogs draws at screen scale.
    CxTransform m_cPrintTransform;
    CRect m_rcPrintTitleStrip;

    // The title-strip texts of the build: the first pair, and the pair of the program code "WinPDK".
    static const char* const kCompanyText;
    static const char* const kNoticeText;
    static const char* const kCompanyTextPdk;
    static const char* const kNoticeTextPdk;
    // Colour behind the title strip's white text.
    static constexpr COLORREF kTitleStripColour = 0x5A4632;

    // Item kinds made by other parts of the program (plots, tables, grids, OpenGL views) register how to
    // make an item and how to file it in its kind's list; unregistered kinds are passed over.
    // The event hooks let a kind take its part of the form's routing: the mouse (plots before draw boxes,
    // tables and grids after them), the wheel, keys before the window's own handling (TRUE swallows),
    // the read-back of values, and the end of the window's set-up.
    enum MouseEvent { kLButtonDown, kLButtonUp, kLButtonDblClk, kRButtonDown, kRButtonUp, kRButtonDblClk, kMouseMove };
    struct KindHandler {
        CxObject* (*create)() = nullptr;
        void (*file)(CxDialog& form, CxObject* item) = nullptr;
        void (*mouse)(CxDialog& form, MouseEvent event, CDC* dc, UINT flags, CPoint p) = nullptr;
        void (*wheel)(CxDialog& form, CDC* dc, UINT flags, short delta, CPoint p) = nullptr;
        BOOL (*key)(CxDialog& form, UINT key, CWnd* focus) = nullptr;
        void (*updateValues)(CxDialog& form) = nullptr;
        void (*initialised)(CxDialog& form) = nullptr;
    };
    static const KindHandler* FindKind(int kind);
    static void RegisterKind(int kind, KindHandler handler);
    // Prints the whole listing of a table, advancing the page counter; false on a failure.
    using TableListingPrinter = bool (*)(CxPinax* table, CDC* printer, int* page);
    static TableListingPrinter s_pPrintTableListing;
    // An item painted instead of the form's items on the next paint, then cleared.
    static CxObject* s_pOneShotPainter;
    // Where a modeless window goes when it opens: given the frame the form would take (screen pixels), it
    // may move it or make it smaller (the form fills any size). Empty: the form's own place.
    using ModelessPlacer = std::function<void(CxDialog& form, RECT& frame)>;
    static ModelessPlacer s_fnPlaceModeless;

    // Items of each kind in id order, for every kind (also those filed by registered handlers).
    std::vector<CxObject*> m_vByKind[16];
    // The items the opener binds by id, set before LoadForm: a form that holds fewer than count items of
    // a kind (one cut short, or of another version) is refused, naming the first missing id.
    struct RequiredItems {
        int kind;
        int count;
    };
    std::vector<RequiredItems> m_vRequiredItems;

private:
    void ReadHeader();
    void Close(int bOk);
    // Steps every way of closing starts with: refused (and said) while busy, else the timer stops.
    bool BeginClosing();
    // The title strip's pixel rectangle under a transform.
    CRect MapTitleStrip(const CxTransform& t) const;
    bool PaintFormWith(CDC* pDC, CxTransform* t, const CRect& strip);
    void DrawTitleStrip(CDC* pDC, const CRect& strip);
    bool CheckIds();
    // The keyboard's Tab order: through the panels as the form reads, top to bottom and left to right.
    void OrderTabStops();
    void RouteMouse(MouseEvent event, UINT flags, CPoint p);
};
