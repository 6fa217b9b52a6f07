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
    m_path = path;
    m_target = platform::ResolvePath(path);
    m_temp.clear();
    bool write = (flags & (modeWrite | modeReadWrite)) != 0;
    m_textWrite = write && (flags & typeText);
    m_lastByte = 0;
    m_readLimit = -1;
    m_readCount = 0;
    m_written = 0;
    if (!write) {
        m_fp = std::fopen(m_target.c_str(), "rb");
        return m_fp != nullptr;
    }
    if ((flags & modeCreate) && !(flags & modeNoTruncate) && !(flags & modeReadWrite)) {
        size_t slash = m_target.rfind('/');
        std::string dir = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        RemoveStaleTemporaries(FolderOf(m_target));
        std::string tmpl = dir + "." + name + kTempMarker + "XXXXXX";
        int fd = ::mkstemp(tmpl.data());
        if (fd < 0) return false;
        // Keep the old file's permissions where there is one, the usual ones otherwise.
        struct stat st;
        ::fchmod(fd, ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
        m_fp = ::fdopen(fd, "wb");
        if (!m_fp) {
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
    return m_fp != nullptr;
}

bool CFile::Close()
{
    if (!m_fp) return false;
    bool ok = !m_error;
    if (std::fflush(m_fp) != 0) ok = false;
    if (!m_temp.empty() && ::fsync(::fileno(m_fp)) != 0) ok = false;
    if (std::fclose(m_fp) != 0) ok = false;
    m_fp = nullptr;
    if (!m_temp.empty()) {
        if (ok && std::rename(m_temp.c_str(), m_target.c_str()) != 0) ok = false;
        // Best effort: some file systems cannot sync a folder, and the new file is in place already.
        if (ok) SyncFolder(FolderOf(m_target));
        if (!ok) ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    return ok;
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
    if (std::fwrite(buffer, 1, count, m_fp) != count) m_error = true;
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

int64_t CFile::Seek(int64_t offset, SeekPosition from)
{
    if (!m_fp || ::fseeko(m_fp, static_cast<off_t>(offset), from) != 0) return -1;
    const int64_t at = static_cast<int64_t>(::ftello(m_fp));
    // A device reports no position: a seek to the start counts from 0 all the same.
    m_readCount = from == begin ? offset : std::max<int64_t>(at, 0);
    return at;
}

bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_fp) return false;
    std::string& s = line.str();
    int c;
    bool any = false;
    while (!ReachedReadLimit() && (c = std::getc(m_fp)) != EOF) {
        ++m_readCount;
        any = true;
        if (c == '\n') break;
        s += static_cast<char>(c);
    }
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return any;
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
