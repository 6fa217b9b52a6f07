/*
 * Hands a message to the first taker present: the calling thread's redirect, the installed
 * handler, the fallback, then stderr. The handlers are shared by the whole process, while
 * redirects belong to one thread. Scoped objects put back what they displaced when they are
 * destroyed.
 */
#include "MessageBox.h"

#include <cstdio>
#include <utility>

namespace {

int DefaultAnswer(unsigned type)
{
    // Other bits of type are masked off first; MB_YESNOCANCEL gives IDNO, MB_OKCANCEL gives IDOK.
    unsigned kind = type & MB_TYPEMASK;
    return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDNO : IDOK;
}

int DefaultHandler(const CString& text, unsigned type)
{
    std::fprintf(stderr, "%s\n", text.GetString());
    return DefaultAnswer(type);
}

MessageBoxHandler& Handler()
{
    // Built on first use, so static initialisers elsewhere can already install a handler.
    static MessageBoxHandler h;
    return h;
}

MessageBoxHandler& Fallback()
{
    static MessageBoxHandler h;
    return h;
}

thread_local CMessageBoxRedirect* t_redirect = nullptr;

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = Handler();
    Handler() = std::move(handler);
    return old;
}

void SetFallbackMessageBoxHandler(MessageBoxHandler handler) { Fallback() = std::move(handler); }

int AfxMessageBox(const CString& text, unsigned type)
{
    if (t_redirect) {
        t_redirect->m_sink(text, type);
        return DefaultAnswer(type);
    }
    if (MessageBoxHandler& h = Handler()) return h(text, type);
    if (MessageBoxHandler& f = Fallback()) return f(text, type);
    return DefaultHandler(text, type);
}

CMessageBoxRedirect::CMessageBoxRedirect(Sink sink) : m_sink(std::move(sink)), m_previous(t_redirect)
{
    // Redirects nest as a stack, so they must end in reverse order, on the thread that made them.
    t_redirect = this;
}

CMessageBoxRedirect::~CMessageBoxRedirect() { t_redirect = m_previous; }

CRecordingMessageBox::CRecordingMessageBox()
{
    // The handler captures this, so the destructor must uninstall it.
    m_previous = SetMessageBoxHandler([this](const CString& text, unsigned type) -> int {
        messages.push_back({text, type});
        if (onMessage) onMessage(messages.back());
        unsigned kind = type & MB_TYPEMASK;
        // An MB_OK box uses up no queued answer.
        if (kind == MB_OK) return IDOK;
        if (answers.empty()) return (kind == MB_OKCANCEL) ? IDOK : IDYES;
        int a = answers.front();
        answers.pop_front();
        return a;
    });
}

CRecordingMessageBox::~CRecordingMessageBox() { SetMessageBoxHandler(std::move(m_previous)); }

bool CRecordingMessageBox::Contains(const CString& fragment) const
{
    for (const Message& m : messages)
        if (m.text.Find(fragment) >= 0) return true;
    return false;
}
