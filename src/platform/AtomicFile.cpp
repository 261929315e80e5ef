/*
 * Both overloads write through one QSaveFile, whose commit() puts the finished content at the
 * path; the byte overload only supplies a fill that treats a short write as failure.
 */
#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace kelvane::AtomicFile {

bool write(const QString& path, const std::function<bool(QIODevice&)>& fill,
           std::optional<QFileDevice::Permissions> permissions, QString* error) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Each later step runs only while this holds, so fill never sees a device that did not open.
    bool written = file.open(QIODevice::WriteOnly);
    if (written && permissions)
        file.setPermissions(*permissions);
    // Uncommitted, the new file is removed when `file` goes.
    written = written && fill(file) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool write(const QString& path, const QByteArray& bytes,
           std::optional<QFileDevice::Permissions> permissions) {
    return write(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, permissions);
}

} // namespace kelvane::AtomicFile
