/*
 * Turns the program's GDI-style descriptions into Qt's: system colours, fonts, one-byte text and
 * images. Text passes through ToQString and FromQString, which use the same table in opposite
 * directions; a character Windows-1252 lacks can travel as a mark followed by its hex code.
 * MakeQFont takes a family from FamilyFor and scales the height by CellRatio, which keeps its
 * measurements for later calls. Each CImage owns a Data of its own, never null, whose QImage is
 * null while there is no picture.
 */
#include "QtInternal.h"

#include "platform/FileSystem.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <cmath>
#include <map>

using namespace platform::detail;

// Fixed colours, whatever the desktop's theme; an index not listed is black. The literals are
// greys, so their byte order makes no difference.
COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE: return kButtonFace;
    case COLOR_BTNSHADOW: return 0xA0A0A0;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    case COLOR_3DDKSHADOW: return 0x696969;
    case COLOR_3DLIGHT: return 0xE3E3E3;
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    default: return 0x000000;
    }
}

// Only records the description; no font is looked up until MakeQFont. The unnamed parameters, such
// as width and underline, are dropped, and a null face becomes an empty name, for which FamilyFor
// goes by the pitch-and-family value.
BOOL CFont::CreateFont(int height, int, int escapement, int, int weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE,
                       BYTE, BYTE pitchAndFamily, const char* face)
{
    m_height = height;
    m_escapement = escapement;
    m_weight = weight;
    m_italic = italic != 0;
    m_pitchAndFamily = pitchAndFamily;
    m_face = face ? face : "";
    m_created = true;
    return TRUE;
}

