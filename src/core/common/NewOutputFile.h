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
// replaces anything (see writeNewFile). `fill` returns an error text, empty on success. Errors
// carry the domain "FileOps" and code 0.
FileResult createOutputFile(FileOps& ops, const QString& wantedPath,
                            const std::function<QString(QFile&)>& fill);

} // namespace kelvane
