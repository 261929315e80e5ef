/*
 * Encodes a picture into the bytes of a target format. The target is made canonical and then takes
 * one of three ways: PDF becomes a page, WebP goes through an external program and temporary
 * files, and the rest goes to the image codec with a memory buffer. Drawn pictures are first
 * rendered to a bitmap and then follow the same path. Failure comes back as an empty optional.
 */
#include "core/conversion/ImageEncoder.h"

#include "core/common/PathNames.h"
#include "core/conversion/ConversionTools.h"
#include "core/conversion/FormatWheelState.h"
#include "core/conversion/ImageFileCodec.h"
#include "core/conversion/TempFiles.h"
#include "core/explorer/pdf/PdfDocuments.h"
#include "platform/AtomicFile.h"
#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace kelvane {

namespace {

// Source files cwebp reads as they are. Neither encoder turns a picture by its orientation tag:
// a turned one goes through an upright PNG, as the picture everyone else reads is upright.
bool webpReadsDirectly(const QString& sourcePath) {
    // Compared with the raw extension, not the canonical one, so both spellings of JPEG and TIFF
    // are listed.
    static const QStringList direct{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("bmp")};
    return !sourcePath.isEmpty() && direct.contains(pathExtension(lastPathComponent(sourcePath)).toLower()) &&
           !isStoredTurned(sourcePath);
}

std::optional<QByteArray> readOutput(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxImageFileBytes);
    // An empty output counts as failure, so encodeWebp moves on to ffmpeg even if cwebp exited
    // with 0.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

// Tries cwebp first and falls back to ffmpeg when cwebp is not found, exits with an error or
// leaves no usable output. Both are asked for quality 88.
std::optional<QByteArray> encodeWebp(const QImage& image, const QString& sourcePath, const ConversionTools& tools) {
    TempName temp;
    const QString output = temp.path(QStringLiteral("webp"));
    QString input;
    if (webpReadsDirectly(sourcePath)) {
        // A vanished or special source is not read by the encoders either; never a FIFO.
        input = sourcePath;
    } else {
        // This call cannot recurse back here, because the "png" target takes the codec branch of
        // encodeImage.
        const auto png = encodeImage(image, QStringLiteral("png"), {}, tools);
        if (!png)
            return std::nullopt;
        input = temp.path(QStringLiteral("png"));
        AtomicFile::write(input, *png);
    }
    // False for a missing path, a folder or a FIFO. Then neither program is started and the result
    // stays empty. It also catches a temporary PNG that did not get written.
    const bool readable = QFileInfo(input).isFile();
    std::optional<QByteArray> result;
    const QString cwebp = tools.findExecutable(QStringLiteral("cwebp"));
    // "--" ends the options, so an input path starting with a dash is taken as a file name.
    if (readable && !cwebp.isEmpty() &&
        tools.runProcess(cwebp, {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("88"), QStringLiteral("-o"),
                                 output, QStringLiteral("--"), input}) == 0)
        result = readOutput(output);
    if (!result) {
        // Without -y ffmpeg does not overwrite an existing file, and -nostdin rules out asking, so
        // a partial output of cwebp has to go first.
        QFile::remove(output);
        const QString ffmpeg = tools.findExecutable(QStringLiteral("ffmpeg"));
        // The "file:" prefix stops ffmpeg from reading a colon in the path as the end of a
        // protocol name.
        if (readable && !ffmpeg.isEmpty() &&
            tools.runProcess(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                      QStringLiteral("-i"), QStringLiteral("file:") + input,
                                      QStringLiteral("-c:v"), QStringLiteral("libwebp"), QStringLiteral("-quality"),
                                      QStringLiteral("88"), QStringLiteral("file:") + output}) == 0)
            result = readOutput(output);
    }
    return result;
}

// Expects a canonical target, so "jpeg" itself is not a key. A target outside the table is written
// as PNG.
QByteArray writerFormat(const QString& target) {
    static const QHash<QString, QByteArray> formats{
        {QStringLiteral("png"), "png"},   {QStringLiteral("jpg"), "jpeg"}, {QStringLiteral("heic"), "heic"},
        {QStringLiteral("tiff"), "tiff"}, {QStringLiteral("gif"), "gif"},  {QStringLiteral("bmp"), "bmp"},
        {QStringLiteral("ico"), "ico"},   {QStringLiteral("jp2"), "jp2"},
    };
    return formats.value(target, "png");
}

} // namespace

// Uses the same test as encodeWebp, so true means the encoder is given the file itself and the
// pixels passed to encodeImage are not what it reads.
bool encodesSourceFile(const QString& target, const QString& sourcePath) {
    return FormatWheelState::canonicalExt(target) == QLatin1String("webp") && webpReadsDirectly(sourcePath);
}

QImage renderDrawnImage(const DrawnImage& picture) {
    // Rounds to whole pixels with a minimum of 1: 10.5 gives 11, and 0.3 gives 1 instead of an
    // empty bitmap.
    const auto side = [](qreal points) { return std::max(1, static_cast<int>(std::lround(points))); };
    QImage bitmap(side(picture.size.width()), side(picture.size.height()), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A new QImage holds uninitialised memory, so it is cleared before painting. Without a draw
    // function the result is a fully transparent picture.
    bitmap.fill(Qt::transparent);
    if (picture.draw) {
        // The painter ends with this block, before the bitmap is returned.
        QPainter painter(&bitmap);
        picture.draw(painter);
    }
    return bitmap;
}

// sourcePath matters for WebP only, and may be empty when the picture has no file behind it.
std::optional<QByteArray> encodeImage(const QImage& image, const QString& target, const QString& sourcePath,
                                      const ConversionTools& tools) {
    if (image.isNull())
        return std::nullopt;
    const QString ext = FormatWheelState::canonicalExt(target);
    if (ext == QLatin1String("pdf")) {
        const QByteArray pdf = imagePagePdf(image);
        return pdf.isEmpty() ? std::nullopt : std::optional(pdf);
    }
    if (ext == QLatin1String("webp"))
        return encodeWebp(image, sourcePath, tools);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty return value from the codec is taken as success; a buffer left without bytes is
    // still a failure.
    if (!ImageFileCodec::write(image, writerFormat(ext), buffer).isEmpty() || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> encodeImage(const DrawnImage& picture, const QString& target,
                                      const ConversionTools& tools) {
    return encodeImage(renderDrawnImage(picture), target, {}, tools);
}

} // namespace kelvane
