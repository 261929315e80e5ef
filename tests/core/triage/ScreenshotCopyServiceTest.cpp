/*
 * Checks the service that holds back a new screenshot until it has been hung on the photo rack
 * and, if the setting is on, copied to the clipboard. A test offers a path; the service either
 * refuses it at once or takes it, repeats its checks in the background and in the end hands the
 * file back for filing. The fixture records copies and hand-backs from different threads, so that
 * data is guarded by one mutex. The early tests use fake dates and marks for exact control. The
 * last two use real ones, with translated names and folders that appear after the launch.
 */
#include "core/triage/ScreenshotCopyService.h"

#include "core/app/WatchPlan.h"
#include "core/rack/RackFixture.h"
#include "core/triage/DirectoryWatcher.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FolderEvents.h"
#include "platform/ScreenCaptureMarks.h"
#include "platform/ScreenshotLocations.h"
#include "platform/linux/DesktopCaptureNames.h"
#include "support/BoundCatalog.h"
#include "support/FakeFileOps.h"
#include "support/FakeScreenCaptureMarks.h"
#include "support/FakeStandardFolders.h"
#include "support/TriageRig.h"

#include <QBuffer>
#include <QMutex>
#include <QThread>

#include <atomic>

namespace kelvane {
namespace {

using test::makeTempFolder;

// A copy service over the Desktop of a rack fixture, with fake creation dates and marks. The copy
// is the real one against the fixture's rack, pasteboard and notifications, wrapped to record
// where and when it ran.
class ScreenshotCopyServiceTest : public test::RackFixture {
protected:
    // The launch is set a minute before the clock's now, so a file one second old was made after
    // it and a file 61 seconds old before it.
    std::unique_ptr<ScreenshotCopyService> makeService() {
        return makeService({desktop}, clock.now().addSecs(-60), {clock, fileOps, marks});
    }
    // Over the real clock and file dates, with a desktop session's own folders and marks.
    std::unique_ptr<ScreenshotCopyService> makeSessionService(const QStringList& folders,
                                                              const ScreenCaptureMarks& sessionMarks) {
        // Real files are seen while they are still being written: the checks keep their real pace.
        return makeService(folders, QDateTime::currentDateTime().addSecs(-60),
                           {Clock::system(), FileOps::system(), sessionMarks},
                           ScreenshotCopyService::kPassIntervalMs);
    }
    // With one millisecond between checks, a file that uses up all its checks is handed back
    // quickly.
    std::unique_ptr<ScreenshotCopyService> makeService(const QStringList& folders, const QDateTime& launched,
                                                       const ScreenshotCopyService::Services& services,
                                                       int passIntervalMs = 1) {
        // The callback keeps a pointer to the fixture. The tests hold the service in a local
        // variable, so it is gone before the fixture is.
        return std::make_unique<ScreenshotCopyService>(
            folders, launched,
            [this](const ScreenshotCopyService::Capture& capture, std::function<void()> handBack) {
                {
                    // The lock ends with this block, before the real copy starts. The hand-back
                    // leads to a completion that takes the same mutex, which can't be locked twice
                    // by one thread.
                    QMutexLocker lock(&mutex);
                    copies.append(capture.path);
                    copyOnMainThread = QThread::currentThread() == qApp->thread();
                }
                // The real handler hangs and copies the capture, and it is given the duty to call
                // handBack, which releases the file.
                ScreenshotCopyService::handleCapturedScreenshot(capture, std::move(handBack), *rack,
                                                                *settings);
            },
            services, passIntervalMs);
    }

    // A real PNG whose creation date is `ageSeconds` before the clock's now.
    QString image(const QString& name, double ageSeconds = 1, const QString& folder = {}) {
        const QString path =
            writePng((folder.isEmpty() ? desktop : folder) + QLatin1Char('/') + name, solidImage(4, 3));
        // Converted to milliseconds so that fractions count: 10.5 seconds becomes 10500.
        fileOps.setCreationDate(path, clock.now().addMSecs(-static_cast<qint64>(ageSeconds * 1000)));
        return path;
    }
    QString screenshot(const QString& name = QStringLiteral("Screenshot 1.png")) {
        const QString path = image(name);
        marks.markCapture(path);
        return path;
    }

