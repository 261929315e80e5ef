/*
 * Recognises two launch options by their fixed position, the value following as the second
 * argument.
 */
#include "core/app/LaunchArguments.h"

namespace kelvane {

std::optional<QString> syncDateTarget(const QStringList& arguments) {
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--sync-date"))
        return arguments.at(2);
    return std::nullopt;
}

std::optional<qint64> afterUpdatePid(const QStringList& arguments) {
    if (arguments.size() < 3 || arguments.at(1) != QLatin1String("--after-update"))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = arguments.at(2).toLongLong(&ok);
    // Text such as "12x" fails to parse; "0" and "-5" parse but name no single process.
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace kelvane
