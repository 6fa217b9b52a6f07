// Program-wide values and the small helpers every subsystem leans on: where the data lives, the one line
// tokenizer that every text reader uses, path and text functions, and the window title.
#pragma once

#include "platform/CString.h"

#include <vector>

extern CString g_sInstallRoot;    // upper case, backslash path, ends with "\" (or empty)
extern int g_bDevelopmentLayout;  // 1 when the program runs from its development tree
extern CString g_sVersion;

// Sets g_sInstallRoot and g_bDevelopmentLayout from the running program's path.
void ResolveInstallRoot();
// The same decision as a pure function of a program path (either separator).
void ResolveInstallRootFromPath(const CString& programPath, CString& root, int& developmentLayout);

CString GetConfigFolder();

// Splits a line into at most n fields; blanks, commas and control bytes separate them. A byte from 128 up
// belongs to its word: a damaged keyword or name stays one word, which its reader names.
// Returns the number of fields filled. The fields past that number are emptied, so nothing stale from an
// earlier line can be mistaken for a value.
int SplitTokens(CString line, CString* fields, int n);

int FindOrAddString(std::vector<CString>& list, const CString& text);

CString GetPathFolder(const CString& path);
CString RemoveExtension(const CString& path);
CString GetPathFileName(const CString& path);
CString GetExtension(const CString& path);
CString GetTextAfterFirstBlank(const CString& text);
CString GetTextAfterUnderscore(const CString& text);

// Makes text usable as one file name: trimmed, with blanks, control bytes, bytes from 128 up, path
// separators and characters reserved in file names replaced by '_'; "." and ".." become "_" and "__".
CString& MakeIdentifier(CString& text);

CString GetWindowTitle();
// The caption of one of the program's windows: what the window is, then the program's title.
CString GetWindowTitle(const CString& windowName);
