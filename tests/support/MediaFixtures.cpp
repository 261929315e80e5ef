/*
 * Makes small pictures, PDFs, videos and tones on the spot, so that tests need no stored media.
 * Pictures and HEIC files share one gradient, written through Qt or through the program's own
 * codec; video and audio come from ffmpeg's synthetic sources. Every writer creates the target's
 * folder first and reports success as a bool.
 */
#include "support/MediaFixtures.h"

#include "core/conversion/ImageFileCodec.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

namespace kelvane::test {

namespace {

// A new QImage holds undefined pixels; the fill covers the whole rectangle, so none of them
// remain.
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
        // The writer already starts on its first page, so a new one is begun only between pages:
        // three pages take two calls.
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // `write` hands back a text, and an empty one counts as success.
    return file.open(QIODevice::WriteOnly) && ImageFileCodec::write(gradient(size), "heic", file).isEmpty();
}

// Works on its own copy and overwrites numbers in place. The length stays the same, so the sizes
// and offsets kept elsewhere in the container still hold.
QByteArray recordingSize(QByteArray heic, QSize recorded, QSize of) {
    // An "ispe" box: its type, a version and flags, then width and height.
    for (qsizetype at = heic.indexOf("ispe"); at >= 0; at = heic.indexOf("ispe", at + 4)) {
        const QSize was(int(qFromBigEndian<quint32>(heic.constData() + at + 8)),
                        int(qFromBigEndian<quint32>(heic.constData() + at + 12)));
        // The default `of` is an invalid QSize, which turns the filter off and rewrites every box.
        // With `of` 64x64, a box recording 32x32 is left alone.
        if (of.isValid() && was != of)
            continue;
        qToBigEndian<quint32>(quint32(recorded.width()), heic.data() + at + 8);
        qToBigEndian<quint32>(quint32(recorded.height()), heic.data() + at + 12);
    }
    return heic;
}

namespace {

// ffmpeg applies options to the file named after them: `-f lavfi` belongs to the generated input,
// `encoding` to the output path at the end. `-y` overwrites an existing file without asking.
bool runFfmpeg(const QString& path, const QString& source, const QStringList& encoding) {
    const QString ffmpeg = ProcessRunner::findExecutable({QStringLiteral("ffmpeg")});
    if (ffmpeg.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ProcessRunner::system()
        .run(ffmpeg, QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source} + encoding +
                         QStringList{path})
        .succeeded();
}

} // namespace

bool writeVideo(const QString& path, QSize size, double seconds) {
    // At ten frames a second, 2 seconds give 20 frames.
    const QString source = QStringLiteral("testsrc=size=%1x%2:duration=%3:rate=10")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(seconds);
    return runFfmpeg(path, source, {"-c:v", "mpeg4", "-pix_fmt", "yuv420p"});
}

bool writeAudio(const QString& path, double seconds) {
    // With no encoding options, ffmpeg picks the codec from the path's extension.
    return runFfmpeg(path, QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), {});
}

} // namespace kelvane::test
