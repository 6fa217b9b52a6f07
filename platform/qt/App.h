// The GUI application object and the services around the windows: start-up, screen size, event pumping,
// clipboard, cursors and the print dialog with its printer context.
#pragma once

#include "DC.h"
#include "Gdi.h"
#include "Wnd.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <functional>

namespace platform {

// Creates the GUI application object once (later calls do nothing), sets the "C" numeric locale and
// makes real boxes the message boxes shown where no handler is installed. argc/argv may be null.
void InitGui(int* argc = nullptr, char** argv = nullptr);
// Makes only the real message box the fallback (InitGui does it).
void InstallGuiMessageBox();
// The real message box: the toolkit's own, or, for a text that would make it outgrow the screen, a box
// of the same icon, buttons and answers with the text in a scrolled view. IDOK, IDCANCEL, IDYES or IDNO.
int ShowMessageBox(const CString& text, unsigned type);
// Runs the application's event loop until the last window closes (the program's main loop).
int RunEventLoop();
// Processes pending events (tests): queued paints, posted messages, deferred deletions.
void ProcessEvents(int milliseconds = 0);

// Screen size in pixels, as the windows see it; tests fix it (0, 0 restores the real one).
void SetScreenSizeOverride(int width, int height);
SIZE GetScreenSize();
// Bits per pixel of the primary screen (32 without one: the back buffers are 32-bit images).
int ScreenDepth();

// Clipboard: image and text.
bool SetClipboardImage(const CImage& image);
bool GetClipboardImage(CImage& image);
bool SetClipboardText(const CString& text);
CString GetClipboardText();

// Cursors: the wait cursor over the whole program, and the cursor shown over a window's client area.
void BeginWaitCursor();
void EndWaitCursor();
enum CursorShape { kCursorArrow, kCursorCross, kCursorHand, kCursorOpenHand, kCursorClosedHand, kCursorSizeAll };
void SetWindowCursor(CWnd* wnd, CursorShape shape);

// The desktop's "open" of a document (a PDF, ...) in the program the user has for it. The desktop's opener
// is started and waited for a moment: false when it is missing, cannot start or reports a failure in that
// time, with why in words (what the opener said, where it said anything). One still running then is taken
// to have handed the document on (true); when it ends, onLateAnswer hears from the event loop whether it
// did, and why not (an opener slow to fail). Tests replace it with a hook that records the path (an empty
// hook restores the desktop); a hook's false comes without a why, and a hook never answers late.
using LateOpenAnswer = std::function<void(bool opened, const CString& why)>;
bool OpenDocument(const CString& path, CString* why = nullptr, LateOpenAnswer onLateAnswer = {});
using OpenDocumentHook = std::function<bool(const CString& path)>;
void SetOpenDocumentHook(OpenDocumentHook hook);

// The number of printers the system has installed.
int PrinterCount();

// Translation of the program's 8-bit text (Windows-1252) for the windows; "Symbol" text maps letters to
// Greek. Exposed for tests of the font layer.
std::string ToUtf8(const CString& text, bool symbolFace = false);

}  // namespace platform

// The print dialog: all pages, no selection or page range, the installed printers and a PDF file. DoModal
// returns IDOK when the user chose where to print (then CreatePrinterDC gives its page context) or IDCANCEL.
class CPrintDialog {
public:
    CPrintDialog();
    ~CPrintDialog();
    INT_PTR DoModal();
    CDC* CreatePrinterDC();  // a new printer context (printing flag set); the caller deletes it
    // The document's name: the PDF file offered is named after it.
    CString m_sDocName;

    // Test hook: instead of the dialog, answer with a PDF file to print to (empty = cancel), or with a
    // printer's name. failAt names a printer call that fails ("StartDoc", "StartPage", "EndPage"), for the
    // failure paths.
    struct TestAnswer {
        CString pdfPath;
        CString failAt;
        int pageWidth = 0;
        int pageHeight = 0;
        CString printerName{};
    };
    using TestHook = std::function<TestAnswer()>;
    static void SetTestHook(TestHook hook);

    struct Impl;
    Impl* m_p = nullptr;
};
