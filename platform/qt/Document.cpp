#include "Document.h"

#include "QtInternal.h"
#include "platform/FileSystem.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::detail;

namespace {

constexpr int kResolution = 300;
constexpr qreal kMarginMm = 20;
// A picture takes at most this part of the page's height, so that its caption and some text fit on its page.
constexpr qreal kImageHeightShare = 0.6;
// A picture at the foot of a page may be shrunk to this share of its size to stay there with its caption.
constexpr qreal kLeastPictureScale = 0.7;
// Marks the block of a picture, which its caption follows.
constexpr int kPictureBlock = QTextFormat::UserProperty + 1;
// A picture of a small window is shown larger than the common scale, by at most this factor, to keep its
// texts legible.
constexpr qreal kNarrowImageGain = 1.25;
// What lies this near a page's edge (device pixels) counts as on its side of the edge.
constexpr qreal kEdge = 0.5;

void SetProblem(std::string* problem, const QString& text)
{
    if (problem) *problem = text.toStdString();
}

// Device pixels per unit of an image's width in its format: the layout scales image sizes from the screen's
// resolution to its paint device's. Measured, so that no screen resolution has to be assumed.
qreal ImageUnitScale(QPaintDevice* device)
{
    QTextDocument probe;
    probe.documentLayout()->setPaintDevice(device);
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::white);
    probe.addResource(QTextDocument::ImageResource, QUrl("probe"), dot);
    QTextImageFormat f;
    f.setName("probe");
    f.setWidth(100);
    f.setHeight(100);
    QTextCursor(&probe).insertImage(f);
    probe.setTextWidth(1e6);
    probe.documentLayout()->documentSize();
    const QTextLayout* layout = probe.firstBlock().layout();
    const qreal w = layout && layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
    return w > 0 ? w / 100 : 1;
}

// Loads every image of the document from the folder into its resources and sizes it: at one scale, at which
// the widest fills the text width (device pixels), so that the windows pictured show their texts at about one
// size; a narrower one is enlarged up to kNarrowImageGain times that, and no image is higher than maxHeight.
// A block holding an image stays on one page.
bool PlaceImages(QTextDocument& doc, const QString& folder, qreal width, qreal maxHeight, qreal unitScale,
                 std::string* problem)
{
    struct Found {
        int position, length;
        QTextImageFormat format;
        QImage image;
    };
    std::vector<Found> images;
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        bool any = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            images.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat(), {}});
            any = true;
        }
        if (any) blocks.push_back(block);
    }
    int widest = 1;
    for (Found& f : images) {
        const QString file = QDir(folder).filePath(f.format.name());
        f.image = QImage(file);
        if (f.image.isNull()) {
            SetProblem(problem, "cannot read the image " + file);
            return false;
        }
        widest = std::max(widest, f.image.width());
    }
    const qreal common = width / widest;
    for (Found& f : images) {
        doc.addResource(QTextDocument::ImageResource, QUrl(f.format.name()), f.image);
        const qreal scale = std::min(kNarrowImageGain * common, width / f.image.width());
        qreal w = scale * f.image.width(), h = scale * f.image.height();
        if (h > maxHeight) {
            w *= maxHeight / h;
            h = maxHeight;
        }
        f.format.setWidth(w / unitScale);
        f.format.setHeight(h / unitScale);
        QTextCursor c(&doc);
        c.setPosition(f.position);
        c.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
        c.setCharFormat(f.format);
    }
    for (const QTextBlock& block : blocks) {
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(true);
        format.setProperty(kPictureBlock, true);
        format.setAlignment(Qt::AlignHCenter);
        format.setTopMargin(format.topMargin() + 6);
        format.setBottomMargin(format.bottomMargin() + 6);
        QTextCursor(block).setBlockFormat(format);
    }
    return true;
}

