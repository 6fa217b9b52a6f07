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

// True, with the message text, when the open file holds more than kMaxDataFileBytes. The bytes that can be
// read decide, not the size the file system reports (a link to a device reports 0); otherwise the file is
// left at its start and its reading limited to kMaxDataFileBytes, so that a file growing meanwhile cannot
// make its reader run on.
bool IsDataFileTooLarge(CFile& file, CString& message);

// The message for a file that a writer refused because it would pass kMaxDataFileBytes.
CString TooLargeToWriteMessage(const CString& path);

// The most records a reader keeps from one file (the shipped ones hold a few hundred): a 16 MB file of the
// smallest records would otherwise fill hundreds of megabytes and take seconds. A file holding more is
// refused whole.
constexpr size_t kMaxDataFileRecords = 100000;
CString TooManyRecordsMessage(const CString& path);

// A line holding control bytes other than tab: binary data or a damaged file.
bool HasNonTextBytes(const CString& line);

// The start of a text from a file as a message quotes it: at most maxChars characters, then "…" (the
// character set's ellipsis) where the text goes on, and "?" for each control byte but the tab. A line of
// a megabyte would otherwise make a message box taller than any screen.
constexpr int kQuotedChars = 80;
CString QuoteStart(const CString& text, int maxChars = kQuotedChars);

// "4,400,000"
CString FormatCount(size_t n);

// Findings are counted in full but only the lines a message shows are kept, so that a file damaged in
// every record costs no more than reading it.
class CFindings {
public:
    static constexpr size_t kShown = 40;      // lines a message shows
    static constexpr int kLongestLine = 240;  // characters of one finding shown, each reader's quotes within

    void Add(const CString& text);
    bool IsEmpty() const { return m_nCount == 0; }
    size_t GetCount() const { return m_nCount; }
    // The first kShown lines, each ending in CR LF, and "... and N more" for the rest.
    CString GetText() const;
    // The same findings in the same order give the same signature: a file read twice is reported once.
    uint64_t GetSignature() const { return m_nSignature; }

private:
    std::vector<CString> m_vLines;  // the first kShown
    size_t m_nCount = 0;
    uint64_t m_nSignature = 14695981039346656037ull;
};
