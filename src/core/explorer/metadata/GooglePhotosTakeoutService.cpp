/*
 * Pairs the photos and videos of a Takeout export with their JSON sidecars and writes what those
 * say back into the media files. A lookup derives the likely sidecar names from the media name and
 * tries them on disk or in an index built by a folder scan; the sidecar found is then parsed into
 * a match. A match with a capture date goes on to exiftool, either one process fed file by file
 * for a batch or a run of its own for a single file. File dates are set after that, and the
 * sidecar goes to the Trash last, if asked.
 */
#include "core/explorer/metadata/GooglePhotosTakeoutService.h"

#include "core/explorer/metadata/InPlaceRewrite.h"
#include "core/explorer/tree/PathNames.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"
#include "platform/ProcessRunner.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace kelvane {

namespace {

// Sidecars are small; anything larger is not one and is not read into memory.
constexpr qint64 kMaxSidecarBytes = 1024 * 1024;
// Counted in graphemes over the whole media name, extension included.
constexpr int kTruncatedNameLength = 46;
// exiftool copies the whole file: a long video takes a while.
constexpr int kExifToolFileTimeoutMs = 120 * 1000;
constexpr int kExifToolEndMs = 30 * 1000;

// Looks one grapheme past `count` to tell a text that just fits from a longer one: with a count of
// 3, "abc" comes back whole and "abcd" becomes "abc" with `longer` set. Cutting at grapheme
// boundaries keeps surrogate pairs and combining marks together.
QString firstGraphemes(const QString& text, int count, bool* longer) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (finder.toNextBoundary() != -1) {
        ++seen;
        if (seen == count)
            end = finder.position();
        if (seen > count) {
            *longer = true;
            return text.left(end);
        }
    }
    *longer = false;
    return text;
}

// The names an export gives a sidecar, most likely first.
QStringList sidecarCandidates(const QString& name) {
    const QString base = deletingPathExtension(name);
    const QString extension = pathExtension(name);
    QStringList candidates{
        name + QStringLiteral(".supplemental-metadata.json"),
        name + QStringLiteral(".suppl.json"),
        name + QStringLiteral(".json"),
        base + QStringLiteral(".supplemental-metadata.json"),
        base + QStringLiteral(".json"),
        base + QLatin1Char('.') + extension + QStringLiteral(".json"),
    };
    // "IMG(1).jpg" keeps its counter at the end of the sidecar name.
    static const QRegularExpression counter(QStringLiteral("\\(\\d+\\)$"));
    const QRegularExpressionMatch match = counter.match(base);
    if (match.hasMatch()) {
        const QString prefix = base.left(match.capturedStart());
        const QString digits = match.captured();
        // `digits` includes the parentheses: "IMG(1).jpg" gives
        // "IMG.jpg.supplemental-metadata(1).json", "IMG.jpg(1).json" and "IMG(1).json".
        candidates << prefix + QLatin1Char('.') + extension + QStringLiteral(".supplemental-metadata") +
                          digits + QStringLiteral(".json")
                   << prefix + QLatin1Char('.') + extension + digits + QStringLiteral(".json")
                   << prefix + digits + QStringLiteral(".json");
    }
    // Exports cut long sidecar names short.
    bool longer = false;
    const QString truncated = firstGraphemes(name, kTruncatedNameLength, &longer);
    if (longer)
        candidates << truncated + QStringLiteral(".json");
    return candidates;
}

// Tries the exact names first, at the cost of a few file checks; the folder is listed only when
// none of them exists.
std::optional<QString> findSidecarOnDisk(const QString& mediaPath, TakeoutFolderListing& listing) {
    const QFileInfo media(mediaPath);
    const QString folder = media.absolutePath();
    const QString name = media.fileName();
    for (const QString& candidate : sidecarCandidates(name)) {
        const QString path = folder + QLatin1Char('/') + candidate;
        if (QFileInfo(path).isFile()) // a folder of that name is no sidecar
            return path;
    }
    // A sidecar whose name was cut anywhere after the media name.
    return listing.firstStartingWith(folder, name.toLower() + QLatin1Char('.'));
}

