// CDC: the device context the program draws on, with the drawing state and primitives the forms use.
// Kinds: a window context (paints into the form's back buffer, flushed to the screen when released), a
// memory context over an image, a printer page, a context over a widget being painted, and a recording
// context that also keeps a list of the primitives for tests. Drawing state lives in the object; the
// painter underneath opens lazily, so a context stays usable across nested message loops.
#pragma once

#include "Gdi.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CWnd;

enum {
    NULL_PEN = 8,
    BLACK_PEN = 7,
    WHITE_PEN = 6,
    NULL_BRUSH = 5,
    BLACK_BRUSH = 4,
    WHITE_BRUSH = 0,
    HOLLOW_BRUSH = NULL_BRUSH
};

// One recorded primitive (recording contexts only).
struct DCRecord {
    CString op;             // "FillRect", "Rectangle", "Ellipse", "Chord", "Arc", "Polygon", "Polyline",
                            // "LineTo", "TextOut", "DrawEdge", "Blt", "GradientFill"
                            // GradientFill: vertex count, triangle count, then x, y, red, green,
                            // blue, alpha of each vertex, then the three indices of each triangle
    std::vector<int> args;  // coordinates in the op's natural order
    CString text;           // text of text ops
    COLORREF pen = 0, brush = 0, textColour = 0;
    bool nullPen = false, nullBrush = false;
    int penWidth = 1;
    int fontHeight = 0;
    int fontWeight = 0;
    int fontEscapement = 0;  // tenths of a degree
    CString face;
    int bkMode = 0;  // TRANSPARENT or OPAQUE
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Memory context over an image, which must outlive the context.
    BOOL CreateMemory(CImage& image);
    // A context with the same target kind as this one for memory drawing: a memory context over an image.
    BOOL CreateCompatibleDC(CDC* /*other*/) { return TRUE; }
    // A context that draws on another context's pixels, clipped to area, starting from its drawing state
    // (pen, brush, font, colours). The other context stays usable.
    BOOL CreateOverlay(CDC* target, const RECT& area);
    // A recording context: paints into an image of the given size and records every primitive.
    BOOL CreateRecording(int width, int height);
    const std::vector<DCRecord>& GetRecords() const;
    void ClearRecords();
    CImage* GetImage();  // the memory or recording context's image

    // Printing flag: set on printer contexts (and on contexts the program marks as printing).
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

    // Device capabilities: HORZRES and VERTRES (pixels of the screen, the page or the image), BITSPIXEL
    // (colour depth of the device), LOGPIXELSX and LOGPIXELSY.
    int GetDeviceCaps(int index) const;

    // State
    // Saves pen, brush, font, colours and modes; RestoreDC takes back a saved state by the number SaveDC
    // returned (or -1 for the last one) and drops the states saved after it.
    int SaveDC();
    BOOL RestoreDC(int saved);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    void SelectStockObject(int stock);
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int mode);
    int SetROP2(int mode);
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    // Application clip: intersected with the context's own clip; SelectClipRgn(nullptr) removes it.
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    int SelectClipRgn(const void* none);
    int GetClipBox(RECT* r) const;
    // Text metrics of the selected font
    CSize GetTextExtent(const CString& text) const;
    int GetTextHeight() const;  // cell height of the selected font
    int GetTextAscent() const;

    // Primitives (GDI conventions: right and bottom edges excluded from fills)
    void FillSolidRect(const RECT& r, COLORREF c);
    void FillSolidRect(int x, int y, int w, int h, COLORREF c) { FillSolidRect(RECT{x, y, x + w, y + h}, c); }
    int FillRect(const RECT& r, CBrush* brush);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Polygon(const POINT* pts, int n);
    BOOL Polyline(const POINT* pts, int n);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL DrawEdge(RECT* r, UINT edge, UINT flags);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text);
    // Gouraud-shaded triangles (mode GRADIENT_FILL_TRIANGLE): each pixel whose centre lies in a triangle
    // takes the colour interpolated from the corners. On a printer the triangles are painted as an image
    // at the page's resolution. FALSE for another mode or a vertex index out of range.
    BOOL GradientFill(const TRIVERTEX* vertices, int vertexCount, const GRADIENT_TRIANGLE* triangles, int triangleCount,
                      UINT mode);
    // Image copies: src rectangle of the image into the destination rectangle (scaled when sizes differ);
    // with transparentWhite, white pixels of the source are not drawn.
    BOOL DrawImage(const CImage& image, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                   bool transparentWhite = false);
    // Copies a rectangle of another context's pixels (memory contexts) to this one.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy);

    // Printer documents (printer contexts only)
    int StartDoc(const CString& name);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    // Pages started from now on are turned to landscape (true), or back to the orientation the document
    // began with (false). False, with nothing changed, when the printer cannot turn pages within a document.
    bool TurnPages(bool landscape);
    // Why the printer refused the document, in the user's words, when the reason is known (no printer
    // installed, a file that cannot be written); empty otherwise.
    CString GetPrintProblem() const;

    struct Impl;
    std::unique_ptr<Impl> m_p;
};

// Paints on the screen of a window: drawing goes into the form's back buffer, released contexts flush it.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
};