    // Offers an event; the completion records the hand-back.
    bool offer(ScreenshotCopyService& service, const QString& path, bool isNewFile = true) {
        // True means that the service has taken the file and will call the completion later; false
        // leaves the file with the caller. The path is captured by value because the completion
        // outlives this call.
        return service.consider(path, isNewFile, [this, path] {
            QMutexLocker lock(&mutex);
            handedBack.append(path);
            // Stays true once any completion has run on the main thread, so a later one can't hide
            // it.
            completionOnMainThread |= QThread::currentThread() == qApp->thread();
            // Read under the same lock as the copies, so it shows whether the copy had already
            // begun when the file was handed back.
            copiesBeforeCompletion = copies.size();
        });
    }
    // The count covers all hand-backs since the list was last cleared. A test that waits for a
    // second one therefore asks for 2, and loops clear the list first.
    bool waitForHandBacks(qsizetype n) {
        return QTest::qWaitFor(
            [&] {
                QMutexLocker lock(&mutex);
                return handedBack.size() >= n;
            },
            10000);
    }

    std::unique_ptr<PhotoRackManager> rack = makeRack();
    QString desktop = folders.desktop();
    test::FakeFileOps fileOps;
    test::FakeScreenCaptureMarks marks;

    QMutex mutex;
    QStringList copies;
    bool copyOnMainThread = false;
    QStringList handedBack;
    bool completionOnMainThread = false;
    // Stays at -1 until a completion has run, which keeps that apart from a completion with no
    // copy before it.
    qsizetype copiesBeforeCompletion = -1;
};

TEST_F(ScreenshotCopyServiceTest, HangsCopiesThenHandsBackOnce) {
    settings->setAutoCopyLastImageToClipboard(true);
    auto service = makeService();
    const QString shot = screenshot();
    ASSERT_TRUE(offer(*service, shot));
    // A second event while the check runs is absorbed.
    EXPECT_TRUE(offer(*service, shot, /*isNewFile=*/false));
    ASSERT_TRUE(waitForHandBacks(1));
    // The file is handed back before the notification is sure to be out, so each is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.posted.isEmpty(); }, 3000));
    settle();

    EXPECT_EQ(copies, QStringList{shot});
    // The copy has to run on the main thread, while the completion, which may move files, has to
    // stay off it.
    EXPECT_TRUE(copyOnMainThread);
    EXPECT_EQ(handedBack, QStringList{shot});
    EXPECT_FALSE(completionOnMainThread);
    EXPECT_EQ(copiesBeforeCompletion, 1);

    EXPECT_EQ(names(*rack), QStringList{QStringLiteral("Screenshot 1.png")});
    // The picture goes as the PNG every paste is served, made once off the main thread, as the
    // rack's own copies are.
    ASSERT_EQ(pasteboard.writes.size(), 1);
    // A PNG file is passed on byte for byte. The image field stays empty, so the picture is not
    // put on the clipboard a second time in another form.
    EXPECT_TRUE(pasteboard.writes[0].image.isNull());
    EXPECT_EQ(pasteboard.writes[0].png, test::readFile(shot));
    EXPECT_EQ(pasteboard.writes[0].fileUrls, QList<QUrl>{QUrl::fromLocalFile(shot)});
    // The rack has noted the change count of this write, so the clipboard's current state is one
    // it already knows.
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(notifier.posted,
              (QList<QPair<QString, QString>>{
                  {QStringLiteral("Screenshot Copied 📋"),
                   QStringLiteral("Screenshot 1.png copied to clipboard, ready to paste!")}}));

    // A later event for the same capture is handed back without a second copy.
    ASSERT_TRUE(offer(*service, shot));
    ASSERT_TRUE(waitForHandBacks(2));
    settle();
    EXPECT_EQ(copies.size(), 1);
    EXPECT_EQ(pasteboard.writes.size(), 1);
}

TEST_F(ScreenshotCopyServiceTest, WithAutoCopyOffTheScreenshotOnlyHangs) {
    settings->setAutoCopyLastImageToClipboard(false);
    auto service = makeService();
    ASSERT_TRUE(offer(*service, screenshot()));
    ASSERT_TRUE(waitForHandBacks(1));
    // A copy that should not happen gives nothing to wait for, so the test leaves it some time to
    // show up.
    QTest::qWait(200);
    settle();
    EXPECT_EQ(names(*rack), QStringList{QStringLiteral("Screenshot 1.png")});
    EXPECT_TRUE(pasteboard.writes.isEmpty());
    EXPECT_TRUE(notifier.posted.isEmpty());
}

// The files all have a fresh date and a capture mark, so each is refused for the one reason given
// beside its check.
TEST_F(ScreenshotCopyServiceTest, ItemsOutsideItsScopeAreFiledAtOnce) {
    auto service = makeService();
    const QString shot = screenshot(QStringLiteral("Screenshot modified.png"));
    const QString gif = image(QStringLiteral("Screenshot.gif"));
    marks.markCapture(gif);
    const QString nested = image(QStringLiteral("Screenshot.png"), 1, desktop + QStringLiteral("/Sub"));
    marks.markCapture(nested);
    const QString elsewhere = image(QStringLiteral("Screenshot.png"), 1, makeTempFolder());
    marks.markCapture(elsewhere);

    // A change to a file that is not being checked is refused. The same kind of event is absorbed
    // while a check of that file is running.
    EXPECT_FALSE(offer(*service, shot, /*isNewFile=*/false)) << "modification event";
    EXPECT_FALSE(offer(*service, gif)) << "gif";
    EXPECT_FALSE(offer(*service, nested)) << "subfolder";
    EXPECT_FALSE(offer(*service, elsewhere)) << "other folder";
    // A refused file must bring neither a copy nor a completion later on, since the caller files
    // it itself.
    QTest::qWait(50);
    EXPECT_TRUE(copies.isEmpty());
    EXPECT_TRUE(handedBack.isEmpty());
}

TEST_F(ScreenshotCopyServiceTest, ItemsThatNeverPassAreHandedBackAfterTwentyChecks) {
    struct Case {
        const char* what;
        std::function<QString()> make;
        // Tells whether the checks get as far as the quarantine mark. A file that fails on its
        // date is turned away before that, so its count stays at 0.
        bool reachesMarks;
    };
    const QList<Case> cases = {
        {"no capture mark", [&] { return image(QStringLiteral("photo.png")); }, true},
        {"quarantined",
         [&] {
             const QString path = screenshot(QStringLiteral("Screenshot q.png"));
             marks.markQuarantined(path);
             return path;
         },
         true},
        {"older than ten seconds",
         [&] {
             // Half a second past the limit of ten, but well after the launch a minute ago, so age
             // is what stops it.
             const QString path = image(QStringLiteral("Screenshot old.png"), 10.5);
             marks.markCapture(path);
             return path;
         },
         false},
        {"created before the start",
         [&] {
             const QString path = screenshot(QStringLiteral("Screenshot early.png"));
             // One second before the launch, which makeService sets 60 seconds back.
             fileOps.setCreationDate(path, clock.now().addSecs(-61));
             return path;
         },
         false},
        {"not an image",
         [&] {
             // Written directly because the usual helper makes a real picture. The date and mark
             // are then set by hand, so the unreadable contents are what fails.
             const QString path =
                 test::writeFile(desktop + QStringLiteral("/Screenshot bad.png"), "not a png");
             fileOps.setCreationDate(path, clock.now().addSecs(-1));
             marks.markCapture(path);
             return path;
         },
         true},
    };
    for (const Case& c : cases) {
        auto service = makeService();
        handedBack.clear();
        // The counter runs on through all cases, so each case compares it with its value at the
        // start.
        const int checksBefore = marks.quarantineChecks();
        const QString path = c.make();
        ASSERT_TRUE(offer(*service, path)) << c.what;
        ASSERT_TRUE(waitForHandBacks(1)) << c.what;
        settle();
        EXPECT_EQ(handedBack, QStringList{path}) << c.what;
        // A file that reaches the marks is asked about once in each of the twenty checks, which
        // shows that the service tries again until the last one before it gives up.
        EXPECT_EQ(marks.quarantineChecks() - checksBefore,
                  c.reachesMarks ? ScreenshotCopyService::kMaxPasses : 0)
            << c.what;
    }
    EXPECT_TRUE(copies.isEmpty());
    EXPECT_TRUE(rack->items().isEmpty());
}

TEST_F(ScreenshotCopyServiceTest, AHeicScreenshotHangsAndIsCopiedAsItsPicture) {
    settings->setAutoCopyLastImageToClipboard(true);
    auto service = makeService();
    const QString name = QStringLiteral("Screenshot 2026-12-16 at 10.00.00.heic");
    const QString shot = test::writeFile(desktop + QLatin1Char('/') + name, heicBytes(halves()));
    // The date and mark are set by hand here, as the usual helper writes PNG files.
    fileOps.setCreationDate(shot, clock.now().addSecs(-1));
    marks.markCapture(shot);
    ASSERT_TRUE(offer(*service, shot));
    ASSERT_TRUE(waitForHandBacks(1));
    settle();

    EXPECT_EQ(copies, QStringList{shot});
    ASSERT_EQ(names(*rack), QStringList{name});
    // The rack must show the decoded picture and not a general icon for the file type.
    EXPECT_FALSE(rack->items().front().isFileIcon);
    expectHalves(rack->items().front().image);
    ASSERT_EQ(pasteboard.writes.size(), 1);
    EXPECT_TRUE(pasteboard.writes[0].image.isNull());
    // The HEIC picture has been turned into a PNG for the clipboard, so it is compared by its
    // contents and not by its bytes.
    expectHalves(QImage::fromData(pasteboard.writes[0].png, "PNG"));
}

// A custom rule files the capture the moment it is handed back: the clipboard still gets the
// capture's picture (with the file's location as it was copied), and the rack follows the file.
TEST_F(ScreenshotCopyServiceTest, ACaptureMovedByARuleAtOnceIsOnTheClipboardAndTheRackFollowsIt) {
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
    };
    // Encoded in memory so that the exact bytes are at hand for the comparison with the clipboard.
    // The buffer has its own block and is closed before the bytes are used.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        halves().save(&buffer, "PNG");
    }
    const QList<Case> cases = {
        {"PNG, copied as its own bytes", QStringLiteral("Screenshot 1.png"), png},
        {"HEIC, copied as its picture", QStringLiteral("Screenshot 2.heic"), heicBytes(halves())},
    };
    settings->setAutoCopyLastImageToClipboard(true);
    test::TriageRig rig;
    const QString shots = rig.root + QStringLiteral("/Shots");
    rig.addRule(QStringLiteral("Shots"), QStringLiteral("png"), shots);
    rig.addRule(QStringLiteral("Shots"), QStringLiteral("heic"), shots);
    // Links the rig's engine to the fixture's rack, which are otherwise separate, so that filing a
    // capture updates its item.
    rig.engine.followMovesOn(*rack);
    auto service = makeService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One service and one rack serve both cases, but the clipboard record starts empty each
        // time, so a single write can be expected.
        pasteboard.writes.clear();
        const QString shot = test::writeFile(desktop + QLatin1Char('/') + c.name, c.bytes);
        fileOps.setCreationDate(shot, clock.now().addSecs(-1));
        marks.markCapture(shot);
        // Set on the thread that hands the file back and read by the main thread while it waits,
        // hence atomic.
        std::atomic<bool> filed = false;
        // The completion files the capture immediately, so any part of the copy that still needed
        // the file at its old path would fail.
        ASSERT_TRUE(service->consider(shot, true, [&] { filed = rig.engine.processFile(shot).has_value(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return filed.load(); }, 10000));
        settle();

        const QString moved = shots + QLatin1Char('/') + c.name;
        EXPECT_FALSE(QFileInfo::exists(shot));
        EXPECT_EQ(test::readFile(moved), c.bytes);
        ASSERT_EQ(pasteboard.writes.size(), 1);
        if (c.bytes == png) {
            EXPECT_EQ(pasteboard.writes[0].png, png);
        }
        expectHalves(QImage::fromData(pasteboard.writes[0].png, "PNG"));
        // The clipboard keeps the Desktop address from the time of the copy, although the file has
        // since moved. The rack item below does change.
        EXPECT_EQ(pasteboard.writes[0].fileUrls, QList<QUrl>{QUrl::fromLocalFile(shot)});
        ASSERT_FALSE(rack->items().isEmpty());
        // The newest item comes first, so in the second round this is the HEIC file and not the
        // PNG from the first.
        EXPECT_EQ(rack->items().front().filePath(), moved);
    }
}

