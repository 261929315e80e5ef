#pragma once

#include <QString>

namespace kelvane {

// The layout-preserving PDF exports, as the PDF route calls them: source PDF, document title,
// output path (which the exporter creates). False when the export is not possible.
bool exportLayoutPreservingHTML(const QString& pdfPath, const QString& title, const QString& outputPath);
bool exportLayoutPreservingDOCX(const QString& pdfPath, const QString& title, const QString& outputPath);

} // namespace kelvane
