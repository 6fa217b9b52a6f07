/*
 * Guards the reading of data files and words the resulting messages. IsDataFileTooLarge reads an
 * open file through once and rewinds it, so it belongs before any parsing. CFindings gathers what
 * a reader reports: Add cuts each text with QuoteStart, and GetText joins the kept lines and uses
 * FormatCount for the remainder.
 */
#include "DataFiles.h"

#include "platform/Files.h"

#include <functional>
#include <string>
#include <vector>

namespace {
int LimitMegabytes() { return static_cast<int>(kMaxDataFileBytes >> 20); }
}  // namespace

// True means refuse the file, and also covers a failed rewind. A file of exactly the limit passes,
// because the loop reads on until a read returns nothing or the total exceeds the limit; an
// endless source therefore stops soon after 16 MB.
bool IsDataFileTooLarge(CFile& file, CString& message)
{
    bool tooLarge = file.GetLength() > kMaxDataFileBytes;
    if (!tooLarge) {
        std::vector<char> chunk(1 << 16);
        int64_t readable = 0;
        while (readable <= kMaxDataFileBytes) {
            const unsigned got = file.Read(chunk.data(), static_cast<unsigned>(chunk.size()));
            if (got == 0) break;
            readable += got;
        }
        tooLarge = readable > kMaxDataFileBytes;
        if (!tooLarge && file.Seek(0, CFile::begin) != 0) {
            message = file.GetFilePath() + " cannot be read from its start: not read";
            return true;
        }
    }
    if (tooLarge) {
        message = FormatString("%s is larger than %d MB: not read", file.GetFilePath().GetString(), LimitMegabytes());
        return true;
    }
    file.LimitReading(kMaxDataFileBytes);
    return false;
}

CString TooManyRecordsMessage(const CString& path)
{
    return path + " holds more than " + FormatCount(kMaxDataFileRecords) + " records: not read";
}

CString TooLargeToWriteMessage(const CString& path)
{
    return FormatString("%s would be larger than %d MB: not written", path.GetString(), LimitMegabytes());
}

// The unsigned cast keeps bytes from 0x80 up, negative where char is signed, from counting as
// control bytes. A carriage return also passes.
bool HasNonTextBytes(const CString& line)
{
    for (char c : line.str()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 && c != '\t' && c != '\r') return true;
    }
    return false;
}

CString QuoteStart(const CString& text, int maxChars)
{
    CString shown = text.GetLength() > maxChars ? text.Left(maxChars) + "\x85" : text;
    for (char& c : shown.str())
        if (static_cast<unsigned char>(c) < 32 && c != '\t') c = '?';
    return shown;
}

CString FormatCount(size_t n)
{
    CString digits = FormatString("%zu", n), out;
    const int len = digits.GetLength();
    for (int i = 0; i < len; ++i) {
        // A comma goes in where the digits left are a multiple of three: 4400000 gets one with 6
        // left and one with 3 left.
        if (i > 0 && (len - i) % 3 == 0) out += ",";
        out += CString(digits[i]);
    }
    return out;
}

void CFindings::Add(const CString& text)
{
    // Multiplying after each XOR makes the order count. The full text is hashed, even of findings
    // that are not kept. Compare signatures only within one run, as std::hash may differ between
    // runs.
    m_nSignature = (m_nSignature ^ std::hash<std::string>()(text.str())) * 1099511628211ull;
    ++m_nCount;
    if (m_vLines.size() < kShown) m_vLines.push_back(QuoteStart(text, kLongestLine));
}

CString CFindings::GetText() const
{
    CString text;
    for (const CString& line : m_vLines) text += line + "\r\n";
    if (m_nCount > m_vLines.size()) text += "... and " + FormatCount(m_nCount - m_vLines.size()) + " more\r\n";
    return text;
}
