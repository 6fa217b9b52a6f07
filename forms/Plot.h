// CxPlot (record kind 7): an x-y chart of up to 64 curves against a linear or logarithmic x axis, a left
// and an optional right y axis, with grid, labels, titles and legend; a vertical cursor with readouts in
// the form's text boxes, wheel zoom and right-button pan of the x axis.
//
// Callers set m_nCurves and m_nPoints[], call AllocateCurves(), write m_pX[]/m_pY[], may change axes,
// titles, colours and names, then call Redraw(0).
#pragma once

#include "Dialog.h"
#include "Object.h"
#include "platform/CriticalSection.h"

class CxPlot;
class CxTextBox;

using CxPointCallback = void (*)(CxDialog* form, void* userData, int index);
using CxPlotPaintCallback = void (*)(CDC* dc, CxDialog* form, void* userData, CxPlot* plot);

// Guards the curve arrays of every plot against the plots' own drawing and mouse handling.
extern CCriticalSection g_csPlotLock;

class CxPlot : public CxObject {
public:
    static constexpr int kMaxCurves = 64;

    CxPlot();
    ~CxPlot() override;

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
    void FillDemo() override;

    // Frees every slot's arrays, then makes x and y arrays (0, 1, 2, ...) and marker steps (0) of
    // m_nPoints[k] values for the first m_nCurves slots. False when an array could not be made: that
    // curve is left without points.
    bool AllocateCurves();

    // Axis title with a magnitude prefix of the unit; min and max (the label range) scaled with it.
    static void AxisUnitTitle(CString& title, const CString& unit, double& min, double& max);

    // Curve slots
    int m_nPoints[kMaxCurves] = {};
    double* m_pX[kMaxCurves] = {};
    double* m_pY[kMaxCurves] = {};
    COLORREF m_crCurve[kMaxCurves] = {};
    int m_iCurveWidth[kMaxCurves] = {};  // pen width; -1 dotted, -2 dashed, -3 dash-dotted
    int m_iCurveAxis[kMaxCurves] = {};   // 0 left y axis, other values the right one
    int m_iMarker[kMaxCurves] = {};      // 0 line; 1 square, 2 circle, 3 plus, 4 cross, others a T
    int* m_pMarkerStep[kMaxCurves] = {};
    int m_iHighlight[kMaxCurves] = {};
    int m_iCurveTextBox[kMaxCurves] = {};
    CString m_sCurveName[kMaxCurves];
    COLORREF* m_pBarColor[kMaxCurves] = {};  // with m_bBarColors: one colour per point

    // Plot
    int m_nCurves = 0;
    COLORREF m_crText = 0, m_crPlotArea = 0xFFFFFF, m_crAxis = 0, m_crGrid = 0xC0C0C0;
    int m_iEdgeStyle = 3;
    int m_iFace = 0, m_iWeight = 0, m_bItalic = 0;
    int m_iFontStep = 1;
    int m_bGrid = 1;
    int m_iReserved = 0;
    int m_iXAxis = 1, m_iYAxis = 1, m_iY2Axis = 0;
    int m_nXDivisions = 5, m_nYDivisions = 4;
    int m_bAutoRangeX = 1, m_bAutoRangeY = 1;
    double m_dMinSpanX = 0.02, m_dMinSpanY = 0.02, m_dMinSpanY2 = 0.02;
    int m_bIntegerXLabels = 0;
    // 0 none; 1 to 4 in a corner of the data (top left, top right, bottom left, bottom right); 5 in a row
    // above the data, where no curve can run through it.
    int m_iLegend = 0;
    CString m_sTitle, m_sXTitle, m_sYTitle, m_sY2Title;
    CString m_sXUnit, m_sYUnit, m_sY2Unit;
    int m_bDoubleBuffer = 1;
    int m_bKeepRanges = 0;
    int m_bZoom = 1;
    double m_dZoomFactor = 1;
    int m_iCursorTextBox = -1;
    int m_bCursorAnyHeight = 0;
    CxPlotPaintCallback m_pOnPaint = nullptr;
    CxCursorCallback m_pOnCursor = nullptr;
    CxPointCallback m_pOnClick = nullptr;
    CxMouseCallback m_pOnMouseDown = nullptr, m_pOnMouseUp = nullptr, m_pOnMouseMove = nullptr;
    int m_iPickCurve = -1;

