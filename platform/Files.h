// Text and binary files on program paths (see FileSystem.h for how a path finds its file).
// A file opened for writing with modeCreate is written to a temporary file in the same folder and renamed
// over the old one when it is closed with every write succeeded, so a failed or interrupted write leaves
// the previous file intact. A file destroyed without Close drops what was written. Such a write goes
// through a symbolic link to the file it leads to, and never replaces a file that is read-only or what is
// no regular file (a named pipe, a socket, a device).
#pragma once

#include "CString.h"
#include "FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        shareExclusive = 0x0010,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // With modeCreate: a symbolic link at the path is itself replaced by the file, never written through.
        modeReplaceLink = 0x10000,
    };
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // For reading only a regular file opens: a named pipe, a device, a folder or a socket is refused at once
    // (opening a pipe would wait for a writer for ever).
    bool Open(const CString& path, unsigned flags);
    // Why the last Open failed: whether there was nothing at the path (a missing file or folder), and a text
    // naming the file and the cause ("<path> is not a regular file (a named pipe)", or the path and the
    // system's text for the error).
    bool OpenFoundNothing() const { return m_openErrno == ENOENT || m_openErrno == ENOTDIR; }
    // The write was refused to keep what stands at the path: a read-only file, or no regular file.
    bool RefusedToReplace() const { return m_readOnly || m_notRegular != nullptr; }
    CString GetOpenFailure() const;
    // Commits a write (rename over the target); false when any write, the flush or the rename failed.
    bool Close();
    // The path and the system's text for the first error of the writes and of the last Close.
    CString GetCloseFailure() const;
    // Drops what was written; the target file stays as it was.
    void Abort();

    unsigned Read(void* buffer, unsigned count);
    bool Write(const void* buffer, unsigned count);
    // Reads (Read and ReadString) deliver no more than this many bytes from the start of the file, whatever
    // the file system reports as its size: a device or a file that grows cannot make a reader run on.
    void LimitReading(int64_t maxBytes) { m_readLimit = maxBytes; }
    bool ReachedReadLimit() const { return m_readLimit >= 0 && m_readCount >= m_readLimit; }
    // Bytes written since the file was opened, line ends as stored.
    int64_t GetBytesWritten() const { return m_written; }
    int64_t GetLength() const;
    int64_t Seek(int64_t offset, SeekPosition from);
    bool IsOpen() const { return m_fp != nullptr; }
    bool HasError() const { return m_error; }
    // A read stopped by an error of the device, not by the end of the file.
    bool ReadFailed() const { return m_fp && std::ferror(m_fp); }
    const CString& GetFilePath() const { return m_path; }
    // The identity of the open file (FileSystem.h); false when none is open.
    bool GetIdentity(platform::FileIdentity& id) const;

protected:
    bool OpenForReading();

    FILE* m_fp = nullptr;
    bool m_error = false;
    CString m_path;
    std::string m_target;                // the real file a committed write replaces
    std::string m_temp;                  // the temporary file being written, empty when writing in place or reading
    bool m_textWrite = false;            // written with typeText: line ends stored as CR LF
    bool m_textRead = false;             // read with typeText: a byte-order mark at the start is no text
    int m_openErrno = 0;                 // of the last failed Open; 0 after a success
    int m_writeErrno = 0;                // of the first failed write
    int m_closeErrno = 0;                // of the last failed Close
    const char* m_notRegular = nullptr;  // what stood at the path when it was no regular file
    bool m_readOnly = false;             // a write was refused: the file there is read-only
    char m_lastByte = 0;
    int64_t m_readLimit = -1;  // no limit
    int64_t m_readCount = 0;   // bytes delivered since the start of the file (or the last seek)
    int64_t m_written = 0;
    int m_linesRead = 0;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    // Reads one line without its line end: a line ends at LF, CR LF or a CR alone, whichever program wrote
    // the file. In a file opened with typeText a UTF-8 byte-order mark at its start is passed over. False
    // at the end of the file.
    bool ReadString(CString& line);
    // The lines ReadString has delivered since the file was opened or sought to its start: the number of
    // the line read last.
    int GetLinesRead() const { return m_linesRead; }
    // In a file opened with typeText a line feed not already after a carriage return is stored as CR LF.
    bool WriteString(const CString& text);

private:
    void SkipByteOrderMark();
};

// Whether a replacing write to path (CFile::Open with modeCreate) would refuse it as read-only, links
// followed as that write follows them.
bool IsReadOnlyToWrites(const CString& path);
// Gives the file that a replacing write to path would replace (links followed, so that a link stays a link
// and what it leads to moves) the name to; what stands at to is itself replaced, a link there not followed.
// False with the cause named in failure.
bool RenameWrittenFile(const CString& path, const CString& to, CString& failure);

// Copies a file open for reading whole, from its start and within its reading limit, the copy replacing the
// target only when all of it was written: the bytes that were read from it, whatever has since been put at
// its path. A symbolic link at the target is replaced, not written through (the copy must not overwrite the
// file it leads to). False with the cause named in failure.
bool CopyOpenFile(CFile& in, const CString& to, CString& failure);

// File search over one folder: names that match the pattern's last component (wildcards '*' and '?',
// without regard to case), in sorted order without regard to case.
class CFileFind {
public:
    bool FindFile(const CString& pattern = CString("*"));
    // Moves to the next match; returns false when the match it moved to is the last one.
    bool FindNextFile();
    void Close();

    CString GetFileName() const;   // the name as on disk
    CString GetFilePath() const;   // the pattern's folder + the name
    CString GetFileTitle() const;  // the name without its extension
    bool IsDirectory() const;
    bool IsDots() const { return false; }

private:
    CString m_folder;  // program path of the folder, ending in "\" or empty
    std::vector<CString> m_names;
    std::vector<bool> m_dirs;
    int m_index = -1;
};
