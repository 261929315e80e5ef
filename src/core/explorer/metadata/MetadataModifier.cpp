#include "core/explorer/metadata/MetadataModifier.h"

#include "core/common/JobRunner.h"
#include "core/explorer/metadata/InPlaceRewrite.h"
#include "core/explorer/tree/NodeOrdering.h"
#include "core/explorer/tree/PathNames.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/ImageMetadata.h"
#include "platform/ProcessRunner.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

constexpr int kExifToolTimeoutMs = 120 * 1000;

// Tried in this order; the first match that forms a date wins. Unicode classes, so \s and \d
// also match the spaces and digits other scripts write.
const QList<QRegularExpression>& namePatterns() {
    static const QList<QRegularExpression> patterns = [] {
        const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
        const auto caseless = QRegularExpression::CaseInsensitiveOption | unicode;
        return QList<QRegularExpression>{
            // Screenshots: "2024-03-05 at 14.07.09"
            QRegularExpression(QStringLiteral("(\\d{4})[-_.](\\d{2})[-_.](\\d{2})\\s+(?:at|om)\\s+(\\d{2})[-_"
                                              ".:](\\d{2})[-_.:](\\d{2})"),
                               caseless),
            QRegularExpression(
                QStringLiteral("signal[-_](\\d{4})[-_](\\d{2})[-_](\\d{2})[-_](\\d{2})(\\d{2})(\\d{2})"),
                caseless),
            QRegularExpression(
                QStringLiteral(
                    "(\\d{4})[-_.](\\d{2})[-_.](\\d{2})(?:[-_.T ](\\d{2})[-_.:](\\d{2})[-_.:](\\d{2}))?"),
                unicode),
            // Compact camera names: "IMG_20240305_140709"
            QRegularExpression(
                QStringLiteral("(?:^|\\D)(20\\d{2}|19\\d{2})(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])"
                               "(?:[-_ ]?([01]\\d|2[0-3])([0-5]\\d)([0-5]\\d))?"),
                unicode),
        };
    }();
    return patterns;
}

