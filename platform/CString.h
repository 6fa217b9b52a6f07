// CString: the program's text string. An 8-bit byte string (Windows-1252 meaning) over std::string;
// every text, path and message of the program is one. Conversion to Unicode happens only in the GUI layer.
#pragma once

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    CString(const char* s, int n) : m_s(s ? std::string(s, n > 0 ? static_cast<size_t>(n) : 0) : std::string()) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(char c, int count = 1) : m_s(count > 0 ? static_cast<size_t>(count) : 0, c) {}

    // Access
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return m_s[static_cast<size_t>(i)]; }
    void SetAt(int i, char c) { m_s[static_cast<size_t>(i)] = c; }
    char operator[](int i) const { return m_s[static_cast<size_t>(i)]; }
    const char* GetString() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    // Assignment and concatenation
    CString& operator=(const char* s)
    {
        m_s = s ? s : "";
        return *this;
    }
    CString& operator=(char c)
    {
        m_s.assign(1, c);
        return *this;
    }
    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* s)
    {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(char c)
    {
        m_s += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

    // Comparison (byte-wise)
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return a.m_s != (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    int Compare(const CString& s) const;        // <0, 0, >0, byte-wise
    int CompareNoCase(const CString& s) const;  // ASCII letters without regard to case

    // Searching: positions are 0-based, -1 when not found
    int Find(char c, int start = 0) const;
    int Find(const CString& s, int start = 0) const;
    int ReverseFind(char c) const;
    int ReverseFind(const CString& s) const;
    int FindOneOf(const CString& chars) const;

    // Extraction; counts and positions are clamped to the text
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int start) const;
    CString Mid(int start, int n) const;

    // Modification in place
    CString& Trim();  // white space " \t\r\n\v\f" on both sides
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const CString& chars);
    CString& TrimLeft(const CString& chars);
    CString& TrimRight(const CString& chars);
    CString& MakeUpper();  // ASCII letters only
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char from, char to);  // returns the number replaced
    int Replace(const CString& from, const CString& to);
    int Remove(char c);
    int Insert(int pos, const CString& s);  // returns the new length
    int Delete(int pos, int n = 1);         // returns the new length

    // printf-style formatting in the "C" numeric convention; never truncates
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);

private:
    std::string m_s;
};

using CStringArray = std::vector<CString>;

// How a test's failed check shows a text: as its characters, quoted, not as the object's bytes. Found by
// GoogleTest beside the class and declared here so that every test sees the same printer; defined with
// the tests (tests/support/CStringPrinter.cpp), never called by the program.
void PrintTo(const CString& text, std::ostream* os);

// A character Windows-1252 lacks, in a text the user typed that a message quotes as typed: the byte
// kForeignMark (0x81, which Windows-1252 leaves unused) and the character's UTF-16 unit in four hex
// digits. Only the GUI makes such a text (CEdit::GetTypedText) and shows the character; a text that holds
// one is never a number, and is not meant for a file.
constexpr char kForeignMark = '\x81';
constexpr int kForeignLength = 5;
// Whether such a character is held at byte at (the mark and four hex digits).
bool HoldsForeignAt(const CString& text, int at);

// Lenient number reading like the C library's atof/atoi: leading blanks skipped, text that is no
// number reads 0, always in the "C" convention whatever the process locale is.
double StringToDouble(const CString& s);
int StringToInt(const CString& s);

// Builds a CString with printf formatting (convenience for messages).
CString FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
