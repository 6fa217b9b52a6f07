/*
 * Picks fonts, places text in rectangles, formats numbers, finds data ranges and reads counted
 * strings. Text with script marks is cut into pieces by SplitScriptText, and DrawScript draws the
 * pieces one after another for the three public script functions. DrawMultilineText first splits
 * its text into lines and sends each through the clipped form. Nothing is kept between calls: what
 * the drawing functions share is the device context, whose selected font decides the measured
 * widths, so a caller selects its font before using those that make none.
 */
#include "DrawingHelpers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

// The outputs are set on each path, so a caller may pass uninitialised variables. A face outside 0
// to 4 gives an empty name with FF_SCRIPT, and a weight outside 0 to 2 gives FW_HEAVY.
void GetFontByIndex(int face, int weight, int& pitchAndFamily, int& weightValue, CString& faceName)
{
    switch (face) {
    case 0:
        faceName = "Arial";
        pitchAndFamily = FF_SWISS;
        break;
    case 1:
        faceName = "Times";
        pitchAndFamily = FF_ROMAN;
        break;
    case 2:
        faceName = "Courier";
        pitchAndFamily = FF_MODERN;
        break;
    case 3:
        faceName = "Symbol";
        pitchAndFamily = FF_DONTCARE;
        break;
    case 4:
        faceName = "Script MT Bold";
        pitchAndFamily = FF_DONTCARE;
        break;
    default:
        faceName = "";
        pitchAndFamily = FF_SCRIPT;
        break;
    }
    switch (weight) {
    case 0: weightValue = FW_NORMAL; break;
    case 1: weightValue = FW_SEMIBOLD; break;
    case 2: weightValue = FW_BOLD; break;
    default: weightValue = FW_HEAVY; break;
    }
}

BOOL CreateFontByIndex(CFont& font, int height, int face, int weight, int italic)
{
    int pitch, w;
    CString name;
    GetFontByIndex(face, weight, pitch, w, name);
    return font.CreateFont(height, 0, 0, 0, w, static_cast<BYTE>(italic & 0xFF), 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, static_cast<BYTE>(pitch), name.GetString());
}

void ReleaseSelections(CDC* dc)
{
    dc->SelectObject(static_cast<CPen*>(nullptr));
    dc->SelectObject(static_cast<CBrush*>(nullptr));
    dc->SelectObject(static_cast<CFont*>(nullptr));
}

// Uses the font already selected. Align 0 is left, 1 centred and any other value right. The text
// starts a twentieth of the height below the top: 2 pixels in a rectangle 40 high.
void DrawTextInRect(CDC* dc, const RECT& r, const CString& text, int align)
{
    int w = dc->GetTextExtent(text).cx;
    int x = align == 0 ? r.left + 2 : align == 1 ? (r.left + r.right - w) / 2 : r.right - w - 1;
    int y = r.top + (r.bottom - r.top) / 20;
    dc->ExtTextOut(x, y, ETO_CLIPPED, &r, text);
}

// The font follows the rectangle: with a height of 30 it is 24 high and the margin is 3. The
// minimum of 1 matters because CreateFont takes a height of 0 as a request for its default size.
void DrawTextFit(CDC* dc, const RECT& r, const CString& text, int face, int weight, int italic, int align)
{
    int h = std::abs(r.bottom - r.top);
    CFont font;
    CreateFontByIndex(font, std::max(1, static_cast<int>(0.8 * h)), face, weight, italic);
    CFont* old = dc->SelectObject(&font);
    int m = static_cast<int>(0.1 * h);
    int w = dc->GetTextExtent(text).cx;
    int x = align == 0 ? r.left + m : align == 1 ? (r.left + r.right - w) / 2 : r.right - w - m;
    dc->ExtTextOut(x, r.top + m, ETO_CLIPPED, &r, text);
    dc->SelectObject(old);  // also when none was selected: the local font must not stay selected
}

// Each mark ends a piece and switches between normal and script. "10^6^ kV" gives "10" normal, "6"
// script with k -1, and " kV" normal. The k of a piece comes from the mark that ends it, or from
// the last mark seen if none follows, so a script is opened and closed with the same mark.
std::vector<ScriptPiece> SplitScriptText(const CString& text)
{
    std::vector<ScriptPiece> pieces;
    CString rest = text;
    int k = 0;
    bool script = false;
    while (!rest.IsEmpty()) {
        int up = rest.Find('^'), down = rest.Find('~');
        ScriptPiece piece;
        if (up < 0 && down < 0) {
            piece.text = rest;
            rest.Empty();
        } else {
            // The nearer mark ends the piece; with only one kind left, the other index is -1 and
            // must not win the minimum.
            int m = up < 0 ? down : down < 0 ? up : std::min(up, down);
            k = rest[m] == '^' ? -1 : 2;
            piece.text = rest.Left(m);
            rest = rest.Mid(m + 1);
        }
        piece.script = script;
        piece.k = k;
        pieces.push_back(piece);
        script = !script;
    }
    return pieces;
}

