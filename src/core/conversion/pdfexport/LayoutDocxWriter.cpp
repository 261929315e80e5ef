/*
 * Turns a PDF into a DOCX by way of a temporary folder. Each page is rendered, its text is painted
 * out of the picture, and the picture and text boxes become runs; only after the last page are the
 * runs wrapped into paragraphs and the XML parts written. The folder is then zipped into the
 * output file. A page that cannot be read is skipped, while a failure to write an XML part ends
 * the export.
 */
#include "core/conversion/pdfexport/LayoutDocxWriter.h"

#include "core/conversion/OutputNaming.h"
#include "core/conversion/pdfexport/DocxMarkup.h"
#include "core/conversion/pdfexport/LayoutPdf.h"
#include "core/conversion/pdfexport/ZipPackage.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"

#include <QDir>
#include <QTemporaryDir>

namespace kelvane {

std::optional<QString> writeLayoutPreservingDOCX(FileOps& ops, const QString& pdfPath, const OutputName& output) {
    const LayoutPdf pdf(pdfPath);
    const int pages = pdf.pageCount();
    if (pages == 0)
        return std::nullopt;
    // Removed with everything in it when the export ends, whatever the outcome.
    QTemporaryDir work(privateTempFolder() + QStringLiteral("/pindle_docx_XXXXXX"));
    if (!work.isValid())
        return std::nullopt;
    const QDir root(work.path());
    for (const char* folder : {"_rels", "word/_rels", "word/media"})
        if (!root.mkpath(QLatin1String(folder)))
            return std::nullopt;

    // Drawing ids run on through the whole document so that none repeats. A picture takes two and
    // a text box one: a first page with a picture and two boxes uses 1 to 4, and the next page
    // starts at 5.
    int drawingId = 1;
    int pictureCounter = 1;
    QList<QPair<QString, int>> pictures;
    QStringList media;
    QList<QPair<QString, QString>> pageRunsAndSections;
    for (int i = 0; i < pages; ++i) {
        std::optional<LayoutPage> page = pdf.page(i);
        if (!page)
            continue;
        QString runs;
        // Has to come before the blank test: a page holding nothing but text turns blank here and
        // then needs no picture.
        paintOutLines(page->raster, page->lines, page->scale);
        if (!isBlankRaster(page->raster)) {
            const QString name = QStringLiteral("word/media/page_%1.png").arg(page->number);
            const QByteArray png = pngBytes(page->raster);
            // The relationship, the archive entry and the run are added only once the file is
            // written, so none of them can point to a missing picture. If this fails, the page
            // still goes out with its text.
            if (!png.isEmpty() && AtomicFile::write(root.filePath(name), png)) {
                const QString id = QStringLiteral("rId%1").arg(pictureCounter++);
                pictures.append({id, page->number});
                media << name;
                runs += docxPictureRun(page->number, page->width, page->height, drawingId, id);
                drawingId += 2;
            }
        }
        page->raster = QImage(); // one page picture in memory at a time
        const QList<ParaBlock> paragraphs = buildParagraphs(inReadingOrder(page->lines));
        for (qsizetype j = 0; j < paragraphs.size(); ++j) {
            const QString box =
                docxTextBoxRun(paragraphs[j], page->number, int(j), drawingId, page->width, page->height);
            if (box.isEmpty())
                continue;
            runs += box;
            ++drawingId;
        }
        // Added even when there are no runs, so an empty page keeps its place and size.
        pageRunsAndSections.append({runs, docxSectionProperties(page->width, page->height)});
    }
    // A second pass, because pages may be skipped and the last one is known only when all have
    // been read.
    QStringList pageParagraphs;
    for (qsizetype i = 0; i < pageRunsAndSections.size(); ++i) {
        // The body ends with the last page's section properties.
        const auto& [runs, section] = pageRunsAndSections[i];
        pageParagraphs << docxPageParagraph(runs, section, i == pageRunsAndSections.size() - 1);
    }

    const QList<QPair<QString, QString>> parts = {
        {QStringLiteral("[Content_Types].xml"), docxContentTypesXml()},
        {QStringLiteral("_rels/.rels"), docxPackageRelationshipsXml()},
        {QStringLiteral("word/_rels/document.xml.rels"), docxDocumentRelationshipsXml(pictures)},
        {QStringLiteral("word/document.xml"), docxDocumentXml(pageParagraphs)},
    };
    QStringList entries;
    for (const auto& [name, text] : parts) {
        if (!AtomicFile::write(root.filePath(name), text.toUtf8()))
            return std::nullopt;
        entries << name;
    }
    // Archive order: the content types first, as consumers that stream the package expect.
    const QStringList ordered = QStringList{entries[0], entries[1], entries[3], entries[2]} + media;
    // The archive is filled from the working folder inside this call, so the folder has to live
    // until it returns.
    return writeOutputFile(ops, output.baseDir, output.baseName, QStringLiteral("docx"),
                           [&](QFile& file) { return writeZipOfFolder(file, root.path(), ordered); });
}

std::optional<QString> writeLayoutPreservingDOCX(const QString& pdfPath, const QString& outputPath) {
    return writeLayoutPreservingDOCX(FileOps::system(), pdfPath, OutputName::of(outputPath));
}

} // namespace kelvane
