/*
 * Checks that jobs run off the UI thread, one at a time within a kind and side by side across
 * kinds, with results and progress handed over on the UI thread. The tests hold a job at a known
 * point with a semaphore or a cancel wait, start or cancel others meanwhile, and then let Qt
 * process events so that deliveries can arrive. A wait on a semaphore from the test itself
 * processes no events, so nothing is delivered during it.
 */
#include "core/common/JobRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kelvane;

namespace {

// Upper bound for each wait on a condition, so a job that hangs fails its test instead of blocking
// the run. A passing test goes on as soon as its condition holds.
constexpr int kWaitMs = 10000;

// Events from any thread, in the order they happened.
class Journal {
public:
    void add(const QString& event) {
        QMutexLocker lock(&m_lock);
        m_events.append(event);
    }
    // Returns a copy made under the lock, so a test can compare it while jobs still add events.
    QStringList events() const {
        QMutexLocker lock(&m_lock);
        return m_events;
    }

private:
    mutable QMutex m_lock;
    QStringList m_events;
};

// On the job's thread, which has no event loop to wait in.
void waitForCancel(const JobControl& control) {
    // The time limit ends the loop even if no cancel comes, so callers check the flag or their own
    // result afterwards.
    QElapsedTimer waited;
    waited.start();
    while (!control.isCancelled() && waited.elapsed() < kWaitMs)
        QThread::msleep(1);
}

bool onUiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(JobRunner, RunsOffTheUiThreadAndHandsTheResultToIt) {
    JobRunner runner;
    QObject receiver;
    bool workedOffUi = false;
    std::optional<int> result;
    bool doneOnUi = false;
    runner.start(
        QStringLiteral("sum"), &receiver,
        [&workedOffUi](JobControl&) {
            workedOffUi = !onUiThread();
            return 42;
        },
        [&](int value) {
            doneOnUi = onUiThread();
            result = value;
        });
    // The kind counts as busy even if the work has already returned, because the result still
    // waits for the event loop, which has not run since the start.
    EXPECT_TRUE(runner.isBusy(QStringLiteral("sum")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    EXPECT_EQ(*result, 42);
    EXPECT_TRUE(workedOffUi);
    EXPECT_TRUE(doneOnUi);
    EXPECT_TRUE(runner.isIdle());
}

TEST(JobRunner, JobsOfOneKindWaitTheirTurnAndSeeTheResultOfTheOneBefore) {
    JobRunner runner;
    QObject receiver;
    Journal journal;
    QSemaphore release;
    for (int n = 1; n <= 3; ++n) {
        runner.start(
            QStringLiteral("copy"), &receiver,
            [&journal, &release, n](JobControl&) {
                journal.add(QStringLiteral("work %1").arg(n));
                if (n == 1)
                    release.tryAcquire(1, kWaitMs); // the others are queued meanwhile
            },
            [&journal, n] { journal.add(QStringLiteral("done %1").arg(n)); });
    }
    // Only the first one may have started.
    QTest::qWait(50);
    // The wait before this ran the event loop, so a second job started too early would have logged
    // itself by now.
    EXPECT_EQ(journal.events(), QStringList{"work 1"});
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.isIdle(); }, kWaitMs));
    // "done 1" comes before "work 2": the next job starts after the delivery of the one before,
    // not merely after its work.
    EXPECT_EQ(journal.events(), (QStringList{"work 1", "done 1", "work 2", "done 2", "work 3", "done 3"}));
}

TEST(JobRunner, AJobThatADeliveryStartsRunsAfterTheOnesOfItsKindAndNeverBesideThem) {
    JobRunner runner;
    QObject receiver;
    Journal journal;
    QSemaphore release;
    // Counts the jobs inside their work right now; a job that finds itself second raises the flag.
    std::atomic_int working = 0;
    std::atomic_bool besideAnother = false;
    // The returned job takes n by copy, since the parameter is gone by the time the job runs. The
    // rest is shared by reference with the test.
    const auto work = [&](int n) {
        return [&, n](JobControl&) {
            if (++working > 1)
                besideAnother = true;
            journal.add(QStringLiteral("work %1").arg(n));
            if (n == 1)
                release.tryAcquire(1, kWaitMs); // the second is queued meanwhile
            // Keeps each job in its work for a while, so that an overlap would be noticed.
            QThread::msleep(20);
            --working;
            return n;
        };
    };
    const auto done = [&](int n) { journal.add(QStringLiteral("done %1").arg(n)); };
    // Job 3 is started from the delivery of job 1, when job 2 is already in the queue. It must
    // line up behind job 2 instead of taking the place that just became free.
    runner.start(QStringLiteral("copy"), &receiver, work(1), [&](int n) {
        done(n);
        runner.start(QStringLiteral("copy"), &receiver, work(3), done);
    });
    runner.start(QStringLiteral("copy"), &receiver, work(2), done);
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return journal.events().size() == 6 && runner.isIdle(); }, kWaitMs))
        << journal.events().join(", ").toStdString();
    EXPECT_EQ(journal.events(), (QStringList{"work 1", "done 1", "work 2", "done 2", "work 3", "done 3"}));
    EXPECT_FALSE(besideAnother);
}

