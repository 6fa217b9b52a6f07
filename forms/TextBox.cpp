#include "TextBox.h"

#include "DrawingHelpers.h"
#include "MemoDC.h"
#include "RecordReader.h"

#include <algorithm>
#include <memory>

namespace {
// Frame of a text item: fill unless noFill, then the 3-D edge of frames 0 to 3.
void DrawFrame(CDC* dc, const CRect& box, int frame, COLORREF background, bool noFill)
{
    if (frame == 1 || background == 0xC0C0C0) background = GetSysColor(COLOR_BTNFACE);
    if (noFill) return;
    dc->FillSolidRect(box, background);
    static const UINT kEdges[4] = {EDGE_BUMP, EDGE_ETCHED, EDGE_RAISED, EDGE_SUNKEN};
    if (frame >= 0 && frame <= 3) {
        RECT e = box;
        dc->DrawEdge(&e, kEdges[frame], BF_RECT);
    }
}

void DrawItemText(CDC* dc, const CRect& box, const CString& text, COLORREF colour, int face, int weight, int italic,
                  int height, int xMargin, int yMargin, int align)
{
    CFont font;
    CreateFontByIndex(font, std::max(1, height), face, weight, italic);
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(colour);
    int w = GetScriptTextWidth(dc, text);
    int x = align == 0 ? box.left + xMargin : align == 1 ? (box.left + box.right - w) / 2 : box.right - xMargin - w;
    dc->SetBkMode(TRANSPARENT);
    DrawScriptTextClipped(dc, x, box.top + yMargin, box, text);
    dc->SetBkMode(OPAQUE);
    dc->SelectObject(old);
}

// The edge of frames 0 to 3 is two pixels wide whatever the window's size.
int EdgeWidth(int frame) { return frame >= 0 && frame <= 3 ? 2 : 0; }

// A text's margin is a tenth or a fifth of the box height: in a small window that would leave its first
// letter under the edge.
int TextMargin(int margin, int frame)
{
    const int edge = EdgeWidth(frame);
    return edge > 0 ? std::max(margin, edge + 1) : margin;
}

// Whether the text, placed as DrawItemText places it, lies inside the box's edge.
template <class Item>
bool TextFitsBox(CDC* dc, const Item& item, int xMargin)
{
    if (!dc || !item.m_bHaveBox) return false;
    CFont font;
    CreateFontByIndex(font, std::max(1, item.m_iFontHeight), item.m_iFace, item.m_iWeight, item.m_bItalic);
    CFont* old = dc->SelectObject(&font);
    const int w = GetScriptTextWidth(dc, item.m_sText);
    dc->SelectObject(old);
    const CRect& box = item.m_rcPixel;
    const int m = TextMargin(xMargin, item.m_iFrame), edge = EdgeWidth(item.m_iFrame);
    const int x = item.m_iAlign == 0   ? box.left + m
                  : item.m_iAlign == 1 ? (box.left + box.right - w) / 2
                                       : box.right - m - w;
    return x >= box.left + edge && x + w <= box.right - edge;
}

// The pixel box, font height (0.8 of the box) and margin (0.1) of a text item from the transform; without a
// transform the box of the last drawing serves, and there is none before the first.
template <class Item>
bool PlaceText(Item& item, const CxTransform* t, CRect& box)
{
    if (t) {
        CRect b = item.PixelBox(*t);
        item.m_iLeft = b.left;
        item.m_iTop = b.top;
        item.m_iRight = b.right;
        item.m_iBottom = b.bottom;
        item.m_iFontHeight = static_cast<int>((item.m_dY2 - item.m_dY1) * 0.8 * t->m_dScaleY + 0.5);
        item.m_iMargin = static_cast<int>((item.m_dY2 - item.m_dY1) * 0.1 * t->m_dScaleY + 0.5);
        item.m_bHaveBox = true;
    } else if (!item.m_bHaveBox) {
        return false;
    }
    box = CRect(item.m_iLeft, item.m_iTop, item.m_iRight, item.m_iBottom);
    item.m_rcPixel = box;
    return true;
}

bool ReadTextFrame(RecordReader& r, COLORREF& text, COLORREF& back, int& frame)
{
    text = r.Colour(9);
    back = r.Colour(11);
    frame = r.Word(13);
    return r.Ok();
}
}  // namespace

bool CxTextBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindTextBox, 2)) return false;
    ReadBox(r, true);
    ReadTextFrame(r, m_crText, m_crBackground, m_iFrame);
    m_iUnused = r.Word(14);
    m_iAlign = r.Word(15);
    m_iFace = r.Word(16);
    m_iWeight = r.Word(17);
    m_bItalic = r.Word(18);
    int pitch, weight;
    GetFontByIndex(m_iFace, m_iWeight, pitch, weight, m_sFaceName);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxTextBox::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc) return false;
    CRect box;
    if (!PlaceText(*this, t, box)) return false;
    std::unique_ptr<CMemoDC> memo;
    CDC* target = dc;
    if (m_bDoubleBuffer) {
        COLORREF back = (m_iFrame == 1 || m_crBackground == 0xC0C0C0) ? GetSysColor(COLOR_BTNFACE) : m_crBackground;
        memo = std::make_unique<CMemoDC>(dc, &box, back);
        target = memo.get();
    }
    DrawFrame(target, box, m_iFrame, m_crBackground, m_iFrame == 4);
    DrawItemText(target, box, m_sText, m_crText, m_iFace, m_iWeight, m_bItalic, m_iFontHeight,
                 TextMargin(2 * m_iMargin, m_iFrame), m_iMargin, m_iAlign);
    return true;
}

// Without a fill (frame 4) the text would be drawn over the one shown before: the box is also repainted
// with the items beneath it, so that a text made shorter or empty leaves nothing of the old one.
void CxTextBox::Redraw(BOOL bInvalidate) { CxObject::Redraw(bInvalidate || (m_iFrame == 4 && !m_bDoubleBuffer)); }

bool CxTextBox::TextFits(CDC* dc) const { return TextFitsBox(dc, *this, 2 * m_iMargin); }

bool CxStatBox::ReadRecord(const short* rec)
{
    RecordReader r(rec);
    if (!ReadFrame(r, kKindStatBox, 2)) return false;
    ReadBox(r, true);
    ReadTextFrame(r, m_crText, m_crBackground, m_iFrame);
    m_iAlign = r.Word(14);
    m_iFace = r.Word(15);
    m_iWeight = r.Word(16);
    m_bItalic = r.Word(17);
    int pos = 18;
    r.String(pos, m_sText);
    m_bValid = r.Ok() ? 1 : 0;
    return m_bValid != 0;
}

bool CxStatBox::Draw(CDC* dc, CxTransform* t)
{
    if (!m_bVisible) return true;
    if (!m_bValid || !dc) return false;
    CRect box;
    if (!PlaceText(*this, t, box)) return false;
    DrawFrame(dc, box, m_iFrame, m_crBackground, m_iFrame >= 4);
    DrawItemText(dc, box, m_sText, m_crText, m_iFace, m_iWeight, m_bItalic, m_iFontHeight,
                 TextMargin(m_iMargin, m_iFrame), m_iMargin, m_iAlign);
    return true;
}

bool CxStatBox::TextFits(CDC* dc) const { return TextFitsBox(dc, *this, m_iMargin); }
