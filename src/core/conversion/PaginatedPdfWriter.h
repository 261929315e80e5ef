#pragma once

#include <QByteArray>

#include <optional>

class QTextDocument;

namespace kelvane {

// Lays `text` out on US Letter pages (612 × 792 pt) inside 48-point margins and returns the PDF.
// Runs without a font get the system font at 12 pt, text without a colour is black; backgrounds
// are drawn under the glyphs. Empty text gives one blank page. Whatever is taller than a page is
// clipped at the page's edge and the text after it follows on the next page. `text` is not changed.
std::optional<QByteArray> writePaginatedPDF(const QTextDocument& text);

} // namespace kelvane