// The columns' widths (shares of the table's), for a table whose line holds about lineChars characters: as
// their longest texts need when the whole line holds them; otherwise the columns of short texts keep their
// width and the others share the rest as their longest texts, each at least as wide as its longest word.
QVector<QTextLength> ColumnShares(const QTextTable& table, double lineChars)
{
    const size_t n = static_cast<size_t>(table.columns());
    std::vector<double> longest(n, 1.0), word(n, 1.0);
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            const QString text = cursor.selectedText();
            const size_t k = static_cast<size_t>(c);
            longest[k] = std::max(longest[k], text.size() + 2.0);
            for (const QString& w : text.split(' ', Qt::SkipEmptyParts)) word[k] = std::max(word[k], w.size() + 2.0);
        }
    std::vector<double> width(longest);
    double natural = 0;
    for (double w : longest) natural += w;
    if (natural > lineChars) {
        double fixed = 0, shared = 0;
        for (size_t c = 0; c < n; ++c) {
            if (longest[c] <= 0.25 * lineChars)
                fixed += longest[c];
            else
                shared += longest[c];
        }
        const double rest = std::max(lineChars - fixed, 0.3 * lineChars);
        for (size_t c = 0; c < n; ++c)
            if (longest[c] > 0.25 * lineChars) width[c] = std::max(word[c], rest * longest[c] / shared);
    }
    double sum = 0;
    for (double w : width) sum += w;
    QVector<QTextLength> lengths;
    for (double w : width) lengths.push_back(QTextLength(QTextLength::PercentageLength, 100 * w / sum));
    return lengths;
}

bool IsCodeBlock(const QTextBlock& b)
{
    return b.isValid() && b.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
}

// Code, inline and in blocks, in the document's fixed-pitch face at a size that matches the text's (the
// importer takes the system's fixed font at its own size), a code block set off from the text around it.
void StyleCode(QTextDocument& doc, const QFont& fixed)
{
    struct Span {
        int position, length;
    };
    std::vector<Span> spans;
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (IsCodeBlock(block)) blocks.push_back(block);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            if (f.isValid() && !cf.isImageFormat() &&
                (IsCodeBlock(block) || cf.fontFixedPitch() ||
                 cf.fontFamilies().toStringList().contains("monospace", Qt::CaseInsensitive)))
                spans.push_back({f.position(), f.length()});
        }
    }
    QTextCharFormat code;
    code.setFontFamilies({fixed.family()});
    code.setFontPointSize(fixed.pointSizeF());
    for (const Span& s : spans) {
        QTextCursor c(&doc);
        c.setPosition(s.position);
        c.setPosition(s.position + s.length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(code);
    }
    for (const QTextBlock& b : blocks) {
        QTextBlockFormat f = b.blockFormat();
        if (!IsCodeBlock(b.previous())) f.setTopMargin(f.topMargin() + 4);
        if (!IsCodeBlock(b.next())) f.setBottomMargin(f.bottomMargin() + 8);
        QTextCursor(b).setBlockFormat(f);
    }
}

// Tables with room in their cells and thin rules, the header row shaded.
void StyleTables(QTextFrame* frame, double lineChars)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (QTextTable* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(3);
            format.setCellSpacing(0);
            format.setBorder(0.5);
            format.setBorderCollapse(true);
            format.setBorderBrush(QColor(150, 150, 150));
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setColumnWidthConstraints(ColumnShares(*table, lineChars));
            table->setFormat(format);
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                QTextCharFormat cf = cell.format();
                cf.setBackground(QColor(228, 232, 242));
                cell.setFormat(cf);
            }
        }
        StyleTables(child, lineChars);
    }
}

// A heading or a picture, which stays on the page of the block after it; false once it starts a page of its own.
bool KeepsWithNext(const QTextBlock& b)
{
    const QTextBlockFormat f = b.blockFormat();
    return (f.headingLevel() > 0 || f.boolProperty(kPictureBlock)) &&
           !(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// The height of a picture block's picture line; 0 for another block.
qreal PictureHeight(const QTextBlock& b)
{
    const QTextLayout* lines = b.layout();
    return b.blockFormat().boolProperty(kPictureBlock) && lines && lines->lineCount() > 0 ? lines->lineAt(0).height()
                                                                                          : 0;
}

// Scales the pictures of a block by the factor.
void ShrinkPictures(QTextDocument& doc, const QTextBlock& b, qreal factor)
{
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
        QTextImageFormat format = fragment.charFormat().toImageFormat();
        format.setWidth(format.width() * factor);
        format.setHeight(format.height() * factor);
        QTextCursor c(&doc);
        c.setPosition(fragment.position());
        c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        c.setCharFormat(format);
    }
}

// The page (from 0) that a height in the document lies on.
int PageAt(qreal y, qreal pageHeight) { return static_cast<int>(std::floor((y + kEdge) / pageHeight)); }

// Makes the block, together with the headings and the picture before it on its page that it is kept with,
// start the next page. False when that block starts a page already.
bool BreakBefore(QTextDocument& doc, const QTextBlock& b, int page, qreal pageHeight)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    QTextBlock first = b;
    for (QTextBlock q = b.previous();
         q.isValid() && KeepsWithNext(q) && layout->blockBoundingRect(q).top() > page * pageHeight + 1;
         q = q.previous())
        first = q;
    QTextBlockFormat f = first.blockFormat();
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return false;
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(first).setBlockFormat(f);
    return true;
}

