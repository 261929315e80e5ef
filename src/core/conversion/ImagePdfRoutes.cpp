// The image route (any image source, any target) and the PDF route.
#include "core/conversion/ConversionRoutes.h"
#include "core/conversion/ImageEncoder.h"
#include "core/conversion/ImageFileCodec.h"
#include "core/conversion/RtfWriter.h"
#include "core/conversion/TempFiles.h"
#include "core/conversion/pdfexport/LayoutDocxWriter.h"
#include "core/conversion/pdfexport/LayoutHtmlWriter.h"
#include "core/explorer/pdf/PdfDocuments.h"
#include "platform/AtomicFile.h"
#include "platform/ImageFiles.h"

#include <QFileInfo>

namespace kelvane {

namespace {

// The longest side of a rendered first page.
constexpr qreal kPageRenderBox = 2048;

// Whether ffmpeg may be handed the source: a regular file of a size an image may have.
bool isBoundedRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() <= kMaxImageFileBytes;
}

RouteResult imageThroughFfmpeg(const RouteInput& in) {
    const QString ffmpeg = in.tools.findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || !isBoundedRegularFile(in.source))
        return std::nullopt;
    StagedOutput staged(in.tools, in.name.baseDir, in.name.baseName, in.target);
    if (!staged.isValid())
        return std::nullopt;
    const int status = in.tools.runProcess(
        ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                 QStringLiteral("file:") + in.source, QStringLiteral("-frames:v"), QStringLiteral("1"),
                 QStringLiteral("file:") + staged.path()});
    if (status != 0 || QFileInfo(staged.path()).size() <= 0)
        return std::nullopt;
    return staged.commit();
}

QString documentText(const DrawablePdf& document) {
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append(document.text(i));
    return pages.join(QLatin1Char('\n'));
}

// Plain text of the document, converted to DOCX by the document route.
RouteResult docxFromText(const RouteInput& in, const QString& text) {
    TempName temp;
    const QString txt = temp.path(QStringLiteral("txt"));
    if (!AtomicFile::write(txt, text.toUtf8()))
        return std::nullopt;
    return convertDocumentFile({txt, QStringLiteral("txt"), in.name, QStringLiteral("docx"), in.tools});
}

} // namespace

RouteResult convertImageFile(const RouteInput& in) {
    const QImage image = ImageFileCodec::read(in.source);
    if (!image.isNull())
        return writeRouteBytes(in, encodeImage(image, in.target, in.source, in.tools));
    // A picture refused for its size is decoded whole nowhere else either; the count alone would
    // not say why it failed.
    if (const QString tooLarge = tooLargeToReadWhole(in.source, QFileInfo(in.source).fileName());
        !tooLarge.isEmpty()) {
        in.tell(tooLarge);
        return std::nullopt;
    }
    if (in.target == QLatin1String("pdf"))
        return std::nullopt;
    return imageThroughFfmpeg(in);
}

RouteResult convertPdfFile(const RouteInput& in) {
    // Unreadable, damaged and locked documents fail every target: a locked one must not give an
    // empty text file.
    const std::unique_ptr<DrawablePdf> document = openPdfForDrawing(in.source);
    if (!document)
        return std::nullopt;
    if (in.target == QLatin1String("txt"))
        return writeRouteBytes(in, documentText(*document).toUtf8());
    if (in.target == QLatin1String("rtf"))
        return writeRouteBytes(in, RtfWriter::fromPlainText(documentText(*document)));
    if (in.target == QLatin1String("html"))
        return writeLayoutPreservingHTML(*in.tools.files, in.source, in.name.baseName, in.name);
    if (in.target == QLatin1String("docx")) {
        if (RouteResult written = writeLayoutPreservingDOCX(*in.tools.files, in.source, in.name))
            return written;
        return docxFromText(in, documentText(*document));
    }
    const std::optional<QSizeF> points = document->pageSize(0);
    if (!points || points->isEmpty())
        return std::nullopt;
    const qreal dpi = 72.0 * kPageRenderBox / std::max(points->width(), points->height());
    const QImage rendered = document->render(0, dpi);
    if (rendered.isNull())
        return std::nullopt;
    return writeRouteBytes(in, encodeImage(rendered, in.target, {}, in.tools));
}

} // namespace kelvane
