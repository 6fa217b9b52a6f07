// The rules an edit keeps on what the user types or pastes into it, told by the edit's change signal with
// its text before the change (private to the Qt layer).
#pragma once

#include "Wnd.h"

class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace platform::detail {

// The widgets of a single-line and a multi-line edit, which tell the rules below what a paste inserts.
QLineEdit* MakeLineEdit(QWidget* parent);
QPlainTextEdit* MakeTextEdit(QWidget* parent);
// A single-line edit without the focus shows a long text from its start (the toolkit shows the part about
// the caret); the caret goes back to caret when the focus comes.
void ShowLineStart(QLineEdit* e, int caret);
// The program placed the caret or the selection: it stays where it is when the focus comes.
void KeepLineCaret(QLineEdit* e);

// A single-line edit's text as the program reads it: the minus sign (U+2212) is a minus and every blank
// character (the no-break space copied from a web page among them) a blank, so that a number copied from
// a document reads as typed; any other character Windows-1252 lacks reads as '?', which no number holds.
CString LineTextAsRead(const QString& text);

// False when the change was taken back (see the definitions for the rules).
bool KeepMultiLineRules(CEdit* edit, QPlainTextEdit* e, const QString& before);
bool KeepSingleLineRules(CEdit* edit, QLineEdit* e, const QString& before);

}  // namespace platform::detail
