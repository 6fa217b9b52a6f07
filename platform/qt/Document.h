// Documents the program ships: a Markdown text typeset to a PDF file (the manual).
#pragma once

#include "platform/CString.h"

#include <string>

namespace platform {

// Typesets the Markdown text (UTF-8, as text files are written) into an A4 PDF at path with the given
// document title, each page numbered at its foot. Images (![caption](name.png)) are read from imageFolder
// and embedded, all at one scale at which the widest fills the width of the text, each kept on one page with
// its caption line; a heading never ends a page, and a paragraph parted by a page's end keeps two of its
// lines at least on either side. Each line of text is drawn on the one page it lies on, so that a text
// extraction or a search finds it once. False, with the reason in problem when given, when an image cannot
// be read or the file cannot be written. Needs the GUI application object (InitGui; the offscreen platform
// will do).
bool WriteMarkdownPdf(const std::string& markdown, const CString& path, const CString& title,
                      const CString& imageFolder = CString(), std::string* problem = nullptr);

}  // namespace platform
