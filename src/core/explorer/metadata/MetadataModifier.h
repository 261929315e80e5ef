#pragma once

#include "core/explorer/metadata/ExifTool.h"
#include "core/explorer/metadata/FileEXIFInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace kelvane {

class FileOps;
class JobControl;
class ProcessRunner;

// What a batch checks between two files: its job's control (progress, and a stop at quit) and,
// when given, a stop of the caller's own (a dialog that closed).
struct BatchControl {
    BatchControl(JobControl* job = nullptr, const std::atomic_bool* stop = nullptr) : job(job), stop(stop) {}
    // Reports `done` of `total`; false once the batch is to stop.
    bool step(qint64 done, qint64 total) const;

    JobControl* job;
    const std::atomic_bool* stop;
};

struct FilenameDateResult {
    bool success = false;
    std::optional<QDateTime> date;
    QString message;
};

// Reads and changes file dates and EXIF data. Stateless: every call looks exiftool up again and
// runs synchronously on the caller's thread, so any thread may use it. The batch calls take a
// job's control, which hears the files done and stops the batch between two files: a file
// exiftool is rewriting is finished first (quitting lets exiftool run to the end of its file).
class MetadataModifier {
public:
    MetadataModifier(FileOps& files, ProcessRunner& runner, ExifToolLocator locateExifTool);
    static MetadataModifier& shared();

    // A capture date written in a file name (given without its extension), in local time.
    static std::optional<QDateTime> extractDateFromFilename(const QString& name);

    // Sets the file's date from its name; the message says what happened, for the status line
    // or the terminal.
    FilenameDateResult updateFileCreationDateFromFilename(const QString& path);

    // The explorer's date-from-name command: folders contribute everything below them (hidden
    // items skipped), each item counted once. Returns how many items got a date.
    int updateCreationDatesFromFilenames(const QStringList& paths, BatchControl control = {});

    // Sets the file's modification and access times; Linux has no settable creation time.
    bool applyDate(const QDateTime& date, const QString& path);

    // With exiftool, every file has its EXIF dates rewritten first; a file of a type exiftool
    // writes gets its file date only when that succeeded, so it is wholly re-dated or left as it
    // was, and only the former count. Files of other types get their file dates regardless. A link
    // stands for its file, which is rewritten in place.
    int shiftDates(const QStringList& paths, double offsetSeconds, BatchControl control = {});
    int applySequentialDates(const QStringList& paths, const QDateTime& startDate, double stepSeconds,
                             BatchControl control = {});

    FileEXIFInfo inspectEXIF(const QString& path) const;

    // Removes GPS and owner data (exiftool), or without exiftool the GPS data alone (Exiv2),
    // keeping the file dates, tags and permissions. With exiftool a folder stands for the regular
    // files directly inside it of the types exiftool writes (links left alone), and counts once
    // when all of them were stripped; a link named itself stands for its file. Returns the number
    // of items stripped.
    int stripGPSAndPrivacyEXIF(const QStringList& paths, BatchControl control = {});

private:
    struct BatchExifTool;

    int stripGPSWithoutExifTool(const QStringList& paths, BatchControl control);
    bool writeDates(const BatchExifTool& exifTool, const QDateTime& date, const QString& path);

    FileOps& m_files;
    ProcessRunner& m_runner;
    ExifToolLocator m_locateExifTool;
};

} // namespace kelvane
