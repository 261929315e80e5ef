#pragma once

#include "core/common/JobRunner.h"

#include <QTest>

namespace kelvane::test {

// Turns the event loop until every job of the program's runner has handed over its result.
inline bool waitForJobs(int timeoutMs = 60000) {
    return QTest::qWaitFor([] { return JobRunner::shared().isIdle(); }, timeoutMs);
}

} // namespace kelvane::test
