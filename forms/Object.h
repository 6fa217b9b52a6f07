// CxObject: the base of every form item: identity, box in form units, flags and the link to its form.
#pragma once

#include "FormTypes.h"
#include "platform/qt/Wnd.h"

class RecordReader;

class CxObject {
public:
    CxObject() = default;
    virtual ~CxObject() = default;
    CxObject(const CxObject&) = delete;
    CxObject& operator=(const CxObject&) = delete;

    int m_bValid = 0;
    int m_bVisible = 1;
    int m_bEnabled = 1;
    int m_iId = 0;
    int m_iGroup = 0;
    double m_dX1 = 0, m_dY1 = 0, m_dX2 = 0, m_dY2 = 0;
    CRect m_rcPixel;
    void* m_pUserData = nullptr;
    CWnd* m_pParent = nullptr;
    CxDialog* m_pDialog = nullptr;
    void* m_pAltOwner = nullptr;
    int m_iKind = 0;  // the record kind the item was made for

    virtual bool ReadRecord(const short* rec) { return false; }
    virtual bool Create() { return m_bValid != 0; }
    virtual bool Draw(CDC* dc, CxTransform* t) { return false; }
    virtual void FillDemo() {}
    virtual void Redraw(BOOL bInvalidate);
    virtual void SetColor(COLORREF c) {}
    // The window that takes the keyboard for an item the form draws itself (a table's), or null.
    virtual CWnd* FocusWindow() const { return nullptr; }

    // The pixel box of the form-unit box under a transform, corners as stored.
    CRect PixelBox(const CxTransform& t) const { return CRect(t.X(m_dX1), t.Y(m_dY1), t.X(m_dX2), t.Y(m_dY2)); }

protected:
    // The record frame: clears m_bValid, takes group and id, checks kind and version. False when they do
    // not match or the record is too short for its frame.
    bool ReadFrame(RecordReader& r, int kind, int version);
    // Reads the box r5-r8; with normalise, swaps reversed corners.
    void ReadBox(RecordReader& r, bool normalise);
};
