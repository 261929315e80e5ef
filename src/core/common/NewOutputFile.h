#pragma once

#include "core/common/DomainError.h"

#include <QFile>
#include <QString>

#include <functional>

namespace kelvane {

class FileOps;

// `path` itself for attempt 0, else the name with "_<attempt>" before its extension
// ("Report.pdf" -> "Report_1.pdf").
QString numberedPath(const QString& path, int attempt);

// Creates a new file at `wantedPath`, or at the first free numbered name beside it, and never
// replaces anything: `fill` writes a hidden temporary file created exclusively in the same folder
// (it returns an error text, empty on success), which is then moved without replacing. Nothing is
// left behind on failure. Errors carry the domain "FileOps" and code 0.
FileResult writeNewFile(FileOps& ops, const QString& wantedPath, const std::function<QString(QFile&)>& fill);

} // namespace kelvane
