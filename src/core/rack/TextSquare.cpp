/*
 * Draws copied text as white letters on a black square. shownText trims and shortens the text,
 * layout searches for a large font size at which its lines fit the text box, and render lays the
 * lines out again at that size and paints them. Measuring and painting share layOut, squareFont
 * and one resolution; if these differed, the painted lines would not be the measured ones. Lengths
 * count graphemes, not UTF-16 units.
 */
#include "core/rack/TextSquare.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace kelvane::TextSquare {

namespace {

// 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded up.
constexpr int kDotsPerMeterAt72Dpi = 2835; // so that one point is one logical pixel
const QString kEllipsis = QStringLiteral("\u2026");

QFont squareFont(qreal size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(size);
    return font;
}

// QTextLayout breaks lines only at the Unicode line separator.
QString forLayout(QString text) {
    // The pair goes first; otherwise "\r\n" would turn into two separators with an empty line
    // between them.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar::LineSeparator);
    return text;
}

QImage& measureDevice() {
    // The language initialises a local static once, even when several threads arrive together. One
    // pixel is enough because only the resolution matters for measuring.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        return image;
    }();
    return device;
}

// Lays the text out in a box kTextBox wide; lines get positions from the top of the box.
QSizeF layOut(QTextLayout& layout, QTextOption::WrapMode wrap) {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    qreal width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Leading has to be switched on before the height is read, since that height places the
        // next line.
        line.setLeadingIncluded(true);
        line.setLineWidth(kTextBox);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // Under WordWrap a single word too long for the line sticks out, and its natural width
        // then exceeds kTextBox. That is how `fits` notices it.
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return {width, height};
}

QSizeF measure(const QString& text, qreal size, QTextOption::WrapMode wrap) {
    QTextLayout layout(forLayout(text), squareFont(size), &measureDevice());
    return layOut(layout, wrap);
}

bool fits(const QSizeF& size) {
    return size.width() <= kTextBox && size.height() <= kTextBox;
}

} // namespace

QString trimmed(const QString& text) {
    return text.trimmed();
}

qsizetype letterCount(const QString& text) {
    // A flag emoji made of four UTF-16 units counts as one letter. leadingLetters cuts at the same
    // boundaries, so its counts agree with these.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingLetters(const QString& text, qsizetype count) {
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (++taken == count)
            return text.left(end);
    }
    return text;
}

QString itemName(const QString& trimmedText) {
    QString name = trimmedText;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return leadingLetters(name, kNameLetters);
}

QString shownText(const QString& text, qint64 maxLetters) {
    const QString clean = trimmed(text);
    const qint64 limit = std::max<qint64>(maxLetters, 1);
    if (letterCount(clean) <= limit)
        return clean;
    // The second trim removes a space left at the cut: "hello world" with a limit of 6 gives
    // "hello" and the ellipsis, with no gap. The ellipsis comes on top of the limit.
    return trimmed(leadingLetters(clean, static_cast<qsizetype>(limit))) + kEllipsis;
}

Layout layout(const QString& text, qint64 maxLetters) {
    Layout result;
    result.text = shownText(text, maxLetters);
    qreal low = 12, high = 112, best = 12;
    // A binary search between 12 and 112 points: 62 is tried first, then 87.25 if it fits or 36.75
    // if not. `best` keeps the last size that fitted and stays 12 when none did.
    for (int step = 0; step < 10; ++step) {
        const qreal mid = (low + high) / 2;
        if (fits(measure(result.text, mid, QTextOption::WordWrap))) {
            best = mid;
            low = mid + 0.5;
        } else {
            high = mid - 0.5;
        }
    }
    result.fontSize = best;
    QSizeF measured = measure(result.text, best, QTextOption::WordWrap);
    // Reached only when no size tried has fitted, so `best` is still 12. Breaking inside words is
    // then tried at 12, 11 and 10 points; if even 10 is too large, that size stands and render
    // cuts the text off.
    if (!fits(measured)) {
        result.wrapsAnywhere = true;
        for (qreal size = best; size > 9; size -= 1) {
            result.fontSize = size;
            measured = measure(result.text, size, QTextOption::WrapAnywhere);
            if (fits(measured))
                break;
        }
    }
    result.measuredHeight = measured.height();
    return result;
}

QImage render(const QString& text, qint64 maxLetters, int pixelSide) {
    const Layout fitted = layout(text, maxLetters);

    // Laid out in points whatever the pixel size (the same lines at every size) and drawn scaled:
    // the painter leaves a pixel ratio below 1 aside.
    QImage image(std::max(pixelSide, 1), std::max(pixelSide, 1), QImage::Format_ARGB32_Premultiplied);
    const qreal scale = qreal(image.width()) / kCanvas;
    image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    image.fill(Qt::black);

    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14), 4));
    // A pen 4 wide is centred on its line, so an inset of 2 makes the frame cover exactly the
    // outer 4 points.
    painter.drawRect(QRectF(2, 2, kCanvas - 4, kCanvas - 4));

    // The 4 spare points keep rounding from pushing the last line over the limit tested in the
    // loop. A measured height of 100.3 gives 101 + 4 = 105, and on 512 points a top of 203.5
    // unless kMargin is larger.
    const qreal textHeight = std::min<qreal>(kTextBox, std::ceil(fitted.measuredHeight) + 4);
    const qreal top = std::max<qreal>(kMargin, (kCanvas - textHeight) / 2);
    const QFont font = squareFont(fitted.fontSize);
    const auto wrap = fitted.wrapsAnywhere ? QTextOption::WrapAnywhere : QTextOption::WordWrap;
    const QString shown = forLayout(fitted.text);
    QTextLayout textLayout(shown, font, &image);
    layOut(textLayout, wrap);

    painter.setPen(Qt::white);
    const QPointF origin(kMargin, top);
    for (int i = 0; i < textLayout.lineCount(); ++i) {
        const QTextLine line = textLayout.lineAt(i);
        if (line.y() + line.height() > textHeight)
            break;
        // Looks one line ahead: this line is the last to show when a next one exists and would end
        // below textHeight.
        const bool lastVisible =
            i + 1 < textLayout.lineCount() &&
            textLayout.lineAt(i + 1).y() + textLayout.lineAt(i + 1).height() > textHeight;
        if (!lastVisible) {
            line.draw(&painter, origin);
            continue;
        }
        // The text goes on below the box: end the last line that fits with an ellipsis.
        QString rest = shown.mid(line.textStart());
        // `rest` runs from this line to the end of the whole text, and spaces in place of the
        // separators keep it on one line for eliding.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString elided = QFontMetricsF(font, &image).elidedText(rest, Qt::ElideRight, kTextBox);
        QTextLayout tail(elided, font, &image);
        layOut(tail, QTextOption::NoWrap);
        // The tail sits at height 0 in its own layout, so the y of the line it replaces is added.
        tail.draw(&painter, QPointF(kMargin, top + line.y()));
        break;
    }
    // The ratio is set only after painting, because the painter has already scaled: at 1024 pixels
    // the scale is 2, and a ratio of 2 set earlier would double the drawing again.
    painter.end();
    // 512 points, whatever the pixels.
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace kelvane::TextSquare
