#include "core/triage/DirectoryWatcher.h"

#include "platform/FileOps.h"
#include "support/FakeFolderEvents.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace kelvane {
namespace {

namespace Flag = FolderEventFlag;
using test::makeTempFolder;
using test::writeFile;

// Collects what the callback receives, with the moment it arrived.
class Recorder {
public:
    struct Entry {
        QString path;
        quint32 flags;
        qint64 atMs;
    };

    DirectoryWatcher::Callback callback() {
        return [this](const QString& path, quint32 flags) {
            QMutexLocker lock(&m_mutex);
            m_entries.append({path, flags, m_clock.elapsed()});
        };
    }
    // Copied entry by entry: a list sharing the callback's buffer would let the next append
    // reuse it in place while this thread still reads it (the sharing check is relaxed).
    QList<Entry> entries() const {
        QMutexLocker lock(&m_mutex);
        return {m_entries.cbegin(), m_entries.cend()};
    }
    QList<Entry> entriesFor(const QString& path) const {
        QList<Entry> out;
        for (const Entry& entry : entries())
            if (entry.path == path)
                out.append(entry);
        return out;
    }
    bool waitFor(const QString& path, int timeoutMs = 5000) const {
        return QTest::qWaitFor([&] { return !entriesFor(path).isEmpty(); }, timeoutMs);
    }
    qint64 now() const { return m_clock.elapsed(); }

private:
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    QElapsedTimer m_clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
};

// Lets the merge window of events that are not expected pass before asserting their absence.
void settle() {
    QTest::qWait(250);
}

TEST(DirectoryWatcherTest, ReportsOnlyItemsDirectlyInsideWatchedFolders) {
    const QString downloads = makeTempFolder(QStringLiteral("Downloads"));
    QDir(downloads).mkdir(QStringLiteral("Sub"));
    Recorder recorder;
    DirectoryWatcher watcher({downloads}, recorder.callback());
    watcher.start();
    ASSERT_TRUE(watcher.isWatching());

    writeFile(downloads + QStringLiteral("/Sub/deep.txt"));
    writeFile(downloads + QStringLiteral("/report.pdf"));
    QDir(downloads).mkdir(QStringLiteral("NewFolder"));
    ASSERT_TRUE(recorder.waitFor(downloads + QStringLiteral("/report.pdf")));
    ASSERT_TRUE(recorder.waitFor(downloads + QStringLiteral("/NewFolder")));
    QFile::remove(downloads + QStringLiteral("/report.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.entriesFor(downloads + "/report.pdf").size() == 2; }));
    settle();

    const auto report = recorder.entriesFor(downloads + QStringLiteral("/report.pdf"));
    EXPECT_EQ(report[0].flags, Flag::ItemCreated | Flag::ItemIsFile);
    EXPECT_EQ(report[1].flags, Flag::ItemRemoved | Flag::ItemIsFile);
    EXPECT_EQ(recorder.entriesFor(downloads + QStringLiteral("/NewFolder"))[0].flags,
              Flag::ItemCreated | Flag::ItemIsDir);
    for (const auto& entry : recorder.entries())
        EXPECT_FALSE(entry.path.contains(QStringLiteral("/Sub"))) << qPrintable(entry.path);
}

TEST(DirectoryWatcherTest, WatchEntriesAreStandardizedBeforeMatching) {
    const QString real = makeTempFolder(QStringLiteral("real"));
    const QString link = makeTempFolder(QStringLiteral("links")) + QStringLiteral("/Desktop");
    ASSERT_TRUE(QFile::link(real, link));
    struct Case {
        QString entry;
        QString reportedFolder;
    };
    const QList<Case> cases = {
        {real + QStringLiteral("/"), real},
        {real + QStringLiteral("/./"), real},
        {real + QStringLiteral("/../") + QFileInfo(real).fileName(), real},
        // Reached through a symbolic link: reported under the path the caller watches.
        {link, link},
    };
    int n = 0;
    for (const Case& c : cases) {
        Recorder recorder;
        DirectoryWatcher watcher({c.entry}, recorder.callback());
        watcher.start();
        const QString name = QStringLiteral("/file%1.txt").arg(++n);
        writeFile(real + name);
        EXPECT_TRUE(recorder.waitFor(c.reportedFolder + name)) << qPrintable(c.entry);
    }
}

TEST(DirectoryWatcherTest, FileWrittenInChunksIsReportedOnceAfterItIsClosed) {
    const QString folder = makeTempFolder(QStringLiteral("Pictures"));
    Recorder recorder;
    DirectoryWatcher watcher({folder}, recorder.callback());
    watcher.start();

    const QString path = folder + QStringLiteral("/movie.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int chunk = 0; chunk < 10; ++chunk) {
        file.write(QByteArray(64 * 1024, 'x'));
        file.flush();
        QThread::msleep(20);
    }
    file.close();
    const qint64 closedAt = recorder.now();
    ASSERT_TRUE(recorder.waitFor(path));
    settle();

    const auto reports = recorder.entriesFor(path);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].flags, Flag::ItemCreated | Flag::ItemIsFile);
    EXPECT_GE(reports[0].atMs, closedAt);
}

TEST(DirectoryWatcherTest, MovesAreReportedUnderBothNames) {
    const QString watched = makeTempFolder(QStringLiteral("Desktop"));
    const QString elsewhere = makeTempFolder(QStringLiteral("elsewhere"));
    Recorder recorder;
    DirectoryWatcher watcher({watched}, recorder.callback());
    watcher.start();

    // Moved in from an unwatched folder.
    const QString outside = writeFile(elsewhere + QStringLiteral("/in.png"));
    ASSERT_EQ(FileOps::system().moveNoReplace(outside, watched + QStringLiteral("/in.png")),
              MoveResult::Moved);
    // Created, then renamed at once: both names are reported, each with its own flags.
    const QString first = writeFile(watched + QStringLiteral("/draft.txt"));
    ASSERT_EQ(FileOps::system().moveNoReplace(first, watched + QStringLiteral("/final.txt")),
              MoveResult::Moved);

    ASSERT_TRUE(recorder.waitFor(watched + QStringLiteral("/in.png")));
    ASSERT_TRUE(recorder.waitFor(watched + QStringLiteral("/final.txt")));
    ASSERT_TRUE(recorder.waitFor(watched + QStringLiteral("/draft.txt")));
    EXPECT_EQ(recorder.entriesFor(watched + "/in.png")[0].flags, Flag::ItemRenamed | Flag::ItemIsFile);
    EXPECT_EQ(recorder.entriesFor(watched + "/draft.txt")[0].flags,
              Flag::ItemCreated | Flag::ItemRenamed | Flag::ItemIsFile);
    EXPECT_EQ(recorder.entriesFor(watched + "/final.txt")[0].flags, Flag::ItemRenamed | Flag::ItemIsFile);
}

TEST(DirectoryWatcherTest, StopIsHarmlessWhenIdleAndEndsReports) {
    const QString folder = makeTempFolder(QStringLiteral("Downloads"));
    Recorder recorder;
    DirectoryWatcher watcher({folder}, recorder.callback());
    watcher.stop();
    watcher.start();
    writeFile(folder + QStringLiteral("/before-stop.txt"));
    ASSERT_TRUE(recorder.waitFor(folder + QStringLiteral("/before-stop.txt")));
    watcher.stop();
    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
    writeFile(folder + QStringLiteral("/after-stop.txt"));
    settle();
    EXPECT_TRUE(recorder.entriesFor(folder + QStringLiteral("/after-stop.txt")).isEmpty());
}

// Folders come and go while the program runs: made after the start (two levels of it missing),
// removed and made again, moved away and replaced. Each is watched from the moment it is there.
TEST(DirectoryWatcherTest, FoldersAreWatchedWhenTheyAppearOrComeBack) {
    const QString root = makeTempFolder(QStringLiteral("home"));
    const QString downloads = root + QStringLiteral("/Downloads");
    const QString inbox = root + QStringLiteral("/Disk/Projects/Inbox");
    const QString desktop = root + QStringLiteral("/Desktop");
    QDir().mkpath(downloads);
    QDir().mkpath(desktop);
    Recorder recorder;
    DirectoryWatcher watcher({downloads, inbox, desktop}, recorder.callback());
    watcher.start();

    // The watch is put in place on the events' own thread a moment after a folder appears: drop
    // files until one is reported.
    int drops = 0;
    auto watched = [&](const QString& folder) {
        return QTest::qWaitFor(
            [&] {
                const QString file = writeFile(folder + QStringLiteral("/invoice%1.pdf").arg(++drops));
                return recorder.waitFor(file, 200);
            },
            5000);
    };

    QDir().mkpath(inbox);
    EXPECT_TRUE(watched(inbox));

    ASSERT_TRUE(QDir(downloads).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(downloads));
    EXPECT_TRUE(watched(downloads));

    ASSERT_TRUE(QDir().rename(desktop, desktop + QStringLiteral(".old")));
    writeFile(desktop + QStringLiteral(".old/stale.txt"));
    ASSERT_TRUE(QDir().mkpath(desktop));
    EXPECT_TRUE(watched(desktop));
    // What happens in the folder that moved away is not reported under the old name.
    EXPECT_TRUE(recorder.entriesFor(desktop + QStringLiteral("/stale.txt")).isEmpty());
}

// A screenshot tool makes its folder and saves the first capture into it before any watch can be
// on it: a file that came with its folder is reported as created, once.
TEST(DirectoryWatcherTest, AFileThatCameWithItsFolderIsReported) {
    const QString root = makeTempFolder(QStringLiteral("home"));
    const QString screenshots = root + QStringLiteral("/Pictures/Screenshots");
    QDir().mkpath(root + QStringLiteral("/Pictures"));
    Recorder recorder;
    DirectoryWatcher watcher({screenshots}, recorder.callback());
    watcher.start();

    // Made aside and moved in whole, so the file is surely there before the watch.
    const QString staging = root + QStringLiteral("/staging");
    QDir().mkpath(staging);
    writeFile(staging + QStringLiteral("/Screenshot from 2026-12-17 10-00-00.png"));
    ASSERT_TRUE(QDir().rename(staging, screenshots));
    const QString shot = screenshots + QStringLiteral("/Screenshot from 2026-12-17 10-00-00.png");
    ASSERT_TRUE(recorder.waitFor(shot));
    settle();
    const auto entries = recorder.entriesFor(shot);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().flags & Flag::ItemCreated);
    EXPECT_TRUE(entries.first().flags & Flag::ItemIsFile);
}

