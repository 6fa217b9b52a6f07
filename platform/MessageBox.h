// Modal message boxes through one replaceable handler: the GUI shows a real box, tests record the texts
// and answer as the test says, and a program without a window prints to standard error.
#pragma once

#include "CString.h"

#include <deque>
#include <functional>
#include <vector>

enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_TYPEMASK = 0x000F,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const CString& text, unsigned type)>;

// Installs a handler and returns the one it replaces (an empty handler restores the default).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The box shown when no handler is installed: the GUI puts its real box here when it starts, so that it never
// replaces a handler a test installed before (without either, the text goes to standard error).
void SetFallbackMessageBoxHandler(MessageBoxHandler handler);

int AfxMessageBox(const CString& text, unsigned type = MB_OK);

// While one lives on a thread, that thread's message boxes go to its sink instead of the handler and are
// answered as a program without a window answers them: only the user-interface thread may show a box, so
// work on another thread hands its boxes to the owner, who shows them there. Nested ones stack.
class CMessageBoxRedirect {
public:
    using Sink = std::function<void(const CString& text, unsigned type)>;
    explicit CMessageBoxRedirect(Sink sink);
    ~CMessageBoxRedirect();
    CMessageBoxRedirect(const CMessageBoxRedirect&) = delete;
    CMessageBoxRedirect& operator=(const CMessageBoxRedirect&) = delete;

private:
    friend int AfxMessageBox(const CString& text, unsigned type);
    Sink m_sink;
    CMessageBoxRedirect* m_previous;
};

// Records every message for the life of the object; answers Yes/No boxes from a queue (Yes when empty).
// onMessage, when set, sees each message as it is raised (a test fails there on a box it did not expect).
class CRecordingMessageBox {
public:
    CRecordingMessageBox();
    ~CRecordingMessageBox();
    CRecordingMessageBox(const CRecordingMessageBox&) = delete;
    CRecordingMessageBox& operator=(const CRecordingMessageBox&) = delete;

    struct Message {
        CString text;
        unsigned type;
    };
    std::vector<Message> messages;
    std::deque<int> answers;
    std::function<void(const Message&)> onMessage;

    bool Contains(const CString& fragment) const;
    void Clear() { messages.clear(); }

private:
    MessageBoxHandler m_previous;
};
