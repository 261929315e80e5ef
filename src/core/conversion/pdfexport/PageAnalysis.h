#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace kelvane {

// Geometry of the layout exports is in PDF points, origin at the page's top-left corner, y down.

// One character as the PDF reader gives it. `fontSize` is 0 when the reader knows no font.
struct PageChar {
    QString text; // one code point
    QRectF bounds;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
};

// One text line: a left-to-right run of characters on one baseline.
struct TextBlock {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    QString text;
};

// One paragraph: a vertical group of lines of one style.
struct ParaBlock {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double lastY = 0;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    QString align = QStringLiteral("left");
    QList<TextBlock> lines;
};

// The page's text lines in the order the characters arrive. Word spaces of the PDF are skipped;
// spaces are recreated from the gaps between characters.
QList<TextBlock> buildTextLines(const QList<PageChar>& chars);

// Rows top to bottom, lines at most 2 points apart vertically counting as one row, left to right.
// Stable.
QList<TextBlock> inReadingOrder(QList<TextBlock> lines);

// Groups lines in reading order into paragraphs and marks centred ones.
QList<ParaBlock> buildParagraphs(const QList<TextBlock>& orderedLines);

// The lines of a paragraph worth writing, their text trimmed of line breaks at both ends.
QList<TextBlock> keptLines(const ParaBlock& paragraph);

// The pitch between the first and the last kept line when it is a plausible line spacing for
// font size `fontSize`; nothing for a single line or an implausible pitch.
std::optional<double> linePitch(const QList<TextBlock>& kept, double fontSize);

// Where a paragraph goes on a W x H page, as both exports write it: kept 10 points inside the
// page, its font size within 6 to 96 points, at least 18 points wide.
struct ParaPlacement {
    QList<TextBlock> kept;
    double left = 0;
    double top = 0;
    double fontSize = 0;
    double width = 0;
    std::optional<double> pitch;
};
ParaPlacement placeParagraph(const ParaBlock& paragraph, double pageWidth, double pageHeight);

// Text escaped for XML and HTML text and attribute values. Control characters other than tab,
// line feed and carriage return are dropped, and so are U+FFFE, U+FFFF and unpaired surrogates,
// none of which XML allows.
QString xmlEscaped(const QString& text);

// Whether a font name (subset prefix included) names a bold or an italic face.
bool fontNameIsBold(const QString& fontName);
bool fontNameIsItalic(const QString& fontName);

// Numbers in generated markup: a point as decimal separator whatever the locale.
QString fixed1(double value);
QString fixed2(double value);

} // namespace kelvane
