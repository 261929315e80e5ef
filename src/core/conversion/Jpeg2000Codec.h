#pragma once

#include <QByteArray>
#include <QImage>

namespace kelvane {

// True when `bytes` start like a JPEG 2000 file (JP2 box or raw codestream).
bool looksLikeJpeg2000(const QByteArray& bytes);

// Decodes a JPEG 2000 picture (JP2 or J2K) with openjp2. Gray, gray+alpha, RGB and RGBA with
// 8 to 16 bits per sample. A null image for anything else, or when the picture is larger than the
// image reader's allocation limit (checked from the header, before pixels are allocated).
QImage decodeJpeg2000(const QByteArray& bytes);

// Encodes `image` as a lossless JP2 file with openjp2: 8-bit RGB, or RGBA when it has alpha, in
// sRGB (a picture in another colour space is converted first). Empty when encoding fails.
QByteArray encodeJpeg2000(const QImage& image);

} // namespace kelvane
