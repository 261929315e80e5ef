/*
 * Turns a glyph name into vector paths and paints them at any size. `shape` builds a filled and a
 * stroked path on a 16-unit grid, `paint` scales that grid into the caller's box and draws fill
 * before stroke, and `icon` calls `paint` for two pixel densities. The paths are built again on
 * each call and nothing is cached.
 */
#include "ui/rackview/RackIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace kelvane::RackIcons {

namespace {

// The two parts of one glyph. Either may stay empty: the stack has only strokes, the shirt only a
// fill.
struct Drawn {
    QPainterPath fill;
    QPainterPath stroke;
};

QPainterPath circle(double cx, double cy, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

Drawn shape(Glyph glyph) {
    Drawn d;
    switch (glyph) {
    case Glyph::tshirt:
        d.fill.moveTo(5, 2);
        d.fill.lineTo(1, 4.5);
        d.fill.lineTo(2.5, 7.5);
        d.fill.lineTo(4, 6.8);
        d.fill.lineTo(4, 14);
        d.fill.lineTo(12, 14);
        d.fill.lineTo(12, 6.8);
        d.fill.lineTo(13.5, 7.5);
        d.fill.lineTo(15, 4.5);
        d.fill.lineTo(11, 2);
        // The neckline runs back to the starting point and closes the outline. Its control point
        // at y = 5 makes it dip to y = 3.5 in the middle.
        d.fill.quadTo(8, 5, 5, 2);
        break;
    case Glyph::stack:
        // Three rhombi, each 3.5 units below the last. The lowest one ends at y = 8 + 7 = 15,
        // still inside the grid.
        for (int i = 0; i < 3; ++i) {
            QPainterPath layer;
            layer.moveTo(8, 2 + i * 3.5);
            layer.lineTo(14, 5 + i * 3.5);
            layer.lineTo(8, 8 + i * 3.5);
            layer.lineTo(2, 5 + i * 3.5);
            layer.closeSubpath();
            d.stroke.addPath(layer);
        }
        break;
    case Glyph::checkmarkCircle: {
        d.fill = circle(8, 8, 7);
        QPainterPath tick;
        tick.moveTo(4.5, 8.2);
        tick.lineTo(7, 10.7);
        tick.lineTo(11.5, 5.5);
        // The open tick has no area of its own, so it is widened into an outline 1.8 units thick
        // before it is subtracted. The tick becomes a hole in the disc that shows the background,
        // and the glyph needs just one colour.
        QPainterPathStroker stroker;
        stroker.setWidth(1.8);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        d.fill = d.fill.subtracted(stroker.createStroke(tick));
        break;
    }
    case Glyph::pin:
    case Glyph::pinSlash:
        d.fill.addEllipse(QPointF(8, 5), 3.6, 3.6);
        d.fill.addRect(QRectF(5, 7, 6, 2));
        d.stroke.moveTo(8, 9);
        d.stroke.lineTo(8, 15);
        // Both pin glyphs share the drawing above; this one only adds the diagonal.
        if (glyph == Glyph::pinSlash) {
            d.stroke.moveTo(2, 2);
            d.stroke.lineTo(14, 14);
        }
        break;
    case Glyph::pencil:
        d.fill.moveTo(11, 2);
        d.fill.lineTo(14, 5);
        d.fill.lineTo(6, 13);
        d.fill.lineTo(2, 14);
        d.fill.lineTo(3, 10);
        d.fill.closeSubpath();
        break;
    case Glyph::basket:
    case Glyph::basketFill: {
        QPainterPath body;
        body.moveTo(1.5, 6.5);
        body.lineTo(14.5, 6.5);
        body.lineTo(12.5, 14);
        body.lineTo(3.5, 14);
        body.closeSubpath();
        // The two handles belong to both baskets. Below, the body is either filled whole or
        // outlined with two short ribs inside.
        d.stroke.moveTo(4, 6.5);
        d.stroke.lineTo(7, 2);
        d.stroke.moveTo(12, 6.5);
        d.stroke.lineTo(9, 2);
        if (glyph == Glyph::basketFill) {
            d.fill = body;
        } else {
            d.stroke.addPath(body);
            d.stroke.moveTo(6, 9);
            d.stroke.lineTo(6.5, 12);
            d.stroke.moveTo(10, 9);
            d.stroke.lineTo(9.5, 12);
        }
        break;
    }
    case Glyph::undoArrow:
        d.stroke.moveTo(5, 3);
        d.stroke.lineTo(2, 6);
        d.stroke.lineTo(5, 9);
        d.stroke.moveTo(2, 6);
        d.stroke.lineTo(10, 6);
        // The control points at x = 16 lie outside the curve, which itself reaches only x = 14.5
        // before it turns back.
        d.stroke.cubicTo(16, 6, 16, 14, 10, 14);
        d.stroke.lineTo(6, 14);
        break;
    case Glyph::cameraViewfinder:
        // Each entry is a corner and the directions that lead inwards from it. The second one,
        // (14.5, 1.5, -1, 1), draws from (10.5, 1.5) to the corner and down to (14.5, 5.5).
        for (const auto& [x, y, dx, dy] : {std::tuple{1.5, 1.5, 1, 1}, std::tuple{14.5, 1.5, -1, 1},
                                            std::tuple{1.5, 14.5, 1, -1}, std::tuple{14.5, 14.5, -1, -1}}) {
            d.stroke.moveTo(x + 4 * dx, y);
            d.stroke.lineTo(x, y);
            d.stroke.lineTo(x, y + 4 * dy);
        }
        d.stroke.addRoundedRect(QRectF(4, 5.5, 8, 6), 1.2, 1.2);
        d.stroke.addEllipse(QPointF(8, 8.5), 1.6, 1.6);
        break;
    case Glyph::arrowDownCircle: {
        d.fill = circle(8, 8, 7);
        QPainterPath arrow;
        arrow.moveTo(8, 4);
        arrow.lineTo(8, 11.5);
        arrow.moveTo(5, 8.5);
        arrow.lineTo(8, 11.5);
        arrow.lineTo(11, 8.5);
        // As with the tick, the arrow is widened and cut out of the disc, so the background shows
        // through it.
        QPainterPathStroker stroker;
        stroker.setWidth(1.8);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        d.fill = d.fill.subtracted(stroker.createStroke(arrow));
        break;
    }
    case Glyph::pencilTip: {
        // A pencil's sharpened end, the lead cut off by a line.
        d.fill.moveTo(5, 1);
        d.fill.lineTo(11, 1);
        d.fill.lineTo(11, 7);
        d.fill.lineTo(8, 15);
        d.fill.lineTo(5, 7);
        d.fill.closeSubpath();
        QPainterPath cut;
        // The line reaches one unit past the body on both sides, from 4 to 12 against 5 to 11, so
        // that the cut parts the lead completely from the wood.
        cut.moveTo(4, 7.4);
        cut.lineTo(12, 7.4);
        QPainterPathStroker stroker;
        stroker.setWidth(1.2);
        d.fill = d.fill.subtracted(stroker.createStroke(cut));
        break;
    }
    case Glyph::arrowUpRight:
        d.stroke.moveTo(3, 13);
        d.stroke.lineTo(13, 3);
        d.stroke.moveTo(6, 3);
        d.stroke.lineTo(13, 3);
        d.stroke.lineTo(13, 10);
        break;
    case Glyph::highlighter:
        // A marker held at a slant over the line it draws.
        d.fill.moveTo(10.5, 1.5);
        d.fill.lineTo(14.5, 5.5);
        d.fill.lineTo(8.5, 11.5);
        d.fill.lineTo(4.5, 7.5);
        d.fill.closeSubpath();
        // A second closed shape in the same path, the marker's tip, set about one unit away from
        // the body so that the two read as separate parts.
        d.fill.moveTo(4, 8.5);
        d.fill.lineTo(7.5, 12);
        d.fill.lineTo(5, 13.5);
        d.fill.lineTo(2.5, 11);
        d.fill.closeSubpath();
        d.stroke.moveTo(1.5, 14.5);
        d.stroke.lineTo(8, 14.5);
        break;
    case Glyph::eyeSlash: {
        d.fill.moveTo(1, 8);
        d.fill.quadTo(8, 0.5, 15, 8);
        d.fill.quadTo(8, 15.5, 1, 8);
        d.fill.closeSubpath();
        // Taking out a disc of radius 2.6 and putting back one of 1.3 leaves a pupil with a clear
        // ring around it.
        d.fill = d.fill.subtracted(circle(8, 8, 2.6)).united(circle(8, 8, 1.3));
        QPainterPath slash;
        slash.moveTo(2.5, 2.5);
        slash.lineTo(13.5, 13.5);
        // The gap is 3.4 units wide and the slash is later stroked 1.6 wide in its middle, which
        // leaves 0.9 clear on either side. Without the gap the slash would merge with the eye, as
        // both have the same colour.
        QPainterPathStroker gap;
        gap.setWidth(3.4);
        d.fill = d.fill.subtracted(gap.createStroke(slash));
        d.stroke = slash;
        break;
    }
    case Glyph::crop:
        d.stroke.moveTo(4, 1);
        d.stroke.lineTo(4, 12);
        d.stroke.lineTo(15, 12);
        d.stroke.moveTo(1, 4);
        d.stroke.lineTo(12, 4);
        d.stroke.lineTo(12, 15);
        break;
    case Glyph::eyedropper: {
        // The bulb up right, the glass tube down to the tip at the lower left.
        QPainterPath tube;
        tube.moveTo(10, 6);
        tube.lineTo(3.5, 12.5);
        QPainterPathStroker stroker;
        stroker.setWidth(2.6);
        stroker.setCapStyle(Qt::RoundCap);
        // The tube is widened to 2.6 units with round ends and united with the bulb, so their
        // overlap is filled as one shape.
        d.fill = stroker.createStroke(tube).united(circle(11.8, 4.2, 2.8));
        d.stroke.moveTo(8, 3.5);
        d.stroke.lineTo(12.5, 8);
        d.stroke.moveTo(3, 13);
        d.stroke.lineTo(1.5, 14.5);
        break;
    }
    case Glyph::link: {
        // Two chain links hooked into each other, on the diagonal.
        QPainterPath links;
        links.addRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
        links.addRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
        // Qt applies the last call to the points first: they move so that the grid's centre (8, 8)
        // is at the origin, turn by 45 degrees, and move back. Turning without the two shifts
        // would swing the links around the top left corner.
        d.stroke = QTransform().translate(8, 8).rotate(-45).translate(-8, -8).map(links);
        break;
    }
    }
    return d;
}

} // namespace

void paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color) {
    const Drawn d = shape(glyph);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen width scales along with the paths: in a box of 32 the 1.6 stroke is 3.2 thick. A box
    // that is not square stretches the glyph.
    painter.scale(box.width() / 16.0, box.height() / 16.0);
    painter.fillPath(d.fill, color);
    if (!d.stroke.isEmpty()) {
        QPen pen(color, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(d.stroke, pen);
    }
    painter.restore();
}

QIcon icon(Glyph glyph, const QColor& color, int size) {
    QIcon result;
    // For a size of 16 this gives pixmaps of 16 and 32 pixels, and QIcon picks the one that suits
    // the screen. The painting code uses logical units for both.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(int(size * ratio), int(size * ratio));
        pixmap.setDevicePixelRatio(ratio);
        // A new QPixmap holds undefined pixels until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, glyph, QRectF(0, 0, size, size), color);
        // Painting has to end before the icon takes its copy of the pixmap.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace kelvane::RackIcons
