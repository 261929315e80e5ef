#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kelvane {

// Reading video files in-process. Blocking; safe from several threads at once.
class VideoReader {
public:
    virtual ~VideoReader() = default;

    // The playing time of a media file in seconds; nothing when it cannot be read.
    virtual std::optional<double> duration(const QString& path) const = 0;

    // The frames showing at `times` (seconds, ascending), upright (the stream's display rotation
    // applied) and fitted into maxSide × maxSide. A time after the last frame gets the last frame;
    // times before any frame are skipped. Empty when the file has no decodable video, or once
    // `proceed`, asked before each piece of the file is read, says no.
    virtual QList<QImage> framesAt(const QString& path, const QList<double>& times, int maxSide,
                                   const std::function<bool()>& proceed = {}) const = 0;

    static VideoReader& system();
};

} // namespace kelvane