// ---- text conversion: the program's bytes are Windows-1252 ----
namespace {
// Indexed by the byte less 0x80. The five entries equal to their own code (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) are the bytes the code page leaves unassigned.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Letters of the "Symbol" face are Greek; a few other codes are mathematical signs.
char16_t SymbolChar(unsigned char c)
{
    // Ordered by Latin letter, not by the Greek alphabet: 'C' is index 2 and gives 0x3A7, chi.
    static const char16_t upper[26] = {0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399,
                                       0x3D1, 0x39A, 0x39B, 0x39C, 0x39D, 0x39F, 0x3A0, 0x398, 0x3A1,
                                       0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
    static const char16_t lower[26] = {0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9,
                                       0x3D5, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1,
                                       0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
    if (c >= 'A' && c <= 'Z') return upper[c - 'A'];
    if (c >= 'a' && c <= 'z') return lower[c - 'a'];
    switch (c) {
    case 0x22: return 0x2200;
    case 0x24: return 0x2203;
    case 0x27: return 0x220B;
    case 0x2A: return 0x2217;
    case 0x2D: return 0x2212;
    case 0x40: return 0x2245;
    case 0x5C: return 0x2234;
    case 0x5E: return 0x22A5;
    case 0x7E: return 0x223C;
    case 0xA3: return 0x2264;
    case 0xA5: return 0x221E;
    case 0xAE: return 0x2192;
    case 0xB0: return 0x00B0;
    case 0xB1: return 0x00B1;
    case 0xB3: return 0x2265;
    case 0xB4: return 0x00D7;
    case 0xB5: return 0x221D;
    case 0xB6: return 0x2202;
    case 0xB7: return 0x2022;
    case 0xB8: return 0x00F7;
    case 0xB9: return 0x2260;
    case 0xBA: return 0x2261;
    case 0xBB: return 0x2248;
    case 0xC6: return 0x2205;
    case 0xD0: return 0x2220;
    case 0xD1: return 0x2207;
    case 0xD5: return 0x220F;
    case 0xD6: return 0x221A;
    case 0xE5: return 0x2211;
    case 0xF2: return 0x222B;
    // Digits and other codes without an entry keep their value.
    default: return c;
    }
}
}  // namespace

namespace platform::detail {
QString ToQString(const CString& s, bool symbolFace)
{
    QString out;
    out.reserve(s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // The mark has to be tested before the byte mapping. In the Symbol face every byte is a
        // glyph code, so no mark is looked for there.
        if (!symbolFace && HoldsForeignAt(s, i)) {
            out.append(QChar(static_cast<char16_t>(std::stoi(s.Mid(i + 1, kForeignLength - 1).str(), nullptr, 16))));
            // The loop's own increment steps over one more byte, hence the length less one.
            i += kForeignLength - 1;
        } else if (symbolFace)
            out.append(QChar(SymbolChar(c)));
        else if (c >= 0x80 && c < 0xA0)
            out.append(QChar(kCp1252High[c - 0x80]));
        else
            out.append(QChar(c));
    }
    return out;
}
// Works on single UTF-16 units, so a character beyond U+FFFF yields two question marks or two
// marked codes; ToQString appends the marked pair again in order, which restores the character.
static CString FromQString(const QString& s, bool keepForeign)
{
    std::string out;
    out.reserve(s.size());
    for (QChar q : s) {
        char16_t u = q.unicode();
        // These ranges have the same numbers in Windows-1252 and Unicode.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += static_cast<char>(u);
            continue;
        }
        // The position found gives the byte: U+2019 is at index 18 and becomes 0x92. An index of
        // 32 means not found.
        int k = 0;
        while (k < 32 && kCp1252High[k] != u) ++k;
        // The five codes Windows-1252 leaves unused are foreign too: a byte 0x81 read back is the mark.
        if (k < 32 && u >= 0x100)
            out += static_cast<char>(0x80 + k);
        else if (keepForeign)
            out += FormatString("%c%04X", kForeignMark, static_cast<unsigned>(u)).str();
        else
            out += '?';
    }
    return CString(out);
}
CString FromQString(const QString& s) { return FromQString(s, false); }
CString FromQStringAsTyped(const QString& s) { return FromQString(s, true); }
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

bool IsSymbolFace(const CFont& f) { return f.m_face.CompareNoCase("Symbol") == 0; }

static QString FamilyFor(const CFont& f)
{
    const CString& face = f.m_face;
    if (face.CompareNoCase("Arial") == 0) return "Liberation Sans";
    if (face.CompareNoCase("Times") == 0 || face.CompareNoCase("Times New Roman") == 0) return "Liberation Serif";
    if (face.CompareNoCase("Courier") == 0 || face.CompareNoCase("Courier New") == 0) return "Liberation Mono";
    // A Unicode font serves here, because SymbolChar turns the face's codes into Greek letters and
    // signs.
    if (face.CompareNoCase("Symbol") == 0) return "DejaVu Sans";
    if (face.IsEmpty()) {
        // No face name: the family decides.
        if (f.m_pitchAndFamily == FF_SWISS) return "Liberation Sans";
        if (f.m_pitchAndFamily == FF_ROMAN) return "Liberation Serif";
        if (f.m_pitchAndFamily == FF_MODERN) return "Liberation Mono";
        return "Z003";
    }
    if (face.CompareNoCase("Script MT Bold") == 0) return "Z003";
    // An unknown name goes on to Qt, which substitutes a font when the family is not installed.
    return ToQString(face);
}

// GDI asks for the cell height (ascent + descent); Qt's pixel size is the em size. The ratio is measured
// once per family.
static double CellRatio(const QString& family)
{
    static std::map<QString, double> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    QFont f(family);
    // At a large size the rounding of the whole-pixel height hardly affects the ratio.
    f.setPixelSize(1000);
    int h = QFontMetrics(f).height();
    double r = h > 0 ? 1000.0 / h : 1.0;
    cache[family] = r;
    return r;
}

// The escapement is not carried over, as QFont has no such setting; a caller that wants slanted
// text has to rotate the painter.
QFont MakeQFont(const CFont& f)
{
    QString family = FamilyFor(f);
    QFont q(family);
    q.setStyleHint(f.m_pitchAndFamily == FF_ROMAN    ? QFont::Serif
                   : f.m_pitchAndFamily == FF_MODERN ? QFont::Monospace
                   : f.m_pitchAndFamily == FF_SCRIPT ? QFont::Cursive
                                                     : QFont::SansSerif);
    int h = f.m_height;
    // A positive height is a cell height and is scaled: a family 1250 high at 1000 pixels has the
    // ratio 0.8, so 20 becomes 16. A negative height is already an em size, so -12 gives 12
    // unscaled; zero takes the default of 16.
    int px = h > 0 ? static_cast<int>(std::lround(h * CellRatio(family))) : h < 0 ? -h : 16;
    // Qt refuses a pixel size of zero, which a tiny height could round to.
    q.setPixelSize(std::max(1, px));
    // Weights fall into bands: 650 is DemiBold, and everything below 600, the thin weights
    // included, is Normal.
    q.setWeight(f.m_weight >= 900   ? QFont::Black
                : f.m_weight >= 700 ? QFont::Bold
                : f.m_weight >= 600 ? QFont::DemiBold
                                    : QFont::Normal);
    q.setItalic(f.m_italic);
    // GDI's plain text output does not kern, so a string's width stays the sum of its characters'
    // advances.
    q.setKerning(false);
    return q;
}
}  // namespace platform::detail

std::string platform::ToUtf8(const CString& text, bool symbolFace) { return ToQString(text, symbolFace).toStdString(); }

// ---- images ----
CImage::CImage() : m_data(std::make_shared<Data>()) {}
CImage::~CImage() = default;
// Copies the Data but not yet the pixels: QImage shares them until one side writes.
CImage::CImage(const CImage& o) : m_data(std::make_shared<Data>(*o.m_data)) {}
CImage& CImage::operator=(const CImage& o)
{
    // A new Data replaces the old one, so another holder of the old pointer keeps its picture.
    if (this != &o) m_data = std::make_shared<Data>(*o.m_data);
    return *this;
}
bool CImage::Load(const CString& path)
{
    // Only a regular file: the image reader would wait for ever on a named pipe.
    if (!platform::FileExists(path)) return false;
    QImage img;
    // Loaded into a local image first, so a failure leaves the present picture as it was.
    if (!img.load(QString::fromStdString(platform::ResolvePath(path)))) return false;
    m_data->image = img.convertToFormat(QImage::Format_RGB32);
    return true;
}
bool CImage::Create(int width, int height, COLORREF fill, int bitsPerPixel)
{
    // A refused size also leaves the present picture in place.
    if (width <= 0 || height <= 0) return false;
    // Qt's 24-bit format keeps red first; its BGR888 has the byte order of a device-independent bitmap.
    const QImage::Format format = bitsPerPixel == 24   ? QImage::Format_BGR888
                                  : bitsPerPixel == 16 ? QImage::Format_RGB16
                                                       : QImage::Format_RGB32;
    m_data->image = QImage(width, height, format);
    m_data->image.fill(ToQColor(fill));
    return true;
}
bool CImage::Save(const CString& path) const
{
    // Writes PNG whatever the path's extension; a null image makes the save return false.
    return m_data->image.save(QString::fromStdString(platform::ResolvePath(path)), "PNG");
}
void CImage::Destroy() { m_data->image = QImage(); }
bool CImage::IsNull() const { return m_data->image.isNull(); }
int CImage::GetWidth() const { return m_data->image.width(); }
int CImage::GetHeight() const { return m_data->image.height(); }
int CImage::GetBPP() const { return m_data->image.isNull() ? 0 : m_data->image.depth(); }
// Rows are padded to four bytes: a 24-bit image 5 pixels wide has 15 bytes of pixels and a pitch
// of 16, so step rows by the pitch, not by the width.
int CImage::GetPitch() const { return m_data->image.isNull() ? 0 : static_cast<int>(m_data->image.bytesPerLine()); }
// Asking for writable bits first separates the pixels from any copy that shares them. Fetch the
// pointer again after Load, Create, Destroy or a copy of the image.
unsigned char* CImage::GetBits() { return m_data->image.isNull() ? nullptr : m_data->image.bits(); }
COLORREF CImage::GetPixel(int x, int y) const
{
    // No real colour equals this value, because a COLORREF made by RGB has a zero top byte. A null
    // image has no valid position and ends here too.
    if (!m_data->image.valid(x, y)) return 0xFFFFFFFF;
    // Goes through QColor because the channel orders differ: Qt's red 0xFFFF0000 becomes
    // 0x000000FF.
    return FromQColor(QColor(m_data->image.pixel(x, y)));
}
void CImage::SetPixel(int x, int y, COLORREF c)
{
    // A position outside the image is ignored.
    if (m_data->image.valid(x, y)) m_data->image.setPixel(x, y, ToQColor(c).rgb());
}
