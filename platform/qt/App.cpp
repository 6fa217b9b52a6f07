#include "QtInternal.h"

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace platform::detail;

namespace {
SIZE g_screenOverride{0, 0};
CPrintDialog::TestHook g_printHook;
platform::OpenDocumentHook g_openHook;
int g_argc = 1;
char g_arg0[] = "orva";
char* g_argv[] = {g_arg0, nullptr};
}  // namespace

namespace platform {

void InitGui(int* argc, char** argv)
{
    if (QApplication::instance()) return;
    // The forms lay themselves out in device pixels and place their own windows: one pixel per pixel, and
    // a platform that lets a program position its windows.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc && argv)
        new QApplication(*argc, argv);
    else
        new QApplication(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt draws a large image in pieces on its global thread pool and waits for every piece. A pool thread
    // that the system cannot start (under a process memory limit, ulimit -v, no room is left for its stack)
    // loses its piece, and the wait, and with it the window, never ends: Run froze in the repaint of the
    // drawing. One pool thread, kept once the first paint started it, never has to be started later (the
    // program runs nothing of its own on that pool).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    UseCNumericLocale();
    InstallGuiMessageBox();
}

namespace {

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QDialogButtonBox::StandardButtons ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return QDialogButtonBox::Yes | QDialogButtonBox::No;
    case MB_YESNOCANCEL: return QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel;
    case MB_OKCANCEL: return QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    default: return QDialogButtonBox::Ok;
    }
}

int AnswerOf(int button)
{
    switch (button) {
    case QDialogButtonBox::Yes: return IDYES;
    case QDialogButtonBox::No: return IDNO;
    case QDialogButtonBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

// The width the toolkit's box wraps its text at, about.
constexpr int kWrapWidth = 500;

// Whether the toolkit's box would outgrow the screen: more rows, once wrapped, than fit in two thirds of its
// height, or a word wider than the box wraps at (the box would widen past the screen for it).
bool TooLargeForABox(const QString& text, const QRect& screen)
{
    const QFontMetrics metrics(QApplication::font());
    qint64 rows = 0;
    for (const QString& line : text.split('\n')) {
        for (const QString& word : line.split(' '))
            if (metrics.horizontalAdvance(word) > kWrapWidth) return true;
        rows += 1 + metrics.horizontalAdvance(line) / kWrapWidth;
    }
    return rows * metrics.lineSpacing() > screen.height() * 2 / 3;
}

// A text too long for the toolkit's box: the same icon, buttons and answers, with the text in a scrolled
// view sized within the screen, so that the buttons stay on it.
int ShowScrolledBox(const QString& title, const QString& text, unsigned type, const QRect& screen)
{
    QDialog box;
    box.setObjectName("messageBox");
    box.setWindowTitle(title);
    auto* layout = new QGridLayout(&box);
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (IconOf(type)) {
    case QMessageBox::Critical: icon = QStyle::SP_MessageBoxCritical; break;
    case QMessageBox::Warning: icon = QStyle::SP_MessageBoxWarning; break;
    case QMessageBox::Question: icon = QStyle::SP_MessageBoxQuestion; break;
    case QMessageBox::Information: icon = QStyle::SP_MessageBoxInformation; break;
    default: break;
    }
    if (icon != QStyle::SP_CustomBase) {
        auto* picture = new QLabel;
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(box.style()->standardIcon(icon, nullptr, &box).pixmap(size, size));
        layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    auto* view = new QPlainTextEdit;
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setPlainText(text);
    layout->addWidget(view, 0, 1);
    auto* buttons = new QDialogButtonBox(ButtonsOf(type));
    layout->addWidget(buttons, 1, 0, 1, 2);
    int answer = 0;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* b) {
        answer = AnswerOf(buttons->standardButton(b));
        box.accept();
    });
    QPushButton* first = nullptr;
    for (QAbstractButton* b : buttons->buttons())
        if (!first && (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole ||
                       buttons->buttonRole(b) == QDialogButtonBox::YesRole))
            first = qobject_cast<QPushButton*>(b);
    if (first) {
        first->setDefault(true);
        first->setFocus();
    }
    // About a hundred characters wide, the lines the text has high, both within the screen (its frame
    // and caption about 60 pixels more).
    const QFontMetrics metrics(view->font());
    const int width = std::min(metrics.averageCharWidth() * 100 + 120, screen.width() * 9 / 10);
    const int rows = static_cast<int>(text.count('\n')) + 1;
    const int height = std::min(rows * metrics.lineSpacing() + 120, screen.height() * 3 / 4);
    box.resize(width, height);
    box.move(screen.center() - QPoint(width / 2, height / 2 + 30));
    if (box.exec() == QDialog::Accepted && answer) return answer;
    // Escape, or the close box: as the toolkit's box answers them.
    const unsigned kind = type & MB_TYPEMASK;
    if (kind == MB_YESNOCANCEL || kind == MB_OKCANCEL) return IDCANCEL;
    if (kind == MB_YESNO) return IDNO;
    return IDOK;
}

}  // namespace

int ShowMessageBox(const CString& text, unsigned type)
{
    CloseOpenPainters();
    const QString title = QString::fromStdString(GetProgramPath().str()).section('\\', -1).section('.', 0, 0).toUpper();
    QString shown = ToQString(text);
    shown.replace("\r\n", "\n");
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (TooLargeForABox(shown, room)) return ShowScrolledBox(title, shown, type, room);
    QMessageBox box;
    box.setObjectName("messageBox");
    box.setWindowTitle(title);
    box.setText(ToQString(text));
    box.setIcon(IconOf(type));
    box.setStandardButtons(static_cast<QMessageBox::StandardButtons>(static_cast<int>(ButtonsOf(type))));
    return AnswerOf(box.exec());
}

void InstallGuiMessageBox() { SetFallbackMessageBoxHandler(ShowMessageBox); }

int RunEventLoop()
{
    InitGui();
    return QApplication::exec();
}

void ProcessEvents(int milliseconds)
{
    InitGui();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents(QEventLoop::AllEvents, milliseconds);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

namespace {

int g_openersRunning = 0;  // openers past the wait whose answer is still to be handed on

// Why an opener that ended failed: its exit status, or its crash, and the first line it said.
CString WhyOpenerFailed(const QString& opener, QProcess::ExitStatus status, int code, const QByteArray& said)
{
    CString why = status == QProcess::NormalExit ? FormatString("the desktop's opener %s failed (exit status %d)",
                                                                FromQString(opener).GetString(), code)
                                                 : "the desktop's opener " + FromQString(opener) + " crashed";
    for (const QString& line : QString::fromLocal8Bit(said).split('\n'))
        if (!line.trimmed().isEmpty()) return why + ": " + FromQString(line.trimmed());
    return why;
}

}  // namespace

bool OpenDocument(const CString& path, CString* why, LateOpenAnswer onLateAnswer)
{
    if (why) why->Empty();
    if (g_openHook) return g_openHook(path);
    InitGui();
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(ResolvePath(path)));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        // No desktop opener: the toolkit's own search for one says whether it found any.
        if (QDesktopServices::openUrl(url)) return true;
        if (why) *why = "the desktop has no program that opens documents (xdg-open is not installed)";
        return false;
    }
    // The opener is started and given a moment: one that fails (no program for the document's type) says
    // so at once with its exit status, as a rule; one still running then has handed the document on,
    // shows it itself, or is slow to fail, as a loaded machine or a cold start makes it. It lives on with
    // the program until it ends, and its answer then comes late.
    constexpr int kStartMs = 3000, kAnswerMs = 1500;
    auto* p = new QProcess(qApp);
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(opener, {url.toString()});
    if (!p->waitForStarted(kStartMs)) {
        if (why) *why = "the desktop's opener " + FromQString(opener) + " could not be started";
        p->deleteLater();
        return false;
    }
    if (p->waitForFinished(kAnswerMs)) {
        if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) return true;
        if (why) *why = WhyOpenerFailed(opener, p->exitStatus(), p->exitCode(), p->readAllStandardError());
        return false;
    }
    // Of what it says only the start counts (why it failed): a viewer that stays may go on talking.
    constexpr qsizetype kSaidBytes = 4096;
    auto said = std::make_shared<QByteArray>();
    auto keep = [p, said] { said->append(p->readAllStandardError().left(kSaidBytes - said->size())); };
    QObject::connect(p, &QProcess::readyReadStandardError, p, keep);
    ++g_openersRunning;
    QObject::connect(p, &QProcess::finished, p, [=](int code, QProcess::ExitStatus status) {
        // The application object's end kills an opener still running: no answer is due then.
        if (QCoreApplication::closingDown() || !onLateAnswer) {
            --g_openersRunning;
            return;
        }
        keep();
        const bool opened = status == QProcess::NormalExit && code == 0;
        const CString failure = opened ? CString() : WhyOpenerFailed(opener, status, code, *said);
        // From the event loop, not from inside the process's signal: the answer may show a message box.
        QMetaObject::invokeMethod(
            qApp,
            [onLateAnswer, opened, failure] {
                --g_openersRunning;
                onLateAnswer(opened, failure);
            },
            Qt::QueuedConnection);
    });
    return true;
