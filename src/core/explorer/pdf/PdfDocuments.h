#pragma once

#include "platform/PdfEngine.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QPainter;

namespace kelvane {

// An opened PDF.
struct PdfDocument {
    std::shared_ptr<PdfStructure> pdf;

    explicit operator bool() const { return pdf != nullptr; }
};

// The PDF at `path` with its page list, or an empty document when it is no regular file or
// cannot be read as a PDF. Damaged files are repaired where the reader can; warnings stay quiet.
PdfDocument openPdf(const QString& path);
PdfDocument openPdfBytes(const QByteArray& bytes);

// A document without pages to append to.
PdfDocument newPdf();

// The number of pages of `doc`; 0 when its page tree cannot be read.
int pageCount(const PdfDocument& doc);

// The width and height of page `index`'s media box in points; none when there is no such page.
std::optional<QSizeF> pageMediaSize(const PdfDocument& doc, int index);
// Sets that media box to `size` exactly, fractions of a point kept; false when there is no such page.
bool setPageMediaSize(PdfDocument& doc, int index, QSizeF size);

// Appends a copy of page `index` of `from` to `to`, turned by `rotation` degrees beyond its own
// (a multiple of 90). Adding the same source page twice gives two pages; `from` is left as it was.
// False when the page cannot be given.
bool appendPage(PdfDocument& to, const PdfDocument& from, int index, int rotation = 0);

// Writes the whole document to `device`; an error text, empty on success.
QString writePdf(const PdfDocument& doc, QIODevice& device);

// A one-page PDF of `points` (origin 0, 0) with the page drawn by `draw`, made in memory. On
// failure an empty result and `error` names the step that failed.
QByteArray drawOnePagePdf(QSize points, const std::function<void(QPainter&)>& draw, QString* error = nullptr);

// A page of an image: the page has the image's size, one pixel to the point.
QByteArray imagePagePdf(const QImage& image, QString* error = nullptr);

// The PDF at `path` opened for drawing its pages, antialiased: a regular file of a bounded size,
// read whole, that is not locked. Null when it cannot be drawn.
std::unique_ptr<DrawablePdf> openPdfForDrawing(const QString& path);

// Calls `page` for every page of the PDF at `path` that the reader can give, in order, with the
// page's index and its picture as large as fits in `box` with the page's proportions (a null
// image when it cannot be rendered). False when the file cannot be read as a PDF.
bool forEachPdfThumbnail(const QString& path, QSizeF box,
                         const std::function<void(int, const QImage&)>& page);

} // namespace kelvane
