/*
 * Writes a PDF as a single HTML page with the pictures embedded. Each PDF page becomes a
 * fixed-size section holding the rendered page as an image and, above it, transparent text boxes
 * at the positions of the PDF's text. The reader sees the picture, while selecting and copying
 * work on the real text. Unlike the DOCX export, the text therefore stays in the picture. Head,
 * sections and tail are written to the output one after the other.
 */
#include "core/conversion/pdfexport/LayoutHtmlWriter.h"

#include "core/conversion/OutputNaming.h"
#include "core/conversion/pdfexport/LayoutPdf.h"
#include "platform/FileOps.h"

#include <QFile>

#include <algorithm>

namespace kelvane {

QString htmlParagraph(const ParaBlock& p, double pageWidth, double pageHeight) {
    const ParaPlacement place = placeParagraph(p, pageWidth, pageHeight);
    if (place.kept.isEmpty())
        return {};
    // Uses the measured line distance when there is one, and otherwise 1.2 times each line's own
    // font size.
    const QString lineHeight = place.pitch ? QStringLiteral("line-height:%1pt;").arg(fixed2(*place.pitch))
                                     : QStringLiteral("line-height:1.2;");
    const QString align = p.align == QLatin1String("center") ? QStringLiteral("text-align:center;") : QString();
    QString lines;
    for (const TextBlock& line : place.kept) {
        // Sizes are held between 6 and 96 pt, the same limits as in the DOCX export.
        // white-space:pre keeps repeated spaces and stops the browser from wrapping a line, which
        // would push the lines below it off the picture.
        lines += QStringLiteral("<div style=\"font-size:") + fixed1(std::clamp(line.fontSize, 6.0, 96.0)) +
                 QStringLiteral("pt;") + (line.bold ? QStringLiteral("font-weight:700;") : QString()) +
                 (line.italic ? QStringLiteral("font-style:italic;") : QString()) + lineHeight +
                 QStringLiteral("white-space:pre;\">") + xmlEscaped(line.text) + QStringLiteral("</div>");
    }
    // No height is set, so the box grows with its lines.
    return QStringLiteral("<div class=\"pdf-tb\" style=\"left:") + fixed2(place.left) + QStringLiteral("pt;top:") +
           fixed2(place.top) + QStringLiteral("pt;width:") + fixed2(place.width) + QStringLiteral("pt;") + align +
           QStringLiteral("\">") + lines + QStringLiteral("</div>");
}

QString htmlPageSection(const LayoutPage& page, const QByteArray& pngBase64) {
    QString section = QStringLiteral("<section class=\"pdf-page\" style=\"width:") + fixed2(page.width) +
                      QStringLiteral("pt;height:") + fixed2(page.height) + QStringLiteral("pt;\">");
    // Without a picture the section still has its size and white background, so the page keeps its
    // place and its selectable text.
    if (!pngBase64.isEmpty()) {
        section += QStringLiteral("<img class=\"pdf-bg\" src=\"data:image/png;base64,") +
                   QString::fromLatin1(pngBase64) + QStringLiteral("\" alt=\"Page ") +
                   QString::number(page.number) + QStringLiteral("\" />");
    }
    // Later paragraphs come later in the markup, so a selection dragged down the page follows the
    // reading order.
    for (const ParaBlock& p : buildParagraphs(inReadingOrder(page.lines)))
        section += htmlParagraph(p, page.width, page.height);
    section += QStringLiteral("</section>");
    return section;
}

// The style sheet carries the overlay. .pdf-page is the positioned parent that the boxes' left and
// top count from, .pdf-bg fills it and ignores the pointer, and .pdf-tb lies above with
// transparent text. The selection rule keeps the text transparent while it is marked, or it would
// show doubled over the picture. For print, the shadow and gaps go and each section ends its
// sheet.
QString htmlDocumentHead(const QString& title) {
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"en\">\n"
               "<head>\n"
               "<meta charset=\"UTF-8\" />\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n"
               "<title>") +
           xmlEscaped(title) +
           QStringLiteral(
               "</title>\n"
               "<style>\n"
               "  *{box-sizing:border-box;margin:0;padding:0;}\n"
               "  body{background:#e5e7eb;padding:24px 12px;font-family:-apple-system,BlinkMacSystemFont,"
               "\"Helvetica Neue\",Arial,sans-serif;display:flex;flex-direction:column;align-items:center;"
               "gap:20px;}\n"
               "  .pdf-page{position:relative;background:#fff;box-shadow:0 8px 28px rgba(0,0,0,0.18);"
               "overflow:hidden;flex-shrink:0;}\n"
               "  .pdf-bg{position:absolute;inset:0;width:100%;height:100%;object-fit:fill;"
               "pointer-events:none;user-select:none;}\n"
               "  .pdf-tb{position:absolute;color:transparent;z-index:2;user-select:text;"
               "-webkit-user-select:text;}\n"
               "  .pdf-tb ::selection{background:rgba(10,132,255,0.28);color:transparent;}\n"
               "  @media print{body{background:#fff;padding:0;gap:0;}.pdf-page{box-shadow:none;"
               "page-break-after:always;}}\n"
               "</style>\n"
               "</head>\n"
               "<body>\n");
}

QString htmlDocumentTail() {
    return QStringLiteral("\n</body>\n</html>");
}

std::optional<QString> writeLayoutPreservingHTML(FileOps& ops, const QString& pdfPath, const QString& title,
                                                 const OutputName& output) {
    // Captured by reference in the callback below, which reads the pages during the write.
    const LayoutPdf pdf(pdfPath);
    if (pdf.pageCount() == 0)
        return std::nullopt;
    // Pages are written as they are made, so one export holds one page picture at a time.
    return writeOutputFile(ops, output.baseDir, output.baseName, QStringLiteral("html"), [&](QFile& file) {
        // Compares against the length in UTF-8 bytes, not characters, so a short write counts as a
        // failure too.
        const auto put = [&file](const QString& text) {
            const QByteArray bytes = text.toUtf8();
            return file.write(bytes) == bytes.size();
        };
        // The callback reports through its return value: the file's error text on failure, an
        // empty string on success.
        if (!put(htmlDocumentHead(title)))
            return file.errorString();
        // A flag and not i == 0, since the first page may be unreadable; the line break goes only
        // between sections that were written.
        bool first = true;
        for (int i = 0; i < pdf.pageCount(); ++i) {
            std::optional<LayoutPage> page = pdf.page(i);
            if (!page)
                continue;
            // A blank page skips the PNG encoding, and its empty data makes htmlPageSection leave
            // the image out.
            const QByteArray png = isBlankRaster(page->raster) ? QByteArray() : pngBytes(page->raster);
            if (!put((first ? QString() : QStringLiteral("\n")) + htmlPageSection(*page, png.toBase64())))
                return file.errorString();
            first = false;
        }
        return put(htmlDocumentTail()) ? QString() : file.errorString();
    });
}

std::optional<QString> writeLayoutPreservingHTML(const QString& pdfPath, const QString& title,
                                                 const QString& outputPath) {
    return writeLayoutPreservingHTML(FileOps::system(), pdfPath, title, OutputName::of(outputPath));
}

} // namespace kelvane
