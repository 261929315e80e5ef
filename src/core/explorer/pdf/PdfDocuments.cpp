/*
 * Wraps the process-wide PdfEngine in small functions that open, build, copy and draw PDFs. Two
 * handles are used: PdfDocument for the page structure that is copied and written, and DrawablePdf
 * for rendering pages to pictures. An empty PdfDocument may be passed on without a check, since
 * the functions that take one answer it with 0, no value, false or an error text. Pages painted
 * with QPainter are collected in memory and come back as bytes, which openPdfBytes can turn into a
 * document again.
 */
#include "core/explorer/pdf/PdfDocuments.h"

#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kelvane {

PdfDocument openPdf(const QString& path) {
    // Regular files only: a FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return {};
    return {PdfEngine::system().openStructureFile(path)};
}

PdfDocument openPdfBytes(const QByteArray& bytes) {
    return {PdfEngine::system().openStructureBytes(bytes)};
}

PdfDocument newPdf() {
    return {PdfEngine::system().newStructure()};
}

int pageCount(const PdfDocument& doc) {
    return doc ? doc.pdf->pageCount() : 0;
}

std::optional<QSizeF> pageMediaSize(const PdfDocument& doc, int index) {
    return doc ? doc.pdf->mediaSize(index) : std::nullopt;
}

bool setPageMediaSize(PdfDocument& doc, int index, QSizeF size) {
    return doc && doc.pdf->setMediaSize(index, size);
}

bool appendPage(PdfDocument& to, const PdfDocument& from, int index, int rotation) {
    return to && from && to.pdf->appendPage(*from.pdf, index, rotation);
}

QString writePdf(const PdfDocument& doc, QIODevice& device) {
    return doc ? doc.pdf->write(device) : QStringLiteral("No document");
}

QByteArray drawOnePagePdf(QSize points, const std::function<void(QPainter&)>& draw, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Failed to create PDF consumer");
        return {};
    }
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so `draw` can work in page points.
        writer.setResolution(72);
        // ExactMatch keeps Qt from snapping to a standard paper size close by, and zero margins
        // put the origin at the page corner.
        writer.setPageLayout(QPageLayout(QPageSize(points, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Declared after the writer so that it is destroyed first on the early return: a painter
        // must not outlive its device.
        QPainter painter;
        if (points.isEmpty() || !painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Failed to create PDF context");
            return {};
        }
        draw(painter);
        // Ending the painter finishes the PDF; before that `bytes` holds only part of it.
        painter.end();
    }
    return bytes;
}

QByteArray imagePagePdf(const QImage& image, QString* error) {
    return drawOnePagePdf(
        image.size(), [&](QPainter& painter) { painter.drawImage(QPoint(0, 0), image); }, error);
}

std::unique_ptr<DrawablePdf> openPdfForDrawing(const QString& path) {
    constexpr qint64 kMaxPdfFileBytes = 512LL * 1024 * 1024;
    const auto bytes = readRegularFile(path, kMaxPdfFileBytes);
    return bytes ? PdfEngine::system().openDrawableBytes(*bytes) : nullptr;
}

bool forEachPdfThumbnail(const QString& path, QSizeF box,
                         const std::function<void(int, const QImage&)>& page) {
    if (!QFileInfo(path).isFile())
        return false;
    const std::unique_ptr<DrawablePdf> doc = PdfEngine::system().openDrawableFile(path);
    if (!doc)
        return false;
    const int count = doc->pageCount();
    for (int i = 0; i < count; ++i) {
        const std::optional<QSizeF> size = doc->pageSize(i);
        // The index is not renumbered after a skipped page: if page 1 cannot be given, the
        // callback sees 0 and then 2.
        if (!size)
            continue;
        QImage picture;
        // Guards the divisions below; a page or box without area still reports its index, with a
        // null picture.
        if (size->width() > 0 && size->height() > 0 && !box.isEmpty()) {
            // The smaller ratio makes both sides fit: a 200 × 400 page in a 100 × 100 box gives
            // min(0.5, 0.25) = 0.25, so it is rendered at 18 dots per inch.
            const double scale = std::min(box.width() / size->width(), box.height() / size->height());
            picture = doc->render(i, 72.0 * scale);
        }
        page(i, picture);
    }
    return true;
}

} // namespace kelvane
