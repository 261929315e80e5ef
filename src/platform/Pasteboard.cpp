#include "platform/Pasteboard.h"

#include <QMimeData>

namespace kelvane::MimeContents {

namespace {
const QString kGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
}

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
    if (!data.hasImage())
        return {};
    return qvariant_cast<QImage>(data.imageData());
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
    if (!contents.image.isNull())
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
