/*
 * Sends image bytes and pictures to the codec that fits them. Reading loads the file whole and
 * picks the decoder by its first bytes, not by its path; writing picks the encoder by the format
 * name. A failed read gives a null image, a failed write an error text.
 */
#include "core/conversion/ImageFileCodec.h"

#include "core/conversion/GifEncoder.h"
#include "core/conversion/Jpeg2000Codec.h"

#include "platform/HeifCodec.h"
#include "platform/ImageFiles.h"

#include <QImageWriter>
#include <QPainter>

namespace kelvane::ImageFileCodec {

QImage decode(const QByteArray& bytes) {
    // HEIF is told by its content and decoded there once, within the bound: a picture refused
    // there is not tried again.
    return looksLikeJpeg2000(bytes) ? decodeJpeg2000(bytes) : decodeImage(bytes);
}

QImage read(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxImageFileBytes);
    return bytes ? decode(*bytes) : QImage();
}

// Format names are matched as given, in lower case; one without a branch of its own goes to Qt's
// writer unchanged.
QString write(const QImage& image, const QByteArray& format, QIODevice& device, int jpegQuality) {
    if (image.isNull())
        return QStringLiteral("No image");
    if (format == "heic")
        return HeifCodec::system().encode(image, kLossyQuality, device);
    if (format == "gif" || format == "jp2") {
        const QByteArray bytes = format == "gif" ? GifEncoder::encode(image) : encodeJpeg2000(image);
        if (bytes.isEmpty())
            return QStringLiteral("%1 encoding failed").arg(QString::fromLatin1(format.toUpper()));
        // A short write is a failure too: the empty string is returned only when the full count
        // was written.
        return device.write(bytes) == bytes.size() ? QString() : device.errorString();
    }
    QImageWriter writer(&device, format);
    if (format == "png")
        writer.setQuality(kPngQuality);
    if (format == "jpeg" || format == "jpg") {
        writer.setQuality(jpegQuality);
        // JPEG has no alpha: transparent pixels become white, not black.
        if (image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            // Painting blends partial alpha with the white below: black at alpha 128 comes out as
            // gray 127.
            QPainter(&flat).drawImage(0, 0, image);
            return writer.write(flat) ? QString() : writer.errorString();
        }
    }
    return writer.write(image) ? QString() : writer.errorString();
}

} // namespace kelvane::ImageFileCodec
