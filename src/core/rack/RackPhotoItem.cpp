/*
 * Turns a rack item into pixels, or into a file that can be handed over. picturePath decides where
 * the pixels come from, fullPicture and imageFitting read them there through RackPicture, and
 * exportFile passes on the item's own file, copies the asset's bytes or encodes what fullPicture
 * returned. Failures travel as sentences beside an empty image or url, so callers test that first.
 * Nothing here changes the item itself.
 */
#include "core/rack/RackPhotoItem.h"

#include "core/rack/RackPicture.h"
#include "core/rack/TextSquare.h"
#include "platform/AtomicFile.h"
#include "platform/ImageFiles.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace kelvane {

namespace {

constexpr qsizetype kMaxFileNameBytes = 255;

// NSString-style extension removal: the last dot and what follows, unless the dot starts the name.
QString withoutExtension(const QString& name) {
    // lastIndexOf gives -1 without a dot and 0 for a leading one, and both keep the name: ".env"
    // stays, "a.tar.gz" becomes "a.tar".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Cuts `text` at a character boundary so that its UTF-8 form takes at most `maxBytes`.
QString fitBytes(const QString& text, qsizetype maxBytes) {
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The prefix grows one grapheme at a time, so a surrogate pair or a joined emoji is kept whole
    // or dropped. If even the first grapheme is too large, the result is empty.
    qsizetype fits = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (text.left(end).toUtf8().size() > maxBytes)
            break;
        fits = end;
    }
    return text.left(fits);
}

std::optional<QUrl> writeExport(const QByteArray& bytes, const QString& fileName, const QString& exportFolder) {
    // Empty bytes are how encodedData reports failure; they stop here, before the folder or a file
    // is made.
    if (bytes.isEmpty() || !StoreFile::ensurePrivateFolder(exportFolder))
        return std::nullopt;
    const QString path = exportFolder + QLatin1Char('/') + fileName;
    if (!AtomicFile::write(path, bytes))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

} // namespace

QString RackPhotoItem::picturePath() const {
    if (copiedText)
        return {};
    // Tested before hasFile because an icon item has a file too; without this step a dropped file
    // that is no picture would be sent to the picture reader.
    if (isFileIcon)
        return hasPictureFileName(filePath()) ? filePath() : QString();
    return hasFile() ? filePath() : assetPath;
}

WholePicture RackPhotoItem::fullPicture(qint64 textMaxLetters) const {
    if (copiedText)
        return {TextSquare::render(*copiedText, textMaxLetters), {}};
    const QString path = picturePath();
    if (path.isEmpty())
        return {image, image.isNull() ? QStringLiteral("%1 has no picture.").arg(name) : QString()};
    const QImage picture = RackPicture::read(path, contentRect);
    return {picture, picture.isNull() ? readFailure(path) : QString()};
}

QString RackPhotoItem::readFailure(const QString& path) const {
    if (!QFileInfo::exists(path))
        return QStringLiteral("%1 is no longer on disk.").arg(name);
    if (QString tooLarge = tooLargeToReadWhole(path, name); !tooLarge.isEmpty())
        return tooLarge;
    return QStringLiteral("%1 could not be read.").arg(name);
}

QImage RackPhotoItem::imageFitting(QSize box) const {
    const QString path = picturePath();
    // A side of 0 means that the picture's size or the box is empty. RackPicture::read takes 0 as
    // "no limit" and would decode the whole picture, so that case is ruled out before the call.
    const int side = RackPicture::sideFitting(pictureSize(), box);
    const QImage picture = path.isEmpty() || side <= 0 ? QImage() : RackPicture::read(path, contentRect, side);
    return picture.isNull() ? image : picture;
}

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
        // With equal ratios drawImage covers the copy pixel for pixel. A source at ratio 2 drawn
        // onto a copy at ratio 1 would fill only a quarter of it.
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
    // A NUL would end the name early in system calls that take C strings.
    base.replace(QChar(0), QLatin1Char('-'));
    base = withoutExtension(base);
    // A leading dot would hide the file wherever it is dropped.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("Screenshot");
    const QString suffix = QLatin1Char('-') + canonicalIdString(id).left(6) + QLatin1Char('.') + extension;
    // Only the base is cut, so the identifier part and the extension survive: for "png" the suffix
    // takes 1 + 6 + 1 + 3 = 11 bytes and leaves 244 for the base.
    return fitBytes(base, kMaxFileNameBytes - suffix.toUtf8().size()) + suffix;
}

QString RackPhotoItem::exportFolderIn(const StandardFolders& folders) {
    return folders.cache() + QStringLiteral("/Pindle/RackExports");
}

ExportedFile RackPhotoItem::exportFile(bool asJPEG, bool stripEXIF, const QString& exportFolder,
                                       qint64 textMaxLetters) const {
    const QFileInfo file(filePath());
    // The item's own file goes out untouched, metadata included. A picture file that has vanished
    // falls through to fullPicture, which supplies the reason.
    if (!asJPEG && !stripEXIF && hasFile() && file.exists())
        return {url, {}};
    const QString ownExt = hasFile() ? file.suffix().toLower() : QString();
    // With only stripEXIF set, a JPEG file stays JPEG; a file of another type, such as "heic",
    // becomes PNG.
    const bool jpeg = asJPEG || ownExt == QLatin1String("jpg") || ownExt == QLatin1String("jpeg");
    const QString written = QStringLiteral("A file for %1 could not be written.").arg(name);
    // An asset is the picture as PNG already, pixels only: copied, not decoded and encoded again.
    if (!jpeg && !hasFile() && !assetPath.isEmpty() && !copiedText) {
        // An asset that cannot be read is no failure yet: the code goes on to fullPicture, which
        // tries again and words the reason.
        if (const auto asset = readRegularFile(assetPath, kMaxImageFileBytes)) {
            const auto url = writeExport(*asset, exportFileName(name, id, QStringLiteral("png")), exportFolder);
            return {url, url ? QString() : written};
        }
    }
    const WholePicture picture = fullPicture(textMaxLetters);
    if (!picture.ok())
        return {std::nullopt, picture.failure};
    const auto url = exportPicture(picture.image, jpeg, exportFolder);
    return {url, url ? QString() : written};
}

std::optional<QUrl> RackPhotoItem::exportPicture(const QImage& picture, bool asJPEG,
                                                 const QString& exportFolder) const {
    // One extension picks both the encoder and the file name, so the two cannot disagree.
    // Exporting an item again under the same name and format leads to the same path.
    const QString ext = asJPEG ? QStringLiteral("jpg") : QStringLiteral("png");
    return writeExport(encodedData(picture, ext), exportFileName(name, id, ext), exportFolder);
}

} // namespace kelvane
