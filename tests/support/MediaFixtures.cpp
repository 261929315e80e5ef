#include "support/MediaFixtures.h"

#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

#include <libheif/heif.h>

namespace kelvane::test {

namespace {

QImage gradient(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, Qt::red);
    fill.setColorAt(1, Qt::blue);
    painter.fillRect(image.rect(), fill);
    return image;
}

} // namespace

bool writeImage(const QString& path, QSize size, const char* format,
                QImageIOHandler::Transformations transform) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    writer.setTransformation(transform);
    return writer.write(gradient(size));
}

bool writePdf(const QString& path, int pages) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        QFont font = painter.font();
        font.setPointSize(48);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                         QString::number(i + 1));
    }
    return painter.end();
}

bool writeHeic(const QString& path, QSize size) {
    heif_encoder* encoder = nullptr;
    heif_context* context = heif_context_alloc();
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    heif_image* image = nullptr;
    if (ok)
        ok = heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                               &image)
                 .code == heif_error_Ok;
    if (ok)
        ok = heif_image_add_plane(image, heif_channel_interleaved, size.width(), size.height(), 8).code ==
             heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* data = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        const QImage source = gradient(size).convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(data + y * stride, source.constScanLine(y), size_t(size.width()) * 3);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok;
    }
    if (ok) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ok = heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

bool writeVideo(const QString& path, QSize size, double seconds) {
    const QString ffmpeg = ProcessRunner::findExecutable({QStringLiteral("ffmpeg")});
    if (ffmpeg.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString source = QStringLiteral("testsrc=size=%1x%2:duration=%3:rate=10")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(seconds);
    return ProcessRunner::system()
        .run(ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "mpeg4",
                      "-pix_fmt", "yuv420p", path})
        .succeeded();
}

} // namespace kelvane::test
