#include "platform/Pasteboard.h"

#include "platform/ImageFiles.h"

#include <QImageReader>
#include <QMimeData>

#include <algorithm>

namespace kelvane::MimeContents {

namespace {

const QString kGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

// Qt's readers, and HEIF, which the program decodes itself.
bool isReadableImageFormat(const QString& format) {
    static const QList<QByteArray> readable =
        QImageReader::supportedMimeTypes() + QList<QByteArray>{"image/heic", "image/heif"};
    return format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1());
}

} // namespace

QList<QUrl> fileUrls(const QMimeData& data) {
    QList<QUrl> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    if (!files.isEmpty() || !data.hasFormat(kGnomeCopiedFiles))
        return files;
    // "copy" or "cut" on the first line, then one URL per line.
    const QList<QByteArray> lines = data.data(kGnomeCopiedFiles).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QUrl url = QUrl::fromEncoded(lines[i].trimmed());
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

QImage image(const QMimeData& data) {
    // Bytes of a file format are decoded within the source bound, as any file; only a picture in
    // this process's memory is taken as it is.
    if (const QByteArray bytes = encodedImage(data); !bytes.isEmpty())
        return decodeImage(bytes);
    if (!data.hasImage())
        return {};
    // Another program's bytes are decoded where SVG is checked; the toolkit's own conversion would
    // hand them to any image reader as they are.
    if (data.inherits("QInternalMimeData"))
        return decodeImage(data.data(QStringLiteral("application/x-qt-image")));
    return qvariant_cast<QImage>(data.imageData());
}

QByteArray encodedImage(const QMimeData& data) {
    QStringList formats = data.formats();
    // PNG keeps every pixel; the toolkit's own in-process image has no file format.
    std::stable_partition(formats.begin(), formats.end(),
                          [](const QString& format) { return format == QLatin1String("image/png"); });
    for (const QString& format : std::as_const(formats)) {
        if (!isReadableImageFormat(format))
            continue;
        const QByteArray bytes = data.data(format);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}

bool hasImage(const QMimeData& data) {
    const QStringList formats = data.formats();
    return data.hasImage() || std::any_of(formats.begin(), formats.end(), isReadableImageFormat);
}

std::optional<QString> text(const QMimeData& data) {
    // hasText() would also answer for a bare URL list.
    if (!data.hasFormat(QStringLiteral("text/plain")) &&
        !data.hasFormat(QStringLiteral("text/plain;charset=utf-8")))
        return std::nullopt;
    return data.text();
}

QMimeData* toMimeData(const PasteboardContents& contents) {
    auto* data = new QMimeData;
    if (!contents.png.isEmpty())
        data->setData(QStringLiteral("image/png"), contents.png);
    else if (!contents.image.isNull())
        data->setImageData(contents.image);
    if (!contents.fileUrls.isEmpty()) {
        data->setUrls(contents.fileUrls);
        QByteArray gnome = "copy";
        for (const QUrl& url : contents.fileUrls)
            gnome += '\n' + url.toEncoded();
        data->setData(kGnomeCopiedFiles, gnome);
    }
    if (contents.text)
        data->setText(*contents.text);
    return data;
}

} // namespace kelvane::MimeContents
