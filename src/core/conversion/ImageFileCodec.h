#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace kelvane {

// Reading and writing image files: the one codec layer of the converters.
namespace ImageFileCodec {

// Quality of the lossy encoders (JPEG, HEIC), out of 100.
constexpr int kLossyQuality = 90;
// What Qt's PNG writer takes as quality, mapped to zlib level (100 - quality) * 9 / 91: level 2.
// Its default level 6 takes three times as long on a photo and writes it larger; screenshots come
// out at most about a fifth larger at level 2.
constexpr int kPngQuality = 70;

// The picture of a regular image file (read whole, within the size and allocation limits), upright:
// Qt image I/O, libheif for HEIC and HEIF, openjp2 for JPEG 2000. A null image when the file is no
// image we decode.
QImage read(const QString& path);
// The same for bytes already read.
QImage decode(const QByteArray& bytes);

// Encodes `image` with Qt's image writers ("png" at kPngQuality, "jpeg" at `jpegQuality`, "webp",
// "tiff", "bmp", "ico"), as "heic" with libheif, as "gif" with giflib or as "jp2" (lossless) with
// openjp2. An error text, empty on success.
QString write(const QImage& image, const QByteArray& format, QIODevice& device, int jpegQuality = kLossyQuality);

} // namespace ImageFileCodec
} // namespace kelvane
