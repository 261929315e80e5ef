#pragma once

#include <QString>
#include <QStringList>

namespace kelvane::test {

// Writes a PDF with one page per entry, each page showing its text (an empty entry gives a page
// without text). Returns the absolute path, or an empty text on failure.
QString writeTextPdf(const QString& path, const QStringList& pages);

} // namespace kelvane::test
