// Drawing objects: pens, brushes, fonts and images. Plain descriptions that a device context turns into
// drawing state when they are selected; an image holds its pixels behind an opaque pointer.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <memory>

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour)
    {
        m_style = style;
        m_width = width;
        m_colour = colour;
        m_created = true;
        return TRUE;
    }
    void DeleteObject() { m_created = false; }
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
    bool m_created = false;
    bool m_null = false;
};

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour)
    {
        m_colour = colour;
        m_created = true;
        return TRUE;
    }
    void DeleteObject() { m_created = false; }
    COLORREF m_colour = 0xFFFFFF;
    bool m_created = false;
    bool m_null = false;
};

// A font as the program describes it: cell height in pixels (the positive GDI height), weight, italic,
// escapement in tenths of a degree, face name and pitch-and-family.
class CFont {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* face);
    void DeleteObject() { m_created = false; }
    BOOL IsCreated() const { return m_created; }
    int m_height = 0;
    int m_escapement = 0;
    int m_weight = FW_NORMAL;
    bool m_italic = false;
    int m_pitchAndFamily = 0;
    CString m_face;
    bool m_created = false;
};

// An image: loaded from a file or made empty of a given size. Copies share pixels until written.
class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&);
    CImage& operator=(const CImage&);

    bool Load(const CString& path);  // program path; false when the file is missing or unreadable
    // bitsPerPixel 32 (blue, green, red, unused), 24 (blue, green, red) or 16 (5-6-5).
    bool Create(int width, int height, COLORREF fill = 0xFFFFFF, int bitsPerPixel = 32);
    bool Save(const CString& path) const;  // PNG
    void Destroy();
    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    COLORREF GetPixel(int x, int y) const;  // 0xFFFFFFFF outside the image
    void SetPixel(int x, int y, COLORREF c);
    // The pixel rows: bits per pixel, bytes per row and the first row's bytes (null for no image).
    int GetBPP() const;
    int GetPitch() const;
    unsigned char* GetBits();

    struct Data;
    std::shared_ptr<Data> m_data;
};
