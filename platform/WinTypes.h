// The small value types, constants and system colours that the windows and drawing layer speaks in.
// Written from what the program's code expects; no GUI header is visible through it.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = unsigned char;
using UINT = unsigned int;
using WORD = unsigned short;
using DWORD = uint32_t;
using COLORREF = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using HWND = void*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct POINT {
    int x = 0, y = 0;
};
struct SIZE {
    int cx = 0, cy = 0;
};
struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct CPoint : POINT {
    CPoint() = default;
    CPoint(int ax, int ay)
    {
        x = ax;
        y = ay;
    }
};
struct CSize : SIZE {
    CSize() = default;
    CSize(int w, int h)
    {
        cx = w;
        cy = h;
    }
};
struct CRect : RECT {
    CRect() = default;
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect();
    void SetRectEmpty() { left = top = right = bottom = 0; }
    friend bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
inline void CRect::NormalizeRect()
{
    if (left > right) {
        int t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        int t = top;
        top = bottom;
        bottom = t;
    }
}
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Gradient fill: vertices with 16-bit colour channels (the high byte is the colour drawn), and triangles
// of three vertex indices, each shaded by interpolating its corners' colours.
using COLOR16 = unsigned short;
struct TRIVERTEX {
    int x = 0, y = 0;
    COLOR16 Red = 0, Green = 0, Blue = 0, Alpha = 0;
};
struct GRADIENT_TRIANGLE {
    UINT Vertex1 = 0, Vertex2 = 0, Vertex3 = 0;
};
enum : UINT { GRADIENT_FILL_TRIANGLE = 2 };

// System colours: fixed values, so that every form paints the same pixels on every machine.
enum {
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8
};
COLORREF GetSysColor(int index);
constexpr COLORREF kButtonFace = 0xF0F0F0;

// 3-D edges
enum : UINT {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = 0xF,
};

// Background modes, raster operations, stretch modes, text output options
enum { TRANSPARENT = 1, OPAQUE = 2 };
enum { R2_BLACK = 1, R2_NOTXORPEN = 10, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };
enum { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
enum : UINT { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };
enum { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_NULL = 5 };
enum { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88, LOGPIXELSY = 90 };

// Fonts
enum { FW_NORMAL = 400, FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900 };
enum { FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40, FIXED_PITCH = 0x01 };
enum { ANSI_CHARSET = 0, OUT_TT_PRECIS = 4, CLIP_DEFAULT_PRECIS = 0, PROOF_QUALITY = 2, ANTIALIASED_QUALITY = 4 };

// Mouse flags
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10, MK_ALT = 0x20 };

// Window styles used by the forms engine
enum : DWORD {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_TABSTOP = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    BS_PUSHBUTTON = 0x0,
    BS_AUTOCHECKBOX = 0x3,
    BS_AUTORADIOBUTTON = 0x9,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF,
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2,
    ES_MULTILINE = 0x4,
    ES_UPPERCASE = 0x8,
    ES_AUTOVSCROLL = 0x40,
    ES_AUTOHSCROLL = 0x80,
    ES_NOHIDESEL = 0x100,
    ES_WANTRETURN = 0x1000,
    CBS_DROPDOWNLIST = 0x3,
    CBS_DISABLENOSCROLL = 0x800,
};
enum { SW_HIDE = 0, SW_SHOW = 5 };
enum { BST_UNCHECKED = 0, BST_CHECKED = 1 };
enum { SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3 };
enum {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

// Keys (virtual key codes)
enum : UINT {
    VK_BACK = 0x08,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_MENU = 0x12,  // Alt
    VK_ESCAPE = 0x1B,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F10 = 0x79
};  // letters and digits are their upper-case characters, 'A' to 'Z' and '0' to '9'

// Messages the engine names
enum : UINT { WM_USER = 0x0400, WM_LBUTTONUP = 0x0202 };
