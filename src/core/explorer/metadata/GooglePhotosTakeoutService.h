#pragma once

#include "core/explorer/metadata/ExifTool.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace kelvane {

class FileOps;
class ProcessRunner;

// A photo or video of a Takeout export and what its JSON sidecar says about it.
struct TakeoutMatchResult {
    QString imageURL;
    std::optional<QString> jsonURL; // set whenever a sidecar was found, even an unreadable one
    std::optional<QDateTime> takenDate;
    std::optional<QString> title; // the media file's own name
    std::optional<QString> description;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

struct TakeoutBatchReport {
    int matchedCount = 0;
    int modifiedCount = 0;
    int failedCount = 0;
    QStringList errors;
};

// Lower-cased sidecar file name -> sidecar path, built by a folder scan.
using TakeoutSidecarIndex = QHash<QString, QString>;

// The entries ending in ".json" (hidden ones skipped) of the last folder listed, kept while the
// folder is unchanged, so checking every file of a large folder lists it once rather than once
// per file. Not thread-safe: one per serial queue.
class TakeoutFolderListing {
public:
    // The path of the first entry, in listing order, whose lower-cased name starts with
    // `lowerCasePrefix`.
    std::optional<QString> firstStartingWith(const QString& folder, const QString& lowerCasePrefix);

private:
    QString m_folder;
    QDateTime m_modified;
    QStringList m_names;                          // listing order
    std::vector<std::pair<QString, int>> m_lower; // lower-cased names, sorted, with their position
};

// Puts capture dates, descriptions and places from Takeout sidecars back into the media files
// (exiftool) and into their file dates. Stateless; safe to use from any thread.
class GooglePhotosTakeoutService {
public:
    using Progress = std::function<void(int done, int total)>;

    GooglePhotosTakeoutService(FileOps& files, ProcessRunner& runner, ExifToolLocator locateExifTool);
    static GooglePhotosTakeoutService& shared();

    // The photo and video types an export holds, by extension.
    static bool isMediaFile(const QString& path);
    static bool isMediaExtension(const QString& lowerCaseExtension);

    // Finds and reads the sidecar of one media file: through `index` when given (no disk
    // lookups), else by the candidate names beside it and then by listing its folder.
    TakeoutMatchResult matchForMediaFile(const QString& path,
                                         const TakeoutSidecarIndex* index = nullptr) const;
    // The same lookup on disk, listing folders through `listing`.
    TakeoutMatchResult matchForMediaFile(const QString& path, TakeoutFolderListing& listing) const;

    // Every photo and video below `folder`, paired through one index of the sidecars found
    // anywhere below it.
    QList<TakeoutMatchResult> scanDirectoryForPairs(const QString& folder) const;

    // Writes every dated match through one exiftool that takes one file at a time; each file
    // whose metadata was written then gets its file dates and, when asked, loses its sidecar to
    // the Trash. A file exiftool failed on is left as it was and counted as failed. Without
    // exiftool only the file dates are set. `progress` is called on the calling thread after each
    // file; once `cancel` is set, the batch stops before the next file.
    TakeoutBatchReport processBatch(const QList<TakeoutMatchResult>& matches, bool trashJSON,
                                    const Progress& progress = {}, const std::atomic_bool* cancel = nullptr);

    // The batch for one file, without an argument file; false when nothing was written.
    bool applyMetadata(const TakeoutMatchResult& match, bool trashJSONAfter);

private:
    TakeoutMatchResult readSidecar(const QString& mediaPath, const std::optional<QString>& sidecar) const;
    void setFileDates(const TakeoutMatchResult& match);

    FileOps& m_files;
    ProcessRunner& m_runner;
    ExifToolLocator m_locateExifTool;
};

// The exiftool arguments that write one match: dates, position, description, then the file.
QStringList takeoutExifToolArguments(const TakeoutMatchResult& match);

} // namespace kelvane
