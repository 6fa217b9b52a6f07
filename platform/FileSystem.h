// The path layer: the program builds Windows-style paths (backslashes, any letter case); these functions
// map them onto the disk. "\" becomes "/", and each component is taken as spelled when it exists, otherwise
// matched without regard to case against its folder's entries (first in sorted order). A component that
// matches nothing keeps its spelling, so new files are created as named.
#pragma once

#include "CString.h"

#include <cstdint>
#include <string>

namespace platform {

// Which file a name leads to: two names of the same file give the same identity.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The real disk path of a program path.
std::string ResolvePath(const CString& path);

bool FileExists(const CString& path);    // a regular file
bool FolderExists(const CString& path);  // a directory
bool DeleteFile(const CString& path);
// The identity of what the path leads to, links followed; false when nothing is there.
bool GetFileIdentity(const CString& path, FileIdentity& id);
// Gives what stands at from (a link itself, not what it leads to) the name to, replacing what was there;
// false with the cause in failure.
bool RenameFile(const CString& from, const CString& to, CString& failure);
bool CreateFolder(const CString& path);  // with its parents; true when it exists afterwards

// The running program's own path, as a program path (backslashes), with no length limit.
CString GetProgramPath();

// Case-insensitive wildcard match of a name against a pattern of '*' and '?'.
bool WildcardMatch(const CString& pattern, const CString& name);

// Sets the numeric conventions of the process to "C": call after any GUI toolkit has set the user's locale.
void UseCNumericLocale();

}  // namespace platform