// The index keys are lower case, so the candidates are lowered too and letter case plays no part.
// Exact names alone are looked up here, without the prefix search of the disk lookup.
std::optional<QString> findSidecarInIndex(const QString& mediaPath, const TakeoutSidecarIndex& index) {
    for (const QString& candidate : sidecarCandidates(QFileInfo(mediaPath).fileName())) {
        const auto it = index.constFind(candidate.toLower());
        if (it != index.constEnd())
            return *it;
    }
    return std::nullopt;
}

// Accepts the seconds since 1970 only as a JSON string: "1577836800" becomes 2020-01-01 00:00:00
// UTC. A missing member, another type or text that is no number gives no date.
std::optional<QDateTime> timestampIn(const QJsonObject& root, const QString& member) {
    const QJsonValue holder = root.value(member);
    if (!holder.isObject())
        return std::nullopt;
    const QJsonValue timestamp = holder.toObject().value(QStringLiteral("timestamp"));
    if (!timestamp.isString())
        return std::nullopt;
    bool ok = false;
    const double seconds = timestamp.toString().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > 1e14)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), QTimeZone::utc());
}

// A missing member, null or a number written as text counts as unknown, not as 0.
std::optional<double> numberIn(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Drops the sign, which the N/S and E/W reference tags carry instead: -33.8688 becomes "33.8688"
// with "S". The shortest form still reads back as the same double.
QString coordinateText(double value) {
    return QString::number(std::abs(value), 'g', QLocale::FloatingPointShortest);
}

// One exiftool serves the whole batch: it keeps reading an argument file that gets one file's
// block at a time, so the batch can stop between two files while no file is left half-written.
class ExifToolBatch {
public:
    // Without an argument file no session starts, and write() then reports failure for every file.
    // The file must be open before its name is passed on, because the XXXXXX part is filled in at
    // that point.
    ExifToolBatch(ProcessRunner& runner, const QString& exifTool)
        : m_argumentFile(privateTempFolder() + QStringLiteral("/pindle_exif_batch_XXXXXX.txt")) {
        if (m_argumentFile.open())
            m_session = runner.startSession(exifTool, {QStringLiteral("-stay_open"), QStringLiteral("True"),
                                                       QStringLiteral("-@"), m_argumentFile.fileName()});
    }

    // Tells exiftool to leave its reading loop, then gives it time to end. This runs before the
    // members are destroyed, so the argument file still exists.
    ~ExifToolBatch() {
        if (m_session && append({QStringLiteral("-stay_open"), QStringLiteral("False")}))
            m_session->finish(kExifToolEndMs);
    }

    // Writes `arguments` (ending with `path`) into the file; true when exiftool rewrote it.
    bool write(const QStringList& arguments, const QString& path) {
        // Also the way out after an earlier failure to answer: the session is gone, so the rest of
        // the batch fails at once without waiting for a timeout each.
        if (!m_session)
            return false;
        const InPlaceRewrite rewrite(path);
        // exiftool answers "-execute3" with "{ready3}", so the running number ties an answer to
        // its own block. The closing brace keeps "{ready1}" from matching the start of
        // "{ready12}".
        const QByteArray ready = QByteArrayLiteral("{ready") + QByteArray::number(++m_blocks) + '}';
        // The command's exit status comes back before its ready mark.
        const QStringList tail{QStringLiteral("-echo3"), QStringLiteral("{status ${status}}"),
                               QStringLiteral("-execute") + QString::number(m_blocks)};
        std::optional<QByteArray> answer;
        // The whole block has to be in the file before exiftool is woken to read it.
        if (append(arguments + tail)) {
            m_session->wake();
            answer = m_session->readUntil(ready, kExifToolFileTimeoutMs);
        }
        if (!answer) {
            // Gone, or stuck on this file: it is ended, and no further file is tried.
            m_session->finish(0);
            m_session.reset();
        }
        // Anchored to the end, so an earlier message that happens to look like a status does not
        // count. For "{status 0}" followed by "{ready3}", the ready mark is cut off first and "0"
        // is captured; no match captures an empty text and counts as failure.
        static const QRegularExpression status(QStringLiteral("\\{status (\\d+)\\}\\s*$"));
        const bool rewritten = answer && status.match(QString::fromUtf8(answer->chopped(ready.size())))
                                                 .captured(1) == QLatin1String("0");
        if (!rewritten)
            rewrite.clearExifToolTemporary();
        return rewrite.finish(rewritten);
    }

private:
    // Writes one argument per line. The final line break completes the last line, and the flush
    // moves the block out of Qt's buffer, where exiftool could not see it. A short write or failed
    // flush returns false, and write() then ends the session.
    bool append(const QStringList& arguments) {
        QStringList lines;
        for (const QString& argument : arguments)
            lines << exifToolArgumentLine(argument);
        const QByteArray block = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        return m_argumentFile.write(block) == block.size() && m_argumentFile.flush();
    }

    // Declared before the session so that it is destroyed after it: the file is removed once
    // nothing reads it any more.
    QTemporaryFile m_argumentFile;
    std::unique_ptr<ProgramSession> m_session;
    int m_blocks = 0;
};

} // namespace

