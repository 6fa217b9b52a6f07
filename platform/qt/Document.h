// Documents the program ships: a Markdown text typeset to a PDF file (the manual).
#pragma once

#include "platform/CString.h"

#include <string>

namespace platform {

// Typesets the Markdown text (UTF-8, as text files are written) into an A4 PDF at path with the given
// document title; false when the file cannot be written. Needs the GUI application object (InitGui; the offscreen
// platform will do).
bool WriteMarkdownPdf(const std::string& markdown, const CString& path, const CString& title);

}  // namespace platform
