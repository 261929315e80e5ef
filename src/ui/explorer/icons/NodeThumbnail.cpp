/*
 * Paints an item's picture into a square, choosing between the given image, the theme's folder
 * icon and a generic document symbol. The steps run as a chain: a missing folder picture is
 * replaced by the theme icon, and whatever is still null then ends in the document symbol, folders
 * included. File pictures alone go on to the shadow and the rounded clip.
 */
#include "ui/explorer/icons/NodeThumbnail.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {
// Looked up once, not on every painted tile.
const QImage& themeImage(const char* name) {
    static QHash<QString, QImage> images;
    const QString key = QString::fromLatin1(name);
    auto it = images.find(key);
    if (it == images.end()) {
        const QIcon icon = QIcon::fromTheme(key);
        // A missing icon is stored as a null image, so it is not looked up again. The returned
        // reference points into the hash, and a later insertion may move it: copy or use it before
        // the next call.
        it = images.insert(key, icon.isNull() ? QImage() : icon.pixmap(96, 96).toImage());
    }
    return *it;
}

QRectF fitted(const QImage& image, const QRectF& square) {
    // Small images are enlarged too. A 200 by 100 image in a 48-point square becomes 48 by 24,
    // starting 12 points down.
    const QSizeF size = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatio);
    return {square.center().x() - size.width() / 2, square.center().y() - size.height() / 2, size.width(),
            size.height()};
}
} // namespace

void paintNodeThumbnail(QPainter* painter, const QRectF& square, const QImage& picture, bool isDirectory) {
    const double side = square.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QImage image = picture;
    if (image.isNull() && isDirectory)
        image = themeImage("folder");
    if (image.isNull()) {
        // No picture: the generic document symbol at 0.8 of the side.
        const QImage& doc = themeImage("text-x-generic");
        const double symbol = 0.8 * side;
        const QRectF box(square.center().x() - symbol / 2, square.center().y() - symbol / 2, symbol, symbol);
        if (!doc.isNull()) {
            painter->setOpacity(0.6);
            painter->drawImage(box, doc);
        } else {
            painter->setPen(QPen(painter->pen().color(), 1.2));
            // Without a theme icon, a page outline narrower than it is high: for a side of 48 it
            // is 38.4 high and about 26.9 wide.
            painter->drawRoundedRect(box.adjusted(symbol * 0.15, 0, -symbol * 0.15, 0), 2, 2);
        }
        painter->restore();
        return;
    }
    const QRectF target = fitted(image, square);
    if (isDirectory) {
        painter->drawImage(target, image);
        painter->restore();
        return;
    }
    const double radius = side > 24 ? 6 : 2;
    QPainterPath shape;
    shape.addRoundedRect(target, radius, radius);
    // A soft shadow one point below.
    for (int i = 2; i >= 1; --i) {
        // The first pass reaches 1 point beyond the picture and the second half a point, so their
        // overlap darkens towards the edge.
        QPainterPath shadow;
        shadow.addRoundedRect(target.translated(0, 1).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5), radius + i,
                              radius + i);
        painter->fillPath(shadow, QColor(0, 0, 0, 20));
    }
    // Set after the shadow is filled, since this clip would cut the shadow away.
    painter->setClipPath(shape);
    painter->drawImage(target, image);
    painter->restore();
}

} // namespace kelvane
