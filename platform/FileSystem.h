// The path layer: the program builds Windows-style paths (backslashes, any letter case); these functions
// map them onto the disk. "\" becomes "/", and each component is taken as spelled when it exists, otherwise
// matched without regard to case against its folder's entries (first in sorted order). A component that
// matches nothing keeps its spelling, so new files are created as named.
#pragma once

#include "CString.h"

#include <string>

namespace platform {

// The real disk path of a program path.
std::string ResolvePath(const CString& path);

bool FileExists(const CString& path);    // a regular file
bool FolderExists(const CString& path);  // a directory
bool DeleteFile(const CString& path);
bool CreateFolder(const CString& path);  // with its parents; true when it exists afterwards

// The running program's own path, as a program path (backslashes), with no length limit.
CString GetProgramPath();

// Case-insensitive wildcard match of a name against a pattern of '*' and '?'.
bool WildcardMatch(const CString& pattern, const CString& name);

// Sets the numeric conventions of the process to "C": call after any GUI toolkit has set the user's locale.
void UseCNumericLocale();

}  // namespace platform
