/*
 * Splits paths and names purely as text, with '/' as the separator and no look at the file system.
 * pathExtension and deletingPathExtension share extensionDot, so they agree on where a name
 * splits.
 */
#include "core/common/PathNames.h"

namespace kelvane {

namespace {
qsizetype extensionDot(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // No dot (-1), a leading dot (".profile") and a final dot ("name.") all mean no extension.
    if (dot <= 0 || dot == fileName.size() - 1)
        return -1;
    return dot;
}
} // namespace

QString lastPathComponent(const QString& path) {
    QString trimmed = path;
    // "/a/b/" gives "b"; the size check keeps "/" from being trimmed to nothing.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

QString pathExtension(const QString& fileName) {
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString& fileName) {
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

QString parentPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace kelvane
