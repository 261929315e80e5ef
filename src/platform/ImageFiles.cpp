#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QImageReader>

namespace kelvane {

namespace {

// Eight bytes a pixel: 16-bit channels with alpha, the widest pixels of the formats read here.
constexpr qint64 kWidestPixelBytes = 8;

QSize fittedSize(QSize size, int maxSide) {
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

} // namespace

void installImageAllocationLimit() {
    QImageReader::setAllocationLimit(int(kMaxImageSourcePixels * kWidestPixelBytes / (1024 * 1024) + 1));
}

bool isWithinSourceBound(QSize size) {
    return !size.isValid() || qint64(size.width()) * size.height() <= kMaxImageSourcePixels;
}

QImage decodeImage(const QByteArray& bytes, int maxSide, const QByteArray& formatHint) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatHint);
    // The reader refuses images above QImageReader::allocationLimit() before allocating them; a
    // scaled decode allocates only its result, so the header is what bounds the source.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!isWithinSourceBound(size))
        return {};
    if (maxSide <= 0)
        return reader.read();
    if (size.isValid())
        reader.setScaledSize(fittedSize(size, maxSide));
    return fittedImage(reader.read(), maxSide);
}

QImage loadImageFile(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxImageFileBytes);
    return bytes ? decodeImage(*bytes) : QImage{};
}

QImage fittedImage(const QImage& image, int maxSide) {
    if (maxSide <= 0 || (image.width() <= maxSide && image.height() <= maxSide))
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace kelvane
