#include "platform/SingleInstance.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>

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
        return second.reopenRunningOrFollow(5000, 5000) == SingleInstance::Handover::Reopened
                   ? QStringLiteral("asked")
                   : QStringLiteral("no answer");
    });
    while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QTest::qWait(10);
    EXPECT_EQ(later.get(), QStringLiteral("asked"));
    EXPECT_EQ(reopened.count(), 1);
}

// The running instance's event loop has ended while its last work finishes: a later launch,
// whether it asked before or after, waits for it to end and then takes its place.
TEST(SingleInstance, ALaunchWhileTheRunningOneEndsWaitsForItAndThenStarts) {
    for (const bool askedBeforeTheEnd : {true, false}) {
        const QString folder = makeTempFolder(QStringLiteral("runtime"));
        auto running = std::make_unique<SingleInstance>(folder);
        ASSERT_TRUE(running->claim());
        if (!askedBeforeTheEnd)
            running->stopListening();
        auto later = std::async(std::launch::async, [folder] {
            SingleInstance second(folder);
            if (second.claim())
                return SingleInstance::Handover::Claimed;
            const auto handover = second.reopenRunningOrFollow(5000, 10000);
            // Holds its place: a third launch asks this one.
            return handover == SingleInstance::Handover::Claimed && !SingleInstance(folder).claim()
                       ? handover
                       : SingleInstance::Handover::NoAnswer;
        });
        // No event loop turns here, as after the program's own; the later launch is kept waiting.
        EXPECT_EQ(later.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout) << askedBeforeTheEnd;
        running->stopListening();
        EXPECT_EQ(later.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout) << askedBeforeTheEnd;
        running.reset();
        ASSERT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready) << askedBeforeTheEnd;
        EXPECT_EQ(later.get(), SingleInstance::Handover::Claimed) << askedBeforeTheEnd;
    }
}

TEST(SingleInstance, ARunningInstanceThatNeverAnswersIsReported) {
    const QString folder = makeTempFolder(QStringLiteral("runtime"));
    SingleInstance running(folder);
    ASSERT_TRUE(running.claim());
    SingleInstance later(folder);
    ASSERT_FALSE(later.claim());
    // Its event loop does not turn: it listens but cannot answer.
    EXPECT_EQ(later.reopenRunningOrFollow(300, 5000), SingleInstance::Handover::NoAnswer);
}

TEST(SingleInstance, ALockLeftByANoLongerRunningInstanceIsTakenOver) {
    const QString folder = makeTempFolder(QStringLiteral("runtime"));
    {
        SingleInstance first(folder);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(folder);
    EXPECT_TRUE(next.claim());
}
