#pragma once

#include <QImage>
#include <QString>

namespace kelvane {

// Copied text drawn as a square picture: white semibold system font on black, in the largest
// size that fits the text box, at most a given number of letters.
namespace TextSquare {

constexpr int kCanvas = 512;
constexpr int kMargin = 34;
constexpr int kTextBox = 444;
constexpr int kNameLetters = 28;

// Whitespace and line breaks trimmed from both ends.
QString trimmed(const QString& text);

// The first `count` user-perceived characters (an emoji or an accented letter is one).
QString leadingLetters(const QString& text, qsizetype count);
qsizetype letterCount(const QString& text);

// The item name for a text: line feeds become spaces, cut at 28 letters.
QString itemName(const QString& trimmedText);

// What the square shows: the trimmed text, or when it has more than `maxLetters` letters (at least
// one) its first ones, trimmed again, followed by "…".
QString shownText(const QString& text, qint64 maxLetters);

struct Layout {
    QString text;               // as shown
    qreal fontSize = 12;        // points; one point is one pixel of the canvas
    bool wrapsAnywhere = false; // a word too wide for the box: broken between letters
    qreal measuredHeight = 0;
};

// The fitting: bisection over 12..112 points with word wrapping, then, when even that does not
// fit, falling sizes with character wrapping.
Layout layout(const QString& text, qint64 maxLetters);

// The square's side in pixels when it is rendered for text recognition or export: 512 points at
// twice the pixel density.
constexpr int kFullSide = kCanvas * 2;

// The rendered square, 512 points drawn into `pixelSide` pixels: the rack renders it at the size
// its cloths are drawn at, never larger.
QImage render(const QString& text, qint64 maxLetters, int pixelSide = kFullSide);

} // namespace TextSquare

} // namespace kelvane