// A desktop in another language names its screenshot folder and files in that language; they are
// screenshots all the same. Real marks, folders and file dates; the catalog is the test's own.
TEST_F(ScreenshotCopyServiceTest, ATranslatedScreenshotInTheTranslatedFolderReachesTheRack) {
    test::BoundCatalog catalog(
        "kelvane-test-shell", QStringLiteral("de"),
        {{QStringLiteral("Screenshots"), QStringLiteral("Bildschirmfotos")},
         {QStringLiteral("Screenshot from %s"), QStringLiteral("Bildschirmfoto vom %s")}});
    ASSERT_TRUE(catalog.isReady()) << qPrintable(catalog.error());
    // Uses the same catalog name as the one bound above, so the German folder and file names come
    // from there.
    const DesktopCaptureNames german("kelvane-test-shell");
    const QString translated = folders.pictures() + QStringLiteral("/Bildschirmfotos");
    // Made before the plan is built, so the plan can list it. The next test covers a folder that
    // appears later.
    QDir().mkpath(translated);
    const auto locations = makeDesktopScreenshotLocations(folders, german);
    const auto realMarks = makeDesktopScreenCaptureMarks(german);
    const WatchPlan plan = buildWatchPlan(folders, {}, *locations);
    EXPECT_TRUE(plan.watchPaths.contains(translated));

    // The service gets its folders from the plan, as the Desktop alone would not include the
    // translated folder. No mark is set for the file: its German name has to be enough.
    const auto service = makeSessionService(plan.copyServiceFolders, *realMarks);
    const QString name = QStringLiteral("Bildschirmfoto vom 2026-05-01 10-00-00.png");
    const QString shot = writePng(translated + QLatin1Char('/') + name, solidImage(4, 3));
    ASSERT_TRUE(offer(*service, shot));
    ASSERT_TRUE(waitForHandBacks(1));
    settle();
    EXPECT_EQ(names(*rack), QStringList{name});
}

