#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvane {

class ProcessRunner;

// Returns the path of the exiftool program, or an empty text when it is not installed. Services
// take one so tests can run them with and without the program.
using ExifToolLocator = std::function<QString()>;

// The first executable of the usual install locations (a local build first, then the system's).
QString locateExifTool();

// The file types exiftool can write, by extension, as `exiftool -listwf` names them; exiftool
// itself picks a folder's files by the same list. Asked once per batch. When the list cannot be
// had every type counts as writable, and exiftool's own exit status decides.
class ExifToolWritableTypes {
public:
    static ExifToolWritableTypes ask(ProcessRunner& runner, const QString& exifTool);

    bool canWrite(const QString& path) const;

private:
    std::optional<QSet<QString>> m_extensions; // upper case
};

// A date as exiftool writes EXIF dates: "yyyy:MM:dd HH:mm:ss" in local time.
QString exifDateText(const QDateTime& date);

// One line of an exiftool argument file (-@) that exiftool reads back as exactly `argument`.
// Plain lines lose leading blanks, a blank after "=" and line breaks, so such arguments are
// written in the escaped C-string form instead.
QString exifToolArgumentLine(const QString& argument);

} // namespace kelvane
