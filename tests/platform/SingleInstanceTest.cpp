#include "platform/SingleInstance.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace kelvane;
using namespace kelvane::test;

TEST(SingleInstance, ALaterLaunchAsksTheRunningOneToReopen) {
    const QString folder = makeTempFolder(QStringLiteral("runtime"));
    SingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    QSignalSpy reopened(&running, &SingleInstance::reopenRequested);

    // The later launch blocks on its socket, so it runs beside this thread's event loop.
    auto later = std::async(std::launch::async, [folder] {
        SingleInstance second(folder);
        if (second.claim())
            return QStringLiteral("claimed");
        return second.askRunningInstanceToReopen(5000) ? QStringLiteral("asked")
                                                       : QStringLiteral("no answer");
    });
    while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QTest::qWait(10);
    EXPECT_EQ(later.get(), QStringLiteral("asked"));
    EXPECT_EQ(reopened.count(), 1);
}

TEST(SingleInstance, ALockLeftByANoLongerRunningInstanceIsTakenOver) {
    const QString folder = makeTempFolder(QStringLiteral("runtime"));
    {
        SingleInstance first(folder);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(folder);
    EXPECT_TRUE(next.claim());
    SingleInstance none(makeTempFolder(QStringLiteral("empty")));
    EXPECT_FALSE(none.askRunningInstanceToReopen(300));
}
