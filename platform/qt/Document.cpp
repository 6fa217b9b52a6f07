#include "Document.h"

#include "QtInternal.h"
#include "platform/FileSystem.h"

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

using namespace platform::detail;

namespace platform {

bool WriteMarkdownPdf(const std::string& markdown, const CString& path, const CString& title)
{
    QPdfWriter writer(QString::fromStdString(ResolvePath(path)));
    writer.setTitle(ToQString(title));
    writer.setCreator(ToQString(title));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    QTextDocument doc;
    QFont font("Liberation Sans");
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet("h1 { color: #30508c; } h2 { color: #30508c; } code { font-family: 'Liberation Mono'; }");
    doc.setMarkdown(QString::fromUtf8(markdown.data(), static_cast<qsizetype>(markdown.size())));
    doc.setDocumentMargin(0);
    doc.print(&writer);
    // The writer reports a file it could not open only through its device.
    return writer.pageLayout().isValid() && QFileInfo(QString::fromStdString(ResolvePath(path))).size() > 0;
}

}  // namespace platform
