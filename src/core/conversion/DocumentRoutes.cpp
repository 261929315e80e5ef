// Documents: LibreOffice stands in for the system's text converter, Markdown is read by
// QTextDocument, and PDFs are drawn by the paginated writer.
#include "core/conversion/ArchiveCodec.h"
#include "core/conversion/ConversionRoutes.h"
#include "core/conversion/DocumentResources.h"
#include "core/conversion/PaginatedPdfWriter.h"
#include "core/conversion/PropertyList.h"
#include "core/conversion/RtfWriter.h"
#include "core/conversion/TempFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

namespace kelvane {

namespace {

constexpr qint64 kMaxDocumentBytes = 256LL * 1024 * 1024;
constexpr int kOfficeTimeoutMs = 5 * 60 * 1000;

// LibreOffice's export filter for each target, so every source (HTML included) goes through
// the word processor's own filters. Markdown is the document's plain text, kept as it is.
QString officeFilter(const QString& target) {
    static const QHash<QString, QString> filters{
        {QStringLiteral("md"), QStringLiteral("txt:Text (encoded):UTF8")},
        {QStringLiteral("docx"), QStringLiteral("docx:MS Word 2007 XML")},
        {QStringLiteral("doc"), QStringLiteral("doc:MS Word 97")},
        {QStringLiteral("odt"), QStringLiteral("odt:writer8")},
        {QStringLiteral("rtf"), QStringLiteral("rtf:Rich Text Format")},
        {QStringLiteral("txt"), QStringLiteral("txt:Text (encoded):UTF8")},
        {QStringLiteral("html"), QStringLiteral("html:HTML (StarWriter)")},
        {QStringLiteral("pdf"), QStringLiteral("pdf:writer_pdf_Export")},
    };
    return filters.value(target, target);
}

std::optional<QString> readText(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxDocumentBytes);
    return bytes ? utf8Text(*bytes) : std::nullopt;
}

// Text of an HTML or plain text source as a reader of such files takes it: by its byte-order mark
// (UTF-8, UTF-16 or UTF-32; the mark itself is no text), else UTF-8, else the encoding an HTML page
// declares, else the Windows code page older editors wrote. Text that breaks its own mark fails.
std::optional<QString> legacyText(const QString& path, bool html) {
    const auto bytes = readRegularFile(path, kMaxDocumentBytes);
    if (!bytes)
        return std::nullopt;
    if (const auto marked = QStringConverter::encodingForData(*bytes)) {
        QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
        const QString text = decoder(*bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    if (auto text = utf8Text(*bytes))
        return text;
    if (html) {
        QStringDecoder declared = QStringDecoder::decoderForHtml(*bytes);
        if (declared.isValid() && declared.name() != QLatin1String("UTF-8")) {
            const QString text = declared(*bytes);
            if (!declared.hasError())
                return text;
        }
    }
    QStringDecoder windows("windows-1252");
    if (!windows.isValid())
        windows = QStringDecoder(QStringConverter::Latin1);
    return windows(*bytes);
}

// Runs LibreOffice on `source` with a profile of its own (concurrent runs never share one) and
// returns the file it made in `work`'s folder; nothing when it failed or made no such file.
std::optional<QString> office(const ConversionTools& tools, const QString& source, const QString& target,
                              TempName& work, const QString& inputFilter = {}) {
    const QString soffice = tools.findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || !QFileInfo(source).isFile())
        return std::nullopt;
    const QString outdir = work.path(QString());
    if (!QDir().mkpath(outdir))
        return std::nullopt;
    TempName profile(QStringLiteral("pindle_lo_prof_"));
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path(QString())).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    if (!inputFilter.isEmpty())
        args << QStringLiteral("--infilter=") + inputFilter;
    args << QStringLiteral("--convert-to") << officeFilter(target) << QStringLiteral("--outdir") << outdir << source;
    if (tools.runProcess(soffice, args, kOfficeTimeoutMs) != 0)
        return std::nullopt;
    const QString ext = target == QLatin1String("md") ? QStringLiteral("txt") : target;
    const QFileInfoList made = QDir(outdir).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : made) {
        if (file.suffix().toLower() == ext)
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

// The route's output from a file a tool made in a temporary folder.
RouteResult placeFile(const RouteInput& in, const QString& made, bool nonEmpty) {
    const QFileInfo info(made);
    if (!info.isFile() || (nonEmpty && info.size() == 0))
        return std::nullopt;
    StagedOutput staged(in.tools, in.name.baseDir, in.name.baseName, in.target);
    if (!staged.isValid() || in.tools.files->moveNoReplace(made, staged.path()) != MoveResult::Moved)
        return std::nullopt;
    return staged.commit();
}

RouteResult officeRoute(const RouteInput& in, const QString& source, const QString& inputFilter = {}) {
    TempName work(QStringLiteral("pindle_lo_"));
    const auto made = office(in.tools, source, in.target, work, inputFilter);
    if (!made)
        return std::nullopt;
    if (in.target == QLatin1String("txt") || in.target == QLatin1String("md")) {
        // Text may be empty: an empty document gives an empty text.
        return placeFile(in, *made, false);
    }
    return placeFile(in, *made, true);
}

std::optional<QByteArray> pdfOf(const QTextDocument& document) {
    const auto pdf = writePaginatedPDF(document);
    return pdf && !pdf->isEmpty() ? pdf : std::nullopt;
}

std::optional<QByteArray> odfOf(const QTextDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    return writer.write(&document) && !bytes.isEmpty() ? std::optional(bytes) : std::nullopt;
}

RouteResult markdownRoute(const RouteInput& in) {
    const auto bytes = readRegularFile(in.source, kMaxDocumentBytes);
    if (!bytes)
        return std::nullopt;
    const QString& target = in.target;
    const bool written = target == QLatin1String("txt") || target == QLatin1String("rtf") ||
                         target == QLatin1String("html");
    ConfinedTextDocument document(in.source);
    document.setContent(utf8Text(*bytes).value_or(QString::fromUtf8(*bytes)), DocumentSyntax::Markdown,
                        written ? DocumentPictures::Reference : DocumentPictures::Embed);
    if (target == QLatin1String("txt"))
        return writeRouteBytes(in, document.plainTextWithAltText().toUtf8());
    if (target == QLatin1String("rtf"))
        return writeRouteBytes(in, RtfWriter::fromDocument(document));
    if (target == QLatin1String("html"))
        return writeRouteBytes(in, document.toHtml().toUtf8());
    if (target == QLatin1String("pdf"))
        return writeRouteBytes(in, pdfOf(document));
    if (target == QLatin1String("odt"))
        return writeRouteBytes(in, odfOf(document));
    // DOCX and DOC: the document as ODF, turned by LibreOffice.
    const auto odf = odfOf(document);
    TempName temp;
    const QString odt = temp.path(QStringLiteral("odt"));
    if (!odf || !AtomicFile::write(odt, *odf))
        return std::nullopt;
    return officeRoute(in, odt);
}

// Styled text of a document for the PDF writer: HTML and text read directly, everything else
// through LibreOffice's HTML. Without it the file fails: read as text, a rich-text or office file
// would give a PDF of its raw markup.
RouteResult pdfRoute(const RouteInput& in) {
    if (in.sourceExt == QLatin1String("html") || in.sourceExt == QLatin1String("txt")) {
        const auto text = legacyText(in.source, in.sourceExt == QLatin1String("html"));
        if (!text)
            return std::nullopt;
        ConfinedTextDocument document(in.source);
        if (in.sourceExt == QLatin1String("html")) {
            document.setContent(*text, DocumentSyntax::Html);
        } else {
            document.setPlainText(*text);
        }
        return writeRouteBytes(in, pdfOf(document));
    }
    TempName work(QStringLiteral("pindle_lo_"));
    const auto html = office(in.tools, in.source, QStringLiteral("html"), work);
    const auto text = html ? readText(*html) : std::nullopt;
    if (!text)
        return std::nullopt;
    // Pictures LibreOffice wrote beside the page are found relative to it.
    ConfinedTextDocument page(*html);
    page.setContent(*text, DocumentSyntax::Html);
    return writeRouteBytes(in, pdfOf(page));
}

// The preview PDF a Pages document carries, from its folder or its zip form.
std::optional<QByteArray> pagesPreview(const QString& source) {
    static const QString entryName = QStringLiteral("QuickLook/Preview.pdf");
    const QFileInfo info(source);
    std::optional<QByteArray> bytes;
    if (info.isDir()) {
        bytes = readRegularFile(source + QLatin1Char('/') + entryName, kMaxDocumentBytes);
    } else if (info.isFile()) {
        archive* reader = archive_read_new();
        archive_read_support_format_zip(reader);
        if (archive_read_open_filename(reader, QFile::encodeName(source).constData(), 64 * 1024) == ARCHIVE_OK) {
            archive_entry* entry = nullptr;
            while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
                if (QString::fromUtf8(archive_entry_pathname(entry)) != entryName)
                    continue;
                // A regular file of a bounded size, read no further than the bound.
                if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_size(entry) > kMaxDocumentBytes)
                    break;
                QByteArray data;
                char chunk[64 * 1024];
                la_ssize_t n = 0;
                while ((n = archive_read_data(reader, chunk, sizeof chunk)) > 0 &&
                       data.size() + n <= kMaxDocumentBytes)
                    data.append(chunk, n);
                if (n == 0)
                    bytes = data;
                break;
            }
        }
        archive_read_free(reader);
    }
    if (!bytes || !bytes->startsWith("%PDF"))
        return std::nullopt;
    return bytes;
}

