#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace kelvane {

// Every file the program writes is written whole or not at all: the content goes to a new file
// beside it that takes its place only once complete, so no reader sees half a file and a failure
// leaves the previous file as it was, with nothing behind. It never falls back to writing over
// the file in place (where the folder refuses new files, the write fails).
namespace AtomicFile {

// `permissions`, when given, are the new file's.
bool write(const QString& path, const QByteArray& bytes,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The same with the content put on the device by `fill`; false from `fill` cancels the write.
// On failure `error`, when given, says why.
bool write(const QString& path, const std::function<bool(QIODevice&)>& fill,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt, QString* error = nullptr);

} // namespace AtomicFile
} // namespace kelvane
