#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace kelvane {

// Writes a zip archive of the files `entries` (paths relative to `folder`, in archive order) to
// `out`, deflated. An error text, empty on success.
QString writeZipOfFolder(QIODevice& out, const QString& folder, const QStringList& entries);

} // namespace kelvane
