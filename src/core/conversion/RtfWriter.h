#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace kelvane {

// A small RTF writer: paragraphs with bold, italic, underline, strike-through, font size and
// colours. Text is escaped: \ { } are quoted and everything beyond ASCII goes as \uN (UTF-16 units,
// signed) with a "?" fallback, so the file is pure ASCII.
namespace RtfWriter {

QByteArray fromDocument(const QTextDocument& document);
QByteArray fromPlainText(const QString& text);

// The text escaped for an RTF body ("\par" for line breaks).
QByteArray escaped(const QString& text);

} // namespace RtfWriter
} // namespace kelvane
