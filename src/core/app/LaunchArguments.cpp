#include "core/app/LaunchArguments.h"

namespace kelvane {

std::optional<QString> syncDateTarget(const QStringList& arguments) {
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--sync-date"))
        return arguments.at(2);
    return std::nullopt;
}

} // namespace kelvane
