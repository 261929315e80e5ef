#pragma once

#include "core/explorer/metadata/ExifTool.h"
#include "core/explorer/metadata/FileEXIFInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

class FileOps;
class JobControl;
class ProcessRunner;

struct FilenameDateResult {
    bool success = false;
    std::optional<QDateTime> date;
    QString message;
};

// Reads and changes file dates and EXIF data. Stateless: every call looks exiftool up again and
// runs synchronously on the caller's thread, so any thread may use it. The batch calls take a
// job's control, which hears the files done and stops the batch between two files.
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
    int updateCreationDatesFromFilenames(const QStringList& paths, JobControl* control = nullptr);

    // Sets the file's modification and access times; Linux has no settable creation time.
    bool applyDate(const QDateTime& date, const QString& path);

    int shiftDates(const QStringList& paths, double offsetSeconds, JobControl* control = nullptr);
    int applySequentialDates(const QStringList& paths, const QDateTime& startDate, double stepSeconds,
                             JobControl* control = nullptr);

    FileEXIFInfo inspectEXIF(const QString& path) const;

    // Removes GPS and owner data (exiftool), or without exiftool the GPS data alone (Exiv2),
    // keeping the file dates. Returns the number of items stripped.
    int stripGPSAndPrivacyEXIF(const QStringList& paths, JobControl* control = nullptr);

private:
    void writeAllDates(const QString& exifTool, const QDateTime& date, const QString& path);

    FileOps& m_files;
    ProcessRunner& m_runner;
    ExifToolLocator m_locateExifTool;
};

} // namespace kelvane
