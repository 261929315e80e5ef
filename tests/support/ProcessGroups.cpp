#include "support/ProcessGroups.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace kelvane::test {

namespace {

// Fields of /proc/<pid>/stat after the command name, which may itself hold spaces and brackets:
// state, parent, process group, ...; empty for a process that is gone or a zombie.
QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
        return {};
    return fields;
}

QList<qint64> matching(const std::function<bool(const QList<QByteArray>&)>& wanted) {
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (!fields.isEmpty() && wanted(fields))
            found.append(pid);
    }
    return found;
}

} // namespace

QList<qint64> processesInGroup(qint64 group) {
    return matching([group](const QList<QByteArray>& fields) { return fields[2].toLongLong() == group; });
}

bool isAlive(qint64 pid) {
    return !statFields(pid).isEmpty();
}

QList<qint64> childrenOf(qint64 parent) {
    return matching([parent](const QList<QByteArray>& fields) { return fields[1].toLongLong() == parent; });
}

} // namespace kelvane::test
