#include "core/common/NewOutputFile.h"

#include "core/triage/PathNames.h"
#include "platform/FileOps.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace kelvane {

namespace {

const QString kDomain = QStringLiteral("FileOps");

// Removes the temporary file unless it was handed on.
struct TemporaryGuard {
    QString path;
    ~TemporaryGuard() {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

} // namespace

QString numberedPath(const QString& path, int attempt) {
    if (attempt == 0)
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString extension = pathExtension(name);
    QString numbered = deletingPathExtension(name) + QLatin1Char('_') + QString::number(attempt);
    if (!extension.isEmpty())
        numbered += QLatin1Char('.') + extension;
    return info.dir().filePath(numbered);
}

FileResult writeNewFile(FileOps& ops, const QString& wantedPath, const std::function<QString(QFile&)>& fill) {
    const QString folder = QFileInfo(wantedPath).absolutePath();
    QFile file;
    // The short name keeps within the file system's name limit whatever the wanted name's length.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".kv-%1.part")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        file.setFileName(folder + QLatin1Char('/') + name);
        // A taken name is tried again; any other failure (no folder, no permission) ends the search.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !QFileInfo::exists(file.fileName()))
            break;
    }
    if (!file.isOpen())
        return FileResult::failure(kDomain, 0, file.errorString());
    TemporaryGuard guard{file.fileName()};

    QString error = fill(file);
    if (error.isEmpty() && !file.flush())
        error = file.errorString();
    file.close();
    if (error.isEmpty() && file.error() != QFileDevice::NoError)
        error = file.errorString();
    if (!error.isEmpty())
        return FileResult::failure(kDomain, 0, error);

    QString moveError;
    const auto written = moveToFreeName(
        ops, file.fileName(), [&](int attempt) { return numberedPath(wantedPath, attempt); }, 10000,
        &moveError);
    if (!written)
        return FileResult::failure(kDomain, 0,
                                   moveError.isEmpty() ? QStringLiteral("No free name") : moveError);
    guard.path.clear();
    return {*written, std::nullopt};
}

} // namespace kelvane
