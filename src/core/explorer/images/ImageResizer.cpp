/*
 * Redraws pictures at a new size and writes them as new files. For each source batchResizeImages()
 * reads the picture, takes the size from targetSize() and the name from outputFileName(), encodes
 * into memory and hands the bytes to writeOutputBytes(). A source that fails at one of these steps
 * is passed over without an entry in the result, so the returned list can be shorter than the
 * input.
 */
#include "core/explorer/images/ImageResizer.h"

#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/conversion/ImageFileCodec.h"
#include "core/conversion/OutputNaming.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvane::ImageResizer {

namespace {

constexpr int kJpegQuality = 85;

// The minimum of 1 keeps thin pictures drawable: 1000 x 2 fitted to 100 gives 100 x 0.2, which
// becomes 100 x 1.
int roundedSide(double side) {
    return std::max(1, int(std::lround(side)));
}

// The picture drawn at `size` into a fresh premultiplied RGBA bitmap.
QImage redrawn(const QImage& image, QSize size) {
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return {};
    // A new QImage holds uninitialized pixels, and transparent parts of the picture would blend
    // with them.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return canvas;
}

} // namespace

QSize targetSize(QSize source, std::optional<double> scale, std::optional<double> maxDimension) {
    const int w = source.width(), h = source.height();
    if (scale)
        return {roundedSide(w * *scale), roundedSide(h * *scale)};
    const int longer = std::max(w, h);
    if (maxDimension && *maxDimension < longer) {
        // 4000 x 3000 with a maximum of 1000 gives a factor of 0.25 and so 1000 x 750.
        const double factor = *maxDimension / longer;
        return {roundedSide(w * factor), roundedSide(h * factor)};
    }
    return source;
}

QString outputFileName(const QString& sourceFileName, const QString& outputFormat) {
    const QString stem = deletingPathExtension(sourceFileName);
    if (!outputFormat.isEmpty())
        return stem + QLatin1Char('.') + outputFormat;
    // "Scan.PNG" becomes "Scan_resized.png", and "a.heic" becomes "a_resized.jpg".
    const bool png = pathExtension(sourceFileName).toLower() == QLatin1String("png");
    return stem + QStringLiteral("_resized.") + (png ? QStringLiteral("png") : QStringLiteral("jpg"));
}

QStringList batchResizeImages(FileOps& ops, const QStringList& urls, std::optional<double> scale,
                              std::optional<double> maxDimension, const QString& outputFormat,
                              JobControl* control) {
    QStringList written;
    for (qsizetype n = 0; n < urls.size(); ++n) {
        // Asked before each file with the number already handled, skipped ones included; stopping
        // keeps the files written so far.
        if (!jobStep(control, n, urls.size()))
            break;
        const QString& url = urls[n];
        const QImage image = ImageFileCodec::read(url);
        if (image.isNull())
            continue;
        const QImage output = redrawn(image, targetSize(image.size(), scale, maxDimension));
        const QFileInfo source(url);
        const QString name = outputFileName(source.fileName(), outputFormat);
        const bool png = pathExtension(name).toLower() == QLatin1String("png");
        // Encoded in memory first, so a failed encoding leaves no file behind.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (output.isNull() ||
            !ImageFileCodec::write(output, png ? "png" : "jpeg", buffer, kJpegQuality).isEmpty())
            continue;
        if (const auto path = writeOutputBytes(ops, source.absolutePath(), deletingPathExtension(name),
                                               pathExtension(name), bytes))
            written.append(*path);
    }
    return written;
}

} // namespace kelvane::ImageResizer