    // Modes no shipped form selects
    int m_iLineMode = 1;  // 0: a curve breaks wherever x repeats
    int m_bBars = 0;
    double m_dBarScale = 1;
    int m_bBarColors = 0;
    int m_bHorizontalCursor = 0;
    double** m_pContourGrid = nullptr;  // [i][j], i along x; owned by the caller
    int m_nContourNx = 0, m_nContourNy = 0, m_nContourLevels = 0;
    double m_dContourBase = 0, m_dContourStep = 1;
    int m_bContourExponential = 0;

    // Drawing state
    double m_dXMin = 0, m_dXMax = 1, m_dXViewMin = 0, m_dXViewMax = 1;
    double m_dYMin = 0, m_dYMax = 1, m_dY2Min = 0, m_dY2Max = 1;
    int m_nY2Divisions = 4;  // a logarithmic right axis counts its own decades
    double m_dKept[6];       // remembered ranges: x, y, y2 (min, max)
    int m_bZoomActive = 0;
    double m_dZoomCentre = 0;  // offset of the visible window's centre from the x minimum
    CRect m_rcData;
    CString m_sMessage;  // the refusal shown by the last draw, empty when it drew curves
    // What a draw without curves shows, where the owner knows why it has none.
    CString m_sNoCurvesMessage = "No plot data defined...";

    // Cursor state
    int m_iCursorX = -1, m_iCursorY = -1;
    int m_iCursorCurveY[kMaxCurves];
    int m_iPanAnchor = -1;
    double m_dPanStart = 0;
    int m_bTracking = 0;      // a left-button cursor is being dragged
    int m_iCursorIndex = -1;  // bars: the point of curve 0 under the cursor

    // Cursor, readouts, zoom and pan
    void TrackCursor(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count);
    void TrackCursorAlt(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count);
    void TrackCursorContour(CDC* dc, const POINT* point, CxTextBox* const* boxes, int count);
    void UpdateReadouts(CDC* dc, CxTextBox* const* boxes, int count, double x);
    void UpdateReadoutsAlt(CDC* dc, CxTextBox* const* boxes, int count, double x);
    void DrawCursor(CDC* dc);
    double CursorDataX();
    double CursorDataY();
    bool InterpolateCurve(int curve, double x, double& y);
    static bool FindBracket(const double* values, int& lo, double x, int& hi);
    int FindNearestPoint(int curve, CPoint mouse, int& best);
    int PickPoint(CPoint mouse);
    void Wheel(short delta, CPoint p);
    void StartPan(CPoint p);
    void Pan(UINT flags, CPoint p);
    void EndPan();
    // Pixel of a data value on an axis of code (1 linear, 2 logarithmic) into [lo, hi] pixels; false for
    // a value without a pixel (not positive on a logarithmic axis, or no range).
    static bool MapValue(double v, double a0, double a1, bool log, int p0, int p1, int& pixel);

    // The form's routing of mouse, wheel, keys and start-up to its plots.
    static void OnFormMouse(CxDialog& form, CxDialog::MouseEvent event, CDC* dc, UINT flags, CPoint p);
    static void OnFormWheel(CxDialog& form, CDC* dc, UINT flags, short delta, CPoint p);
    static BOOL OnFormKey(CxDialog& form, UINT key, CWnd* focus);
    static void OnFormInitialised(CxDialog& form);

    // Ranges of one draw (steps up to the equal-ends rule); false with m_sMessage set when refused.
    bool ComputeRanges();

private:
    void FreeCurves();
    int CurveCount() const;
    bool HasData(int k) const { return m_nPoints[k] > 0 && m_pX[k] && m_pY[k]; }
    bool IsLogX() const { return m_iXAxis == 2; }
    int AxisCode(int k) const { return m_iCurveAxis[k] == 0 ? m_iYAxis : m_iY2Axis; }
    void CurveRange(int k, double& y0, double& y1) const;
    bool DrawOnce(CDC* dc, const CxTransform& t);
    bool DrawPlot(CDC* dc, const CxTransform& t);
    void DrawCurve(CDC* dc, int k, double printRatio);
    void DrawBars(CDC* dc, int k);
    void DrawContours(CDC* dc);
    void DrawLabels(CDC* dc, const CRect& area, int L);
    void DrawLegend(CDC* dc, int L);
    void DrawLegendRow(CDC* dc, int L);
    static int LegendRowHeight(int L);
    int CursorPixelOfX(double x, bool& inside) const;
    void SetBox(CxTextBox* const* boxes, int count, int id, const CString& text, CDC* dc);
    void CursorCallback(CDC* dc, double x, const POINT* p);
};
