/*
 * Reads a video's length, picks evenly spaced times from its start, fetches the frames through the
 * platform reader and hands them to the GIF encoder, whose bytes are written to disk in one step
 * at the end.
 */
#include "core/conversion/VideoFrames.h"

#include "core/conversion/GifEncoder.h"
#include "platform/AtomicFile.h"
#include "platform/VideoReader.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace VideoFrames {

std::optional<double> duration(const QString& path) {
    return VideoReader::system().duration(path);
}

QList<QImage> framesAt(const QString& path, const QList<double>& times, int maxSide,
                       const std::function<bool()>& proceed) {
    return VideoReader::system().framesAt(path, times, maxSide, proceed);
}

} // namespace VideoFrames

bool encodeVideoToAnimatedGIF(const QString& videoPath, const QString& gifPath,
                              const std::function<bool()>& proceed) {
    const std::optional<double> length = VideoFrames::duration(videoPath);
    const double clip = length && *length < 6 ? std::max(*length, 0.2) : 6.0;
    // A 3 s clip gives 36 frames, at 0, 1/12 and so on up to 35/12 s. A 0.05 s clip counts as 0.2
    // s and gives 2, at 0 and 0.1 s.
    const int count = std::clamp(static_cast<int>(std::lround(12 * clip)), 2, 72);
    QList<double> times;
    for (int i = 0; i < count; ++i)
        times.append(i * clip / count);
    const QList<QImage> frames = VideoFrames::framesAt(videoPath, times, 640, proceed);
    // Asked once more after reading, so a stop that comes late still prevents the encoding.
    if (frames.isEmpty() || (proceed && !proceed()))
        return false;
    // 1/12 s in the GIF's centiseconds.
    const QByteArray gif = GifEncoder::encodeAnimation(frames, 8);
    if (gif.isEmpty())
        return false;
    return AtomicFile::write(gifPath, gif);
}

} // namespace kelvane
