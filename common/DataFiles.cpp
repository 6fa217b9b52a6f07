#include "DataFiles.h"

#include "platform/Files.h"

bool IsDataFileTooLarge(const CFile& file, CString& message)
{
    if (file.GetLength() <= kMaxDataFileBytes) return false;
    message = FormatString("%s is larger than %d MB: not read", file.GetFilePath().GetString(),
                           static_cast<int>(kMaxDataFileBytes >> 20));
    return true;
}

bool HasNonTextBytes(const CString& line)
{
    for (char c : line.str()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 && c != '\t' && c != '\r') return true;
    }
    return false;
}

CString FormatCount(size_t n)
{
    CString digits = FormatString("%zu", n), out;
    const int len = digits.GetLength();
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out += ",";
        out += CString(digits[i]);
    }
    return out;
}

CString CFindings::GetText() const
{
    CString text;
    for (size_t i = 0; i < m_vLines.size() && i < kShown; ++i) text += m_vLines[i] + "\r\n";
    if (m_vLines.size() > kShown) text += "... and " + FormatCount(m_vLines.size() - kShown) + " more\r\n";
    return text;
}