RouteResult fromPages(const RouteInput& in) {
    if (QFileInfo(in.source).isFile()) {
        if (RouteResult done = officeRoute(in, in.source))
            return done;
    }
    if (in.target != QLatin1String("pdf"))
        return std::nullopt;
    return writeRouteBytes(in, pagesPreview(in.source));
}

// A web archive's main page, or the rich text inside a rich-text bundle, stands for the source.
std::optional<std::pair<QString, QString>> innerDocument(const RouteInput& in, TempName& temp) {
    if (in.sourceExt == QLatin1String("rtfd")) {
        const QString inner = in.source + QStringLiteral("/TXT.rtf");
        if (!QFileInfo(inner).isFile())
            return std::nullopt;
        return std::pair(inner, QStringLiteral("rtf"));
    }
    const auto bytes = readRegularFile(in.source, kMaxDocumentBytes);
    const auto root = bytes ? PropertyList::read(*bytes) : std::nullopt;
    if (!root)
        return std::nullopt;
    const QVariantMap main = root->toMap().value(QStringLiteral("WebMainResource")).toMap();
    const QByteArray html = main.value(QStringLiteral("WebResourceData")).toByteArray();
    const QString html_path = temp.path(QStringLiteral("html"));
    if (html.isEmpty() || !AtomicFile::write(html_path, html))
        return std::nullopt;
    return std::pair(html_path, QStringLiteral("html"));
}

} // namespace

