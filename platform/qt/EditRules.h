// The rules an edit keeps on what the user types or pastes into it, told by the edit's change signal with
// its text before the change (private to the Qt layer).
#pragma once

#include "Wnd.h"

class QLineEdit;
class QPlainTextEdit;
class QString;

namespace platform::detail {

// False when the change was taken back (see the definitions for the rules).
bool KeepMultiLineRules(CEdit* edit, QPlainTextEdit* e, const QString& before);
bool KeepSingleLineRules(CEdit* edit, QLineEdit* e, const QString& before);

}  // namespace platform::detail
