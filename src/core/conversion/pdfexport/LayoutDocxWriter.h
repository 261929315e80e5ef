#pragma once

#include <QString>

#include <optional>

namespace kelvane {

class FileOps;
struct OutputName;

// Exports the PDF at `pdfPath` as a DOCX package (at most 50 pages), one document page per PDF
// page: the page picture, with the text painted out, anchored behind floating text boxes of real
// text. The package is assembled in a private temporary folder that is always removed. The file
// is a new conversion output named after `output` (the first free name of the conversions' rule).
// Returns the path written; nothing when the PDF has no page or cannot be read, or the package
// cannot be written.
std::optional<QString> writeLayoutPreservingDOCX(FileOps& ops, const QString& pdfPath, const OutputName& output);
// The same, named after `outputPath` (its folder and its name without extension).
std::optional<QString> writeLayoutPreservingDOCX(const QString& pdfPath, const QString& outputPath);

} // namespace kelvane