RouteResult convertDocumentFile(const RouteInput& original) {
    if (original.sourceExt == QLatin1String("pages"))
        return fromPages(original);
    // Pages documents cannot be written on this system.
    if (original.target == QLatin1String("pages"))
        return std::nullopt;
    RouteInput in = original;
    TempName temp;
    if (in.sourceExt == QLatin1String("rtfd") || in.sourceExt == QLatin1String("webarchive")) {
        const auto inner = innerDocument(in, temp);
        if (!inner)
            return std::nullopt;
        in.source = inner->first;
        in.sourceExt = inner->second;
        if (in.sourceExt == in.target)
            return placeFile(in, [&] {
                const QString copy = temp.path(QStringLiteral("copy.") + in.target);
                return QFile::copy(in.source, copy) ? copy : QString();
            }(), false);
    }
    if (in.sourceExt == QLatin1String("md"))
        return markdownRoute(in);
    if (in.target == QLatin1String("md") && in.sourceExt == QLatin1String("txt")) {
        const auto bytes = readRegularFile(in.source, kMaxDocumentBytes);
        if (!bytes || !utf8Text(*bytes))
            return std::nullopt;
        return writeRouteBytes(in, *bytes);
    }
    if (in.target == QLatin1String("pdf"))
        return pdfRoute(in);
    const QString inputFilter = in.sourceExt == QLatin1String("html") ? QStringLiteral("HTML (StarWriter)") : QString();
    return officeRoute(in, in.source, inputFilter);
}

} // namespace kelvane
