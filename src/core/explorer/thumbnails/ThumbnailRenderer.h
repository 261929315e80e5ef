#pragma once

#include <QImage>
#include <QSet>
#include <QString>

namespace kelvane {

class ProcessRunner;

// Small images of files for the explorer and the preview window. Every decoder takes files
// nobody vetted: regular files only, bounded allocations, and a failure is a null image, never a
// crash or a hang. Thread-safe.
class ThumbnailRenderer {
public:
    explicit ThumbnailRenderer(ProcessRunner& runner);

    // By the lower-case extension: PDF (first page) through poppler, audio and video through an
    // ffmpeg frame, every picture through decodeImage. At most `maxSide` pixels on the longer
    // side; null when the file cannot be rendered.
    QImage render(const QString& path, int maxSide) const;

    // The picture fitted into `maxSide`, its orientation applied, in bounded memory: PNG and TIFF
    // shrink while they are read, and every decode that holds a whole picture shares the process's
    // decode budget (kelvane::decodeImageFile). A HEIF picture too large to decode shows its
    // embedded thumbnail, if it has one.
    static QImage decodeImage(const QString& path, int maxSide);
    static QImage renderPdfPage(const QString& path, int maxSide, int pageIndex = 0);
    QImage mediaFrame(const QString& path, int maxSide) const;

    // Audio and video extensions rendered through ffmpeg (cover art or a frame).
    static const QSet<QString>& mediaExtensions();

private:
    ProcessRunner& m_runner;
};

} // namespace kelvane
