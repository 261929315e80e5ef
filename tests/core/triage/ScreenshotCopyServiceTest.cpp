#include "core/triage/ScreenshotCopyService.h"

#include "support/FakeClock.h"
#include "support/FakeFileOps.h"
#include "support/FakeScreenCaptureMarks.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using test::makeTempFolder;

// A service over one Desktop folder with fake clock, creation dates and marks, and a copy
// function that records what it was given and on which thread.
class CopyServiceRig {
public:
    CopyServiceRig()
        : desktop(makeTempFolder(QStringLiteral("Desktop"))),
          service(
              {desktop}, clock.now().addSecs(-60),
              [this](const QString& path, const QImage& image) { copied(path, image); },
              {clock, fileOps, marks}, /*passIntervalMs=*/1) {}

    // A real PNG whose creation date is `ageSeconds` before the clock's now.
    QString image(const QString& name, double ageSeconds = 1, const QString& folder = {}) {
        const QString path = (folder.isEmpty() ? desktop : folder) + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage pixels(4, 3, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        pixels.save(path, "PNG");
        fileOps.setCreationDate(path, clock.now().addMSecs(-static_cast<qint64>(ageSeconds * 1000)));
        return path;
    }
    QString screenshot(const QString& name = QStringLiteral("Screenshot 1.png")) {
        const QString path = image(name);
        marks.markCapture(path);
        return path;
    }

    // Offers a creation event; the completion counts hand-backs.
    bool offer(const QString& path, bool isNewFile = true) {
        return service.consider(path, isNewFile, [this, path] {
            QMutexLocker lock(&mutex);
            handedBack.append(path);
            completionOnMainThread |= QThread::currentThread() == qApp->thread();
            completionAfterCopy = copies.size();
        });
    }
    int handedBackCount() {
        QMutexLocker lock(&mutex);
        return handedBack.size();
    }
    bool waitForHandBacks(int n) {
        return QTest::qWaitFor([&] { return handedBackCount() >= n; }, 10000);
    }

    void copied(const QString& path, const QImage& image) {
        QMutexLocker lock(&mutex);
        copies.append(path);
        copySize = image.size();
        copyOnMainThread = QThread::currentThread() == qApp->thread();
    }

    test::FakeClock clock;
    test::FakeFileOps fileOps;
    test::FakeScreenCaptureMarks marks;
    QString desktop;
    ScreenshotCopyService service;

    QMutex mutex;
    QStringList copies;
    QSize copySize;
    bool copyOnMainThread = false;
    QStringList handedBack;
    bool completionOnMainThread = false;
    qsizetype completionAfterCopy = -1;
};

TEST(ScreenshotCopyServiceTest, CopiesOnTheMainThreadThenHandsBackOnce) {
    CopyServiceRig rig;
    const QString shot = rig.screenshot();
    ASSERT_TRUE(rig.offer(shot));
    // A second event while the check runs is absorbed.
    EXPECT_TRUE(rig.offer(shot, /*isNewFile=*/false));
    ASSERT_TRUE(rig.waitForHandBacks(1));
    QTest::qWait(50);

    EXPECT_EQ(rig.copies, QStringList{shot});
    EXPECT_EQ(rig.copySize, QSize(4, 3));
    EXPECT_TRUE(rig.copyOnMainThread);
    EXPECT_EQ(rig.handedBack, QStringList{shot});
    EXPECT_FALSE(rig.completionOnMainThread);
    EXPECT_EQ(rig.completionAfterCopy, 1);

    // A later event for the same capture is handed back without a second copy.
    ASSERT_TRUE(rig.offer(shot));
    ASSERT_TRUE(rig.waitForHandBacks(2));
    QTest::qWait(50);
    EXPECT_EQ(rig.copies.size(), 1);
}

TEST(ScreenshotCopyServiceTest, ItemsOutsideItsScopeAreFiledAtOnce) {
    CopyServiceRig rig;
    const QString shot = rig.screenshot(QStringLiteral("Screenshot modified.png"));
    const QString gif = rig.image(QStringLiteral("Screenshot.gif"));
    rig.marks.markCapture(gif);
    const QString nested =
        rig.image(QStringLiteral("Screenshot.png"), 1, rig.desktop + QStringLiteral("/Sub"));
    rig.marks.markCapture(nested);
    const QString elsewhere = rig.image(QStringLiteral("Screenshot.png"), 1, makeTempFolder());
    rig.marks.markCapture(elsewhere);

    EXPECT_FALSE(rig.offer(shot, /*isNewFile=*/false)) << "modification event";
    EXPECT_FALSE(rig.offer(gif)) << "gif";
    EXPECT_FALSE(rig.offer(nested)) << "subfolder";
    EXPECT_FALSE(rig.offer(elsewhere)) << "other folder";
    QTest::qWait(50);
    EXPECT_TRUE(rig.copies.isEmpty());
    EXPECT_EQ(rig.handedBackCount(), 0);
}

TEST(ScreenshotCopyServiceTest, ItemsThatNeverPassAreHandedBackAfterTwentyChecks) {
    struct Case {
        const char* what;
        std::function<QString(CopyServiceRig&)> make;
        bool reachesMarks;
    };
    const QList<Case> cases = {
        {"no capture mark", [](CopyServiceRig& r) { return r.image(QStringLiteral("photo.png")); }, true},
        {"quarantined",
         [](CopyServiceRig& r) {
             const QString path = r.screenshot(QStringLiteral("Screenshot q.png"));
             r.marks.markQuarantined(path);
             return path;
         },
         true},
        {"older than ten seconds",
         [](CopyServiceRig& r) {
             const QString path = r.image(QStringLiteral("Screenshot old.png"), 10.5);
             r.marks.markCapture(path);
             return path;
         },
         false},
        {"created before the start",
         [](CopyServiceRig& r) {
             const QString path = r.image(QStringLiteral("Screenshot early.png"), 1);
             r.marks.markCapture(path);
             r.fileOps.setCreationDate(path, r.clock.now().addSecs(-61));
             return path;
         },
         false},
        {"not an image",
         [](CopyServiceRig& r) {
             const QString path =
                 test::writeFile(r.desktop + QStringLiteral("/Screenshot bad.png"), "not a png");
             r.fileOps.setCreationDate(path, r.clock.now().addSecs(-1));
             r.marks.markCapture(path);
             return path;
         },
         true},
    };
    for (const Case& c : cases) {
        CopyServiceRig rig;
        const QString path = c.make(rig);
        ASSERT_TRUE(rig.offer(path)) << c.what;
        ASSERT_TRUE(rig.waitForHandBacks(1)) << c.what;
        QTest::qWait(30);
        EXPECT_EQ(rig.handedBack, QStringList{path}) << c.what;
        EXPECT_TRUE(rig.copies.isEmpty()) << c.what;
        EXPECT_EQ(rig.marks.quarantineChecks(), c.reachesMarks ? ScreenshotCopyService::kMaxPasses : 0)
            << c.what;
    }
}

} // namespace
} // namespace kelvane
