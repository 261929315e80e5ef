#include "core/explorer/metadata/InPlaceRewrite.h"

#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <mutex>

namespace kelvane {

namespace {

QString exifToolTemporary(const QString& path) {
    return path + QStringLiteral("_exiftool_tmp");
}

// The files being rewritten now, by their real path (a link and its target are one file). Standard
// locks: a QWaitCondition lets go of its QMutex inside Qt, where ThreadSanitizer does not see it.
struct Turns {
    std::mutex mutex;
    std::condition_variable released;
    QSet<QString> held;
};

Turns& turns() {
    static Turns* all = new Turns; // never destroyed: a pool thread may still finish a rewrite
    return *all;
}

QString turnKey(const QString& path) {
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : real;
}

} // namespace

InPlaceRewrite::InPlaceRewrite(QString path) : m_path(std::move(path)), m_turn(turnKey(m_path)) {
    {
        Turns& all = turns();
        std::unique_lock lock(all.mutex);
        all.released.wait(lock, [&] { return !all.held.contains(m_turn); });
        all.held.insert(m_turn);
    }
    const QFileInfo file(m_path);
    if (file.isFile()) {
        m_attributes = readExtendedAttributes(m_path);
        m_permissions = file.permissions();
    }
    m_hadTemporary = QFileInfo::exists(exifToolTemporary(m_path));
}

InPlaceRewrite::~InPlaceRewrite() {
    Turns& all = turns();
    const std::lock_guard lock(all.mutex);
    all.held.remove(m_turn);
    all.released.notify_all();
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
