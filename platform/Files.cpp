#include "Files.h"

#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Our temporary files are ".<name>" + kTempMarker + six letters or digits (mkstemp's pattern); the marker
// keeps the files of other programs that use the same scheme out of the clean-up. One older than a minute
// belongs to a write that was cut off (a kill, a power cut): no live write takes that long.
constexpr const char kTempMarker[] = ".orvatmp";
constexpr size_t kMarkerLength = sizeof(kTempMarker) - 1;

bool IsStaleTemporary(const std::string& dir, const char* name, time_t now)
{
    const size_t n = std::strlen(name);
    if (n < 2 + kMarkerLength + 6 || name[0] != '.' ||
        std::strncmp(name + n - 6 - kMarkerLength, kTempMarker, kMarkerLength) != 0)
        return false;
    for (size_t i = n - 6; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    struct stat st;
    const std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
    return ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60;
}

void RemoveStaleTemporaries(const std::string& dir)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    const time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d))
        if (IsStaleTemporary(dir, e->d_name, now))
            stale.push_back((dir.empty() ? std::string(".") : dir) + "/" + e->d_name);
    ::closedir(d);
    for (const std::string& f : stale) ::unlink(f.c_str());
}

// After a rename the folder's entry must reach the disk too, or a power cut can bring the old file back.
void SyncFolder(const std::string& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The links the system follows for one path (Linux's MAXSYMLINKS): a file it reads through as many is saved
// through them too.
constexpr int kMaxLinks = 40;

// The file that a write to path replaces: symbolic links followed to their end (a relative link counts
// from its own folder), so that a link stays a link and the file it leads to gets the new contents. The
// end need not exist. False, with errno set, for a loop or an unreadable link.
bool FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (hops == kMaxLinks) break;
        std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) >= to.size()) continue;  // the link changed meanwhile: read it again
        to.resize(static_cast<size_t>(n));
        if (to.empty()) {
            errno = ENOENT;
            return false;
        }
        const std::string dir = FolderOf(path);
        path = to[0] == '/' || dir.empty() ? to : (dir == "/" ? dir : dir + "/") + to;
    }
    errno = ELOOP;
    return false;
}

// What a write must not replace: the user's read-only file (its mode, which the system does not enforce
// on a rename, nor for the superuser), or one the user cannot write.
bool IsReadOnly(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

const char* NotRegularKind(const struct stat& s)
{
    return S_ISDIR(s.st_mode)                         ? "a folder"
           : S_ISFIFO(s.st_mode)                      ? "a named pipe"
           : S_ISSOCK(s.st_mode)                      ? "a socket"
           : S_ISCHR(s.st_mode) || S_ISBLK(s.st_mode) ? "a device"
                                                      : "not a file";
}

}  // namespace

CFile::~CFile()
{
    // A replacement is committed only by Close: a write cut short (an early return, an exception) must
    // leave the previous file as it was.
    if (!m_temp.empty())
        Abort();
    else if (m_fp)
        Close();
}

