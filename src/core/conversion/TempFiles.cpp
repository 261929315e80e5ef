/*
 * Builds one unique stem per object, derives paths from it by extension, and remembers each
 * distinct path so that the destructor can delete it.
 */
#include "core/conversion/TempFiles.h"

#include "platform/PrivateTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace kelvane {

TempName::TempName(const QString& prefix)
    : m_stem(QDir(privateTempFolder()).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())) {}

TempName::~TempName() {
    for (const QString& path : m_handedOut) {
        const QFileInfo info(path);
        // A link to a folder is removed as a link, since removeRecursively would empty the folder
        // it points to.
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QString TempName::path(const QString& ext) {
    const QString path = ext.isEmpty() ? m_stem : m_stem + QLatin1Char('.') + ext;
    if (!m_handedOut.contains(path))
        m_handedOut.append(path);
    return path;
}

} // namespace kelvane
