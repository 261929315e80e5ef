/*
 * Draws the editor's symbols as stroked outlines whose coordinates are fractions of a given box,
 * so one description serves many sizes. paintGlyph sets up the pen, picks the shape and leaves the
 * painter as it found it; the curved arrows come from two helpers that return paths. glyphIcon
 * runs the same drawing into transparent pixmaps at two sizes and gathers them in one icon.
 */
#include "ui/pdfeditor/PDFEditorGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace kelvane::pdfeditor {

namespace {

// A three-quarter circle with an arrow head at its end; clockwise when `clockwise`.
QPainterPath circularArrow(const QRectF& box, bool clockwise) {
    // An inset of 15% on each side leaves 70% for the ring: a box 16 units wide gives a ring 11.2
    // units across.
    const QRectF ring =
        box.adjusted(box.width() * 0.15, box.height() * 0.15, -box.width() * 0.15, -box.height() * 0.15);
    QPainterPath path;
    // Qt counts angles anticlockwise from three o'clock, so a negative sweep runs clockwise: 120 -
    // 270 ends at -150, which is 210 degrees. The other case is its mirror image, with 60 + 270 =
    // 330.
    const double start = clockwise ? 120 : 60;
    const double sweep = clockwise ? -270 : 270;
    path.arcMoveTo(ring, start);
    path.arcTo(ring, start, sweep);
    const QPointF tip = path.currentPosition();
    const double head = ring.width() * 0.32;
    const double dir = clockwise ? 1 : -1;
    path.moveTo(tip + QPointF(-head * 0.9 * dir, -head * 0.2));
    path.lineTo(tip);
    path.lineTo(tip + QPointF(-head * 0.2 * dir, -head * 0.95));
    return path;
}

// A U-turn arrow: a half loop ending in a head pointing left (undo) or right (redo).
QPainterPath uturn(const QRectF& b, bool back) {
    QPainterPath path;
    // In a box of 16 by 16 at the origin, l is 2.4, r and bottom are 13.6 and top is 4.8, so the
    // two arms lie 8.8 apart.
    const double l = b.left() + b.width() * 0.15, r = b.right() - b.width() * 0.15;
    const double top = b.top() + b.height() * 0.3, bottom = b.bottom() - b.height() * 0.15;
    const double h = b.height() * 0.18;
    if (back) {
        path.moveTo(l, top);
        path.lineTo(r - (bottom - top) / 2, top);
        // The distance between the arms is the diameter of the half circle. With the numbers above
        // it spans x from 4.8 to 13.6, and the upper arm stops at 9.2, exactly where the arc
        // begins, so no extra line joins them.
        path.arcTo(QRectF(r - (bottom - top), top, bottom - top, bottom - top), 90, -180);
        path.lineTo(l + h, bottom);
        // The head is a separate stroke at the free end of the upper arm, where the path started.
        path.moveTo(l + h, top - h);
        path.lineTo(l, top);
        path.lineTo(l + h, top + h);
    } else {
        path.moveTo(r, top);
        path.lineTo(l + (bottom - top) / 2, top);
        // The same arc start at the top, but the positive sweep makes the loop bulge to the left.
        path.arcTo(QRectF(l, top, bottom - top, bottom - top), 90, 180);
        path.lineTo(r - h, bottom);
        path.moveTo(r - h, top - h);
        path.lineTo(r, top);
        path.lineTo(r - h, top + h);
    }
    return path;
}

} // namespace

