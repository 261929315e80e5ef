#pragma once

#include "core/common/DomainError.h"
#include "core/explorer/pdf/PDFEditorPageItem.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace kelvane {

class FileOps;
class JobControl;

// The files a split wrote, in page order, and the error that stopped it, if any.
struct PdfSplitResult {
    QStringList paths;
    std::optional<DomainError> error;

    bool ok() const { return !error.has_value(); }
};

// The one place for PDF operations on files: merging, splitting, the editor's pages and its
// export. Stateless: every call opens and builds its own documents, so any thread may call.
// New output files (merge, split, reorder) never replace anything: an occupied name gets the
// first free "_<n>" before its extension. Errors have the domain "RUDEderar".
class RUDEderarService {
public:
    explicit RUDEderarService(FileOps& fileOps);

    static RUDEderarService& shared();

    static const QString errorDomain;

    // Every page of every readable PDF, in the given order; unreadable files are skipped. Returns
    // the file written (404 when there was no page at all; nothing is written then). A job's
    // control hears the sources read; once cancelled nothing is written.
    FileResult mergePDFs(const QStringList& urls, const QString& outputURL, JobControl* control = nullptr) const;

    // Files of `chunkInterval` pages (at least 1) named "<base>_Page_001.pdf" for single pages, or
    // "<base>_Part_01_pp1-3.pdf", in `outputDirectory`. Stops at the first file that cannot be
    // written; the result lists only files that were written. A job's control hears the pages
    // done and stops the split between two files.
    PdfSplitResult splitPDF(const QString& url, const QString& outputDirectory, int chunkInterval,
                            JobControl* control = nullptr) const;

    // One item per page the PDF gives, with a thumbnail fitting `thumbnailSize`; none when the
    // file cannot be read as a PDF.
    QList<PDFEditorPageItem> loadEditorPages(const QString& url, QSizeF thumbnailSize) const;
    // A page of its own for an image file; none when the file is no image or has no size.
    std::optional<PDFEditorPageItem> makeImagePage(const QString& url, QSizeF thumbnailSize) const;
    PDFEditorPageItem makeBlankPage(QSizeF size) const;
    // The media box size of one page in points; none when the file or page cannot be read.
    std::optional<QSizeF> pageMediaSize(const QString& url, int pageIndex) const;

    // Writes the pages in order to `outputURL`, replacing a file there only once the new document
    // has been written completely beside it. When any entry's source cannot be read, nothing is
    // written and the error (404) names it. A job's control hears the pages assembled; once
    // cancelled nothing is written.
    std::optional<DomainError> exportEditedPDF(const QList<PDFEditorExportPage>& pages, const QString& outputURL,
                                               JobControl* control = nullptr) const;

    QList<RUDEderarPageInfo> loadPages(const QString& url, QSizeF thumbnailSize) const;
    // The source's pages at the given indexes in the given order (an index may repeat; one
    // without a page is skipped), into a new file.
    FileResult saveReorderedPDF(const QString& url, const QList<int>& orderedPageIndices,
                                const QString& outputURL) const;

    // The thumbnail sizes of image and blank pages.
    static QSizeF imageThumbnailSize(QSizeF imageSize, QSizeF thumbnailSize);
    static QSizeF blankThumbnailSize(QSizeF pageSize);

private:
    FileOps& m_fileOps;
};

} // namespace kelvane
