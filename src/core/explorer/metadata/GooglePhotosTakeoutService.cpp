#include "core/explorer/metadata/GooglePhotosTakeoutService.h"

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

namespace kelvane {

namespace {

// Sidecars are small; anything larger is not one and is not read into memory.
constexpr qint64 kMaxSidecarBytes = 1024 * 1024;
constexpr int kTruncatedNameLength = 46;
constexpr int kExifToolBaseTimeoutMs = 120 * 1000;
constexpr int kExifToolPerFileTimeoutMs = 10 * 1000;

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

std::optional<QString> findSidecarInIndex(const QString& mediaPath, const TakeoutSidecarIndex& index) {
    for (const QString& candidate : sidecarCandidates(QFileInfo(mediaPath).fileName())) {
        const auto it = index.constFind(candidate.toLower());
        if (it != index.constEnd())
            return *it;
    }
    return std::nullopt;
}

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

std::optional<double> numberIn(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

QString coordinateText(double value) {
    return QString::number(std::abs(value), 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QString> TakeoutFolderListing::firstStartingWith(const QString& folder,
                                                               const QString& lowerCasePrefix) {
    const QDateTime modified = QFileInfo(folder).lastModified();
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
            m_lower.emplace_back(lower, int(m_names.size()));
            m_names << it.fileName();
        }
        std::sort(m_lower.begin(), m_lower.end());
    }
    int first = -1;
    auto it = std::lower_bound(m_lower.begin(), m_lower.end(), std::pair<QString, int>(lowerCasePrefix, -1));
    for (; it != m_lower.end() && it->first.startsWith(lowerCasePrefix); ++it) {
        if (first < 0 || it->second < first)
            first = it->second;
    }
    if (first < 0)
        return std::nullopt;
    return folder + QLatin1Char('/') + m_names.at(first);
}

GooglePhotosTakeoutService::GooglePhotosTakeoutService(FileOps& files, ProcessRunner& runner,
                                                       ExifToolLocator locateExifTool)
    : m_files(files), m_runner(runner), m_locateExifTool(std::move(locateExifTool)) {}

GooglePhotosTakeoutService& GooglePhotosTakeoutService::shared() {
    static GooglePhotosTakeoutService service(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    return service;
}

bool GooglePhotosTakeoutService::isMediaFile(const QString& path) {
    return isMediaExtension(pathExtension(QFileInfo(path).fileName()).toLower());
}

bool GooglePhotosTakeoutService::isMediaExtension(const QString& lowerCaseExtension) {
    static const QStringList types{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("gif"),
                                   QStringLiteral("mp4"),  QStringLiteral("mov"),  QStringLiteral("m4v")};
    return types.contains(lowerCaseExtension);
}

TakeoutMatchResult GooglePhotosTakeoutService::matchForMediaFile(const QString& path,
                                                                 const TakeoutSidecarIndex* index) const {
    if (index)
        return readSidecar(path, findSidecarInIndex(path, *index));
    TakeoutFolderListing listing;
    return readSidecar(path, findSidecarOnDisk(path, listing));
}

TakeoutMatchResult GooglePhotosTakeoutService::matchForMediaFile(const QString& path,
                                                                 TakeoutFolderListing& listing) const {
    return readSidecar(path, findSidecarOnDisk(path, listing));
}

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
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxSidecarBytes + 1));
    if (!document.isObject())
        return result;
    const QJsonObject root = document.object();

    result.takenDate = timestampIn(root, QStringLiteral("photoTakenTime"));
    if (!result.takenDate)
        result.takenDate = timestampIn(root, QStringLiteral("creationTime"));
    const QJsonValue description = root.value(QStringLiteral("description"));
    if (description.isString())
        result.description = description.toString();
    const QJsonObject geo = root.value(QStringLiteral("geoData")).toObject();
    result.latitude = numberIn(geo.value(QStringLiteral("latitude")));
    result.longitude = numberIn(geo.value(QStringLiteral("longitude")));
    return result;
}

QList<TakeoutMatchResult> GooglePhotosTakeoutService::scanDirectoryForPairs(const QString& folder) const {
    TakeoutSidecarIndex index;
    QStringList media;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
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

QStringList takeoutExifToolArguments(const TakeoutMatchResult& match) {
    const QString date = match.takenDate ? exifDateText(*match.takenDate) : QString();
    QStringList arguments{QStringLiteral("-overwrite_original"), QStringLiteral("-P"),
                          QStringLiteral("-DateTimeOriginal=") + date, QStringLiteral("-CreateDate=") + date,
                          QStringLiteral("-ModifyDate=") + date};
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
    arguments << absoluteCleanPath(match.imageURL);
    return arguments;
}

void GooglePhotosTakeoutService::setFileDates(const TakeoutMatchResult& match) {
    m_files.setFileTimes(match.imageURL, *match.takenDate, *match.takenDate);
}

TakeoutBatchReport GooglePhotosTakeoutService::processBatch(const QList<TakeoutMatchResult>& matches,
                                                            bool trashJSON, const Progress& progress) {
    QList<TakeoutMatchResult> dated;
    for (const TakeoutMatchResult& match : matches) {
        if (match.takenDate)
            dated << match;
    }
    TakeoutBatchReport report;
    const int total = int(dated.size());
    if (total == 0)
        return report;

    // One exiftool process for the whole batch, fed through an argument file.
    bool metadataWritten = false;
    const QString exifTool = m_locateExifTool();
    if (!exifTool.isEmpty()) {
        QStringList lines;
        for (const TakeoutMatchResult& match : std::as_const(dated)) {
            for (const QString& argument : takeoutExifToolArguments(match))
                lines << exifToolArgumentLine(argument);
            lines << QStringLiteral("-execute");
        }
        QTemporaryFile argumentFile(privateTempFolder() + QStringLiteral("/pindle_exif_batch_XXXXXX.txt"));
        if (argumentFile.open()) {
            const QByteArray content = lines.join(QLatin1Char('\n')).toUtf8();
            const bool written = argumentFile.write(content) == content.size() && argumentFile.flush();
            argumentFile.close();
            if (written) {
                const ProcessResult result =
                    m_runner.run(exifTool, {QStringLiteral("-@"), argumentFile.fileName()},
                                 kExifToolBaseTimeoutMs + kExifToolPerFileTimeoutMs * total);
                metadataWritten = result.succeeded();
            }
        }
    }

    for (int i = 0; i < total; ++i) {
        const TakeoutMatchResult& match = dated.at(i);
        setFileDates(match);
        // The sidecar holds the only copy of the description and place until they are written.
        if (trashJSON && metadataWritten && match.jsonURL)
            m_files.moveToTrash(*match.jsonURL);
        ++report.modifiedCount;
        if (progress)
            progress(i + 1, total);
    }
    report.matchedCount = total;
    return report;
}

bool GooglePhotosTakeoutService::applyMetadata(const TakeoutMatchResult& match, bool trashJSONAfter) {
    if (!match.takenDate)
        return false;
    bool metadataWritten = false;
    const QString exifTool = m_locateExifTool();
    if (!exifTool.isEmpty())
        metadataWritten =
            m_runner.run(exifTool, takeoutExifToolArguments(match), kExifToolBaseTimeoutMs).succeeded();
    setFileDates(match);
    if (trashJSONAfter && metadataWritten && match.jsonURL)
        m_files.moveToTrash(*match.jsonURL);
    return true;
}

} // namespace kelvane