#else
    if (QDesktopServices::openUrl(url)) return true;
    if (why) *why = "the desktop has no program that opens documents";
    return false;
#endif
}

int detail::DocumentOpenersRunning() { return g_openersRunning; }

void SetOpenDocumentHook(OpenDocumentHook hook) { g_openHook = std::move(hook); }

void SetScreenSizeOverride(int width, int height) { g_screenOverride = SIZE{width, height}; }

SIZE GetScreenSize()
{
    if (g_screenOverride.cx > 0 && g_screenOverride.cy > 0) return g_screenOverride;
    InitGui();
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return SIZE{1024, 768};
    return SIZE{s->size().width(), s->size().height()};
}

int ScreenDepth()
{
    InitGui();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 32;
}

bool SetClipboardImage(const CImage& image)
{
    InitGui();
    if (image.IsNull()) return false;
    QGuiApplication::clipboard()->setImage(image.m_data->image);
    return true;
}
bool GetClipboardImage(CImage& image)
{
    InitGui();
    QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull()) return false;
    image.m_data->image = img.convertToFormat(QImage::Format_RGB32);
    return true;
}
bool SetClipboardText(const CString& text)
{
    InitGui();
    QGuiApplication::clipboard()->setText(ToQString(text));
    return true;
}
CString GetClipboardText()
{
    InitGui();
    return FromQString(QGuiApplication::clipboard()->text());
}