TEST(JobRunner, JobsOfDifferentKindsRunSideBySide) {
    JobRunner runner;
    QObject receiver;
    QSemaphore otherStarted;
    bool sawOther = false;
    bool done = false;
    // This job can see the other one only if both run at once. With a single shared queue it would
    // wait out the full limit and sawOther would stay false.
    runner.start(
        QStringLiteral("compress"), &receiver,
        [&](JobControl&) { sawOther = otherStarted.tryAcquire(1, kWaitMs); }, [&] { done = true; });
    runner.start(
        QStringLiteral("convert"), &receiver, [&](JobControl&) { otherStarted.release(); }, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    EXPECT_TRUE(sawOther);
}

TEST(JobRunner, ProgressReachesTheUiThreadMergedAndEndsWithTheLastReport) {
    JobRunner runner;
    QObject receiver;
    constexpr qint64 kSteps = 200000;
    int reports = 0;
    bool allOnUi = true;
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
    bool done = false;
    runner.start(
        QStringLiteral("steps"), &receiver,
        [](JobControl& control) {
            for (qint64 i = 1; i <= kSteps; ++i)
                control.progress(i, kSteps);
        },
        [&] { done = true; },
        [&](qint64 doneSteps, qint64 total) {
            ++reports;
            // Also turns false for a report that arrives after the result, so progress must end
            // before the delivery.
            allOnUi = allOnUi && onUiThread() && !done;
            lastDone = doneSteps;
            lastTotal = total;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    EXPECT_TRUE(allOnUi);
    EXPECT_GE(reports, 1);
    // 200000 steps must arrive as fewer than 20000 calls. Reports in between may be merged, but
    // the last one may not be lost.
    EXPECT_LT(reports, kSteps / 10);
    EXPECT_EQ(lastDone, kSteps);
    EXPECT_EQ(lastTotal, kSteps);
}

TEST(JobRunner, AReceiverThatGoesCancelsItsJobAndDropsTheQueuedOnes) {
    JobRunner runner;
    auto receiver = std::make_unique<QObject>();
    QObject other;
    QSemaphore started;
    std::atomic_bool sawCancel = false;
    bool delivered = false;
    bool queuedRan = false;
    bool otherDone = false;
    runner.start(
        QStringLiteral("merge"), receiver.get(),
        [&](JobControl& control) {
            started.release();
            waitForCancel(control);
            sawCancel = control.isCancelled();
        },
        [&] { delivered = true; });
    runner.start(
        QStringLiteral("merge"), receiver.get(), [&](JobControl&) { queuedRan = true; }, [] {});
    // Same kind but another receiver: its delivery shows that the queue moves on past the dropped
    // jobs.
    runner.start(
        QStringLiteral("merge"), &other, [](JobControl&) {}, [&] { otherDone = true; });
    // The first job must be running before its receiver goes, otherwise the test would only cover
    // jobs that are still queued.
    ASSERT_TRUE(started.tryAcquire(1, kWaitMs));
    receiver.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherDone; }, kWaitMs));
    EXPECT_TRUE(sawCancel);
    // By now the later job of this kind has been delivered, so the turn of the two before it is
    // over and these flags can no longer change.
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(queuedRan);
}

TEST(JobRunner, ShutdownCancelsWaitsForTheRunningJobAndStartsNothingMore) {
    JobRunner runner;
    QObject receiver;
    QSemaphore started;
    std::atomic_bool finishedWork = false;
    bool queuedRan = false;
    bool delivered = false;
    runner.start(
        QStringLiteral("undo"), &receiver,
        [&](JobControl& control) {
            started.release();
            waitForCancel(control);
            finishedWork = true;
        },
        [&] { delivered = true; });
    runner.start(
        QStringLiteral("undo"), &receiver, [&](JobControl&) { queuedRan = true; }, [] {});
    ASSERT_TRUE(started.tryAcquire(1, kWaitMs));
    runner.shutdown();
    // Checked straight after the call, with no event loop in between: shutdown itself has to wait
    // for the running work to return.
    EXPECT_TRUE(finishedWork);
    // After shutdown a new job is not run either, even one of a kind that was never used.
    runner.start(
        QStringLiteral("other"), &receiver, [&](JobControl&) { queuedRan = true; }, [] {});
    QTest::qWait(50);
    EXPECT_FALSE(queuedRan);
    EXPECT_FALSE(delivered);
}

} // namespace