// A callback that is stuck while far more events happen than the kernel queue holds
// (16,384 by default) still receives every one of them, in order.
TEST(DirectoryWatcherTest, BlockedCallbackLosesNothing) {
    constexpr int kFiles = 20000;
    const QString folder = makeTempFolder(QStringLiteral("burst"));
    // Standard locks: a QWaitCondition lets go of its QMutex where ThreadSanitizer does not see it.
    std::mutex mutex;
    std::condition_variable released;
    bool allCreated = false;
    QAtomicInt calls = 0;
    QStringList reported;
    DirectoryWatcher watcher({folder}, [&](const QString& path, quint32) {
        calls.fetchAndAddOrdered(1);
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return allCreated; });
        reported.append(path);
    });
    watcher.start();

    QStringList created;
    auto create = [&](int i) {
        const QString path = folder + QStringLiteral("/f%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        created.append(path);
    };
    create(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.loadAcquire() == 1; }, 5000));
    for (int i = 1; i < kFiles; ++i)
        create(i);
    {
        const std::lock_guard lock(mutex);
        allCreated = true;
    }
    released.notify_all();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::lock_guard lock(mutex);
            return reported.size() >= kFiles;
        },
        120000));
    settle();
    const std::lock_guard lock(mutex);
    EXPECT_EQ(reported, created);
}