namespace {
enum class ScriptMode { Plain, Vertical, Clipped };

// Draws the pieces along a moving x, or a moving y when vertical. The caller's font serves the
// normal pieces; a single smaller font is made at the first script piece and reused for later
// ones.
void DrawScript(CDC* dc, int x, int y, const CString& text, ScriptMode mode, const RECT* clip)
{
    if (text.IsEmpty()) return;
    std::vector<ScriptPiece> pieces = SplitScriptText(text);
    CFont scriptFont;
    bool haveScript = false;
    CFont* normal = nullptr;
    int lastCy = dc->GetTextHeight();
    for (const ScriptPiece& p : pieces) {
        if (p.script && !haveScript) {
            // The script font is sized from the last normal piece: a text height of 20 gives 16 in
            // horizontal text and 13 in vertical text.
            int h = mode == ScriptMode::Vertical ? 2 * lastCy / 3 : 4 * lastCy / 5;
            // CreateFont takes angles in tenths of a degree, so 900 turns the text to read
            // upwards.
            scriptFont.CreateFont(std::max(1, h), 0, mode == ScriptMode::Vertical ? 900 : 0,
                                  mode == ScriptMode::Vertical ? 900 : 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                                  OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial");
            haveScript = true;
        }
        if (p.script) normal = dc->SelectObject(&scriptFont);
        CSize ext = dc->GetTextExtent(p.text);
        int px = x, py = y;
        // Only script pieces leave the base line. With a script height of 20, horizontal text goes
        // up 4 pixels for k -1 and down 8 for k 2; vertical text goes 5 to the left or 10 to the
        // right.
        if (p.script) {
            if (mode == ScriptMode::Vertical)
                px = x + ext.cy * p.k / 4;
            else
                py = y + ext.cy * p.k / 5;
        } else {
            lastCy = ext.cy;
        }
        if (!p.text.IsEmpty()) {
            if (mode == ScriptMode::Clipped)
                dc->ExtTextOut(px, py, ETO_CLIPPED, clip, p.text);
            else
                dc->TextOut(px, py, p.text);
        }
        // A twelfth of the text height is left as a gap after each piece. Vertical text runs up
        // the page, so y decreases.
        if (mode == ScriptMode::Vertical)
            y -= ext.cx + ext.cy / 12;
        else
            x += ext.cx + ext.cy / 12;
        // The normal font must come back before the next piece is measured, and before the local
        // script font is destroyed.
        if (p.script) dc->SelectObject(normal);
    }
}
}  // namespace

void DrawScriptText(CDC* dc, int x, int y, const CString& text)
{
    DrawScript(dc, x, y, text, ScriptMode::Plain, nullptr);
}
void DrawScriptTextVertical(CDC* dc, int x, int y, const CString& text)
{
    DrawScript(dc, x, y, text, ScriptMode::Vertical, nullptr);
}
void DrawScriptTextClipped(CDC* dc, int x, int y, const RECT& clip, const CString& text)
{
    DrawScript(dc, x, y, text, ScriptMode::Clipped, &clip);
}

int GetScriptTextWidth(CDC* dc, const CString& text)
{
    CString t = text;
    t.Remove('^');
    return dc->GetTextExtent(t).cx;
}

std::vector<CString> SplitTextLines(const CString& text)
{
    std::vector<CString> lines;
    CString cur;
    // Tells whether a last line without a break has content. "A\n" therefore gives one line, while
    // "A\n\nB" gives three, the middle one empty.
    bool open = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n') ++i;
            lines.push_back(cur);
            cur.Empty();
            open = false;
            continue;
        }
        // Without the cast, a character above 127 would be negative where char is signed, and
        // would be dropped as a control character.
        if (static_cast<unsigned char>(c) < 32) continue;
        cur += c;
        open = true;
    }
    if (open) lines.push_back(cur);
    return lines;
}

// The height is shared out among lineCount lines: 60 pixels and 3 lines give a pitch of 20 and a
// margin of 2, so lines start 2, 22 and 42 below the top. Further lines are still sent, but the
// clip rectangle cuts them off.
void DrawMultilineText(CDC* dc, const RECT& r, const CString& text, int align, int lineCount)
{
    if (lineCount < 1) lineCount = 1;
    int h = std::abs(r.bottom - r.top);
    int margin = static_cast<int>(0.1 * h / lineCount);
    int pitch = h / lineCount;
    std::vector<CString> lines = SplitTextLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = GetScriptTextWidth(dc, lines[i]);
        int x = align == 0 ? r.left + margin : align == 1 ? (r.left + r.right - w) / 2 : r.right - w - margin;
        DrawScriptTextClipped(dc, x, r.top + static_cast<int>(i) * pitch + margin, r, lines[i]);
    }
}

