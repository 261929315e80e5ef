#include "core/rack/RackPhotoItem.h"

#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTextBoundaryFinder>

namespace kelvane {

namespace {

constexpr qsizetype kMaxFileNameBytes = 255;

// NSString-style extension removal: the last dot and what follows, unless the dot starts the name.
QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Cuts `text` at a character boundary so that its UTF-8 form takes at most `maxBytes`.
QString fitBytes(const QString& text, qsizetype maxBytes) {
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (text.left(end).toUtf8().size() > maxBytes)
            break;
        fits = end;
    }
    return text.left(fits);
}

} // namespace

QByteArray RackPhotoItem::encodedData(const QImage& image, const QString& fileExtension) {
    if (image.isNull())
        return {};
    const QString ext = fileExtension.toLower();
    const bool jpeg = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(92);
    // JPEG has no alpha: flatten onto white rather than letting transparent pixels turn black.
    QImage source = image;
    if (jpeg && image.hasAlphaChannel()) {
        source = QImage(image.size(), QImage::Format_RGB32);
        source.setDevicePixelRatio(image.devicePixelRatio());
        source.fill(Qt::white);
        QPainter painter(&source);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(source))
        return {};
    return bytes;
}

QString RackPhotoItem::exportFileName(const QString& name, const QUuid& id, const QString& extension) {
    QString base = name;
    base.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    base.replace(QChar(0), QLatin1Char('-'));
    base = withoutExtension(base);
    // A leading dot would hide the file wherever it is dropped.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("Screenshot");
    const QString suffix = QLatin1Char('-') + canonicalIdString(id).left(6) + QLatin1Char('.') + extension;
    return fitBytes(base, kMaxFileNameBytes - suffix.toUtf8().size()) + suffix;
}

QString RackPhotoItem::exportFolderIn(const StandardFolders& folders) {
    return folders.cache() + QStringLiteral("/Pindle/RackExports");
}

QString RackPhotoItem::defaultExportFolder() {
    return exportFolderIn(StandardFolders::system());
}

std::optional<QUrl> RackPhotoItem::exportFileURL(bool asJPEG, bool stripEXIF) const {
    return exportFileURL(asJPEG, stripEXIF, defaultExportFolder());
}

std::optional<QUrl> RackPhotoItem::exportFileURL(bool asJPEG, bool stripEXIF,
                                                 const QString& exportFolder) const {
    const QFileInfo file(filePath());
    if (!asJPEG && !stripEXIF && hasFile() && file.exists())
        return url;
    const QString ownExt = hasFile() ? file.suffix().toLower() : QString();
    const bool jpeg = asJPEG || ownExt == QLatin1String("jpg") || ownExt == QLatin1String("jpeg");
    const QString ext = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
    const QByteArray bytes = encodedData(image, ext);
    if (bytes.isEmpty() || !StoreFile::ensurePrivateFolder(exportFolder))
        return std::nullopt;
    const QString path = exportFolder + QLatin1Char('/') + exportFileName(name, id, ext);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

} // namespace kelvane
