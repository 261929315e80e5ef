#include "platform/InFlightTemporary.h"

#include "platform/linux/NoReplaceMove.h"

#include <QFile>
#include <QList>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

struct Registry {
    QMutex mutex;
    quint64 lastId = 0;
    QList<std::pair<quint64, std::function<void()>>> removals;
};

// Never destroyed: a write may still end on a worker thread while the process exits.
Registry& registry() {
    static auto* all = new Registry;
    return *all;
}

quint64 add(std::function<void()> remove) {
    QMutexLocker lock(&registry().mutex);
    const quint64 id = ++registry().lastId;
    registry().removals.append({id, std::move(remove)});
    return id;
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

InFlightTemporary::InFlightTemporary(QString path)
    : m_id(add([path = std::move(path)] { removeTemporary(path); })) {}

InFlightTemporary::InFlightTemporary(std::function<void()> remove) : m_id(add(std::move(remove))) {}

InFlightTemporary::~InFlightTemporary() {
    QMutexLocker lock(&registry().mutex);
    registry().removals.removeIf([this](const auto& entry) { return entry.first == m_id; });
}

void InFlightTemporary::removeAll() {
    QList<std::pair<quint64, std::function<void()>>> removals;
    {
        // Removed outside the lock: one removal stuck on a dead mount must not hold up the writes.
        QMutexLocker lock(&registry().mutex);
        removals = registry().removals;
    }
    for (const auto& entry : std::as_const(removals))
        entry.second();
}

} // namespace kelvane
