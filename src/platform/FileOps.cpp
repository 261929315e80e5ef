/*
 * Gives files the first free name by trying to place them, not by looking first. The move, copy
 * and temporary-placing functions each wrap one FileOps call and hand it to a shared loop, which
 * asks for the next candidate as long as the target exists. New files are filled under a temporary
 * name in the target folder and then go through the same loop, so no final name is taken before
 * the content is complete.
 */
#include "platform/FileOps.h"

#include "platform/InFlightTemporary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kelvane {

namespace {

using Placement = std::function<MoveResult(const QString& target)>;

std::optional<QString> placeAtFreeName(const Placement& place, const std::function<QString(int)>& candidate,
                                       int maxAttempts) {
    // A separate check for a free name could be outdated by the time of the move, so the attempt
    // itself gives the answer. If candidate(0) is taken and candidate(1) is free, the second is
    // returned; any result but an occupied name ends the search.
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString target = candidate(attempt);
        switch (place(target)) {
        case MoveResult::Moved:
            return target;
        case MoveResult::TargetExists:
            continue;
        case MoveResult::SourceMissing:
        case MoveResult::Failed:
        case MoveResult::Cancelled:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

bool itemExists(const QString& path) {
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one, hence the second test.
    return info.exists() || info.isSymLink();
}

std::optional<QString> moveToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts,
                                      QString* error) {
    return placeAtFreeName([&](const QString& to) { return ops.moveNoReplace(from, to, error); }, candidate,
                           maxAttempts);
}

std::optional<QString> placeOwnTemporaryAtFreeName(FileOps& ops, const QString& temporary,
                                                   const std::function<QString(int)>& candidate,
                                                   int maxAttempts, QString* error) {
    return placeAtFreeName([&](const QString& to) { return ops.placeOwnTemporary(temporary, to, error); },
                           candidate, maxAttempts);
}

bool isFolderIntoItself(const QString& source, const QString& destinationFolder) {
    const QFileInfo info(source);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QString from = info.canonicalFilePath();
    const QString into = QFileInfo(destinationFolder).canonicalFilePath();
    // The added slash keeps siblings apart: /a/bc does not start with /a/b/, while /a/b/c does. A
    // path that does not exist has an empty canonical path and gives false.
    return !from.isEmpty() && !into.isEmpty() && (into == from || into.startsWith(from + QLatin1Char('/')));
}

std::optional<QString> copyToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts,
                                      QString* error, const std::atomic_bool* cancel) {
    return placeAtFreeName([&](const QString& to) { return ops.copyNoReplace(from, to, error, cancel); },
                           candidate, maxAttempts);
}

std::optional<QString> writeNewFile(FileOps& ops, const std::function<QString(QFile&)>& fill,
                                    const std::function<QString(int)>& candidate, int maxAttempts,
                                    QString* error) {
    // The short temporary name keeps within the name limit whatever the candidate's length.
    const QString folder = QFileInfo(candidate(0)).absolutePath();
    QTemporaryFile temp(folder + QStringLiteral("/.kelvane-new-XXXXXX"));
    // The item is placed under its final name by path, so the object must not delete it; failures
    // after opening remove it below.
    temp.setAutoRemove(false);
    if (!temp.open()) {
        if (error)
            *error = temp.errorString();
        return std::nullopt;
    }
    const QString tempPath = temp.fileName();
    const InFlightTemporary inFlight(tempPath);
    // Temporary files start private; the new file is an ordinary document.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    QString reason = fill(temp);
    if (reason.isEmpty() && !temp.flush())
        reason = temp.errorString();
    temp.close();
    // Closing can fail too, so the error is read again afterwards; an earlier reason is kept.
    if (reason.isEmpty() && temp.error() != QFileDevice::NoError)
        reason = temp.errorString();
    std::optional<QString> placed;
    if (reason.isEmpty()) {
        placed = placeOwnTemporaryAtFreeName(ops, tempPath, candidate, maxAttempts, &reason);
        // The loop adds no text of its own, so running out of candidates can leave the reason
        // empty.
        if (!placed && reason.isEmpty())
            reason = QStringLiteral("No free name");
    }
    if (!placed) {
        QFile::remove(tempPath);
        if (error)
            *error = reason;
    }
    return placed;
}

// Failure shows only as an empty result here, since no error text is passed on.
std::optional<QString> writeNewFile(FileOps& ops, const QByteArray& bytes,
                                    const std::function<QString(int)>& candidate, int maxAttempts) {
    return writeNewFile(
        ops,
        [&bytes](QFile& file) { return file.write(bytes) == bytes.size() ? QString() : file.errorString(); },
        candidate, maxAttempts);
}

} // namespace kelvane
