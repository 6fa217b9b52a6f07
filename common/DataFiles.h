// Limits and reporting shared by the readers of the program's data files (libraries, substitutions,
// forms): a size no real file reaches, the test for bytes that are no text, and a list of findings shown
// as one message of readable length.
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <vector>

class CFile;

// The largest data file read: the shipped ones are a few hundred kilobytes.
constexpr int64_t kMaxDataFileBytes = 16 * 1024 * 1024;

// True, with the message text, when the open file is larger than kMaxDataFileBytes.
bool IsDataFileTooLarge(const CFile& file, CString& message);

// A line holding control bytes other than tab: binary data or a damaged file.
bool HasNonTextBytes(const CString& line);

// "4,400,000"
CString FormatCount(size_t n);

class CFindings {
public:
    static constexpr size_t kShown = 40;  // lines a message shows

    void Add(const CString& text) { m_vLines.push_back(text); }
    bool IsEmpty() const { return m_vLines.empty(); }
    size_t GetCount() const { return m_vLines.size(); }
    const std::vector<CString>& GetLines() const { return m_vLines; }
    // The first kShown lines, each ending in CR LF, and "... and N more" for the rest.
    CString GetText() const;

private:
    std::vector<CString> m_vLines;
};
