#include "EditRules.h"

#include "QtInternal.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace platform::detail;

// Characters of a multi-line text as the limit counts them (a line break two).
static int LimitedLength(const QString& text) { return static_cast<int>(text.size() + text.count('\n')); }

// What the user typed or pasted into an edit: the part of after that is not in before (the change lies
// between their common beginning and end); at is where it starts.
static QString Inserted(const QString& before, const QString& after, int* at = nullptr)
{
    const int n = static_cast<int>(before.size()), k = static_cast<int>(after.size());
    int pre = 0, suf = 0;
    while (pre < n && pre < k && before[pre] == after[pre]) ++pre;
    while (suf < n - pre && suf < k - pre && before[n - 1 - suf] == after[k - 1 - suf]) ++suf;
    if (at) *at = pre;
    return after.mid(pre, k - suf - pre);
}

namespace {
// The text a paste or a drop inserts, while the toolkit inserts it; null otherwise. A refusal quotes it
// whole: the part that changed may begin or end inside it (a paste of "123.4" over "120.0" changes
// "3.4"), and the toolkit cuts a paste to its own maximum.
const QString* g_inserting = nullptr;

class Inserting {
public:
    explicit Inserting(QString text) : m_text(std::move(text)), m_outer(g_inserting) { g_inserting = &m_text; }
    ~Inserting() { g_inserting = m_outer; }
    Inserting(const Inserting&) = delete;
    Inserting& operator=(const Inserting&) = delete;

private:
    QString m_text;
    const QString* m_outer;
};

QString Clipboard(QClipboard::Mode mode = QClipboard::Clipboard) { return QGuiApplication::clipboard()->text(mode); }

// A single-line edit that tells the rules what each paste or drop inserts: the keys of Paste, the context
// menu's Paste, the middle button (the selection) and a drop.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int caretToCome = -1;  // where the caret goes with the focus, while the text shows from its start

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        if (caretToCome >= 0 && cursorPosition() == 0 && !hasSelectedText())
            setCursorPosition(std::min(caretToCome, static_cast<int>(text().size())));
        caretToCome = -1;
        QLineEdit::focusInEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!e->matches(QKeySequence::Paste)) return QLineEdit::keyPressEvent(e);
        Inserting pasting(Clipboard());
        QLineEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        Inserting pasting(Clipboard());  // the menu runs here; of its items only Paste inserts a text
        QLineEdit::contextMenuEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::MiddleButton) return QLineEdit::mouseReleaseEvent(e);
        Inserting pasting(Clipboard(QClipboard::Selection));
        QLineEdit::mouseReleaseEvent(e);
    }
    void dropEvent(QDropEvent* e) override
    {
        Inserting dropping(e->mimeData() ? e->mimeData()->text() : QString());
        QLineEdit::dropEvent(e);
    }
};

// A multi-line edit: every paste and drop comes through one call.
class TextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        Inserting pasting(source ? source->text() : QString());
        QPlainTextEdit::insertFromMimeData(source);
    }
};
}  // namespace

// A text too long for the edit is taken back whole: the owner hears what was typed or pasted, as it was,
// once the key or the paste is done.
static void TellRefused(CEdit* edit, QWidget* w, const QString& changed, int limit)
{
    const CString text = FromQStringAsTyped(g_inserting ? *g_inserting : changed);
    QTimer::singleShot(0, w, [edit, text, limit] { edit->OnTextRefused(text, limit); });
}

// Replaces the part of a multi-line edit's text that differs from kept, so that the view, the undo steps
// and the caret stay as they were.
static void ReplaceChangedPart(QPlainTextEdit* e, const QString& text, const QString& kept)
{
    int n = static_cast<int>(text.size()), k = static_cast<int>(kept.size()), pre = 0, suf = 0;
    while (pre < n && pre < k && text[pre] == kept[pre]) ++pre;
    while (suf < n - pre && suf < k - pre && text[n - 1 - suf] == kept[k - 1 - suf]) ++suf;
    QSignalBlocker b(e);
    QTextCursor c(e->document());
    c.setPosition(pre);
    c.setPosition(n - suf, QTextCursor::KeepAnchor);
    c.insertText(kept.mid(pre, k - suf - pre));
}

namespace platform::detail {

QLineEdit* MakeLineEdit(QWidget* parent) { return new LineEdit(parent); }

void ShowLineStart(QLineEdit* e, int caret)
{
    auto* line = dynamic_cast<LineEdit*>(e);
    if (!line) return;
    line->setCursorPosition(0);
    line->caretToCome = caret;
}
void KeepLineCaret(QLineEdit* e)
{
    if (auto* line = dynamic_cast<LineEdit*>(e)) line->caretToCome = -1;
}
QPlainTextEdit* MakeTextEdit(QWidget* parent) { return new TextEdit(parent); }

CString LineTextAsRead(const QString& text)
{
    QString read = text;
    for (QChar& c : read)
        if (c == QChar(0x2212))
            c = '-';
        else if (c.category() == QChar::Separator_Space)
            c = ' ';
    return FromQString(read);
}

// What the user typed into a multi-line edit: upper case when asked; a change that would leave more than
// the limit is taken back whole. The limit binds typing only: a longer text the program set may be
// shortened but not lengthened. False when the change was taken back.
bool KeepMultiLineRules(CEdit* edit, QPlainTextEdit* e, const QString& before)
{
    QString text = e->toPlainText();
    QString kept = (edit->m_dwStyle & ES_UPPERCASE) ? text.toUpper() : text;
    const int limit = edit->m_iTextLimit;
    if (limit > 0 && LimitedLength(kept) > std::max(limit, LimitedLength(before))) {
        int at = 0;
        const QString inserted = Inserted(before, kept, &at);
        ReplaceChangedPart(e, text, before);
        QTextCursor c = e->textCursor();
        c.setPosition(std::min(at, static_cast<int>(before.size())));
        e->setTextCursor(c);
        TellRefused(edit, e, inserted, limit);
        return false;
    }
    if (kept != text) ReplaceChangedPart(e, text, kept);
    return true;
}

// What the user typed into a single-line edit: control characters (a pasted line break, a tab) become
// the blanks the edit shows for them, so that the text held is the text shown; upper case when asked. A
// change that would leave more than the limit (or the longest line, without one) is taken back whole: the
// toolkit's own maximum stays far above it, so that it never cuts a text. False when taken back.
bool KeepSingleLineRules(CEdit* edit, QLineEdit* e, const QString& before)
{
    const QString typed = e->text();
    QString text = typed;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = ' ';
    if (edit->m_dwStyle & ES_UPPERCASE) text = text.toUpper();
    const int limit = edit->m_iTextLimit > 0 ? std::min(edit->m_iTextLimit, CEdit::kLongestLine) : CEdit::kLongestLine;
    int at = 0;
    if (text.size() > std::max<qsizetype>(limit, before.size())) {
        const QString inserted = Inserted(before, text, &at);
        QSignalBlocker b(e);
        e->setText(before);
        e->setCursorPosition(std::min(at, static_cast<int>(before.size())));
        TellRefused(edit, e, inserted, limit);
        return false;
    }
    if (text != typed) {
        const int c = e->cursorPosition();
        QSignalBlocker b(e);
        e->setText(text);
        e->setCursorPosition(c);
    }
    return true;
}

}  // namespace platform::detail
