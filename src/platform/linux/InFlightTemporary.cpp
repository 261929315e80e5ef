#include "platform/InFlightTemporary.h"

#include "platform/linux/NoReplaceMove.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

struct Registry {
    QMutex mutex;
    QStringList paths;
};

// Never destroyed: a write may still end on a worker thread while the process exits.
Registry& registry() {
    static auto* all = new Registry;
    return *all;
}

void removeTemporary(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return; // put in place, or removed by its write meanwhile
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(name.constData());
        return;
    }
    const QString aside = path + QStringLiteral("-abandoned");
    if (linux_fs::renameNoReplace(path, aside) == MoveResult::Moved)
        linux_fs::removeTree(aside);
}

} // namespace

InFlightTemporary::InFlightTemporary(QString path) : m_path(std::move(path)) {
    QMutexLocker lock(&registry().mutex);
    registry().paths.append(m_path);
}

InFlightTemporary::~InFlightTemporary() {
    QMutexLocker lock(&registry().mutex);
    registry().paths.removeOne(m_path);
}

void InFlightTemporary::removeAll() {
    QStringList paths;
    {
        // Removed outside the lock: one removal stuck on a dead mount must not hold up the writes.
        QMutexLocker lock(&registry().mutex);
        paths = registry().paths;
    }
    for (const QString& path : std::as_const(paths))
        removeTemporary(path);
}

} // namespace kelvane
