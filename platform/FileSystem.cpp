/*
 * Maps the program's paths, written with either slash and in any ASCII letter case, onto a POSIX
 * file system. The functions that take a path to a file or folder send it through ResolvePath
 * first and give the result to the system call. Failure is reported through the return value, and
 * RenameFile adds a message. The remaining functions find the running program, match wildcards and
 * set the numeric locale.
 */
#include "FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool IsDir(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a symbolic link counts as present even when its target is missing.
bool Exists(const std::string& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

std::vector<std::string> SortedEntries(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // readdir has no fixed order; sorting makes ResolvePath pick the same entry each time when
    // several names differ only in case.
    std::sort(names.begin(), names.end());
    return names;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return CString(a).CompareNoCase(CString(b)) == 0; }

}  // namespace

// Works from left to right, taking the exact name if it exists and otherwise the first entry equal
// without regard to case. With data/Run.txt on disk, "Data\RUN.txt" becomes "data/Run.txt".
// Repeated separators collapse, and a trailing one stays.
std::string ResolvePath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string out;
    size_t i = 0;
    if (!p.empty() && p[0] == '/') {
        out.push_back('/');
        i = 1;
    }
    bool resolving = true;  // once a component is missing, the rest cannot exist either
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty()) {
            std::string dir = out.empty() ? std::string() : out;
            std::string candidate = dir + comp;
            if (resolving && comp != "." && comp != ".." && !Exists(candidate)) {
                bool found = false;
                for (const std::string& n : SortedEntries(dir.empty() ? "." : dir)) {
                    if (EqualNoCase(n, comp)) {
                        candidate = dir + n;
                        found = true;
                        break;
                    }
                }
                // The component keeps its given spelling, so a path to something not yet created
                // can still be used.
                if (!found) resolving = false;
            }
            out = candidate;
            if (j < p.size()) out += '/';
        } else if (j < p.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        i = j + 1;
    }
    return out;
}

bool FileExists(const CString& path)
{
    struct stat st;
    std::string p = ResolvePath(path);
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const CString& path) { return IsDir(ResolvePath(path)); }

bool DeleteFile(const CString& path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

// Device and inode together identify a file, so two paths that reach it through links compare
// equal. On failure id is left unchanged.
bool GetFileIdentity(const CString& path, FileIdentity& id)
{
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0) return false;
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

bool RenameFile(const CString& from, const CString& to, CString& failure)
{
    if (std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0) return true;
    failure = to + ": " + std::strerror(errno);
    return false;
}

bool CreateFolder(const CString& path)
{
    std::string p = ResolvePath(path);
    for (size_t k = 1; k <= p.size(); ++k) {
        if (k == p.size() || p[k] == '/') {
            std::string part = p.substr(0, k);
            // The result of mkdir is not needed: the final IsDir decides, so a folder that already
            // exists, or that another process makes meanwhile, counts as success. "a/b/c" tries
            // "a", "a/b" and "a/b/c" in turn.
            if (!IsDir(part)) ::mkdir(part.c_str(), 0755);
        }
    }
    return IsDir(p);
}

CString GetProgramPath()
{
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return CString();
        // readlink neither terminates nor reports truncation, so a completely filled buffer may
        // hold a cut path and is doubled for another try.
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            break;
        }
        buf.resize(buf.size() * 2);
    }
    std::replace(buf.begin(), buf.end(), '/', '\\');
    return CString(buf);
}

// Must cover the whole name, ignoring ASCII case. On a mismatch only the latest '*' is retried,
// taking one more byte. For "*.txt" and "a.b.txt" the first '.' fails at 'b', the star grows to
// "a.b", and the rest matches. "*.*" needs a real dot in the name.
bool WildcardMatch(const CString& pattern, const CString& name)
{
    const std::string& p = pattern.str();
    const std::string& s = name.str();
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string::npos) {
            pi = star + 1;
            si = ++mark;
        } else
            return false;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Pattern left over here still asks for bytes that the name no longer has.
    return pi == p.size();
}

// Applies to the whole process, unlike a uselocale setting, which takes precedence in its own
// thread.
void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace platform
