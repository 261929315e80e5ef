/*
 * Checks how the triage engine files photos and videos and how it holds back a burst of images.
 * Time comes from the rig's clock, which the tests set by hand, so windows of many seconds pass
 * instantly. Once three images lie within the last thirty seconds, the next one is queued and a
 * question is posted to the main thread. The tests must therefore run the event loop before they
 * look at the prompter or at the queued files.
 */
#include "core/common/AppEvents.h"
#include "support/Jobs.h"
#include "support/TriageRig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Several passes, because an event handled in one pass may post another that needs the next.
void pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class TriageEngineMedia : public ::testing::Test {
protected:
    void SetUp() override {
        rig.settings.setAutoSortMedia(true);
        rig.clock.set(start);
    }
    // The offset counts from start, not from the previous call: imageAt(12, ...) means 14:00:12
    // whatever came before. The file name doubles as the content, so images with different names
    // also differ in their bytes.
    std::optional<TriageAction> imageAt(double seconds, const QString& name) {
        rig.clock.set(start.addMSecs(qint64(seconds * 1000)));
        return rig.engine.processFile(writeFile(rig.folders.downloads() + "/" + name, name.toUtf8()));
    }

    const QDateTime start = QDateTime(QDate(2026, 11, 10), QTime(14, 0), QTimeZone::utc());
    TriageRig rig;
};

TEST_F(TriageEngineMedia, PhotosAndVideosAreFiledByDateOutsideTheUsersOwnFolders) {
    rig.settings.setRenamePhotos(true);
    const QString pictures = rig.folders.pictures();
    // Puts the screenshot folder inside Pictures, so the cases cover both a file directly in
    // Pictures and one in the screenshot folder below it.
    rig.screenshots.locationValue = pictures + "/Screenshots";
    const QString watched = makeTempFolder("watched");
    const QString images = pictures + "/Downloaded Images";
    const QString videos = rig.folders.movies() + "/Downloaded Videos";
    struct Case {
        QString path;
        QString filedAs; // empty: left alone
    };
    // The order matters: the HEIC from the watched folder comes second, finds its target name
    // taken and gets "_1". Extensions are lowered on renaming, .HEIC to .heic and .MOV to .mov.
    const Case cases[] = {
        {rig.folders.desktop() + "/2024-05-01.png", ""},
        {pictures + "/2024-05-01.png", ""},
        {pictures + "/Screenshots/Screenshot 2024-05-01.png", ""},
        {pictures + "/Screenshots/Recording 2024-05-01.webm", ""},
        {rig.folders.downloads() + "/2024-05-01.HEIC", images + "/Photo_2024-05-01.heic"},
        {watched + "/2024-05-01.HEIC", images + "/Photo_2024-05-01_1.heic"},
        {rig.folders.downloads() + "/2024-05-01_10-00-00.MOV", videos + "/Video_2024-05-01_10-00-00.mov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        writeFile(c.path, "media");
        const auto action = rig.engine.processFile(c.path);
        EXPECT_EQ(action ? action->destinationPath() : QString(), c.filedAs);
        EXPECT_EQ(QFileInfo::exists(c.path), c.filedAs.isEmpty());
    }
    // The history lists the newest action first, so index 0 is the video from the last case.
    // Notifications are stored in posting order, which puts the same video at index 2.
    const auto actions = rig.history.getAllActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0].category, FileCategory::video);
    EXPECT_EQ(actions[0].summary, "Renamed to Video_2024-05-01_10-00-00.mov & filed to Movies.");
    EXPECT_EQ(actions[1].category, FileCategory::image);
    EXPECT_EQ(actions[1].summary, "Renamed to Photo_2024-05-01_1.heic & filed to Pictures.");
    ASSERT_TRUE(rig.waitForNotifications(3));
    EXPECT_EQ(rig.notifier.posted[0],
              qMakePair(QString("Image Saved 🖼️"), QString("Filed to Pictures.")));
    EXPECT_EQ(rig.notifier.posted[2],
              qMakePair(QString("Video Saved 🎬"), QString("Renamed to Video_2024-05-01_10-00-00.mov")));
}

