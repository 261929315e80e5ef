#pragma once

#include <QList>

namespace kelvane::test {

// The live processes (zombies left out) whose process group is `group`, read from /proc. Tests
// look at the group they started, never at programs by name: other programs on the machine may
// run the same tools.
QList<qint64> processesInGroup(qint64 group);

// The live processes whose parent is `parent`.
QList<qint64> childrenOf(qint64 parent);

// Whether the process `pid` lives (a zombie does not).
bool isAlive(qint64 pid);

} // namespace kelvane::test