std::optional<QString> TakeoutFolderListing::firstStartingWith(const QString& folder,
                                                               const QString& lowerCasePrefix) {
    // Read before the folder is listed: an entry added during the listing then leaves a newer time
    // on the folder, and the next call lists it again.
    const QDateTime modified = QFileInfo(folder).lastModified();
    // Adding, removing or renaming an entry changes the folder's modification time. When that time
    // cannot be read, the cache is not relied on and the folder is listed anew.
    if (folder != m_folder || !modified.isValid() || modified != m_modified) {
        m_folder = folder;
        m_modified = modified;
        m_names.clear();
        m_lower.clear();
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QString lower = it.fileName().toLower();
            if (!lower.endsWith(QLatin1String(".json")))
                continue;
            // The position leads back to the name in its original case, which the returned path
            // needs on a case-sensitive file system.
            m_lower.emplace_back(lower, int(m_names.size()));
            m_names << it.fileName();
        }
        std::sort(m_lower.begin(), m_lower.end());
    }
    int first = -1;
    // Sorting puts the names that share a prefix next to each other, so the search jumps to the
    // first and the loop stops after the last. The -1 sorts before every real position, so a name
    // equal to the prefix is not passed over.
    auto it = std::lower_bound(m_lower.begin(), m_lower.end(), std::pair<QString, int>(lowerCasePrefix, -1));
    for (; it != m_lower.end() && it->first.startsWith(lowerCasePrefix); ++it) {
        // Keeps the lowest listing position, not the alphabetically first name. If
        // "IMG.jpg.supp.json" was listed at 0 and "IMG.jpg.s.json" at 1, the latter sorts first
        // but the former is returned.
        if (first < 0 || it->second < first)
            first = it->second;
    }
    if (first < 0)
        return std::nullopt;
    return folder + QLatin1Char('/') + m_names.at(first);
}

// Keeps references to `files` and `runner`, so both must outlive the service.
GooglePhotosTakeoutService::GooglePhotosTakeoutService(FileOps& files, ProcessRunner& runner,
                                                       ExifToolLocator locateExifTool)
    : m_files(files), m_runner(runner), m_locateExifTool(std::move(locateExifTool)) {}

