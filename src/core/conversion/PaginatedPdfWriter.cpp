/*
 * Renders a copy of a text document into an in-memory PDF. The layout breaks the text into frames
 * stacked in one tall column, and the loop then draws one frame on each page by shifting the
 * painter. Any failure of the buffer, the painter or a page break drops the whole result.
 */
#include "core/conversion/PaginatedPdfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace kelvane {

namespace {
constexpr qreal kPageWidth = 612;
constexpr qreal kPageHeight = 792;
constexpr qreal kMargin = 48;
constexpr qreal kFrameWidth = kPageWidth - 2 * kMargin;   // 516
constexpr qreal kFrameHeight = kPageHeight - 2 * kMargin; // 696
} // namespace

std::optional<QByteArray> writePaginatedPDF(const QTextDocument& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QPdfWriter writer(&buffer);
    // One unit is one point: layout, fonts and the page share the same measure.
    writer.setResolution(72);
    // The writer's own margins are zero because the painter's translation below adds them; setting
    // both would indent the text twice.
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    writer.setCreator(QStringLiteral("Kelvane"));

    const std::unique_ptr<QTextDocument> document(text.clone());
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    // The layout must measure with the writer's 72 dpi, not the screen's, or line breaks would not
    // fit the drawn glyphs.
    document->documentLayout()->setPaintDevice(&writer);
    document->setPageSize(QSizeF(kFrameWidth, kFrameHeight));

    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    const int pages = std::max(1, document->pageCount());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage())
            return std::nullopt;
        const QRectF frame(0, page * kFrameHeight, kFrameWidth, kFrameHeight);
        painter.save();
        painter.translate(kMargin, kMargin - frame.top());
        painter.setClipRect(frame);
        context.clip = frame;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // The end of the PDF is written here, so `bytes` is complete only after this call.
    if (!painter.end())
        return std::nullopt;
    return bytes;
}

} // namespace kelvane