// A heading or a picture at the foot of a page moves to the next one together with what follows it (the
// picture's caption): the whole next block when that is short or kept together, else its first two lines. A
// picture that misses little of the room it needs is shrunk into it instead, down to kLeastPictureScale.
// True when it changed the document.
bool KeepWithNext(QTextDocument& doc, const QTextBlock& b, qreal pageHeight, qreal unitScale)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QTextBlock next = b.next();
    if (!KeepsWithNext(b) || !next.isValid()) return false;
    const QRectF r = layout->blockBoundingRect(b);
    const QRectF n = layout->blockBoundingRect(next);
    const QTextLayout* lines = next.layout();
    qreal need = n.bottom() - (1 - kLeastPictureScale) * PictureHeight(next);
    if (!next.blockFormat().nonBreakableLines() && lines && lines->lineCount() > 3)
        need = n.top() + next.blockFormat().topMargin() * unitScale + lines->lineAt(1).rect().bottom() -
               lines->lineAt(0).rect().top();
    const int page = static_cast<int>(r.top() / pageHeight);
    const qreal missing = need - (page + 1) * pageHeight;
    if (missing <= 0 || r.top() <= page * pageHeight + 1) return false;
    const qreal picture = PictureHeight(b);
    if (missing < (1 - kLeastPictureScale) * picture)
        ShrinkPictures(doc, b, (picture - missing - 0.01 * pageHeight) / picture);
    else if (!BreakBefore(doc, b, page, pageHeight))  // before the heading it keeps with, not between them
        return false;
    return true;
}

// A paragraph that a page's end parts keeps at least two of its lines on either side: one that would leave
// its first line alone at the foot of a page, or has only three lines, starts the next page; one that would
// leave its last line alone at the top of a page brings its last but one there too, as a block of its own
// that goes on where the paragraph's lines stand. True when it changed the document.
bool KeepLinesTogether(QTextDocument& doc, const QTextBlock& b, qreal pageHeight)
{
    const QTextBlockFormat format = b.blockFormat();
    if (format.nonBreakableLines() || IsCodeBlock(b) || qobject_cast<QTextTable*>(doc.frameAt(b.position())))
        return false;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QPointF origin = layout->blockBoundingRect(b).topLeft();  // lays the block out first
    const QTextLayout* lines = b.layout();
    if (!lines || lines->lineCount() < 2) return false;
    const int count = lines->lineCount();
    const int page = PageAt(origin.y() + lines->lineAt(0).y(), pageHeight);
    int next = 1;  // the first line on a later page
    while (next < count && PageAt(origin.y() + lines->lineAt(next).y(), pageHeight) == page) ++next;
    if (next == count || (next >= 2 && count - next >= 2)) return false;
    if (next < 3) return BreakBefore(doc, b, page, pageHeight);
    const int start = lines->lineAt(next - 1).textStart();
    QTextBlockFormat head = format, rest = format;
    head.setBottomMargin(0);
    rest.setTopMargin(0);
    rest.setTextIndent(0);
    rest.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor c(&doc);
    c.setPosition(b.position());
    c.setBlockFormat(head);
    c.setPosition(b.position() + start);
    c.insertBlock(rest);
    // The rest is no item of its own: no list mark (the list's indent becomes its own).
    if (QTextList* list = c.block().textList()) list->remove(c.block());
    return true;
}

// Lays the pages out: headings and pictures with what follows them, paragraphs parted at least two lines to
// a page. Each change moves only what follows it, so the first place that breaks a rule is mended first.
void Paginate(QTextDocument& doc, qreal pageHeight, qreal unitScale)
{
    for (int pass = 0; pass < 500; ++pass) {
        bool changed = false;
        for (QTextBlock b = doc.begin(); b.isValid() && !changed; b = b.next())
            changed = KeepWithNext(doc, b, pageHeight, unitScale) || KeepLinesTogether(doc, b, pageHeight);
        if (!changed) break;
        doc.markContentsDirty(0, doc.characterCount());
    }
}