// The line width is in the painter's own units, so it grows with any scale set on the painter. The
// brush colours the stroke, not the inside, which also lets a gradient run along the lines.
void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QBrush& brush, double lineWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(brush, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF b = box;
    const double w = b.width(), h = b.height();
    switch (glyph) {
    case Glyph::rotateRight:
        painter.drawPath(circularArrow(b, true));
        break;
    case Glyph::undo:
        painter.drawPath(uturn(b, true));
        break;
    case Glyph::redo:
        painter.drawPath(uturn(b, false));
        break;
    case Glyph::duplicate: {
        const QRectF back(b.left() + w * 0.15, b.top() + h * 0.15, w * 0.5, h * 0.5);
        painter.drawRoundedRect(back, w * 0.08, w * 0.08);
        // The front sheet is shifted by a fifth of the box and overlaps the back one. As nothing
        // is filled, both outlines stay visible where they cross.
        const QRectF front = back.translated(w * 0.2, h * 0.2);
        painter.drawRoundedRect(front, w * 0.08, w * 0.08);
        painter.drawLine(QPointF(front.center().x() - w * 0.12, front.center().y()),
                         QPointF(front.center().x() + w * 0.12, front.center().y()));
        painter.drawLine(QPointF(front.center().x(), front.center().y() - h * 0.12),
                         QPointF(front.center().x(), front.center().y() + h * 0.12));
        break;
    }
    case Glyph::xmark:
        painter.drawLine(QPointF(b.left() + w * 0.25, b.top() + h * 0.25),
                         QPointF(b.right() - w * 0.25, b.bottom() - h * 0.25));
        painter.drawLine(QPointF(b.right() - w * 0.25, b.top() + h * 0.25),
                         QPointF(b.left() + w * 0.25, b.bottom() - h * 0.25));
        break;
    case Glyph::plus:
        painter.drawLine(QPointF(b.center().x(), b.top() + h * 0.2),
                         QPointF(b.center().x(), b.bottom() - h * 0.2));
        painter.drawLine(QPointF(b.left() + w * 0.2, b.center().y()),
                         QPointF(b.right() - w * 0.2, b.center().y()));
        break;
    case Glyph::document: {
        QPainterPath page;
        // The fold is taken from the width in both directions, which keeps the cut corner at 45
        // degrees even in a box that is not square.
        const double l = b.left() + w * 0.22, r = b.right() - w * 0.22, t = b.top() + h * 0.1,
                     bt = b.bottom() - h * 0.1, fold = w * 0.2;
        page.moveTo(l, t);
        page.lineTo(r - fold, t);
        page.lineTo(r, t + fold);
        page.lineTo(r, bt);
        page.lineTo(l, bt);
        page.closeSubpath();
        painter.drawPath(page);
        for (int i = 1; i <= 3; ++i) {
            // The three text lines fall at 42%, 59% and 76% of the page's height.
            const double y = t + (bt - t) * (0.25 + 0.17 * i);
            painter.drawLine(QPointF(l + w * 0.1, y), QPointF(r - w * 0.1, y));
        }
        break;
    }
    case Glyph::folder: {
        QPainterPath path;
        const double l = b.left() + w * 0.1, r = b.right() - w * 0.1, t = b.top() + h * 0.22,
                     bt = b.bottom() - h * 0.18;
        path.moveTo(l, bt);
        path.lineTo(l, t);
        path.lineTo(l + w * 0.3, t);
        path.lineTo(l + w * 0.38, t + h * 0.1);
        path.lineTo(r, t + h * 0.1);
        path.lineTo(r, bt);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Glyph::save: {
        painter.drawLine(QPointF(b.center().x(), b.top() + h * 0.12),
                         QPointF(b.center().x(), b.top() + h * 0.62));
        painter.drawLine(QPointF(b.center().x() - w * 0.2, b.top() + h * 0.42),
                         QPointF(b.center().x(), b.top() + h * 0.62));
        painter.drawLine(QPointF(b.center().x() + w * 0.2, b.top() + h * 0.42),
                         QPointF(b.center().x(), b.top() + h * 0.62));
        // The tray is left open at the top. Its rims start at 55% of the height and the arrow's
        // tip is at 62%, so the arrow reaches into it.
        QPainterPath tray;
        tray.moveTo(b.left() + w * 0.15, b.top() + h * 0.55);
        tray.lineTo(b.left() + w * 0.15, b.bottom() - h * 0.12);
        tray.lineTo(b.right() - w * 0.15, b.bottom() - h * 0.12);
        tray.lineTo(b.right() - w * 0.15, b.top() + h * 0.55);
        painter.drawPath(tray);
        break;
    }
    }
    painter.restore();
}

QIcon glyphIcon(Glyph glyph, const QColor& color, int size) {
    QIcon icon;
    // The second pass gives the icon a sharper pixmap for dense screens: size 16 yields 16 and 32
    // pixels. The painter's scale keeps the drawing in units of 16, so the 1.5 line becomes 3
    // pixels wide there.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        // A new pixmap starts with undefined contents, so it has to be cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        paintGlyph(painter, glyph, QRectF(0, 0, size, size), QBrush(color), 1.5);
        // Painting must end before the icon takes the pixmap, which should not be copied while a
        // painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace kelvane::pdfeditor
