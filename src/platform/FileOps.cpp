#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kelvane {

namespace {

using Placement = std::function<MoveResult(const QString& target)>;

std::optional<QString> placeAtFreeName(const Placement& place, const std::function<QString(int)>& candidate,
                                       int maxAttempts) {
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString target = candidate(attempt);
        switch (place(target)) {
        case MoveResult::Moved:
            return target;
        case MoveResult::TargetExists:
            continue;
        case MoveResult::SourceMissing:
        case MoveResult::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> moveToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts,
                                      QString* error) {
    return placeAtFreeName([&](const QString& to) { return ops.moveNoReplace(from, to, error); }, candidate,
                           maxAttempts);
}

std::optional<QString> copyToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts,
                                      QString* error) {
    return placeAtFreeName([&](const QString& to) { return ops.copyNoReplace(from, to, error); }, candidate,
                           maxAttempts);
}

std::optional<QString> writeNewFile(FileOps& ops, const QByteArray& bytes,
                                    const std::function<QString(int)>& candidate, int maxAttempts) {
    const QString folder = QFileInfo(candidate(0)).absolutePath();
    QTemporaryFile temp(folder + QStringLiteral("/.kelvane-new-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open())
        return std::nullopt;
    const QString tempPath = temp.fileName();
    // Temporary files start private; the new file is an ordinary document.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    const bool written = temp.write(bytes) == bytes.size() && temp.flush();
    temp.close();
    std::optional<QString> placed;
    if (written)
        placed = moveToFreeName(ops, tempPath, candidate, maxAttempts);
    if (!placed)
        QFile::remove(tempPath);
    return placed;
}

} // namespace kelvane