TEST(DirectoryWatcherTest, DropsEventsOutsideTheListAndOnTheFoldersThemselves) {
    auto events = std::make_unique<test::FakeFolderEvents>();
    test::FakeFolderEvents* fake = events.get();
    Recorder recorder;
    DirectoryWatcher watcher({QStringLiteral("/home/u/Desktop/"), QStringLiteral("/home/u/Downloads")},
                             recorder.callback(), std::move(events));
    watcher.start();
    const quint32 created = Flag::ItemCreated | Flag::ItemIsFile;
    ASSERT_TRUE(fake->deliver({{QStringLiteral("/home/u/Desktop"), Flag::ItemRemoved | Flag::ItemIsDir},
                               {QStringLiteral("/home/u/Desktop/Sub/a.png"), created},
                               {QStringLiteral("/home/u/Documents/b.pdf"), created},
                               {QStringLiteral("/home/u/Downloads/c.pdf"), created},
                               {QStringLiteral("/home/u/Desktop/d.png"), Flag::ItemModified}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.entries().size() == 2; }));
    settle();
    const auto entries = recorder.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].path, QStringLiteral("/home/u/Downloads/c.pdf"));
    EXPECT_EQ(entries[0].flags, created);
    EXPECT_EQ(entries[1].path, QStringLiteral("/home/u/Desktop/d.png"));
    EXPECT_EQ(entries[1].flags, Flag::ItemModified);
}

} // namespace
} // namespace kelvane