bool CFile::Open(const CString& path, unsigned flags)
{
    if (m_fp) Close();
    m_error = false;
    m_writeErrno = m_closeErrno = 0;
    m_path = path;
    m_target = platform::ResolvePath(path);
    m_temp.clear();
    bool write = (flags & (modeWrite | modeReadWrite)) != 0;
    m_textWrite = write && (flags & typeText);
    m_lastByte = 0;
    m_readLimit = -1;
    m_readCount = 0;
    m_written = 0;
    m_linesRead = 0;
    m_textRead = !write && (flags & typeText);
    m_openErrno = 0;
    m_notRegular = nullptr;
    m_readOnly = false;
    if (!write) return OpenForReading();
    if ((flags & modeCreate) && !(flags & modeNoTruncate) && !(flags & modeReadWrite)) {
        const std::string named = m_target;
        const bool replaceLink = (flags & modeReplaceLink) != 0;
        if (!replaceLink && !FollowLinks(m_target)) {
            m_openErrno = errno;
            return false;
        }
        // A rename would replace what stands there whatever it is: a pipe, a socket or a device is kept (a
        // folder makes the rename fail), and so is a file the user may not write. A link to be replaced
        // is replaced whatever it leads to.
        struct stat there;
        if ((replaceLink ? ::lstat(m_target.c_str(), &there) : ::stat(m_target.c_str(), &there)) == 0 &&
            !S_ISLNK(there.st_mode)) {
            if (!S_ISREG(there.st_mode) && !S_ISDIR(there.st_mode)) {
                m_openErrno = EINVAL;
                m_notRegular = NotRegularKind(there);
                return false;
            }
            if (S_ISREG(there.st_mode) && IsReadOnly(m_target, there)) {
                m_openErrno = EACCES;
                m_readOnly = true;
                return false;
            }
        }
        size_t slash = m_target.rfind('/');
        std::string dir = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        RemoveStaleTemporaries(FolderOf(m_target));
        // A write through a link leaves no temporary beside the link, but one written there by a replacing
        // write that was cut off (the copy of a configuration that is a link) would stay for ever.
        if (FolderOf(named) != FolderOf(m_target)) RemoveStaleTemporaries(FolderOf(named));
        std::string tmpl = dir + "." + name + kTempMarker + "XXXXXX";
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            m_openErrno = errno;
            return false;
        }
        // Keep the old file's permissions where there is one, the usual ones otherwise (a link replaced has
        // none of its own).
        struct stat st;
        const bool old =
            (replaceLink ? ::lstat(m_target.c_str(), &st) : ::stat(m_target.c_str(), &st)) == 0 && S_ISREG(st.st_mode);
        ::fchmod(fd, old ? (st.st_mode & 07777) : 0644);
        m_fp = ::fdopen(fd, "wb");
        if (!m_fp) {
            m_openErrno = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        m_temp = tmpl;
        return true;
    }
    const char* mode =
        (flags & modeReadWrite) ? ((flags & modeCreate) && !(flags & modeNoTruncate) ? "w+b" : "r+b") : "ab";
    m_fp = std::fopen(m_target.c_str(), mode);
    if (!m_fp && (flags & modeReadWrite) && (flags & modeCreate)) m_fp = std::fopen(m_target.c_str(), "w+b");
    if (!m_fp) m_openErrno = errno;
    return m_fp != nullptr;
}

bool CFile::OpenForReading()
{
    // What stands at the path decides before it is opened: a socket cannot be opened at all, and a
    // named pipe would wait in the open for a writer.
    struct stat st;
    if (::stat(m_target.c_str(), &st) != 0) {
        m_openErrno = errno;
        return false;
    }
    auto notRegular = [this](const struct stat& s) {
        m_openErrno = EINVAL;
        m_notRegular = NotRegularKind(s);
        return false;
    };
    if (!S_ISREG(st.st_mode)) return notRegular(st);
    // Without waiting all the same: the path may have been replaced since.
    const int fd = ::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_openErrno = errno;
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(st);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fp = ::fdopen(fd, "rb");
    if (!m_fp) {
        m_openErrno = errno;
        ::close(fd);
        return false;
    }
    return true;
}

CString CFile::GetOpenFailure() const
{
    if (m_notRegular) return m_path + " is not a regular file (" + m_notRegular + ")";
    if (m_readOnly) return m_path + " is read-only";
    return m_path + ": " + std::strerror(m_openErrno != 0 ? m_openErrno : EIO);
}

