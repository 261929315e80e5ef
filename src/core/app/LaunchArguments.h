#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// The file of a date-from-name run: only when "--sync-date" is the first argument after the
// program and a path follows it. Any other arguments start the program normally.
std::optional<QString> syncDateTarget(const QStringList& arguments);

} // namespace kelvane