TEST_F(TriageEngineMedia, ABurstOfImagesWaitsForOneAnswer) {
    QSignalSpy newActions(&AppEvents::shared(), &AppEvents::newAction);
    EXPECT_TRUE(imageAt(0, "a.png"));
    EXPECT_TRUE(imageAt(5, "b.png"));
    EXPECT_TRUE(imageAt(10, "c.png"));
    // The images at 0, 5 and 10 s fill the window, so this fourth one is queued instead of filed.
    EXPECT_FALSE(imageAt(12, "d.png"));
    // At 50 s the window reaches back to 20 s and holds none of the earlier images, yet this one
    // is queued as well because the question is still open.
    EXPECT_FALSE(imageAt(50, "e.png"));
    EXPECT_FALSE(rig.engine.processFile(rig.folders.downloads() + "/e.png")); // already queued
    // Videos neither count towards the burst nor wait for the answer.
    for (int i = 0; i < 10; ++i) {
        const QString video = writeFile(rig.folders.downloads() + QString("/clip%1.mp4").arg(i), "v");
        EXPECT_TRUE(rig.engine.processFile(video)) << i;
    }
    EXPECT_EQ(rig.prompter.asked, 0); // asked on the main thread's next turn

    // Accepting at 60 s files the queue and lets images through for the next 30 s.
    rig.clock.set(start.addSecs(60));
    rig.prompter.answers = {true};
    pump();
    ASSERT_TRUE(waitForJobs()); // the queued images are filed as a job
    EXPECT_EQ(rig.prompter.asked, 1);
    EXPECT_FALSE(QFileInfo::exists(rig.folders.downloads() + "/d.png"));
    EXPECT_FALSE(QFileInfo::exists(rig.folders.downloads() + "/e.png"));
    EXPECT_TRUE(QFileInfo::exists(rig.folders.pictures() + "/Downloaded Images/e.png"));
    // Two signals, for d and e, although the spy was also listening while thirteen other files
    // were filed directly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return newActions.size() == 2; }));

    // Let through until 90 s, but these keep their times in the window.
    EXPECT_TRUE(imageAt(70, "f.png"));
    EXPECT_TRUE(imageAt(80, "g.png"));
    EXPECT_TRUE(imageAt(89, "h.png"));
    // The allowance has ended, and the window from 61 s on holds the images of 70, 80 and 89 s, so
    // this one triggers a second question.
    EXPECT_FALSE(imageAt(91, "i.png"));
    rig.prompter.answers = {false};
    pump();
    EXPECT_EQ(rig.prompter.asked, 2);
    const QString left = rig.folders.downloads() + "/i.png";
    EXPECT_TRUE(QFileInfo::exists(left));
    EXPECT_TRUE(rig.history.isIgnored(left));
    // Long after the burst the file is still refused, since declining put its path on the ignore
    // list.
    rig.clock.set(start.addSecs(500));
    EXPECT_FALSE(rig.engine.processFile(left));
    EXPECT_TRUE(QFileInfo::exists(left));
}

// The window includes its edge. With the fourth image at 30 s, those at 0, 5 and 10 s all count
// and it is queued; at 31 s the first has dropped out, two remain and it is filed.
TEST(TriageEngineBurstWindow, AnImageExactlyThirtySecondsOldStillCounts) {
    for (const auto& [fourth, queued] : {std::pair{30.0, true}, std::pair{31.0, false}}) {
        SCOPED_TRACE(fourth);
        TriageRig rig;
        rig.settings.setAutoSortMedia(true);
        const QDateTime start = rig.clock.now();
        for (double at : {0.0, 5.0, 10.0, fourth}) {
            rig.clock.set(start.addMSecs(qint64(at * 1000)));
            const QString image = writeFile(rig.folders.downloads() + QString("/%1.jpg").arg(at), "i");
            EXPECT_EQ(rig.engine.processFile(image).has_value(), !(queued && at == fourth));
        }
        pump();
        EXPECT_EQ(rig.prompter.asked, queued ? 1 : 0);
    }
}

} // namespace
