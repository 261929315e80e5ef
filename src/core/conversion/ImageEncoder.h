#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace kelvane {

struct ConversionTools;

// A picture that has no pixels of its own and draws itself at a size in points.
struct DrawnImage {
    QSizeF size;
    std::function<void(QPainter&)> draw;
};

// The pixels of a drawn picture: its size rounded half away from zero, at least 1 × 1, ARGB
// premultiplied and transparent where nothing is drawn. Null when the bitmap cannot be made.
QImage renderDrawnImage(const DrawnImage& picture);

// The bytes of `image` in the target format (any alias form): PNG, JPEG at quality 90, HEIC, TIFF,
// GIF, BMP, ICO, lossless JPEG 2000, a one-page PDF of the image's size, WEBP through cwebp or else
// ffmpeg at quality 88, and PNG for any other target. `sourcePath` is used only for WEBP: a PNG,
// JPEG, TIFF or BMP source file stored upright is handed to the encoder as it is.
std::optional<QByteArray> encodeImage(const QImage& image, const QString& target, const QString& sourcePath,
                                      const ConversionTools& tools);
std::optional<QByteArray> encodeImage(const DrawnImage& picture, const QString& target,
                                      const ConversionTools& tools);

// Whether encodeImage to `target` encodes the file at `sourcePath` itself rather than the image
// it is given (WEBP from a PNG, JPEG, TIFF or BMP file stored upright).
bool encodesSourceFile(const QString& target, const QString& sourcePath);

} // namespace kelvane
