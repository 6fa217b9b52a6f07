// Shared declarations of the forms engine: callback types, the form-to-pixel transform and the item kinds.
#pragma once

#include "platform/WinTypes.h"
#include "platform/qt/DC.h"

class CxDialog;
class CxObject;

using CxNotifyCallback = void (*)(CxDialog* form, void* userData);
using CxCloseCallback = void (*)(CxDialog* form, void* userData, int bOk);
using CxMessageCallback = void (*)(CxDialog* form, void* userData, WPARAM w, LPARAM l);
using CxHelpCallback = void (*)(int helpId, const char* topic);
using CxCellCallback = void (*)(CxDialog* form, void* userData, int row, int column);
using CxPaintCallback = void (*)(CDC* dc, CxDialog* form, void* userData, int left, int top, int right, int bottom);
using CxPaintIdCallback = void (*)(CDC* dc, CxDialog* form, void* userData, int left, int top, int right, int bottom,
                                   int id);
using CxMouseCallback = void (*)(CDC* dc, CxDialog* form, void* userData, UINT flags, int x, int y);
using CxWheelCallback = void (*)(CDC* dc, CxDialog* form, void* userData, UINT flags, int delta, int x, int y);
using CxCursorCallback = void (*)(CDC* dc, CxDialog* form, void* userData, double x, const POINT* mouse);

// Form-to-pixel mapping: pixel = int(x * scale + offset + 0.5), int truncating.
struct CxTransform {
    int m_bPrinting = 0;
    double m_dPrintRatio = 1;
    double m_dScaleX = 1, m_dScaleY = 1;
    double m_dOffsetX = 0, m_dOffsetY = 0;

    int X(double x) const { return static_cast<int>(x * m_dScaleX + m_dOffsetX + 0.5); }
    int Y(double y) const { return static_cast<int>(y * m_dScaleY + m_dOffsetY + 0.5); }
};

// Hit tests of the form's routing: all four edges belong to the box.
inline bool PointInBox(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The position a scroll bar's action asks for: line and page moves are one step; the thumb gives its own.
inline int ScrollTarget(UINT code, int current, int thumb, int largest)
{
    switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN: return current + 1;
    case SB_LINEUP:
    case SB_PAGEUP: return current - 1;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return largest;
    default: return current;
    }
}

// Record kinds of a form file.
enum CxKind {
    kKindButton = 1,
    kKindBitmap = 2,
    kKindTextBox = 4,
    kKindEditBox = 5,
    kKindStatBox = 6,
    kKindPlot = 7,
    kKindRectangle = 8,
    kKindEllipse = 9,
    kKindPolygon = 10,
    kKindPinax = 11,
    kKindDrawBox = 12,
    kKindEditTable = 13,
    kKindListBox = 14,
    kKindOglBox = 15,
};

// Window items get control id 1024 + their id; the form handles ids 1024 to 1124.
constexpr int kControlIdBase = 1024;
constexpr int kMaxWindowItemId = 100;

// Menu commands of every form window.
enum : int {
    ID_FORM_COPY = 32775,
    ID_FORM_PRINT = 32776,
    ID_FORM_HELP = 32777,
    ID_FORM_OPTIONS = 32778,
    ID_FORM_ABOUT = 32774,
    ID_PLATFORM_HELP = 57670
};

// The private messages a form answers.
constexpr UINT kMsgUser110 = WM_USER + 110;
constexpr UINT kMsgTrayNotify = WM_USER + 201;
