#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QImageReader>

namespace kelvane {

QImage decodeImage(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader refuses images above QImageReader::allocationLimit() before allocating them.
    reader.setAutoTransform(true);
    return reader.read();
}

QImage loadImageFile(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxImageFileBytes);
    return bytes ? decodeImage(*bytes) : QImage{};
}

} // namespace kelvane