GooglePhotosTakeoutService& GooglePhotosTakeoutService::shared() {
    // A local static is initialised once, even when several threads make the first call together.
    static GooglePhotosTakeoutService service(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    return service;
}

bool GooglePhotosTakeoutService::isMediaFile(const QString& path) {
    return isMediaExtension(pathExtension(QFileInfo(path).fileName()).toLower());
}

// Compares exactly, so the extension must come in lower case and without its dot.
bool GooglePhotosTakeoutService::isMediaExtension(const QString& lowerCaseExtension) {
    static const QStringList types{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("gif"),
                                   QStringLiteral("mp4"),  QStringLiteral("mov"),  QStringLiteral("m4v")};
    return types.contains(lowerCaseExtension);
}

TakeoutMatchResult GooglePhotosTakeoutService::matchForMediaFile(const QString& path,
                                                                 const TakeoutSidecarIndex* index) const {
    // A given index is final: when it has no entry, the disk is not searched.
    if (index)
        return readSidecar(path, findSidecarInIndex(path, *index));
    // Lives for this call only; a caller checking many files should pass its own listing to the
    // other overload so that the folder is not listed again for each.
    TakeoutFolderListing listing;
    return readSidecar(path, findSidecarOnDisk(path, listing));
}

TakeoutMatchResult GooglePhotosTakeoutService::matchForMediaFile(const QString& path,
                                                                 TakeoutFolderListing& listing) const {
    return readSidecar(path, findSidecarOnDisk(path, listing));
}

// Each early return still carries the media path, the title and any sidecar path, but no date. The
// missing date is what makes processBatch() and applyMetadata() pass the file over.
TakeoutMatchResult GooglePhotosTakeoutService::readSidecar(const QString& mediaPath,
                                                           const std::optional<QString>& sidecar) const {
    TakeoutMatchResult result;
    result.imageURL = mediaPath;
    result.title = QFileInfo(mediaPath).fileName();
    result.jsonURL = sidecar;
    if (!sidecar)
        return result;

    const QFileInfo info(*sidecar);
    if (!info.isFile() || info.size() > kMaxSidecarBytes)
        return result;
    QFile file(*sidecar);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The read has its own limit, because the file may grow after its size was checked.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxSidecarBytes + 1));
    if (!document.isObject())
        return result;
    const QJsonObject root = document.object();

    result.takenDate = timestampIn(root, QStringLiteral("photoTakenTime"));
    // The creation time stands in only when the capture time is missing or unusable.
    if (!result.takenDate)
        result.takenDate = timestampIn(root, QStringLiteral("creationTime"));
    const QJsonValue description = root.value(QStringLiteral("description"));
    if (description.isString())
        result.description = description.toString();
    // A missing "geoData" turns into an empty object, which leaves both coordinates unset.
    const QJsonObject geo = root.value(QStringLiteral("geoData")).toObject();
    result.latitude = numberIn(geo.value(QStringLiteral("latitude")));
    result.longitude = numberIn(geo.value(QStringLiteral("longitude")));
    return result;
}

// Collects the media paths during the walk and matches them afterwards, because a sidecar may turn
// up later than the file it belongs to.
QList<TakeoutMatchResult> GooglePhotosTakeoutService::scanDirectoryForPairs(const QString& folder) const {
    TakeoutSidecarIndex index;
    QStringList media;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Keeps a folder named like a photo or a sidecar out of both lists. Links to folders are
        // dropped here as well, and the walk does not enter them.
        if (info.isDir())
            continue;
        if (pathExtension(info.fileName()).toLower() == QLatin1String("json"))
            index.insert(info.fileName().toLower(), path);
        else if (isMediaFile(path))
            media << path;
    }
    QList<TakeoutMatchResult> results;
    results.reserve(media.size());
    for (const QString& path : std::as_const(media))
        results << matchForMediaFile(path, &index);
    return results;
}

