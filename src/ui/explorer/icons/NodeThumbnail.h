#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace kelvane {

// The square picture of one item, `side` points wide (the icon grid draws 48, the gallery strip
// 32): a folder's icon fitted to the square; a file's thumbnail fitted, with rounded corners (6
// above 24 points, else 2) and a soft shadow; a generic document symbol when there is no picture.
void paintNodeThumbnail(QPainter* painter, const QRectF& square, const QImage& picture, bool isDirectory);

} // namespace kelvane
