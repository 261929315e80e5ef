#include "core/explorer/metadata/InPlaceRewrite.h"

#include "platform/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>

namespace kelvane {

namespace {

QString exifToolTemporary(const QString& path) {
    return path + QStringLiteral("_exiftool_tmp");
}

} // namespace

InPlaceRewrite::InPlaceRewrite(QString path) : m_path(std::move(path)) {
    const QFileInfo file(m_path);
    if (file.isFile()) {
        m_attributes = readExtendedAttributes(m_path);
        m_permissions = file.permissions();
    }
    m_hadTemporary = QFileInfo::exists(exifToolTemporary(m_path));
}

bool InPlaceRewrite::finish(bool rewritten) const {
    if (!rewritten)
        return false;
    writeExtendedAttributes(m_path, m_attributes);
    if (m_permissions && QFile::permissions(m_path) != *m_permissions)
        QFile::setPermissions(m_path, *m_permissions);
    return true;
}

void InPlaceRewrite::clearExifToolTemporary() const {
    if (!m_hadTemporary)
        QFile::remove(exifToolTemporary(m_path));
}

bool rewriteWithExifTool(ProcessRunner& runner, const QString& exifTool, const QStringList& arguments,
                         const QString& path, int timeoutMs) {
    const InPlaceRewrite rewrite(path);
    const bool rewritten = runner.runInPlaceRewrite(exifTool, arguments, timeoutMs).succeeded();
    if (!rewritten)
        rewrite.clearExifToolTemporary();
    return rewrite.finish(rewritten);
}

} // namespace kelvane
