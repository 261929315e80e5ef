/*
 * Reads, writes and sets aside files that hold the program's stored data. Writing first makes sure
 * the folder exists, then replaces the file through AtomicFile with access for the owner only.
 * Failures come back as empty or false results, or as an outcome with an error text.
 */
#include "platform/StoreFile.h"

#include "platform/AtomicFile.h"
#include "platform/linux/NoReplaceMove.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvane::StoreFile {

std::optional<QByteArray> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Only a path that stat reports as ENOENT gives the default result. Other open failures, and
// errors midway through reading, become Unreadable, so partial bytes are never handed on.
ReadResult readStore(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
            return {};
        return {ReadResult::Outcome::Unreadable, {}, file.errorString()};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadResult::Outcome::Unreadable, {}, file.errorString()};
    return {ReadResult::Outcome::Read, std::move(bytes), {}};
}

// The mode is set only on a folder created here; an existing one keeps its permissions.
bool ensurePrivateFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

bool write(const QString& path, const QByteArray& bytes) {
    return ensurePrivateFolder(QFileInfo(path).absolutePath()) &&
           AtomicFile::write(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString moveAside(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try has no number; if that name is taken, "-1" follows the stamp, then "-2". Any
    // failure other than a taken name ends the search.
    for (int n = 0; n < 1000; ++n) {
        QString target = path + QStringLiteral(".corrupt-") + stamp;
        if (n > 0)
            target += QLatin1Char('-') + QString::number(n);
        const MoveResult result = linux_fs::renameNoReplace(path, target);
        if (result == MoveResult::Moved)
            return target;
        if (result != MoveResult::TargetExists)
            return {};
    }
    return {};
}

} // namespace kelvane::StoreFile
