#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace kelvane {

// The largest file the program reads whole to decode as an image.
constexpr qint64 kMaxImageFileBytes = 256LL * 1024 * 1024;

// The largest picture, in pixels, the program decodes, whole or scaled. A scaled decode allocates
// only its small result, so its header is checked against this; a whole decode is checked the same
// way, and the image reader's allocation limit lets every picture within it through.
constexpr qint64 kMaxImageSourcePixels = 250LL * 1000 * 1000;

// Sets the image reader's process-wide allocation limit to cover kMaxImageSourcePixels at the
// widest pixels the readers give (16 bits a channel). Called once at start, before any decode.
void installImageAllocationLimit();

// Whether a picture of `size`, as its header tells it, is within kMaxImageSourcePixels. An invalid
// size (the header does not say) passes: the allocation limit stands guard then.
bool isWithinSourceBound(QSize size);

// The bytes of a regular file no larger than `maxBytes`. FIFOs, devices and folders are refused
// without blocking on them, also when they hide behind a symbolic link.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Decodes image bytes within kMaxImageSourcePixels and the image reader's allocation limit, applying
// the stored orientation. A null image when the bytes are no image or too large. With `maxSide` above 0 the result fits in
// maxSide pixels and the decoder is asked for that size itself (JPEG then decodes at a fraction of
// the cost). `formatHint` (a lower-case suffix) is only tried first; the content decides.
QImage decodeImage(const QByteArray& bytes, int maxSide = 0, const QByteArray& formatHint = {});

// readRegularFile + decodeImage.
QImage loadImageFile(const QString& path);

// Reads only the header of a regular image file: nothing when the file is no regular file or no
// picture the image reader decodes; else its upright size, invalid when the header does not say.
std::optional<QSize> imageFileSize(const QString& path);

// `image` scaled down, never up, to at most `maxSide` pixels on its longer side; unchanged when
// `maxSide` is 0 or less.
QImage fittedImage(const QImage& image, int maxSide);

} // namespace kelvane
