/*
 * Runs the triage engine on real files in temporary folders and checks the screenshot clean-up
 * from end to end: which files are moved, under what names, and what is recorded and announced. A
 * clean-up takes screenshots from the Desktop and from the configured screenshot folder into
 * Pictures/Screenshots. Each move goes into the history, where it can be undone, and to a photo
 * rack that has been linked to the engine. The last tests cover the scheduled run and the preview,
 * which lists planned moves without making them. Notifications, rack updates and scheduled jobs
 * finish later than the call that starts them, so the tests wait before they check.
 */
#include "core/common/AppEvents.h"
#include "core/common/PathNames.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackStore.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakePasteboard.h"
#include "support/FakeTextRecognizer.h"
#include "support/Jobs.h"
#include "support/TriageRig.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <thread>

namespace kelvane {
namespace {

using test::TriageRig;
using test::writeFile;

// Hidden files are listed too, so a dot file left behind shows up in the comparison. Folders are
// not listed, and the order by name lets the tests compare whole lists.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString shots(const TriageRig& rig) {
    return rig.folders.pictures() + QStringLiteral("/Screenshots");
}

// Five files qualify: four on the Desktop and one in the Shots folder. The text file, the hidden
// file, the plain notes.jpg and the folder with an image's name must stay where they are.
TEST(ScreenshotCleanupTest, MovesScreenshotsFromDesktopAndScreenshotFolder) {
    TriageRig rig;
    const QString desktop = rig.folders.desktop();
    // Takes the name in the destination beforehand, so the Desktop file of the same name has to
    // land as _1 and must not overwrite this one.
    writeFile(shots(rig) + QStringLiteral("/Screenshot 2024-05-01 at 10.00.00.png"), "earlier");
    writeFile(desktop + QStringLiteral("/Screenshot 2024-05-01 at 10.00.00.png"), "new");
    writeFile(desktop + QStringLiteral("/capture-notes.jpg"));
    // The soft hyphen inside the word must not hide it from the name check, and the upper-case
    // extension must count as an image. The escape takes exactly four hex digits, so the letters
    // after it stay text.
    writeFile(desktop + QStringLiteral("/Scherm\u00ADafbeelding 1.PNG"));
    // Nothing in this name says screenshot and it is no picture: the capture mark alone makes it
    // qualify.
    rig.marks.markCapture(writeFile(desktop + QStringLiteral("/recording.mov")));
    writeFile(desktop + QStringLiteral("/notes.jpg"));
    writeFile(desktop + QStringLiteral("/screenshot-list.txt"));
    writeFile(desktop + QStringLiteral("/.screenshot.png"));
    QDir(desktop).mkdir(QStringLiteral("Screenshot folder.png"));
    writeFile(rig.root + QStringLiteral("/Shots/Screen Shot 1.tiff"));
    // The tilde and the closing slash must both be resolved. The history is later expected to hold
    // the plain absolute path, without either of them.
    rig.screenshots.locationValue = QStringLiteral("~/Shots/");

    EXPECT_EQ(rig.engine.cleanUpDesktopScreenshots(), 5);

    EXPECT_EQ(filesIn(desktop), (QStringList{".screenshot.png", "notes.jpg", "screenshot-list.txt"}));
    EXPECT_TRUE(filesIn(rig.root + QStringLiteral("/Shots")).isEmpty());
    EXPECT_EQ(filesIn(shots(rig)),
              (QStringList{"Scherm\u00ADafbeelding 1.PNG", "Screen Shot 1.tiff",
                           "Screenshot 2024-05-01 at 10.00.00.png", "Screenshot 2024-05-01 at 10.00.00_1.png",
                           "capture-notes.jpg", "recording.mov"}));
    // The contents tell the two files of one name apart: the newcomer got the suffix and the
    // earlier file kept its name.
    EXPECT_EQ(test::readFile(shots(rig) + QStringLiteral("/Screenshot 2024-05-01 at 10.00.00_1.png")), "new");

    // The history lists the newest action first, so the first entry is the last move made.
    const QList<TriageAction> actions = rig.history.getAllActions();
    ASSERT_EQ(actions.size(), 5);
    const TriageAction& last = actions.first(); // the screenshot folder is cleaned after the Desktop
    EXPECT_EQ(last.category, FileCategory::screenshot);
    EXPECT_EQ(last.fileName, QStringLiteral("Screen Shot 1.tiff"));
    EXPECT_EQ(last.originalPath(), rig.root + QStringLiteral("/Shots/Screen Shot 1.tiff"));
    EXPECT_EQ(last.destinationPath(), shots(rig) + QStringLiteral("/Screen Shot 1.tiff"));
    EXPECT_EQ(last.summary, QStringLiteral("Moved screenshot to Pictures/Screenshots"));

    // The notification arrives after the clean-up has returned, so the list can't be read straight
    // away.
    ASSERT_TRUE(rig.waitForNotifications(1));
    EXPECT_EQ(rig.notifier.posted.last(),
              (QPair<QString, QString>{QStringLiteral("Screenshots Cleaned Up 📸"),
                                       QStringLiteral("Moved 5 screenshots to "
                                                      "Pictures/Screenshots.")}));
}

TEST(ScreenshotCleanupTest, ScreenshotFolderThatIsTheDestinationOrTheDesktopIsNotASecondSource) {
    struct Case {
        const char* what;
        std::function<QString(const TriageRig&)> location;
        // Serves twice: as the number of files put on the Desktop and as the count that the
        // clean-up must return.
        int desktopShots;
        QPair<QString, QString> notification;
    };
    // Both locations are spelled with extra characters, a closing slash or a /./ part, so the
    // engine has to compare the folders themselves and not the text of their paths.
    const QList<Case> cases = {
        {"destination",
         [](const TriageRig& r) { return shots(r) + QStringLiteral("/"); },
         1,
         {QStringLiteral("Screenshots Cleaned Up 📸"),
          QStringLiteral("Moved 1 screenshot to Pictures/Screenshots.")}},
        {"desktop",
         [](const TriageRig& r) { return r.folders.desktop() + QStringLiteral("/./"); },
         0,
         {QStringLiteral("Desktop Already Clean ✨"),
          QStringLiteral("No screenshots found on Desktop to move.")}},
    };
    for (const Case& c : cases) {
        TriageRig rig;
        // Already in the destination. If that folder were read as a source, this file would be
        // counted and moved into its own folder.
        writeFile(shots(rig) + QStringLiteral("/Screenshot old.png"));
        for (int i = 0; i < c.desktopShots; ++i)
            writeFile(rig.folders.desktop() + QStringLiteral("/Screenshot %1.png").arg(i));
        rig.screenshots.locationValue = c.location(rig);

        EXPECT_EQ(rig.engine.cleanUpDesktopScreenshots(), c.desktopShots) << c.what;
        EXPECT_TRUE(filesIn(shots(rig)).contains(QStringLiteral("Screenshot old.png"))) << c.what;
        // A move into its own folder would find the name taken and leave the file with the _1
        // suffix.
        EXPECT_FALSE(filesIn(shots(rig)).contains(QStringLiteral("Screenshot old_1.png"))) << c.what;
        ASSERT_TRUE(rig.waitForNotifications(1)) << c.what;
        // Comparing the whole list also proves that there was one notification and no more.
        EXPECT_EQ(rig.notifier.posted, (QList<QPair<QString, QString>>{c.notification})) << c.what;
    }
}

// A second screenshot that arrives under a name cleaned before lands under another name; that
// move must be recorded too, or it could not be undone.
TEST(ScreenshotCleanupTest, EveryMoveIsRecordedAndCanBeUndone) {
    TriageRig rig;
    const QString onDesktop = rig.folders.desktop() + QStringLiteral("/Screenshot.png");
    writeFile(onDesktop, "first");
    ASSERT_EQ(rig.engine.cleanUpDesktopScreenshots(), 1);
    // The first clean-up emptied this path, so the same name can arrive again while the
    // destination still holds the first file.
    writeFile(onDesktop, "second");
    ASSERT_EQ(rig.engine.cleanUpDesktopScreenshots(), 1);

    const QList<TriageAction> actions = rig.history.getAllActions();
    ASSERT_EQ(actions.size(), 2);
    // Entry 0 is the newer move, the one that was given another name.
    EXPECT_EQ(actions[0].destinationPath(), shots(rig) + QStringLiteral("/Screenshot_1.png"));
    // An empty result means that the undo succeeded. It has to start from the recorded _1 path, or
    // the first file's contents would come back.
    EXPECT_FALSE(rig.history.undo(actions[0].id).has_value());
    EXPECT_EQ(test::readFile(onDesktop), "second");
}

// The rack items follow files that the engine moves: by the clean-up and by filing.
TEST(ScreenshotCleanupTest, RackItemsFollowTheirMovedFiles) {
    struct Case {
        const char* what;
        QString name;
        std::function<void(TriageRig&, const QString&)> move;
        std::function<QString(const TriageRig&, const QString&)> expected;
    };
    const QList<Case> cases = {
        {"clean-up", QStringLiteral("Screenshot 1.png"),
         [](TriageRig& r, const QString&) { r.engine.cleanUpDesktopScreenshots(); },
         [](const TriageRig& r, const QString& name) { return shots(r) + QLatin1Char('/') + name; }},
        {"filing", QStringLiteral("diagram.png"),
         [](TriageRig& r, const QString& path) {
             r.addRule(QStringLiteral("Diagrams"), QStringLiteral("png"),
                       r.root + QStringLiteral("/Diagrams"));
             r.engine.processFile(path);
         },
         [](const TriageRig& r, const QString& name) {
             return r.root + QStringLiteral("/Diagrams/") + name;
         }},
    };
    for (const Case& c : cases) {
        TriageRig rig;
        // Declared before the rack, which is built on them, so they are destroyed after it.
        test::FakePasteboard pasteboard;
        test::FakeFrontmostApplication frontmost;
        test::FakeTextRecognizer recognizer;
        PhotoRackManager rack(RackEnvironment{rig.settings, pasteboard, frontmost, rig.clock, rig.folders,
                                              rig.screenshots, rig.notifications, recognizer,
                                              AppEvents::shared()});
        // Links the engine's moves to this rack. It comes before the move, so that the rack hears
        // of it.
        rig.engine.followMovesOn(rack);
        const QString path = rig.folders.desktop() + QLatin1Char('/') + c.name;
        // A real picture, since the rack is given the file as a photo.
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        ASSERT_TRUE(pixels.save(path, "PNG"));
        rack.addPhoto(QUrl::fromLocalFile(path));
        // The rack adds the photo later, from the event loop. Moving the file before the item
        // exists would leave nothing to follow the move.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rack.items().size() == 1; }, 3000)) << c.what;

        c.move(rig, path);
        const QUrl expected = QUrl::fromLocalFile(c.expected(rig, c.name));
        // The new address also arrives through the event loop. Reading with value(0) gives a
        // default item if the list is empty, so the poll can't read out of range.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rack.items().value(0).url == expected; }, 3000))
            << c.what << ": " << qPrintable(rack.items().value(0).url.toString());
    }
}

// Quit during a clean-up: its last move reaches the rack after the event loop has ended, and is
// still applied and saved before the program ends.
TEST(ScreenshotCleanupTest, TheRackFollowsAMoveMadeAfterTheEventLoopEnded) {
    TriageRig rig;
    test::FakePasteboard pasteboard;
    test::FakeFrontmostApplication frontmost;
    test::FakeTextRecognizer recognizer;
    PhotoRackManager rack(RackEnvironment{rig.settings, pasteboard, frontmost, rig.clock, rig.folders,
                                          rig.screenshots, rig.notifications, recognizer, AppEvents::shared()});
    rig.engine.followMovesOn(rack);
    const QString path = rig.folders.desktop() + QStringLiteral("/Screenshot 1.png");
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    ASSERT_TRUE(pixels.save(path, "PNG"));
    rack.addPhoto(QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.items().size() == 1; }, 3000));
    // Saves the item with its Desktop path first. What is found on disk at the end must then come
    // from the late move and not from this earlier change.
    rack.flushPendingSave();

    // The job's thread finishes its file while no event loop turns any more.
    std::thread([&] { rig.engine.cleanUpDesktopScreenshots(); }).join();
    // No event loop will deliver the move now, so this call has to apply it to the item and write
    // the result.
    rack.settleAtExit();

    // A separate store reads the folder again, so the check sees what was saved and not what the
    // rack holds in memory.
    const QList<RackPhotoItem> stored = RackStore(rack.persistenceDir()).load(100, 64);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().url, QUrl::fromLocalFile(shots(rig) + QStringLiteral("/Screenshot 1.png")));
}

