// The world-to-pixel transform that every drawing routine of the cross-section receives, with the device
// context being drawn on and a few primitives in world coordinates (metres, y up).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class CViewport {
public:
    CDC* m_pDC = nullptr;   // the context of the current paint or print; null outside one
    double m_dOriginX = 0;  // pixel of the world point (0, 0)
    double m_dOriginY = 0;
    double m_dScale = 1;  // pixels per metre
    // The screen transform, kept while the drawing is mapped onto a printed page.
    double m_dSavedOriginX = 0;
    double m_dSavedOriginY = 0;
    double m_dSavedScale = 1;
    // Zoom limits of ZoomByWheel; 0 (the state before the view is first fitted) means no limit.
    double m_dMinScale = 0;
    double m_dMaxScale = 0;
    RECT m_rcScreen{};  // the drawing box's inner rectangle at the last screen paint
    RECT m_rcPage{};    // the drawing's rectangle on the printed page while printing
    int m_bPrinting = 0;

    // World to pixel, unrounded, and rounded half away from zero; pixel to world.
    double PixelX(double x) const { return m_dOriginX + x * m_dScale; }
    double PixelY(double y) const { return m_dOriginY - y * m_dScale; }
    int ToPixelX(double x) const { return Round(PixelX(x)); }
    int ToPixelY(double y) const { return Round(PixelY(y)); }
    double ToWorldX(double px) const { return (px - m_dOriginX) / m_dScale; }
    double ToWorldY(double py) const { return (m_dOriginY - py) / m_dScale; }
    // A length in metres as whole pixels, rounded half away from zero.
    int ToPixels(double length) const { return Round(length * m_dScale); }
    // The transform can map pixels back to the world: a finite, positive scale and a finite origin.
    bool IsUsable() const;

    // The rectangle being drawn: the page's while printing, else the screen's.
    const RECT& GetDrawingRect() const { return m_bPrinting ? m_rcPage : m_rcScreen; }
    // The world rectangle that the screen rectangle shows; false while there is none (no screen paint yet,
    // or no usable transform).
    bool GetWorldRange(double& xmin, double& ymin, double& xmax, double& ymax) const;

    // Screen paint: keeps the box's rectangle and, after a print, restores the screen transform.
    void SetScreenRect(const RECT& screen);
    // Print: keeps the page rectangle, saves the screen transform and maps the screen rectangle onto the
    // page, scaled by the ratio of their widths.
    void BeginPrinting(const RECT& page);
    // Zoom limits for a fitted scale: a tenth and a hundred times it.
    void SetZoomLimits(double fittedScale);

    // Primitives on m_pDC with its selected pen and brush.
    void DrawPointMarker(double x, double y) const;  // a 9 x 9 pixel circle
    void DrawCrossMarker(double x, double y) const;  // arms of 7 pixels left and up, 8 right and down
    void DrawLine(double x1, double y1, double x2, double y2) const;
    // A filled triangle pointing from the base point B to the tip T, 2/2.75 of the shaft's length wide.
    void DrawArrow(double bx, double by, double tx, double ty) const;
    // Text centred horizontally on the point; line offset k = 0 centres it vertically, each +1 one line
    // higher.
    void DrawCenteredText(double x, double y, double k, const CString& text) const;
    // Zooms about the mouse point by 1 + delta / 1000 within the limits; the world point under the mouse
    // keeps its pixel. The caller repaints.
    void ZoomByWheel(short delta, POINT p);

    // Pixel coordinates as integers: rounded half away from zero, or truncated towards zero. Values beyond
    // the drawable range (and NaN) are held at its edge instead of overflowing the integer.
    static int Round(double v);
    static int Truncate(double v);
};