// The match should have a date, as both callers make sure: without one, the date options go out
// with an empty value, which exiftool takes as an order to delete those tags.
QStringList takeoutExifToolArguments(const TakeoutMatchResult& match) {
    const QString date = match.takenDate ? exifDateText(*match.takenDate) : QString();
    QStringList arguments{QStringLiteral("-overwrite_original"), QStringLiteral("-P"),
                          QStringLiteral("-DateTimeOriginal=") + date, QStringLiteral("-CreateDate=") + date,
                          QStringLiteral("-ModifyDate=") + date};
    // A position of exactly 0, 0 is treated as none. One zero alone is a real place: latitude 0
    // with longitude 6.5 is written, as "N" and "E".
    if (match.latitude && match.longitude && !(*match.latitude == 0 && *match.longitude == 0)) {
        arguments << QStringLiteral("-GPSLatitude=") + coordinateText(*match.latitude)
                  << QStringLiteral("-GPSLatitudeRef=") +
                         (*match.latitude >= 0 ? QLatin1Char('N') : QLatin1Char('S'))
                  << QStringLiteral("-GPSLongitude=") + coordinateText(*match.longitude)
                  << QStringLiteral("-GPSLongitudeRef=") +
                         (*match.longitude >= 0 ? QLatin1Char('E') : QLatin1Char('W'));
    }
    if (match.description && !match.description->isEmpty())
        arguments << QStringLiteral("-ImageDescription=") + *match.description;
    // The file comes last, as ExifToolBatch::write() expects. An absolute path starts with a
    // slash, so a file name with a leading dash is not taken for an option.
    arguments << absoluteCleanPath(match.imageURL);
    return arguments;
}

// Reads the date unchecked, so callers must have made sure that there is one.
void GooglePhotosTakeoutService::setFileDates(const TakeoutMatchResult& match) {
    m_files.setFileTimes(match.imageURL, *match.takenDate, *match.takenDate);
}

TakeoutBatchReport GooglePhotosTakeoutService::processBatch(const QList<TakeoutMatchResult>& matches,
                                                            bool trashJSON, const Progress& progress,
                                                            const std::atomic_bool* cancel) {
    // Undated matches appear in no count: of 10 matches with 7 dated, `matchedCount` and the
    // progress total are 7.
    QList<TakeoutMatchResult> dated;
    for (const TakeoutMatchResult& match : matches) {
        if (match.takenDate)
            dated << match;
    }
    TakeoutBatchReport report;
    const int total = int(dated.size());
    report.matchedCount = total;
    if (total == 0)
        return report;

    const QString exifTool = m_locateExifTool();
    // Left empty when exiftool is not installed, which the loop takes as "set file dates only".
    // Otherwise the one process serves the loop and is ended when this goes out of scope on
    // return.
    std::optional<ExifToolBatch> exif;
    if (!exifTool.isEmpty())
        exif.emplace(m_runner, exifTool);
    for (int i = 0; i < total; ++i) {
        // Files not reached are left as they are, sidecars included.
        if (cancel && cancel->load())
            break;
        const TakeoutMatchResult& match = dated.at(i);
        // With exiftool, a file whose metadata was not written keeps its dates and its sidecar,
        // which holds the only copy of the description and place.
        if (exif && !exif->write(takeoutExifToolArguments(match), absoluteCleanPath(match.imageURL))) {
            ++report.failedCount;
            report.errors << QFileInfo(match.imageURL).fileName();
        } else {
            // Comes after exiftool, since rewriting the file could change dates set earlier.
            setFileDates(match);
            // Without exiftool the description and place were not written anywhere, so the sidecar
            // stays even when trashing was asked for.
            if (trashJSON && exif && match.jsonURL)
                m_files.moveToTrash(*match.jsonURL);
            ++report.modifiedCount;
        }
        // Failed files count as progress too. After a cancel the last call stays below `total`,
        // and modified plus failed add up to less than `matchedCount`.
        if (progress)
            progress(i + 1, total);
    }
    return report;
}

// Keeps the order of the batch: metadata, file dates, then the sidecar. A failed rewrite returns
// before the last two, so the dates are not set and the sidecar stays.
bool GooglePhotosTakeoutService::applyMetadata(const TakeoutMatchResult& match, bool trashJSONAfter) {
    if (!match.takenDate)
        return false;
    const QString exifTool = m_locateExifTool();
    if (!exifTool.isEmpty()) {
        const QString target = absoluteCleanPath(match.imageURL);
        if (!rewriteWithExifTool(m_runner, exifTool, takeoutExifToolArguments(match), target,
                                 kExifToolFileTimeoutMs))
            return false;
    }
    setFileDates(match);
    if (trashJSONAfter && !exifTool.isEmpty() && match.jsonURL)
        m_files.moveToTrash(*match.jsonURL);
    return true;
}

} // namespace kelvane
