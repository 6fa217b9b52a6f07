// The matrix topology viewer: a modeless window with the non-zero pattern of the engine's system matrix
// (input entries and, when wanted, the factors with their fill-in), zoom and pan, the matrix statistics
// and a readout of the entry under the mouse.
#pragma once

#include "platform/CString.h"
#include "platform/qt/Gdi.h"

class CConduitFEA;
class CDC;
class CSpatrix;
class CxDialog;
struct RECT;

class CMatrixViewer {
public:
    explicit CMatrixViewer(CConduitFEA* engine) : m_pEngine(engine) {}
    ~CMatrixViewer();
    CMatrixViewer(const CMatrixViewer&) = delete;
    CMatrixViewer& operator=(const CMatrixViewer&) = delete;

    CSpatrix* m_pMatrix = nullptr;  // null until a factorisation exists
    CxDialog* m_pForm = nullptr;    // null while closed
    CConduitFEA* m_pEngine;         // tells whether the matrix still holds the last factorisation
    CImage m_cPicture;
    int m_nPictureWidth = 0, m_nPictureHeight = 0;
    int m_bPictureValid = 0;
    int m_bShowFactors = 1;
    int m_bWhiteBackground = 0;
    int m_bStoredOrder = 1;
    int m_iHighlightRow = -1;
    double m_dColumnsPerPixel = 0, m_dRowsPerPixel = 0;
    double m_dCornerX = 0, m_dCornerY = 0;
    double m_dPanX = 0, m_dPanY = 0;
    double m_dOffsetX = 0, m_dOffsetY = 0;
    double m_dZoom = 1.0;
    static constexpr double kMinZoom = 0.5, kMaxZoom = 500;
    int m_iAnchorX = 0, m_iAnchorY = 0;
    int m_bDragging = 0;
    int m_bRowMode = 0;

    static constexpr const char* kFormName = "MATRIX_TOPOLOGY.qfm";
    // Item ids of the form.
    enum { kPicture = 0 };
    enum {
        kDimensionText = 0,
        kDensityText = 1,
        kFillText = 2,
        kRowText = 3,
        kColumnText = 4,
        kRowNumberText = 5,
        kInputText = 6,
        kFactorText = 7
    };
    enum {
        kFactorsCheck = 1,
        kEntryOrderRadio = 2,
        kStoredOrderRadio = 3,
        kBlackRadio = 4,
        kWhiteRadio = 5,
        kResetButton = 6
    };

    // Loads and shows the form with its top-left corner at the rectangle's top-right corner.
    void Open(const RECT& rect);
    void UpdateStatistics(CxDialog* form);
    void ShowEntryAt(CxDialog* form, int x, int y);
    void RenderBitmap(CDC* dc, int left, int top, int right, int bottom);
    // Wheel zoom about the centre of the picture; false when refused at a zoom limit.
    bool ZoomBy(int delta);
    // The matrix may be shown: it exists and the engine has not dropped its factorisation since.
    bool MatrixShown() const;
    // After a run: the statistics and the picture of the new matrix.
    void Refresh();
};

// Form callbacks of the viewer.
void OnMatrixViewerPaint(CDC* dc, CxDialog* form, void* viewer, int left, int top, int right, int bottom);
void OnMatrixViewerLeftButtonDown(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int x, int y);
void OnMatrixViewerLeftButtonUp(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int x, int y);
void OnMatrixViewerRightButtonDown(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int x, int y);
void OnMatrixViewerRightButtonUp(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int x, int y);
void OnMatrixViewerMouseMove(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int x, int y);
void OnMatrixViewerMouseWheel(CDC* dc, CxDialog* form, void* viewer, unsigned flags, int delta, int x, int y);
void OnMatrixViewerOrderingChanged(CxDialog* form, void* viewer);
void OnMatrixViewerBackgroundChanged(CxDialog* form, void* viewer);
void OnMatrixViewerResetView(CxDialog* form, void* viewer);
void OnMatrixViewerFactorsClicked(CxDialog* form, void* viewer);
void OnMatrixViewerClosed(CxDialog* form, void* viewer, int bOk);
