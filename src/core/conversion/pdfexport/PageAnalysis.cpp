/*
 * Rebuilds lines and paragraphs from loose characters by comparing their positions, sizes and
 * styles. Characters become lines in arrival order, inReadingOrder sorts these, buildParagraphs
 * groups them and placeParagraph fits a group to the page. The functions share no state, but
 * buildParagraphs needs sorted input because it measures each line against the last one a
 * paragraph took. Many tolerances grow with the font size and have a floor in points, so small
 * type is not split too eagerly.
 */
#include "core/conversion/pdfexport/PageAnalysis.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

bool onlyWhiteSpace(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Spaces at the ends stay, unlike with QString::trimmed(). A text of nothing but breaks comes back
// empty, which makes keptLines drop the line.
QString trimmedLineBreaks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85);
    };
    while (begin < end && isBreak(text[begin]))
        ++begin;
    while (end > begin && isBreak(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The reading-order comparison is not transitive (chains of small vertical steps), which
// std::stable_sort does not allow; a plain merge sort stays well-defined with any comparison.
template <typename Less>
void mergeSort(QList<TextBlock>& items, QList<TextBlock>& scratch, qsizetype from, qsizetype to, Less less) {
    // The range is half-open, and `scratch` must be at least as long as `items`.
    if (to - from < 2)
        return;
    const qsizetype mid = from + (to - from) / 2;
    mergeSort(items, scratch, from, mid, less);
    mergeSort(items, scratch, mid, to, less);
    qsizetype left = from;
    qsizetype right = mid;
    qsizetype out = from;
    // The right item goes first only when strictly less; taking the left one on ties keeps the
    // sort stable.
    while (left < mid && right < to)
        scratch[out++] = less(items[right], items[left]) ? items[right++] : items[left++];
    while (left < mid)
        scratch[out++] = items[left++];
    while (right < to)
        scratch[out++] = items[right++];
    for (qsizetype i = from; i < to; ++i)
        items[i] = scratch[i];
}

bool fitsParagraph(const ParaBlock& p, const TextBlock& b) {
    const double d = b.y - p.lastY;
    // Measured from top to top. At size 12 the next line may start up to 22.2 points lower; the -2
    // admits lines that reading order counts as the same row.
    if (d < -2 || d > std::max(1.85 * p.fontSize, p.fontSize + 10))
        return false;
    if (std::abs(b.fontSize - p.fontSize) > std::max(0.22 * p.fontSize, 2.0))
        return false;
    if (b.bold != p.bold || b.italic != p.italic)
        return false;
    // The line need not overlap the paragraph sideways, but a gap of 6 points or more separates
    // them, as between columns.
    if (std::min(b.x + b.w, p.x + p.w) <= std::max(b.x, p.x) - 6)
        return false;
    const double centreGap = std::abs((b.x + b.w / 2) - (p.x + p.w / 2));
    // Near centres admit centred lines of different lengths; near left edges admit a short last
    // line. At size 12 the limits are 24 and 14.4 points.
    return centreGap <= std::max(2 * p.fontSize, 12.0) || std::abs(b.x - p.x) <= std::max(1.2 * p.fontSize, 8.0);
}

} // namespace

QList<TextBlock> buildTextLines(const QList<PageChar>& chars) {
    QList<TextBlock> lines;
    for (const PageChar& c : chars) {
        if (c.text.isEmpty() || onlyWhiteSpace(c.text))
            continue;
        const QRectF& r = c.bounds;
        if (r.isNull() || r.isEmpty() || r.width() <= 0 || r.height() <= 0)
            continue;
        const bool hasFont = c.fontSize > 0;
        // Without a font the box height stands in for the size, and the style counts as regular.
        const double size = hasFont ? std::max(c.fontSize, 6.0) : std::max(r.height(), 8.0);
        const bool bold = hasFont && c.bold;
        const bool italic = hasFont && c.italic;
        const double x = r.left();
        const double y = r.top();
        const double w = r.width();
        const double h = std::max(1.45 * size, 1.25 * r.height());
        if (!lines.isEmpty()) {
            TextBlock& last = lines.last();
            const double gap = x - (last.x + last.w);
            // Only the latest line can take the character. At size 10 it may sit 4 points higher
            // or lower and follow a gap of up to 16 points; a wider gap, or a jump back to the
            // left, starts a new line.
            if (std::abs(y - last.y) <= std::max(0.4 * last.fontSize, 2.5) && gap <= 1.6 * last.fontSize &&
                x >= last.x - 4) {
                // At size 20 a gap above 3.6 points becomes a space.
                if (gap > std::max(0.18 * last.fontSize, 1.8) && !last.text.endsWith(u' '))
                    last.text += u' ';
                last.text += c.text;
                // A character lying inside the line's present extent must not shrink it.
                last.w = std::max(last.w, x + w - last.x);
                continue;
            }
        }
        lines.append(TextBlock{x, y, w, h, size, bold, italic, c.text});
    }
    return lines;
}

QList<TextBlock> inReadingOrder(QList<TextBlock> lines) {
    QList<TextBlock> scratch = lines;
    mergeSort(lines, scratch, 0, lines.size(), [](const TextBlock& a, const TextBlock& b) {
        // Tops at 10, 12 and 14 show the missing transitivity: each neighbouring pair shares a
        // row, yet 10 and 14 do not.
        if (std::abs(a.y - b.y) > 2)
            return a.y < b.y;
        return a.x < b.x;
    });
    return lines;
}

QList<ParaBlock> buildParagraphs(const QList<TextBlock>& orderedLines) {
    QList<ParaBlock> paragraphs;
    for (const TextBlock& b : orderedLines) {
        // Searched from the newest paragraph back, not just the last one: with two columns the
        // sorted lines alternate between them, and each has to find its own column again.
        auto receiver = std::find_if(paragraphs.rbegin(), paragraphs.rend(),
                                     [&b](const ParaBlock& p) { return fitsParagraph(p, b); });
        if (receiver == paragraphs.rend()) {
            ParaBlock p;
            p.x = b.x;
            p.y = b.y;
            p.w = b.w;
            p.h = b.h;
            p.lastY = b.y;
            p.fontSize = b.fontSize;
            p.bold = b.bold;
            p.italic = b.italic;
            p.lines = {b};
            paragraphs.append(p);
            continue;
        }
        ParaBlock& p = *receiver;
        const double right = std::max(p.x + p.w, b.x + b.w);
        p.x = std::min(p.x, b.x);
        p.w = right - p.x;
        // For a paragraph at y = 100, a size 10 line at 114 gives 114 + 14.5 - 100 = 28.5. Size
        // and style remain those of the first line.
        p.h = b.y + 1.45 * b.fontSize - p.y;
        p.lastY = b.y;
        p.lines.append(b);
    }
    for (ParaBlock& p : paragraphs) {
        if (p.lines.size() < 2)
            continue;
        const TextBlock& l0 = p.lines[0];
        const TextBlock& l1 = p.lines[1];
        // The first two lines decide. With x = 100, w = 200 and x = 130, w = 140 the left edges
        // differ by 30 while both centres are 200, so the paragraph is centred.
        if (std::abs(l0.x - l1.x) > 5 && std::abs((l0.x + l0.w / 2) - (l1.x + l1.w / 2)) <= 10)
            p.align = QStringLiteral("center");
    }
    return paragraphs;
}

QList<TextBlock> keptLines(const ParaBlock& paragraph) {
    QList<TextBlock> kept;
    for (const TextBlock& line : paragraph.lines) {
        TextBlock trimmed = line;
        trimmed.text = trimmedLineBreaks(line.text);
        if (!trimmed.text.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

std::optional<double> linePitch(const QList<TextBlock>& kept, double fontSize) {
    if (kept.size() < 2)
        return std::nullopt;
    // Tops at 100, 114 and 128 give 28 / 2 = 14, accepted at size 10 because it lies between 7 and
    // 25. The size check above also rules out a division by zero.
    const double pitch = (kept.last().y - kept.first().y) / double(kept.size() - 1);
    if (pitch > 0.7 * fontSize && pitch < 2.5 * fontSize)
        return pitch;
    return std::nullopt;
}

ParaPlacement placeParagraph(const ParaBlock& p, double pageWidth, double pageHeight) {
    ParaPlacement place;
    place.kept = keptLines(p);
    place.left = std::max(0.0, std::min(p.x, pageWidth - 10));
    place.top = std::max(0.0, std::min(p.y, pageHeight - 10));
    place.fontSize = std::clamp(p.fontSize, 6.0, 96.0);
    // The 14 extra points leave room for text that sets wider than measured. The minimum outranks
    // the page edge: at left = 602 on a 612-point page 10 points remain, yet the width is 18.
    place.width = std::max(std::min(p.w + 14, pageWidth - place.left), 18.0);
    place.pitch = linePitch(place.kept, place.fontSize);
    return place;
}

QString xmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            // A pair is one scalar, copied whole; a lone half is no character.
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                // Steps past the low half, which the next round would otherwise drop as unpaired.
                out += text[++i];
            }
            continue;
        }
        if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20) {
            if (u == u'\t' || u == u'\n' || u == u'\r')
                out += QChar(u);
            continue;
        }
        switch (u) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        default: out += QChar(u);
        }
    }
    return out;
}

namespace {

QString faceName(const QString& fontName) {
    // Embedded subsets carry a six-letter tag: "ABCDEF+Serif-Bold".
    const qsizetype plus = fontName.indexOf(u'+');
    // The tag is cut off so that its letters cannot match a style word, and lower case lets the
    // patterns below ignore case.
    return (plus >= 0 ? fontName.mid(plus + 1) : fontName).toLower();
}

} // namespace

bool fontNameIsBold(const QString& fontName) {
    static const QRegularExpression bold(QStringLiteral("bold|black|heavy|demi"));
    return bold.match(faceName(fontName)).hasMatch();
}

bool fontNameIsItalic(const QString& fontName) {
    // A bare "it" counts only at the end after a hyphen or comma, so "Serif-It" matches and
    // "Digit" does not.
    static const QRegularExpression italic(QStringLiteral("italic|oblique|[-,]it$|boldit$"));
    return italic.match(faceName(fontName)).hasMatch();
}

QString fixed1(double value) {
    return QString::number(value, 'f', 1);
}

QString fixed2(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace kelvane
