#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kelvane {

// In-process video reading (the platform VideoReader, loaded on the first read).
namespace VideoFrames {

// The playing time of a media file in seconds; nothing when it cannot be read.
std::optional<double> duration(const QString& path);

// The frames showing at `times` (seconds, ascending), upright (the stream's display rotation
// applied) and fitted into maxSide × maxSide. A time after the last frame gets the last frame;
// times before any frame are skipped. Empty when the file has no decodable video.
QList<QImage> framesAt(const QString& path, const QList<double>& times, int maxSide,
                       const std::function<bool()>& proceed = {});

} // namespace VideoFrames

// An animated GIF of at most the first six seconds of a video: 12 frames a second (at least 2, at
// most 72), each 1/12 s (stored as 8 centiseconds), at most 640 pixels on a side, looping forever.
// False when no frame could be read or the GIF could not be written, and once `proceed`, asked
// before each frame, says no (nothing is written then).
bool encodeVideoToAnimatedGIF(const QString& videoPath, const QString& gifPath,
                              const std::function<bool()>& proceed = {});

} // namespace kelvane
