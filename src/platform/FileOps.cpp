#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kelvane {

std::optional<QString> moveToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts,
                                      QString* error) {
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString target = candidate(attempt);
        switch (ops.moveNoReplace(from, target, error)) {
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
