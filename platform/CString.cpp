/*
 * Implements the text operations on bytes held in a std::string, with int positions and lengths at
 * the interface. Counts and positions are mostly clamped to the text instead of raising an error,
 * and searches turn npos into -1. The printf-style functions all end in FormatV, which runs under
 * a temporary "C" locale; the number readers pass the same locale directly. Case handling is ASCII
 * only, so bytes of 0x80 and above keep their value.
 */
#include "CString.h"

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kWhite[] = " \t\r\n\v\f";

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The "C" locale, used for every conversion so that a user's locale never turns "1.5" into "1,5".
locale_t CLocale()
{
    // Created on the first call and never freed, because scopes and number readers share the one
    // object.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the locale of the calling thread only and puts the previous one back on every way out
// of the block, so other threads never notice.
class CNumericScope {
public:
    CNumericScope() : m_old(uselocale(CLocale())) {}
    ~CNumericScope() { uselocale(m_old); }

private:
    locale_t m_old;
};

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

int CString::Compare(const CString& s) const { return m_s.compare(s.m_s); }

// Folds to lower case, so '_' (95) sorts before letters (97 and up). Comparing as unsigned char
// puts bytes from 0x80 after ASCII; when one text is a prefix of the other, the shorter comes
// first.
int CString::CompareNoCase(const CString& s) const
{
    size_t n = std::min(m_s.size(), s.m_s.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(AsciiLower(m_s[i]));
        unsigned char b = static_cast<unsigned char>(AsciiLower(s.m_s[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_s.size() == s.m_s.size()) return 0;
    return m_s.size() < s.m_s.size() ? -1 : 1;
}

int CString::Find(char c, int start) const
{
    if (start < 0) start = 0;
    size_t p = m_s.find(c, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const CString& s, int start) const
{
    if (start < 0) start = 0;
    // A start equal to the length passes, so an empty s is found at the very end.
    if (static_cast<size_t>(start) > m_s.size()) return -1;
    size_t p = m_s.find(s.m_s, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const
{
    size_t p = m_s.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(const CString& s) const
{
    size_t p = m_s.rfind(s.m_s);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const CString& chars) const
{
    size_t p = m_s.find_first_of(chars.m_s);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const { return CString(m_s.substr(0, static_cast<size_t>(Clamp(n, 0, GetLength())))); }

CString CString::Right(int n) const
{
    n = Clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int start) const
{
    start = Clamp(start, 0, GetLength());
    return CString(m_s.substr(static_cast<size_t>(start)));
}

CString CString::Mid(int start, int n) const
{
    start = Clamp(start, 0, GetLength());
    // The start must be clamped first, since the room left depends on it: "abcdef" with start 4
    // and n 10 gives n = 2 and "ef".
    n = Clamp(n, 0, GetLength() - start);
    return CString(m_s.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::TrimLeft() { return TrimLeft(CString(kWhite)); }
CString& CString::TrimRight() { return TrimRight(CString(kWhite)); }
CString& CString::Trim(const CString& chars) { return TrimRight(chars).TrimLeft(chars); }

// An empty chars removes nothing; a text made up only of the given bytes becomes empty.
CString& CString::TrimLeft(const CString& chars)
{
    size_t p = m_s.find_first_not_of(chars.m_s);
    if (p == std::string::npos)
        m_s.clear();
    else
        m_s.erase(0, p);
    return *this;
}

CString& CString::TrimRight(const CString& chars)
{
    size_t p = m_s.find_last_not_of(chars.m_s);
    if (p == std::string::npos)
        m_s.clear();
    else
        m_s.erase(p + 1);
    return *this;
}

CString& CString::MakeUpper()
{
    for (char& c : m_s) c = AsciiUpper(c);
    return *this;
}
CString& CString::MakeLower()
{
    for (char& c : m_s) c = AsciiLower(c);
    return *this;
}
CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const CString& from, const CString& to)
{
    // An empty search text would match at pos forever without advancing.
    if (from.m_s.empty()) return 0;
    int n = 0;
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t p = m_s.find(from.m_s, pos);
        if (p == std::string::npos) break;
        out.append(m_s, pos, p - pos);
        out += to.m_s;
        // The search continues behind the match in the old text, so inserted text is not searched
        // again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
        pos = p + from.m_s.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char c)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int pos, const CString& s)
{
    // A negative position inserts at the front, one beyond the end appends.
    m_s.insert(static_cast<size_t>(Clamp(pos, 0, GetLength())), s.m_s);
    return GetLength();
}

// A position outside the text or a count below 1 changes nothing; a count that is too large stops
// at the end, so "abcde" with pos 3 and n 10 leaves "abc".
int CString::Delete(int pos, int n)
{
    if (pos >= 0 && pos < GetLength() && n > 0)
        m_s.erase(static_cast<size_t>(pos), static_cast<size_t>(std::min(n, GetLength() - pos)));
    return GetLength();
}

// The text is replaced only after formatting is finished, so an argument may point into this
// string's own buffer. A formatting error leaves the text empty.
void CString::FormatV(const char* fmt, va_list args)
{
    CNumericScope scope;
    va_list copy;
    // The first pass consumes its argument list, so it works on a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n excludes the terminator: 255 characters still fit the buffer, 256 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<size_t>(n));
    m_s.swap(big);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    // Formatting into a separate string keeps the present text intact while arguments are read,
    // and a failure appends nothing.
    CString tail;
    va_list args;
    va_start(args, fmt);
    tail.FormatV(fmt, args);
    va_end(args);
    m_s += tail.m_s;
}

CString FormatString(const char* fmt, ...)
{
    CString s;
    va_list args;
    va_start(args, fmt);
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

// Text after the number is ignored, so "1.5abc" reads 1.5.
double StringToDouble(const CString& s) { return strtod_l(s.GetString(), nullptr, CLocale()); }

int StringToInt(const CString& s)
{
    long v = strtol_l(s.GetString(), nullptr, 10, CLocale());
    // Where long is wider than int, the value is limited here instead of wrapping: "3000000000"
    // gives 2147483647.
    if (v > 2147483647L) return 2147483647;
    if (v < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool HoldsForeignAt(const CString& text, int at)
{
    // The range test comes first so that the mark is read only inside the text; with a length of
    // 5, only at = 0 can pass.
    if (at < 0 || at + kForeignLength > text.GetLength() || text[at] != kForeignMark) return false;
    for (int k = 1; k < kForeignLength; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[at + k]))) return false;
    return true;
}