// Draws the page of the paginated document that the rectangle covers (document coordinates), the page's top
// at the painter's origin: of the text exactly the lines that lie wholly on the page. The layout, asked for
// an area, also draws a block's line just above it and one that starts at its foot, clipped out of sight but
// still in the file for a text extraction or a search to find twice; so the area asked for ends short of the
// page's foot, and a block continued from the page before is drawn here line by line.
void DrawPage(QTextDocument& doc, QPainter& painter, const QRectF& page)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    struct Continued {
        QTextBlock block;
        QPointF origin;  // of its lines
    };
    std::vector<Continued> continued;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!b.isVisible()) continue;
        const QPointF origin = layout->blockBoundingRect(b).topLeft();
        const QTextLayout* lines = b.layout();
        if (!lines || lines->lineCount() < 2) continue;
        const QTextLine last = lines->lineAt(lines->lineCount() - 1);
        if (origin.y() + lines->lineAt(0).y() < page.top() - kEdge &&
            origin.y() + last.y() + last.height() > page.top() + kEdge)
            continued.push_back({b, origin});
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page.adjusted(0, kEdge, 0, -kEdge);
    painter.save();
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    for (Continued& c : continued) c.block.setVisible(false);  // a flag only: the layout stays as it is
    layout->draw(&painter, context);
    painter.setPen(context.palette.color(QPalette::Text));
    for (Continued& c : continued) {
        c.block.setVisible(true);
        const QTextLayout* lines = c.block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal top = c.origin.y() + line.y();
            if (top >= page.top() - kEdge && top + line.height() <= page.bottom() + kEdge)
                line.draw(&painter, c.origin);
        }
    }
    painter.restore();
}

}  // namespace

namespace platform {

bool WriteMarkdownPdf(const std::string& markdown, const CString& path, const CString& title,
                      const CString& imageFolder, std::string* problem)
{
    const QString file = QString::fromStdString(ResolvePath(path));
    QPdfWriter writer(file);
    writer.setTitle(ToQString(title));
    writer.setCreator(ToQString(title));
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    const QRectF body = writer.pageLayout().paintRectPixels(kResolution);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font("Liberation Sans");
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet("h1 { color: #30508c; } h2 { color: #30508c; } h3 { color: #30508c; }");
    doc.setMarkdown(QString::fromUtf8(markdown.data(), static_cast<qsizetype>(markdown.size())));
    doc.setDocumentMargin(0);

    // The foot of each page: a rule, the title and the page number.
    QFont footFont("Liberation Sans");
    footFont.setPointSizeF(8);
    const qreal footLine = QFontMetricsF(footFont, &writer).height();
    const QSizeF page(body.width(), body.height() - 2.5 * footLine);
    doc.setPageSize(page);

    const qreal unitScale = ImageUnitScale(&writer);
    const QString folder = imageFolder.IsEmpty() ? QString(".") : QString::fromStdString(ResolvePath(imageFolder));
    if (!PlaceImages(doc, folder, page.width(), kImageHeightShare * page.height(), unitScale, problem)) return false;
    QFont fixed("Liberation Mono");
    fixed.setPointSizeF(9.5);
    StyleCode(doc, fixed);
    StyleTables(doc.rootFrame(), page.width() / QFontMetricsF(font, &writer).averageCharWidth());
    // The layout redone whole after the changes of format: the incremental one leaves some blocks unlaid.
    doc.markContentsDirty(0, doc.characterCount());
    Paginate(doc, page.height(), unitScale);

    QPainter painter;
    if (!painter.begin(&writer)) {
        SetProblem(problem, "cannot write " + file);
        return false;
    }
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        DrawPage(doc, painter, QRectF(0, i * page.height(), page.width(), page.height()));
        const qreal top = body.height() - 1.5 * footLine;
        painter.setPen(QPen(QColor(150, 150, 150), 0));
        painter.drawLine(QPointF(0, top - 0.3 * footLine), QPointF(page.width(), top - 0.3 * footLine));
        painter.setFont(footFont);
        painter.setPen(QColor(90, 90, 90));
        const QRectF foot(0, top, page.width(), footLine);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, ToQString(title));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QString("Page %1 of %2").arg(i + 1).arg(pages));
    }
    painter.end();
    if (QFileInfo(file).size() <= 0) {
        SetProblem(problem, "cannot write " + file);
        return false;
    }
    return true;
}

}  // namespace platform
