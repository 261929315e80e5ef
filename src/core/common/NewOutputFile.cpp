/*
 * Finds a free name for a new file and has it filled there. createOutputFile leaves the attempts
 * to writeNewFile and hands it numberedPath as the source of candidate names.
 */
#include "core/common/NewOutputFile.h"

#include "core/common/PathNames.h"
#include "platform/FileOps.h"

#include <QFileInfo>

namespace kelvane {

QString numberedPath(const QString& path, int attempt) {
    if (attempt == 0)
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString extension = pathExtension(name);
    // Only the last extension is split off: at attempt 2, "a.tar.gz" becomes "a.tar_2.gz", and
    // ".profile", which has none, becomes ".profile_2".
    QString numbered = deletingPathExtension(name) + QLatin1Char('_') + QString::number(attempt);
    if (!extension.isEmpty())
        numbered += QLatin1Char('.') + extension;
    return info.dir().filePath(numbered);
}

FileResult createOutputFile(FileOps& ops, const QString& wantedPath,
                            const std::function<QString(QFile&)>& fill) {
    QString error;
    const auto written = writeNewFile(
        ops, fill, [&](int attempt) { return numberedPath(wantedPath, attempt); }, 10000, &error);
    if (!written)
        return FileResult::failure(QStringLiteral("FileOps"), 0, error);
    return {*written, std::nullopt};
}

} // namespace kelvane
