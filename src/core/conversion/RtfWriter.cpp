/*
 * Walks a QTextDocument block by block and fragment by fragment and turns each fragment into an
 * RTF group holding its own formatting and escaped text. The body is built first because the
 * colours are gathered in a shared list on the way, and the colour table, which has to stand in
 * the header ahead of the text, is complete only after the walk. Plain text takes the same path
 * through a temporary document.
 */
#include "core/conversion/RtfWriter.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace kelvane::RtfWriter {

namespace {

// Index of `color` in the colour table (1-based: 0 is "auto").
int colorIndex(QList<QColor>& table, const QColor& color) {
    // rgb() leaves transparency out of the comparison, so two colours that differ only in alpha
    // share one entry.
    const QColor opaque = color.toRgb();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table[i].rgb() == opaque.rgb())
            return static_cast<int>(i + 1);
    }
    table.append(opaque);
    return static_cast<int>(table.size());
}

QByteArray fragmentControls(const QTextCharFormat& format, QList<QColor>& colors) {
    QByteArray out;
    if (format.fontWeight() >= QFont::Bold)
        out += "\\b";
    if (format.fontItalic())
        out += "\\i";
    if (format.fontUnderline())
        out += "\\ul";
    if (format.fontStrikeOut())
        out += "\\strike";
    const qreal size = format.fontPointSize();
    // A size of 0 means the format sets none. RTF counts in half points, so 10.5 pt becomes \fs21.
    if (size > 0)
        out += "\\fs" + QByteArray::number(qRound(size * 2));
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        out += "\\cf" + QByteArray::number(colorIndex(colors, format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        out += "\\highlight" + QByteArray::number(colorIndex(colors, format.background().color()));
    return out;
}

} // namespace

QByteArray escaped(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit == '\\' || unit == '{' || unit == '}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == '\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator) {
            out += "\\par\n";
        } else if (unit == '\t') {
            out += "\\tab ";
        } else if (unit == '\r') {
            // Dropped so that a CR LF pair gives one \par, not two.
            continue;
        } else if (unit < 0x20) {
            continue;
        } else if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
        }
    }
    return out;
}

QByteArray fromDocument(const QTextDocument& document) {
    QList<QColor> colors;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            body += "\\par\n";
        body += "\\pard ";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // The braces and \plain keep one fragment's formatting from leaking into the next, and
            // the space ends the last control word so that the text is not read as part of it.
            body += "{\\plain" + fragmentControls(fragment.charFormat(), colors) + ' ' + escaped(fragment.text()) +
                    '}';
        }
    }
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Helvetica;}}\n";
    if (!colors.isEmpty()) {
        // The leading semicolon is the empty entry 0, which is why colorIndex counts from 1.
        rtf += "{\\colortbl;";
        for (const QColor& color : colors)
            rtf += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) +
                   "\\blue" + QByteArray::number(color.blue()) + ';';
        rtf += "}\n";
    }
    rtf += "\\f0\\fs24\n" + body + "}\n";
    return rtf;
}

QByteArray fromPlainText(const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    return fromDocument(document);
}

} // namespace kelvane::RtfWriter
