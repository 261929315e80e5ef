#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kelvane {

// Returns the path of the exiftool program, or an empty text when it is not installed. Services
// take one so tests can run them with and without the program.
using ExifToolLocator = std::function<QString()>;

// The first executable of the usual install locations (a local build first, then the system's).
QString locateExifTool();

// A date as exiftool writes EXIF dates: "yyyy:MM:dd HH:mm:ss" in local time.
QString exifDateText(const QDateTime& date);

// One line of an exiftool argument file (-@) that exiftool reads back as exactly `argument`.
// Plain lines lose leading blanks, a blank after "=" and line breaks, so such arguments are
// written in the escaped C-string form instead.
QString exifToolArgumentLine(const QString& argument);

} // namespace kelvane
