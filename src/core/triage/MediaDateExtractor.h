#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kelvane {

class AppSettings;
class Clock;
class FileOps;

// The new name of a filed photo or video: the best date found for it, in the user's naming
// format. Computes only; never touches the file. Any thread may call.
class MediaDateExtractor {
public:
    MediaDateExtractor(const AppSettings& settings, const FileOps& fileOps, const Clock& clock,
                       QTimeZone timeZone);

    static MediaDateExtractor& shared();

    // `type` stands in for an empty `prefix`. The extension of the result is lower case.
    QString resolveDateName(const QString& path, const QString& type, const QString& prefix) const;

private:
    std::optional<QString> extractDateString(const QString& stem) const;
    QString format(const QDateTime& date) const;

    const AppSettings& m_settings;
    const FileOps& m_fileOps;
    const Clock& m_clock;
    const QTimeZone m_timeZone;
};

} // namespace kelvane
