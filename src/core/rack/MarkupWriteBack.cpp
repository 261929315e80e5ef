#include "core/rack/MarkupWriteBack.h"

#include "core/explorer/metadata/InPlaceRewrite.h"
#include "core/rack/RackPicture.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"

#include <QFileInfo>
#include <QPainter>

namespace kelvane::MarkupWriteBack {

namespace {

// The file's whole picture with `content` put back where the item's content lies in it: the
// margins the rack cut away stay in the file.
QImage withMargins(const RackPhotoItem& item, const QImage& content) {
    QImage file = RackPicture::read(item.filePath(), QRect());
    if (file.isNull() || !file.rect().contains(item.contentRect))
        return {};
    file = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&file);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(item.contentRect.topLeft(), content);
    return painter.end() ? file : QImage();
}

// Writes the picture where it belongs and returns the file the item points at from now on.
// `rewrite` holds the item's file for this save.
std::optional<QUrl> writeBack(const RackPhotoItem& item, const QImage& picture, const QString& exportFolder,
                              const InPlaceRewrite* rewrite) {
    const QString path = item.filePath();
    const QFileInfo file(path);
    // A vanished file is no file: never bring it back at a stale location.
    if (item.hasFile() && file.isFile()) {
        const QString ext = file.suffix().toLower();
        if (ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
            const QByteArray bytes = RackPhotoItem::encodedData(picture, ext);
            if (rewrite && rewrite->finish(!bytes.isEmpty() && AtomicFile::write(path, bytes)))
                return item.url;
        } else {
            // Other formats are never overwritten with pixels they were not made of: a PNG goes
            // next to them.
            const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
            const auto placed = writeNewFile(
                FileOps::system(), RackPhotoItem::encodedData(picture, QStringLiteral("png")),
                [&base](int n) {
                    return n == 0 ? base + QStringLiteral(".png") : base + QStringLiteral("_%1.png").arg(n);
                });
            if (placed)
                return QUrl::fromLocalFile(*placed);
        }
    }
    // No usable file, or writing failed: keep the markup in a fresh export rather than lose it.
    const QString ownExt = item.hasFile() ? file.suffix().toLower() : QString();
    return item.exportPicture(picture, ownExt == QLatin1String("jpg") || ownExt == QLatin1String("jpeg"), exportFolder);
}

} // namespace

RackPhotoItem withResult(RackPhotoItem item, const Result& written) {
    // What was written is the whole picture from now on.
    ++item.revision;
    item.url = *written.url;
    item.isFileIcon = false;
    item.image = written.display;
    item.pixelSize = written.pixelSize;
    item.contentRect = written.contentRect;
    return item;
}

Result write(const RackPhotoItem& item, const Drawing& draw, const QString& exportFolder, int displaySide) {
    Result result;
    result.id = item.id;
    // The file is this save's from its read to its write: a metadata job on it waits, and its
    // tags and permissions outlive the new file put in its place.
    std::optional<InPlaceRewrite> rewrite;
    if (item.hasFile())
        rewrite.emplace(item.filePath());
    // Text squares are never marked up: their picture's size does not matter here.
    const WholePicture picture = item.fullPicture(0);
    if (!picture.ok()) {
        result.failure = picture.failure;
        return result;
    }
    const std::optional<QImage> marked = draw(picture.image);
    if (!marked || marked->isNull()) {
        result.failure = QStringLiteral("The marks could not be drawn into %1.").arg(item.name);
        return result;
    }
    QImage written = *marked;
    if (item.hasFile() && !item.contentRect.isNull() && marked->size() == picture.image.size()) {
        written = withMargins(item, *marked);
        if (written.isNull()) {
            result.failure = item.readFailure(item.filePath());
            return result;
        }
        result.contentRect = item.contentRect;
    }
    result.url = writeBack(item, written, exportFolder, rewrite ? &*rewrite : nullptr);
    if (!result.url) {
        result.failure = QStringLiteral("%1 could not be written.").arg(item.name);
        return result;
    }
    result.display = RackPicture::fitted(*marked, displaySide);
    result.pixelSize = marked->size();
    return result;
}

} // namespace kelvane::MarkupWriteBack
