#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

// The file of a date-from-name run: only when "--sync-date" is the first argument after the
// program and a path follows it. Any other arguments start the program normally.
std::optional<QString> syncDateTarget(const QStringList& arguments);

// The process id the updater passes to the version it has just installed ("--after-update"
// <pid> as the first arguments): the new process waits for that one to end before it starts.
std::optional<qint64> afterUpdatePid(const QStringList& arguments);

} // namespace kelvane