void BeginWaitCursor()
{
    InitGui();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void SetWindowCursor(CWnd* wnd, CursorShape shape)
{
    QWidget* w = ClientWidget(wnd);
    if (!w) return;
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor,    Qt::CrossCursor,      Qt::PointingHandCursor,
                                              Qt::OpenHandCursor, Qt::ClosedHandCursor, Qt::SizeAllCursor};
    w->setCursor(kShapes[shape]);
}

}  // namespace platform

// ---------------------------------------------------------------- printing
struct CPrintDialog::Impl {
    std::unique_ptr<QPrinter> printer;
    CString failAt;
};

CPrintDialog::CPrintDialog() : m_p(new Impl) {}
CPrintDialog::~CPrintDialog() { delete m_p; }
void CPrintDialog::SetTestHook(TestHook hook) { g_printHook = std::move(hook); }

INT_PTR CPrintDialog::DoModal()
{
    platform::InitGui();
    CloseOpenPainters();
    m_p->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (g_printHook) {
        TestAnswer a = g_printHook();
        m_p->failAt = a.failAt;
        if (!a.printerName.IsEmpty()) {
            m_p->printer->setOutputFormat(QPrinter::NativeFormat);
            m_p->printer->setPrinterName(ToQString(a.printerName));
            return IDOK;
        }
        if (a.pdfPath.IsEmpty()) return IDCANCEL;
        m_p->printer->setOutputFormat(QPrinter::PdfFormat);
        m_p->printer->setOutputFileName(QString::fromStdString(platform::ResolvePath(a.pdfPath)));
        return IDOK;
    }
    // A PDF file is always offered beside the printers: on a machine without any it is the one choice, and
    // it comes with a file name in the user's documents.
    QPrinter* printer = m_p->printer.get();
    if (!m_sDocName.IsEmpty()) printer->setDocName(ToQString(m_sDocName));
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
        const QString name = m_sDocName.IsEmpty() ? QStringLiteral("print") : ToQString(m_sDocName);
        printer->setOutputFileName(QDir(folder).filePath(name + ".pdf"));
    }
    QPrintDialog dlg(printer);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int platform::PrinterCount()
{
    InitGui();
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
}

CDC* CPrintDialog::CreatePrinterDC()
{
    if (!m_p->printer) return nullptr;
    auto* dc = new CDC;
    MakePrinterDC(dc, std::move(m_p->printer), m_p->failAt);
    return dc;
}