void DrawComboText(CDC* dc, const RECT& r, const CString& text, int face, int weight, int italic, COLORREF textColour,
                   COLORREF boxColour, COLORREF buttonColour, int align)
{
    dc->SetTextColor(textColour);
    CBrush box(boxColour);
    dc->SelectStockObject(NULL_PEN);
    dc->SelectObject(&box);
    dc->Rectangle(r);
    RECT e = r;
    dc->DrawEdge(&e, EDGE_SUNKEN, BF_RECT);
    // The button is as wide as the box is high: a box 20 high with its right edge at 100 has its
    // button from 80 to 98.
    int side = r.bottom - r.top;
    RECT b{r.right - side, r.top + 2, r.right - 2, r.bottom - 2};
    CBrush button(buttonColour);
    dc->SelectObject(&button);
    dc->Rectangle(b);
    RECT be = b;
    dc->DrawEdge(&be, EDGE_RAISED, BF_RECT);
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    int s = (b.right - b.left) / 4;
    POINT tri[3] = {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2 + 1}};
    // Besides colouring the arrow, this takes the local button brush out of the context before it
    // is destroyed.
    dc->SelectStockObject(BLACK_BRUSH);
    dc->SelectStockObject(BLACK_PEN);
    dc->Polygon(tri, 3);
    dc->SetBkMode(TRANSPARENT);
    RECT t{r.left + 3, r.top + 3, r.right - side - 1, r.bottom - 3};
    DrawTextFit(dc, t, text, face, weight, italic, align);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
}

// The decimals shrink as the size grows, which keeps about five significant digits: 0.5 gives
// "0.50000" and 405.4 gives "405.40". The range is chosen before rounding, so 9.99996 gives
// "10.0000". NaN fails each comparison and ends in the last format.
CString FormatValue(double x)
{
    double a = std::fabs(x);
    CString s;
    if (a == 0)
        s = "     0.00";
    else if (a < 1e-4)
        s.Format("%.4e", x);
    else if (a < 0.001)
        s.Format("%.8f", x);
    else if (a < 0.01)
        s.Format("%.7f", x);
    else if (a < 0.1)
        s.Format("%.6f", x);
    else if (a < 1)
        s.Format("%.5f", x);
    else if (a < 10)
        s.Format("%.4f", x);
    else if (a < 100)
        s.Format("%.3f", x);
    else if (a < 1000)
        s.Format("%.2f", x);
    else if (a < 10000)
        s.Format("%.1f", x);
    else if (a < 1e6)
        s.Format("%.0f", x);
    else
        s.Format("%.4e", x);
    return s.Trim();
}

// Scales to a suffix: 0.0005 gives "500u" and 13800 gives "14k". The suffix is chosen before
// rounding, so 999.7 gives "1000" and not "1k".
CString FormatEngineering(double x)
{
    double a = std::fabs(x);
    CString s;
    if (a == 0)
        s = "     0";
    else if (a < 1e-12)
        s.Format("%.3fp", x * 1e12);
    else if (a < 1e-9)
        s.Format("%.0fp", x * 1e12);
    else if (a < 1e-6)
        s.Format("%.3fn", x * 1e9);
    else if (a < 0.001)
        s.Format("%.0fu", x * 1e6);
    else if (a < 1)
        s.Format("%.0fm", x * 1000);
    else if (a < 1000)
        s.Format("%.0f", x);
    else if (a < 1e6)
        s.Format("%.0fk", x * 0.001);
    else if (a < 1e9)
        s.Format("%.0fM", x * 1e-6);
    else
        s.Format("%.0fG", x * 1e-9);
    return s.Trim();
}

// On 0 the limits cover only the values before the invalid one. A usable range needs at least one
// value: with a count of 0 the limits stay infinite, though the result is 1.
int GetDataRange(const double* values, int count, double& min, double& max, int widen)
{
    min = std::numeric_limits<double>::infinity();
    max = -std::numeric_limits<double>::infinity();
    bool ascending = true;
    for (int i = 0; i < count; ++i) {
        double v = values[i];
        if (std::isnan(v) || std::isinf(v)) return 0;
        if (v < min) min = v;
        if (v > max) max = v;
        // Every neighbouring pair is checked: data in order only at their ends are not ascending.
        if (i > 0 && v < values[i - 1]) ascending = false;
    }
    int result = ascending ? 1 : 2;
    if (widen) {
        double mid = (max + min) * 0.5;
        // A range of zero width is widened too: nothing could be scaled on it.
        if (std::fabs(mid) * 0.1 > max - min || max == min) {
            // Limits closer together than a tenth of their middle are spread around it: 99 to 101
            // becomes 89.9 to 109.9. For a negative middle the factors change places so that min
            // stays below max.
            if (mid > 1e-10) {
                min = 0.899 * mid;
                max = 1.099 * mid;
            } else if (mid < -1e-10) {
                min = 1.099 * mid;
                max = 0.899 * mid;
            } else {
                min = -1;
                max = 1;
            }
        }
    }
    return result;
}

bool ReadRecordString(CString& text, const short* words, int& position, int end)
{
    if (position < 0 || position >= end) return false;
    // Read as unsigned, a negative count becomes large and falls under the same test as one above
    // 127.
    auto count = static_cast<unsigned short>(words[position]);
    if (count > 127) {
        ++position;
        return true;
    }
    // A count of 3 at position 4 uses words 5 to 7, so end must be at least 8, which is also the
    // new position. On failure position is left unchanged.
    if (position + 1 + count > end) return false;
    std::string s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) s += static_cast<char>(words[position + 1 + i] & 0xFF);
    text = CString(s);
    position += 1 + count;
    return true;
}
