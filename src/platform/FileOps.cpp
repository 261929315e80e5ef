#include "platform/FileOps.h"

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

} // namespace kelvane
