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
// itself picks a folder's files by the same list. Asked once per batch. A file is written by its
// content whatever its name (a .jfif, a JPEG without extension), so the list only tells whether a
// failed run is the file's fault or its type's.
class ExifToolWritableTypes {
public:
    static ExifToolWritableTypes ask(ProcessRunner& runner, const QString& exifTool);

    // Whether the list could be read.
    bool isKnown() const { return m_extensions.has_value(); }
    // Whether the list names the file's extension; never when it could not be read.
    bool lists(const QString& path) const;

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