bool CFile::Close()
{
    if (!m_fp) return false;
    bool ok = !m_error;
    m_closeErrno = m_error ? m_writeErrno : 0;
    auto fails = [this, &ok] {
        if (ok) m_closeErrno = errno;
        ok = false;
    };
    if (std::fflush(m_fp) != 0) fails();
    if (!m_temp.empty() && ::fsync(::fileno(m_fp)) != 0) fails();
    if (std::fclose(m_fp) != 0) fails();
    m_fp = nullptr;
    if (!m_temp.empty()) {
        if (ok && std::rename(m_temp.c_str(), m_target.c_str()) != 0) fails();
        // Best effort: some file systems cannot sync a folder, and the new file is in place already.
        if (ok) SyncFolder(FolderOf(m_target));
        if (!ok) ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    return ok;
}

CString CFile::GetCloseFailure() const
{
    const int e = m_closeErrno != 0 ? m_closeErrno : m_writeErrno;
    return m_path + ": " + std::strerror(e != 0 ? e : EIO);
}

void CFile::Abort()
{
    if (m_fp) std::fclose(m_fp);
    m_fp = nullptr;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

unsigned CFile::Read(void* buffer, unsigned count)
{
    if (!m_fp) return 0;
    if (m_readLimit >= 0)
        count = static_cast<unsigned>(std::min<int64_t>(count, std::max<int64_t>(0, m_readLimit - m_readCount)));
    if (count == 0) return 0;
    const unsigned got = static_cast<unsigned>(std::fread(buffer, 1, count, m_fp));
    m_readCount += got;
    return got;
}

bool CFile::Write(const void* buffer, unsigned count)
{
    if (!m_fp) return false;
    if (std::fwrite(buffer, 1, count, m_fp) != count) {
        if (!m_error) m_writeErrno = errno;
        m_error = true;
    }
    m_written += count;
    return !m_error;
}

int64_t CFile::GetLength() const
{
    if (!m_fp) return 0;
    struct stat st;
    if (::fstat(::fileno(m_fp), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

bool CFile::GetIdentity(platform::FileIdentity& id) const
{
    struct stat st;
    if (!m_fp || ::fstat(::fileno(m_fp), &st) != 0) return false;
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

int64_t CFile::Seek(int64_t offset, SeekPosition from)
{
    if (!m_fp || ::fseeko(m_fp, static_cast<off_t>(offset), from) != 0) return -1;
    const int64_t at = static_cast<int64_t>(::ftello(m_fp));
    // A device reports no position: a seek to the start counts from 0 all the same.
    m_readCount = from == begin ? offset : std::max<int64_t>(at, 0);
    if (from == begin && offset == 0) m_linesRead = 0;
    return at;
}

bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_fp) return false;
    if (m_textRead && m_readCount == 0) SkipByteOrderMark();
    std::string& s = line.str();
    int c;
    bool any = false;
    while (!ReachedReadLimit() && (c = std::getc(m_fp)) != EOF) {
        ++m_readCount;
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF, or a CR alone as older systems end their lines.
            if (!ReachedReadLimit()) {
                const int next = std::getc(m_fp);
                if (next == '\n')
                    ++m_readCount;
                else if (next != EOF)
                    std::ungetc(next, m_fp);
            }
            break;
        }
        s += static_cast<char>(c);
    }
    if (any) ++m_linesRead;
    return any;
}

void CStdioFile::SkipByteOrderMark()
{
    static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
    unsigned char head[3];
    const int64_t limit = m_readLimit >= 0 ? std::min<int64_t>(3, m_readLimit) : 3;
    const size_t got = std::fread(head, 1, static_cast<size_t>(limit), m_fp);
    if (got == 3 && std::memcmp(head, kMark, 3) == 0) {
        m_readCount = 3;
        return;
    }
    // Not a mark: back to the start (only regular files are read, so the start can be sought).
    std::clearerr(m_fp);
    ::fseeko(m_fp, 0, SEEK_SET);
}

bool CStdioFile::WriteString(const CString& text)
{
    if (text.IsEmpty()) return !m_error && m_fp;
    if (!m_textWrite) return Write(text.GetString(), static_cast<unsigned>(text.GetLength()));
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) + 16);
    for (char c : text.str()) {
        if (c == '\n' && m_lastByte != '\r') out += '\r';
        out += c;
        m_lastByte = c;
    }
    return Write(out.data(), static_cast<unsigned>(out.size()));
}

bool IsReadOnlyToWrites(const CString& path)
{
    std::string target = platform::ResolvePath(path);
    struct stat st;
    return FollowLinks(target) && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsReadOnly(target, st);
}

bool RenameWrittenFile(const CString& path, const CString& to, CString& failure)
{
    std::string target = platform::ResolvePath(path);
    if (!FollowLinks(target) || std::rename(target.c_str(), platform::ResolvePath(to).c_str()) != 0) {
        failure = to + ": " + std::strerror(errno);
        return false;
    }
    SyncFolder(FolderOf(platform::ResolvePath(to)));
    return true;
}

bool CopyOpenFile(CFile& in, const CString& to, CString& failure)
{
    if (in.Seek(0, CFile::begin) != 0) {
        failure = in.GetFilePath() + " cannot be read from its start";
        return false;
    }
    CFile out;
    if (!out.Open(to, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeReplaceLink)) {
        failure = out.GetOpenFailure();
        return false;
    }
    std::vector<char> chunk(1 << 16);
    bool ok = true;
    while (ok) {
        const unsigned got = in.Read(chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got == 0) break;
        ok = out.Write(chunk.data(), got);
    }
    if (ok && in.ReadFailed()) ok = false;
    if (!ok) {
        failure = in.ReadFailed() ? in.GetFilePath() + ": the file could not be read whole" : out.GetCloseFailure();
        out.Abort();
        return false;
    }
    if (!out.Close()) {
        failure = out.GetCloseFailure();
        return false;
    }
    return true;
}

bool CFileFind::FindFile(const CString& pattern)
{
    Close();
    int slash = std::max(pattern.ReverseFind('\\'), pattern.ReverseFind('/'));
    m_folder = slash >= 0 ? pattern.Left(slash + 1) : CString();
    CString mask = slash >= 0 ? pattern.Mid(slash + 1) : pattern;
    if (mask.IsEmpty()) mask = CString('*');
    std::string dir = m_folder.IsEmpty() ? std::string(".") : platform::ResolvePath(m_folder);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::pair<CString, bool>> found;
    while (dirent* e = ::readdir(d)) {
        CString n(e->d_name);
        if (n == "." || n == "..") continue;
        if (!platform::WildcardMatch(mask, n)) continue;
        std::string full = dir + "/" + e->d_name;
        struct stat st;
        bool isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        found.emplace_back(n, isDir);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        int c = a.first.CompareNoCase(b.first);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    for (auto& f : found) {
        m_names.push_back(f.first);
        m_dirs.push_back(f.second);
    }
    return !m_names.empty();
}

bool CFileFind::FindNextFile()
{
    if (m_index + 1 >= static_cast<int>(m_names.size())) return false;
    ++m_index;
    return m_index + 1 < static_cast<int>(m_names.size());
}

void CFileFind::Close()
{
    m_folder.Empty();
    m_names.clear();
    m_dirs.clear();
    m_index = -1;
}

CString CFileFind::GetFileName() const
{
    return (m_index >= 0 && m_index < static_cast<int>(m_names.size())) ? m_names[static_cast<size_t>(m_index)]
                                                                        : CString();
}

CString CFileFind::GetFilePath() const { return m_folder + GetFileName(); }

CString CFileFind::GetFileTitle() const
{
    CString n = GetFileName();
    int dot = n.ReverseFind('.');
    return dot > 0 ? n.Left(dot) : n;
}

bool CFileFind::IsDirectory() const
{
    return m_index >= 0 && m_index < static_cast<int>(m_dirs.size()) && m_dirs[static_cast<size_t>(m_index)];
}
