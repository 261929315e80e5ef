#include "ui/shell/RackDrops.h"

#include "platform/Pasteboard.h"

#include <QFileInfo>
#include <QMimeData>

namespace kelvane {

namespace {

QList<QUrl> existingFiles(const QMimeData& data) {
    QList<QUrl> files;
    for (const QUrl& url : MimeContents::fileUrls(data))
        if (QFileInfo::exists(url.toLocalFile()))
            files.append(url);
    return files;
}

bool hasImage(const QMimeData& data) {
    if (data.hasImage())
        return true;
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QLatin1String("image/")); });
}

} // namespace

bool acceptsRackDrop(const QMimeData& data, bool dragOutRunning) {
    if (dragOutRunning)
        return false;
    return !existingFiles(data).isEmpty() || hasImage(data);
}

std::unique_ptr<QMimeData> usableRackDrop(const QMimeData& data) {
    auto usable = std::make_unique<QMimeData>();
    const QList<QUrl> files = existingFiles(data);
    if (!files.isEmpty()) {
        usable->setUrls(files);
        return usable;
    }
    if (!hasImage(data))
        return nullptr;
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")) || format == QLatin1String("application/x-qt-image"))
            usable->setData(format, data.data(format));
    if (data.hasImage())
        usable->setImageData(data.imageData());
    return usable;
}

} // namespace kelvane