TEST(ScreenshotCleanupTest, ScheduledCleanRunsWhenItsIntervalHasPassed) {
    constexpr double kHour = 3600;
    struct Case {
        QString frequency;
        double hoursSinceLast; // negative: never cleaned (stored 0)
        bool runs;
    };
    // The limits are inclusive: daily runs at 24 hours but not at 23, weekly at 168 but not at
    // 167. The value must match exactly, so "Daily" does not run even after 1000 hours.
    const QList<Case> cases = {
        {QStringLiteral("daily"), -1, true},   {QStringLiteral("daily"), 23, false},
        {QStringLiteral("daily"), 24, true},   {QStringLiteral("weekly"), 167, false},
        {QStringLiteral("weekly"), 168, true}, {QStringLiteral("weekly"), -1, true},
        {QStringLiteral("off"), -1, false},    {QStringLiteral("Daily"), 1000, false},
    };
    for (const Case& c : cases) {
        TriageRig rig;
        // Whole seconds are exact in a double, so the stored time can be compared for equality
        // below.
        const double now = static_cast<double>(rig.clock.now().toSecsSinceEpoch());
        const double last = c.hoursSinceLast < 0 ? 0 : now - c.hoursSinceLast * kHour;
        rig.settings.setScheduledCleanFrequency(c.frequency);
        rig.settings.setLastScheduledCleanTimestamp(last);
        const QString shot = writeFile(rig.folders.desktop() + QStringLiteral("/Screenshot.png"));

        rig.engine.runScheduledCleanIfDue();
        // The clean-up runs as a background job. Without this wait the file could still be on the
        // Desktop when it is checked.
        ASSERT_TRUE(test::waitForJobs());

        const QString what =
            c.frequency + QStringLiteral(" after ") + QString::number(c.hoursSinceLast) + "h";
        EXPECT_EQ(!QFileInfo::exists(shot), c.runs) << qPrintable(what);
        // The time moves on to now when the clean-up runs. A skipped run keeps the old value, so
        // the wait for the next one does not start again.
        EXPECT_EQ(rig.settings.lastScheduledCleanTimestamp(), c.runs ? now : last) << qPrintable(what);
    }
}

