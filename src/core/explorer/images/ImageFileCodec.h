#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace kelvane {

// Reading and writing the image files the explorer's tools convert.
namespace ImageFileCodec {

// The picture of a regular image file (read whole, within the size and allocation limits), upright:
// Qt image I/O, and libheif for HEIC and HEIF. A null image when the file is no image we decode.
QImage read(const QString& path);

// A HEIC or HEIF picture from its bytes, upright. With `maxSide` above 0 the result fits in
// maxSide pixels, and an embedded thumbnail that is large enough is decoded instead of the picture.
QImage decodeHeif(const QByteArray& bytes, int maxSide = 0);

// Encodes `image` as "png", "jpeg", "webp" or "tiff" with Qt's image writers, or as "heic" with
// libheif. An error text, empty on success.
QString write(const QImage& image, const QByteArray& format, QIODevice& device);

} // namespace ImageFileCodec
} // namespace kelvane