// The screenshot tool makes its folder at the first capture, after the launch. Real watcher, marks,
// folders and file dates: the capture reaches the rack when Pictures is a link to a folder elsewhere,
// and in a German session whose English folder was already there.
TEST_F(ScreenshotCopyServiceTest, TheFirstCaptureInAFolderMadeAfterLaunchReachesTheRack) {
    struct Case {
        const char* what;
        bool german;
        bool linkedPictures;
        QString folder; // below Pictures
        QString file;
    };
    const QList<Case> cases = {
        {"Pictures behind a link", false, true, QStringLiteral("Screenshots"),
         QStringLiteral("Screenshot from 2026-12-17 10-00-00.png")},
        {"German session beside an English folder", true, false, QStringLiteral("Bildschirmfotos"),
         QStringLiteral("Bildschirmfoto vom 2026-12-17 10-00-00.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Optional, so that the German catalog exists just for the case that needs it and is gone
        // again at the end of that round.
        std::optional<test::BoundCatalog> catalog;
        if (c.german) {
            catalog.emplace("kelvane-test-shell", QStringLiteral("de"),
                            QList<std::pair<QString, QString>>{
                                {QStringLiteral("Screenshots"), QStringLiteral("Bildschirmfotos")},
                                {QStringLiteral("Screenshot from %s"), QStringLiteral("Bildschirmfoto vom %s")}});
            ASSERT_TRUE(catalog->isReady()) << qPrintable(catalog->error());
        }
        const QString home = makeTempFolder(QStringLiteral("home"));
        if (c.linkedPictures) {
            const QString elsewhere = makeTempFolder(QStringLiteral("disk"));
            // The link is put in place before the folders are set up and the plan is built, so
            // both work with a Pictures path that leads elsewhere.
            ASSERT_TRUE(QFile::link(elsewhere, home + QStringLiteral("/Pictures")));
        }
        test::FakeStandardFolders homeFolders(home);
        if (c.german)
            QDir().mkpath(homeFolders.pictures() + QStringLiteral("/Screenshots"));
        const DesktopCaptureNames captureNames("kelvane-test-shell");
        const auto locations = makeDesktopScreenshotLocations(homeFolders, captureNames);
        const auto realMarks = makeDesktopScreenCaptureMarks(captureNames);
        // At this point the capture folder does not exist. The plan has to cover it all the same,
        // or its first file would go unnoticed.
        const WatchPlan plan = buildWatchPlan(homeFolders, {}, *locations);

        // The first round's hand-back would otherwise satisfy the wait in the second.
        handedBack.clear();
        const auto service = makeSessionService(plan.copyServiceFolders, *realMarks);
        // The watcher is declared after the service that its callback uses, so it is destroyed
        // first.
        DirectoryWatcher watcher(plan.watchPaths, [&](const QString& path, quint32 flags) {
            // The flags are a set of bits, and either one is enough: a file that gets its final
            // name by a rename is new here too.
            const bool isNew = flags & (FolderEventFlag::ItemCreated | FolderEventFlag::ItemRenamed);
            offer(*service, path, isNew);
        });
        watcher.start();

        const QString folder = homeFolders.pictures() + QLatin1Char('/') + c.folder;
        // Makes sure that the folder really appears after the watcher has started, which is the
        // point of the test.
        ASSERT_FALSE(QFileInfo::exists(folder));
        QDir().mkpath(folder);
        writePng(folder + QLatin1Char('/') + c.file, solidImage(4, 3));
        ASSERT_TRUE(waitForHandBacks(1));
        settle();
        // The rack is shared by both rounds and still holds the first capture in the second, so
        // the test looks for the name and does not compare the whole list.
        EXPECT_TRUE(names(*rack).contains(c.file)) << qPrintable(names(*rack).join(u','));
        // Ends the events before this round's service and folders go away.
        watcher.stop();
    }
}

} // namespace
} // namespace kelvane
