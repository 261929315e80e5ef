#pragma once

#include "core/conversion/pdfexport/PageAnalysis.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvane {

class FileOps;
struct OutputName;
struct LayoutPage;

// Exports the PDF at `pdfPath` as one self-contained HTML page per PDF page (at most 50): the
// page's picture with its text laid over it in transparent, selectable blocks. The file is a new
// conversion output named after `output` (the first free name of the conversions' rule), never
// replacing anything. Returns the path written; nothing when the PDF has no page or cannot be
// read, or the file cannot be written.
std::optional<QString> writeLayoutPreservingHTML(FileOps& ops, const QString& pdfPath, const QString& title,
                                                 const OutputName& output);
// The same, named after `outputPath` (its folder and its name without extension).
std::optional<QString> writeLayoutPreservingHTML(const QString& pdfPath, const QString& title,
                                                 const QString& outputPath);

// The pieces of the document, for the writer and its tests.
QString htmlParagraph(const ParaBlock& paragraph, double pageWidth, double pageHeight);
// `pngBase64` empty: the page has no picture.
QString htmlPageSection(const LayoutPage& page, const QByteArray& pngBase64);
QString htmlDocumentHead(const QString& title);
QString htmlDocumentTail();

} // namespace kelvane