TEST(ScreenshotCleanupTest, DryRunReportsByExtensionAndSettingsOnly) {
    TriageRig rig;
    const QString downloads = rig.folders.downloads();
    const QString desktop = rig.folders.desktop();
    // The partial downloads, movie.webm, vector.svg, the file without an extension and the hidden
    // PDF are there to be left out of the result, as is the folder named like a PDF.
    for (const char* name :
         {"big.iso.crdownload", "clip.mkv", "data.csv", "invoice-2024.pdf", "movie.webm", "notes",
          "photo.JPG", "scan.tiff", "setup.dmg", "song.part", "vector.svg", ".hidden.pdf"})
        writeFile(downloads + QLatin1Char('/') + QLatin1String(name));
    QDir(downloads).mkdir(QStringLiteral("folder.pdf"));
    writeFile(desktop + QStringLiteral("/shot.png"));
    rig.settings.setAutoSortInvoices(true);
    rig.settings.setAutoSortMedia(true);
    rig.settings.setAutoTrashDMGs(true);
    // Three rules want csv files. The first is disabled and is passed over; of the two enabled
    // ones the earlier wins, so data.csv goes to Reports and not to Later.
    rig.settings.setCustomRules({
        {QUuid::createUuid(), QStringLiteral("Off"), QStringLiteral("csv"), QStringLiteral("/x/Off"), false},
        {QUuid::createUuid(), QStringLiteral("Reports"), QStringLiteral("csv"),
         QStringLiteral("/Volumes/Data/Reports"), true},
        {QUuid::createUuid(), QStringLiteral("Later"), QStringLiteral("csv"), QStringLiteral("/x/Later"),
         true},
    });

    auto summary = [](const QList<TriageEngine::DryRunMatch>& matches) {
        QStringList lines;
        for (const auto& match : matches)
            lines << lastPathComponent(match.source.toLocalFile()) + " -> " + match.destinationLabel + " / " +
                         match.ruleName;
        return lines;
    };
    const auto matches = rig.engine.previewScan({downloads, desktop});
    // Matches follow the order of the folders passed in, which puts shot.png from the Desktop
    // last. The label is the last part of the destination path, and photo.JPG matches in spite of
    // its upper-case extension.
    EXPECT_EQ(summary(matches), (QStringList{
                                    "clip.mkv -> Movies / Auto-sort Video",
                                    "data.csv -> Reports / Reports",
                                    "invoice-2024.pdf -> Documents / Auto-file PDF",
                                    "photo.JPG -> Pictures / Auto-sort Image",
                                    "scan.tiff -> Pictures / Auto-sort Image",
                                    "setup.dmg -> Trash / Clean Installer",
                                    "shot.png -> Pictures / Auto-sort Image",
                                }));
    EXPECT_NE(matches[0].id, matches[1].id);
    // A preview leaves the files in place and writes nothing to the history.
    EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("/clip.mkv")));
    EXPECT_TRUE(rig.history.getAllActions().isEmpty());

    // Settings off: nothing but the rules; a rule's extension is compared as stored.
    rig.settings.setAutoSortInvoices(false);
    rig.settings.setAutoSortMedia(false);
    rig.settings.setAutoTrashDMGs(false);
    rig.settings.setCustomRules(
        {{QUuid::createUuid(), QStringLiteral("Upper"), QStringLiteral("CSV"),
          QStringLiteral("/Volumes/Data/Reports"), true},
         {QUuid::createUuid(), QStringLiteral("Disks"), QStringLiteral("dmg"), QString(), true}});
    // The dmg file is matched by the rule although automatic trashing is off. The rule has no
    // folder, so its label is blank, which leaves two spaces after the arrow.
    EXPECT_EQ(summary(rig.engine.previewScan({downloads, desktop})), QStringList{"setup.dmg ->  / Disks"});
}

} // namespace
} // namespace kelvane
