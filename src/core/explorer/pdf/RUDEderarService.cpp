/*
 * Builds new PDFs by copying pages out of opened sources into an empty document and writing that
 * document once it is complete. Merge, split and reorder write through writeNewPdf to a free name,
 * while the editor's export replaces its target through AtomicFile. The editor first gets its
 * tiles from loadEditorPages, makeImagePage and makeBlankPage, and their sources later come back
 * as the entries of exportEditedPDF. Source documents must stay open until the result is written.
 * Long operations ask jobStep between units of work and give up with error 499 when it refuses.
 */
#include "core/explorer/pdf/RUDEderarService.h"

#include "core/common/JobRunner.h"
#include "core/common/NewOutputFile.h"
#include "core/common/PathNames.h"
#include "core/conversion/ImageFileCodec.h"
#include "core/explorer/pdf/PdfDocuments.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <vector>

namespace kelvane {

const QString RUDEderarService::errorDomain = QStringLiteral("RUDEderar");

namespace {

DomainError serviceError(int code, const char* message) {
    return {RUDEderarService::errorDomain, code, QString::fromUtf8(message)};
}

// Merge, split and export share this error, so a caller can tell a cancelled job from a failure by
// its code.
DomainError cancelled() {
    return serviceError(499, "Cancelled");
}

// The callback's text is the error, empty on success. The path in the result can differ from
// `path` when that name was taken, so callers should use the returned one.
FileResult writeNewPdf(FileOps& ops, const PdfDocument& doc, const QString& path) {
    return createOutputFile(ops, path, [&](QFile& file) { return writePdf(doc, file); });
}

QImage whiteImage(QSize size) {
    // A new QImage has undefined pixels, so the fill is needed before anything is painted over it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Normalised to 0..359: -90 turns a page as 270 does.
int normalizedRotation(int rotation) {
    // The remainder keeps the sign of the dividend: -90 stays -90 and becomes 270 below, 450
    // becomes 90 and -360 becomes 0.
    const int r = rotation % 360;
    return r < 0 ? r + 360 : r;
}

} // namespace

RUDEderarService::RUDEderarService(FileOps& fileOps) : m_fileOps(fileOps) {}

RUDEderarService& RUDEderarService::shared() {
    // Created on the first call; the language makes this initialisation safe when several threads
    // arrive together.
    static RUDEderarService instance(FileOps::system());
    return instance;
}

FileResult RUDEderarService::mergePDFs(const QStringList& urls, const QString& outputURL,
                                      JobControl* control) const {
    PdfDocument merged = newPdf();
    // The sources stay open until the write: the merged document reads their streams then.
    std::vector<PdfDocument> sources;
    for (qsizetype n = 0; n < urls.size(); ++n) {
        // Asked before a source is opened, so a cancel takes effect between files and never
        // halfway through one.
        if (!jobStep(control, n, urls.size()))
            return {QString(), cancelled()};
        const QString& url = urls[n];
        PdfDocument source = openPdf(url);
        const int count = pageCount(source);
        // A page that cannot be copied is left out and the merge goes on, unlike in
        // exportEditedPDF, where it fails the save.
        for (int i = 0; i < count; ++i)
            appendPage(merged, source, i);
        // Moving the handle leaves the opened structure itself in place, so the pages already
        // appended stay valid. A source without pages gave nothing and may close here.
        if (count > 0)
            sources.push_back(std::move(source));
    }
    if (pageCount(merged) == 0)
        return {QString(), serviceError(404, "No valid PDF pages found to merge")};
    return writeNewPdf(m_fileOps, merged, outputURL);
}

// Walks the pages once, gathering them in `chunk`, and writes a file whenever the chunk is full or
// the source ends. Seven pages with an interval of 3 give pp1-3, pp4-6 and pp7-7.
PdfSplitResult RUDEderarService::splitPDF(const QString& url, const QString& outputDirectory,
                                          int chunkInterval, JobControl* control) const {
    PdfSplitResult result;
    const PdfDocument source = openPdf(url);
    const int count = pageCount(source);
    if (count == 0) {
        result.error = serviceError(400, "Source PDF is empty or invalid");
        return result;
    }
    // Zero or a negative interval counts as 1, which also keeps the remainder below from dividing
    // by zero.
    const int perFile = std::max(1, chunkInterval);
    const QString base = deletingPathExtension(QFileInfo(url).fileName());
    const QDir folder(outputDirectory);
    PdfDocument chunk = newPdf();
    int firstPage = 1;
    int part = 1;
    for (int p = 1; p <= count; ++p) {
        appendPage(chunk, source, p - 1);
        // Not at a chunk's end yet. The second test lets the last page through, so a shorter final
        // chunk is written too.
        if (p % perFile != 0 && p != count)
            continue;
        // Between two files: what was written stays whole.
        if (!jobStep(control, p - 1, count)) {
            result.error = cancelled();
            return result;
        }
        // The widths are minimums that keep names sorted: page 12 becomes "_Page_012", while page
        // 1000 simply takes four digits.
        const QString name = perFile == 1
                                 ? QStringLiteral("%1_Page_%2.pdf").arg(base).arg(p, 3, 10, QLatin1Char('0'))
                                 : QStringLiteral("%1_Part_%2_pp%3-%4.pdf")
                                       .arg(base)
                                       .arg(part, 2, 10, QLatin1Char('0'))
                                       .arg(firstPage)
                                       .arg(p);
        // A chunk whose pages all failed to copy gives no file.
        if (pageCount(chunk) > 0) {
            const FileResult written = writeNewPdf(m_fileOps, chunk, folder.filePath(name));
            // Files from earlier chunks stay on disk and in `paths`; the caller gets them together
            // with the error.
            if (!written.ok()) {
                result.error = written.error;
                return result;
            }
            result.paths.append(written.path);
        }
        // All three are advanced even when the chunk gave no file, so part numbers and page ranges
        // keep matching positions in the source.
        chunk = newPdf();
        firstPage = p + 1;
        ++part;
    }
    return result;
}

QList<PDFEditorPageItem> RUDEderarService::loadEditorPages(const QString& url, QSizeF thumbnailSize) const {
    QList<PDFEditorPageItem> items;
    const QString label = QFileInfo(url).fileName();
    // The callback runs before the call returns, so capturing the locals by reference is fine.
    // When the file cannot be read it never runs and the list stays empty.
    forEachPdfThumbnail(url, thumbnailSize, [&](int index, const QImage& thumbnail) {
        PDFEditorPageItem item;
        item.source = PDFEditorPageSource::pdfPage(url, index);
        // The source keeps the index from 0 that export needs, while the number shown to the user
        // starts at 1.
        item.originalPageNumber = index + 1;
        item.sourceLabel = label;
        item.thumbnail = thumbnail;
        items.append(item);
    });
    return items;
}

// Small pictures are enlarged as well as large ones reduced. 4000 × 3000 in 200 × 200 has scale
// 0.05 and gives 200 × 150; 10000 × 10 would give a height of 0.2, which is raised to 1. Both
// image sides must be above zero, as they are divisors.
QSizeF RUDEderarService::imageThumbnailSize(QSizeF imageSize, QSizeF thumbnailSize) {
    const double scale =
        std::min(thumbnailSize.width() / imageSize.width(), thumbnailSize.height() / imageSize.height());
    return {std::max(1.0, imageSize.width() * scale), std::max(1.0, imageSize.height() * scale)};
}

QSizeF RUDEderarService::blankThumbnailSize(QSizeF pageSize) {
    // The width is fixed at 210 and the height follows the page: 595 × 842 gives 297. A wide 600 ×
    // 200 page would give 70 and is raised to 140, and a page width below 1 counts as 1.
    const double height = std::round(pageSize.height() / std::max(pageSize.width(), 1.0) * 210.0);
    return {210.0, std::max(140.0, height)};
}

std::optional<PDFEditorPageItem> RUDEderarService::makeImagePage(const QString& url,
                                                                 QSizeF thumbnailSize) const {
    const QImage image = ImageFileCodec::read(url);
    // Must come before imageThumbnailSize, which divides by both sides.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    const QSize size =
        imageThumbnailSize(QSizeF(image.size()), thumbnailSize).toSize().expandedTo(QSize(1, 1));
    // White below the picture, so transparent parts show white.
    QImage thumbnail = whiteImage(size);
    {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    PDFEditorPageItem item;
    // The full-size image travels with the item, so export draws from it and needs neither the
    // file nor the thumbnail.
    item.source = PDFEditorPageSource::fromImage(image, QFileInfo(url).fileName());
    item.sourceLabel = item.source.label;
    item.thumbnail = thumbnail;
    return item;
}

PDFEditorPageItem RUDEderarService::makeBlankPage(QSizeF size) const {
    PDFEditorPageItem item;
    // The exact size is kept for export; only the thumbnail is rounded to whole pixels.
    item.source = PDFEditorPageSource::blank(size);
    item.sourceLabel = QStringLiteral("Blank Page");
    item.thumbnail = whiteImage(blankThumbnailSize(size).toSize());
    return item;
}

std::optional<QSizeF> RUDEderarService::pageMediaSize(const QString& url, int pageIndex) const {
    return kelvane::pageMediaSize(openPdf(url), pageIndex);
}

std::optional<DomainError> RUDEderarService::exportEditedPDF(const QList<PDFEditorExportPage>& pages,
                                                             const QString& outputURL, JobControl* control) const {
    if (pages.isEmpty())
        return serviceError(400, "Select at least one page to save");

    PdfDocument edited = newPdf();
    // Keyed by path, so a file that supplies many pages is opened once. Together with `drawn` it
    // keeps the appended pages' documents alive until the write at the end.
    QHash<QString, PdfDocument> opened;
    std::vector<PdfDocument> drawn;
    // A page that cannot be read fails the whole save: a document silently shorter than the
    // one the user saw is worse than no document.
    const auto unreadable = [](const QString& what) {
        return DomainError{errorDomain, 404, QStringLiteral("Cannot read %1").arg(what)};
    };
    for (qsizetype n = 0; n < pages.size(); ++n) {
        if (!jobStep(control, n, pages.size()))
            return cancelled();
        const PDFEditorExportPage& page = pages[n];
        // The editor may have turned a tile several times or backwards; appendPage gets the equal
        // turn within one circle.
        const int rotation = normalizedRotation(page.rotation);
        const PDFEditorPageSource& source = page.source;
        switch (source.kind) {
        case PDFEditorPageSource::Kind::pdfPage: {
            const QString name = QFileInfo(source.url).fileName();
            auto it = opened.find(source.url);
            if (it == opened.end()) {
                PdfDocument doc = openPdf(source.url);
                if (!doc)
                    return unreadable(name);
                it = opened.insert(source.url, std::move(doc));
            }
            // The message counts pages from 1: index 4 is reported as "page 5".
            if (!appendPage(edited, *it, source.pageIndex, rotation))
                return unreadable(QStringLiteral("page %1 of %2").arg(source.pageIndex + 1).arg(name));
            break;
        }
        case PDFEditorPageSource::Kind::image:
        case PDFEditorPageSource::Kind::blank: {
            const bool isImage = source.kind == PDFEditorPageSource::Kind::image;
            // The writer sizes pages in whole points: a blank page is drawn a little larger and
            // then given its exact box, so an A4 page stays 595.28 × 841.89.
            const QSize wholePoints(int(std::ceil(source.size.width())),
                                    int(std::ceil(source.size.height())));
            // An image page takes one point per pixel, so an 800 × 600 picture becomes a page of
            // 800 × 600 points.
            const QByteArray bytes =
                isImage ? imagePagePdf(source.image)
                        : drawOnePagePdf(wholePoints, [&](QPainter& painter) {
                              painter.fillRect(QRect(QPoint(0, 0), wholePoints), Qt::white);
                          });
            PdfDocument doc = openPdfBytes(bytes);
            // The order matters: the exact box has to be set before the page is copied into
            // `edited`, because the copy takes the box it finds. Image pages skip that step, their
            // pixel size being whole already.
            if (!doc || (!isImage && !setPageMediaSize(doc, 0, source.size)) ||
                !appendPage(edited, doc, 0, rotation))
                return serviceError(500,
                                    isImage ? "Failed to draw an image page" : "Failed to draw a blank page");
            drawn.push_back(std::move(doc));
            break;
        }
        }
    }
    if (pageCount(edited) == 0)
        return serviceError(400, "Resulting PDF has no pages");

    // The new document is written completely beside the output and only then takes its place,
    // so a failure leaves the old file as it was and nothing behind.
    bool encoded = false;
    QString error;
    const bool written = AtomicFile::write(
        outputURL, [&](QIODevice& file) { return encoded = writePdf(edited, file).isEmpty(); }, std::nullopt,
        &error);
    if (!encoded)
        return serviceError(500, "Failed to write edited PDF");
    if (!written)
        return DomainError{QStringLiteral("FileOps"), 0, error};
    return std::nullopt;
}

QList<RUDEderarPageInfo> RUDEderarService::loadPages(const QString& url, QSizeF thumbnailSize) const {
    QList<RUDEderarPageInfo> pages;
    forEachPdfThumbnail(url, thumbnailSize, [&](int index, const QImage& thumbnail) {
        // The index serves as the id too, so ids are unique within one file's list but not across
        // files.
        pages.append(RUDEderarPageInfo{index, index, thumbnail, false});
    });
    return pages;
}

// Only the order and choice of pages change. Indexes [2, 0, 2] give a three-page file, and one
// that appendPage refuses is dropped without an error.
FileResult RUDEderarService::saveReorderedPDF(const QString& url, const QList<int>& orderedPageIndices,
                                              const QString& outputURL) const {
    const PdfDocument source = openPdf(url);
    if (!source)
        return {QString(), serviceError(400, "Unable to read source PDF")};
    PdfDocument reordered = newPdf();
    for (int index : orderedPageIndices)
        appendPage(reordered, source, index);
    // Covers an empty index list as well as one in which no index had a page, so no file without
    // pages is created.
    if (pageCount(reordered) == 0)
        return {QString(), serviceError(400, "Resulting PDF has no pages")};
    return writeNewPdf(m_fileOps, reordered, outputURL);
}

} // namespace kelvane
