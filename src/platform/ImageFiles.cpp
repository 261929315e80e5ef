#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QImageReader>

namespace kelvane {

namespace {

// A scaled decode allocates only the small result, so the allocation limit no longer bounds the
// source: pictures larger than this may be built to exhaust memory.
constexpr qint64 kMaxScaledSourcePixels = 250LL * 1000 * 1000;

QSize fittedSize(QSize size, int maxSide) {
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

} // namespace

QImage decodeImage(const QByteArray& bytes, int maxSide, const QByteArray& formatHint) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatHint);
    // The reader refuses images above QImageReader::allocationLimit() before allocating them.
    reader.setAutoTransform(true);
    if (maxSide <= 0)
        return reader.read();
    const QSize size = reader.size();
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > kMaxScaledSourcePixels)
            return {};
        reader.setScaledSize(fittedSize(size, maxSide));
    }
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