std::optional<int> wholeNumber(const QRegularExpressionMatch& match, int group) {
    if (match.capturedStart(group) < 0)
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(group).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Like a lenient calendar: a day past the month's end and times past their range roll over.
std::optional<QDateTime> buildDate(const QRegularExpressionMatch& match) {
    const std::optional<int> year = wholeNumber(match, 1);
    const std::optional<int> month = wholeNumber(match, 2);
    const std::optional<int> day = wholeNumber(match, 3);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    int hour = 12, minute = 0, second = 0;
    if (match.capturedStart(4) >= 0) {
        hour = wholeNumber(match, 4).value_or(12);
        minute = wholeNumber(match, 5).value_or(0);
        second = wholeNumber(match, 6).value_or(0);
    }
    const qint64 secondsIntoDay = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    const QDate date = QDate(*year, *month, 1).addDays(*day - 1 + secondsIntoDay / 86400);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(secondsIntoDay % 86400) * 1000);
    const QDateTime result(date, time);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<QDateTime> unixTimeInName(const QString& name) {
    static const QRegularExpression digits(QStringLiteral("\\b(\\d{10}|\\d{13})\\b"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = digits.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 ms = match.capturedLength(1) == 13 ? value : value * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toLocalTime();
}

bool isExistingFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

// A link named as a target stands for the file it points to: that file is rewritten in place and
// the link stays. Handed the link, exiftool would put its new file in the link's place.
QString linkedFile(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? absoluteCleanPath(path) : real;
}

QString utcText(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

// Rewrites the image at `path` without its EXIF GPS data, keeping everything else. The new
// content goes to a fresh temporary file beside it that replaces the original only when
// complete; on failure the original is untouched and the temporary file removed.
bool removeGPSData(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray original = source.readAll();
    source.close();

    const QByteArray cleaned = ImageMetadata::system().withoutGPS(original);
    if (cleaned.isEmpty())
        return false;

    return AtomicFile::write(path, cleaned);
}

const QStringList kStripArguments{QStringLiteral("-overwrite_original"), QStringLiteral("-P"),
                                  QStringLiteral("-gps:all="),           QStringLiteral("-xmp:geotag="),
                                  QStringLiteral("-Exif:CameraOwnerName="), QStringLiteral("-Exif:BodySerialNumber=")};

// A folder target: the regular files directly inside it that exiftool writes, hidden ones
// included, as exiftool itself would pick them. Links are left out (rewriting one would put a copy
// in its place), and so are FIFOs and devices, whose reading could wait without end.
QStringList writableFilesIn(const QString& folder, const ExifToolWritableTypes& types) {
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!types.isKnown() || types.lists(entry.fileName()))
            files << entry.absoluteFilePath();
    }
    return files;
}

} // namespace

// exiftool as one batch uses it: looked up, and asked for the types it writes, once. Without the
// program, files get their file dates alone.
struct MetadataModifier::BatchExifTool {
    BatchExifTool(const ExifToolLocator& locate, ProcessRunner& runner) : program(locate()) {
        if (!program.isEmpty())
            types = ExifToolWritableTypes::ask(runner, program);
    }

    QString program;
    ExifToolWritableTypes types;
};

bool BatchControl::step(qint64 done, qint64 total) const {
    return jobStep(job, done, total) && !(stop && stop->load());
}

MetadataModifier::MetadataModifier(FileOps& files, ProcessRunner& runner, ExifToolLocator locateExifTool)
    : m_files(files), m_runner(runner), m_locateExifTool(std::move(locateExifTool)) {}

MetadataModifier& MetadataModifier::shared() {
    static MetadataModifier modifier(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    return modifier;
}

std::optional<QDateTime> MetadataModifier::extractDateFromFilename(const QString& name) {
    QString searched = name;
    searched.remove(QChar(0x00AD)); // soft hyphens
    for (const QRegularExpression& pattern : namePatterns()) {
        const QRegularExpressionMatch match = pattern.match(searched);
        if (!match.hasMatch())
            continue;
        if (std::optional<QDateTime> date = buildDate(match))
            return date;
    }
    return unixTimeInName(name);
}

FilenameDateResult MetadataModifier::updateFileCreationDateFromFilename(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    FilenameDateResult result;
    result.date = extractDateFromFilename(deletingPathExtension(fileName));
    if (!result.date) {
        result.message =
            QStringLiteral("No recognizable date found in filename '") + fileName + QLatin1Char('\'');
        return result;
    }
    result.success = applyDate(*result.date, path);
    result.message =
        result.success ? QStringLiteral("Successfully updated modification date to ") + utcText(*result.date)
                       : QStringLiteral("Error setting file attributes for '") + fileName + QLatin1Char('\'');
    return result;
}

int MetadataModifier::updateCreationDatesFromFilenames(const QStringList& paths, BatchControl control) {
    // Gathered first, so that progress can say how many there are.
    QSet<QString> seen;
    QStringList items;
    auto add = [&](const QString& path) {
        const QString key = absoluteCleanPath(path);
        if (seen.contains(key))
            return;
        seen.insert(key);
        items.append(path);
    };
    for (const QString& path : paths) {
        if (!isExistingFolder(path)) {
            add(path);
            continue;
        }
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            add(it.next());
    }
    int count = 0;
    for (qsizetype n = 0; n < items.size(); ++n) {
        if (!control.step(n, items.size()))
            break;
        if (updateFileCreationDateFromFilename(items[n]).success)
            ++count;
    }
    return count;
}

bool MetadataModifier::applyDate(const QDateTime& date, const QString& path) {
    return m_files.setFileTimes(path, date, date);
}

bool MetadataModifier::writeDates(const BatchExifTool& exifTool, const QDateTime& date, const QString& path) {
    // exiftool takes every file and writes it by its content. The file date follows the EXIF dates
    // only once they are written: a failed or ended run on a type exiftool writes leaves the file
    // as it was. A run that failed on another type failed on the type, and the file is dated.
    if (!exifTool.program.isEmpty() &&
        !rewriteWithExifTool(m_runner, exifTool.program,
                             {QStringLiteral("-overwrite_original"),
                              QStringLiteral("-AllDates=") + exifDateText(date), path},
                             path, kExifToolTimeoutMs) &&
        exifTool.types.lists(path))
        return false;
    return applyDate(date, path);
}

int MetadataModifier::shiftDates(const QStringList& paths, double offsetSeconds, BatchControl control) {
    const BatchExifTool exifTool(m_locateExifTool, m_runner);
    int count = 0;
    for (qsizetype n = 0; n < paths.size(); ++n) {
        if (!control.step(n, paths.size()))
            break;
        const QString path = linkedFile(paths[n]);
        if (isExistingFolder(path))
            continue;
        const FileEXIFInfo info = inspectEXIF(path);
        const std::optional<QDateTime> base = info.exifDateOriginal ? info.exifDateOriginal : info.fileDate();
        if (!base)
            continue;
        const QDateTime shifted = base->addMSecs(std::llround(offsetSeconds * 1000.0));
        if (writeDates(exifTool, shifted, path))
            ++count;
    }
    return count;
}

int MetadataModifier::applySequentialDates(const QStringList& paths, const QDateTime& startDate,
                                           double stepSeconds, BatchControl control) {
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return NodeOrdering::compareNames(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });

    const BatchExifTool exifTool(m_locateExifTool, m_runner);
    int count = 0;
    qint64 step = 0;
    for (qsizetype n = 0; n < sorted.size(); ++n) {
        if (!control.step(n, sorted.size()))
            break;
        const QString path = linkedFile(sorted[n]);
        if (isExistingFolder(path))
            continue;
        const QDateTime date = startDate.addMSecs(std::llround(double(step) * stepSeconds * 1000.0));
        ++step;
        if (writeDates(exifTool, date, path))
            ++count;
    }
    return count;
}

FileEXIFInfo MetadataModifier::inspectEXIF(const QString& path) const {
    return readFileEXIFInfo(path, m_files);
}

int MetadataModifier::stripGPSAndPrivacyEXIF(const QStringList& paths, BatchControl control) {
    const QString exifTool = m_locateExifTool();
    if (exifTool.isEmpty())
        return stripGPSWithoutExifTool(paths, control);

    // Each file is rewritten on its own, within its own time limit, so that it keeps its tags and
    // permissions and a stop waits for one file only; a folder stands for the files inside it.
    std::optional<ExifToolWritableTypes> types;
    QList<QStringList> targets;
    qint64 total = 0;
    for (const QString& path : paths) {
        if (isExistingFolder(path)) {
            if (!types)
                types = ExifToolWritableTypes::ask(m_runner, exifTool);
            targets << writableFilesIn(path, *types);
        } else {
            targets << QStringList{linkedFile(path)};
        }
        total += targets.last().size();
    }

    int count = 0;
    qint64 done = 0;
    for (qsizetype n = 0; n < paths.size(); ++n) {
        if (!control.step(done, total))
            break;
        const QFileInfo before(paths[n]);
        const QDateTime modified = before.exists() ? before.lastModified() : QDateTime();
        bool failed = false;
        bool stopped = false;
        for (qsizetype i = 0; i < targets[n].size(); ++i, ++done) {
            if (i > 0 && !control.step(done, total)) {
                stopped = true;
                break;
            }
            const QString& file = targets[n][i];
            failed |= !rewriteWithExifTool(m_runner, exifTool, kStripArguments + QStringList{file}, file,
                                           kExifToolTimeoutMs);
        }
        // A folder's date moved with every file replaced inside it, whatever became of the files.
        if (modified.isValid() && (before.isDir() || !failed))
            applyDate(modified, paths[n]);
        if (stopped)
            break;
        if (!failed)
            ++count;
    }
    return count;
}

int MetadataModifier::stripGPSWithoutExifTool(const QStringList& paths, BatchControl control) {
    int count = 0;
    for (qsizetype n = 0; n < paths.size(); ++n) {
        if (!control.step(n, paths.size()))
            break;
        const QString path = linkedFile(paths[n]);
        const QFileInfo before(path);
        const QDateTime modified = before.exists() ? before.lastModified() : QDateTime();
        const InPlaceRewrite rewrite(path);
        if (!rewrite.finish(before.isFile() && removeGPSData(path)))
            continue;
        if (modified.isValid())
            applyDate(modified, path);
        ++count;
    }
    return count;
}

} // namespace kelvane
