/*
 * Works out the file name for an incoming photo or other media item from a date and the user's
 * naming format. The date comes from the first source that yields one: a written date in the name,
 * a Unix timestamp in the name, the file's creation date, and finally the current time.
 */
#include "core/triage/MediaDateExtractor.h"

#include "core/common/PathNames.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"

#include <QRegularExpression>

namespace kelvane {

namespace {

// Unicode-aware classes, so that a letter of any script next to the digits is a word character.
const QRegularExpression& nameDatePattern() {
    // The time is optional as a whole: either all three parts follow the date or none is captured.
    static const QRegularExpression re(
        QStringLiteral("(\\d{4})[-_.](\\d{2})[-_.](\\d{2})(?:[-_.T](\\d{2})[-_.](\\d{2})[-_.](\\d{2}))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& nameTimestampPattern() {
    // The word boundaries demand a run of exactly 10 or 13 digits. "photo-1700000000" matches, but
    // an 11-digit number does not, nor do digits that touch a letter or underscore.
    static const QRegularExpression re(QStringLiteral("\\b(\\d{10}|\\d{13})\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

} // namespace

MediaDateExtractor::MediaDateExtractor(const AppSettings& settings, const FileOps& fileOps,
                                       const Clock& clock, QTimeZone timeZone)
    : m_settings(settings), m_fileOps(fileOps), m_clock(clock), m_timeZone(std::move(timeZone)) {}

MediaDateExtractor& MediaDateExtractor::shared() {
    static MediaDateExtractor* extractor = new MediaDateExtractor(
        AppSettings::shared(), FileOps::system(), Clock::system(), QTimeZone::systemTimeZone());
    return *extractor;
}

QString MediaDateExtractor::format(const QDateTime& date) const {
    // Qt formats fixed patterns with the Gregorian calendar and ASCII digits.
    return date.toTimeZone(m_timeZone).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

std::optional<QString> MediaDateExtractor::extractDateString(const QString& stem) const {
    const QRegularExpressionMatch m = nameDatePattern().match(stem);
    if (!m.hasMatch())
        return std::nullopt;
    QString date = m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
    // Group 4 implies groups 5 and 6. "trip 2024.03.05T14-30-59" gives "2024-03-05_14-30-59";
    // without the time it gives just "2024-03-05".
    if (m.hasCaptured(4))
        date += QLatin1Char('_') + m.captured(4) + QLatin1Char('-') + m.captured(5) + QLatin1Char('-') +
                m.captured(6);
    return date;
}

QString MediaDateExtractor::resolveDateName(const QString& path, const QString& type,
                                            const QString& prefix) const {
    const QString fileName = lastPathComponent(path);
    const QString ext = pathExtension(fileName).toLower();
    const QString stem = deletingPathExtension(fileName);
    const QString effectivePrefix = prefix.isEmpty() ? type : prefix;

    const PhotoNamingFormat naming = m_settings.photoNamingFormat();
    // Returns before any lookup, with the name unchanged, including the case of its extension.
    if (!m_settings.renamePhotos() || naming == PhotoNamingFormat::originalName)
        return fileName;

    std::optional<QString> date = extractDateString(stem);
    if (!date) {
        const QRegularExpressionMatch m = nameTimestampPattern().match(stem);
        if (m.hasMatch()) {
            const QString digits = m.captured(1);
            bool ok = false;
            const qint64 number = digits.toLongLong(&ok);
            if (ok) {
                // Thirteen digits are milliseconds, ten are seconds: 1700000000 becomes
                // 1700000000000, which format() renders as "2023-11-14_22-13-20" when the time
                // zone is UTC.
                const qint64 ms = digits.size() == 13 ? number : number * 1000;
                date = format(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
            }
        }
    }
    if (!date) {
        const QDateTime created = m_fileOps.creationDate(path);
        if (created.isValid())
            date = format(created);
    }
    if (!date)
        date = format(m_clock.now());

    // With prefix "IMG", date "2024-03-05" and extension "jpg", the results are "2024-03-05.jpg",
    // "2024-03-05_IMG.jpg" and, after the switch, "IMG_2024-03-05.jpg". The originalName case has
    // already returned above.
    switch (naming) {
    case PhotoNamingFormat::dateOnly:
        return *date + QLatin1Char('.') + ext;
    case PhotoNamingFormat::dateSuffix:
        return *date + QLatin1Char('_') + effectivePrefix + QLatin1Char('.') + ext;
    case PhotoNamingFormat::prefixDate:
    case PhotoNamingFormat::originalName:
        break;
    }
    return effectivePrefix + QLatin1Char('_') + *date + QLatin1Char('.') + ext;
}

} // namespace kelvane
