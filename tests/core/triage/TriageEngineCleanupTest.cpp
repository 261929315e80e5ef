/*
 * Puts duplicates and installers through the triage engine as real files in temporary folders,
 * then checks what was trashed, recorded in the history and announced. The duplicate cases build a
 * new rig apiece, so they share no state. The installer tests run on a fixture that gives the
 * engine a made-up mount table and a process runner that records udisksctl calls. Unmounts and
 * notifications arrive after processFile returns, so the checks first wait for the thread pool or
 * the notifier.
 */
#include "platform/linux/UdisksMountedVolumes.h"
#include "support/FakeProcessRunner.h"
#include "support/TriageRig.h"

#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A copy is recognised by two things together: its name reduces to that of a sibling file, and the
// bytes are equal. "a (1) (2).txt" loses just its last marker, so it pairs with "a (1).txt" and
// not with "a.txt". Case is ignored in the marker, as in "Report Copy.PDF".
TEST(TriageEngineDuplicates, CopyNamedFilesWithTheOriginalsBytesAreTrashed) {
    struct Case {
        const char* item;
        const char* original; // empty: no original for this name
        QByteArray itemBytes = "same bytes";
        bool trashed = true;
    };
    const Case cases[] = {
        {"Photo (1).jpg", "Photo.jpg"},
        {"Report copy.pdf", "Report.pdf"},
        {"Report-copy.pdf", "Report.pdf"},
        {"Report_(2).pdf", "Report.pdf"},
        {"Report 3.pdf", "Report.pdf"},
        {"Report Copy.PDF", "Report.PDF"},
        {"Notes 2024.txt", "Notes.txt"},
        {"a (1) (2).txt", "a (1).txt"},
        {"Photo (2).jpg", "Photo.jpg", "SAME BYTES", false}, // same size, other bytes
        {"Photo (3).jpg", "Photo.jpg", "longer bytes", false},
        {"IMG_1234.jpg", "", "same bytes", false},
        {"copy.pdf", "", "same bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TriageRig rig;
        const QString folder = rig.folders.downloads();
        // Tests the first character, so an empty string means that no original is written.
        if (*c.original)
            writeFile(folder + "/" + c.original, "same bytes");
        // Decoys with identical bytes. Cutting "_1234" off IMG_1234.jpg would lead to IMG.jpg, and
        // cutting "copy" off copy.pdf would lead to .pdf; both items must survive, so neither cut
        // may count as a copy marker.
        writeFile(folder + "/IMG.jpg", "same bytes");
        writeFile(folder + "/.pdf", "same bytes");
        const QString item = writeFile(folder + "/" + c.item, c.itemBytes);

        const auto action = rig.engine.processFile(item, ManualTriageMode::duplicates);
        // Fatal on mismatch, because the action is dereferenced below once the case expects
        // trashing.
        ASSERT_EQ(action.has_value(), c.trashed);
        EXPECT_EQ(QFileInfo::exists(item), !c.trashed);
        if (!c.trashed)
            continue;
        EXPECT_EQ(action->category, FileCategory::duplicate);
        EXPECT_EQ(action->summary, QString("Trashed duplicate file. Kept original '%1'.").arg(c.original));
        EXPECT_EQ(readFile(folder + "/" + c.original), "same bytes");
        // Notifications are delivered late, so posted[0] may be read only after this wait
        // succeeds.
        ASSERT_TRUE(rig.waitForNotifications(1));
        ASSERT_EQ(rig.notifier.posted.size(), 1);
        EXPECT_EQ(rig.notifier.posted[0].first, "Duplicate Cleaned ♻️");
        EXPECT_EQ(rig.notifier.posted[0].second,
                  QString("Removed %1 (identical to %2).").arg(c.item, c.original));

        // Undo brings it back from the Trash.
        ASSERT_FALSE(rig.history.undo(action->id).has_value());
        EXPECT_EQ(readFile(item), c.itemBytes);
        EXPECT_FALSE(QFileInfo::exists(action->destinationPath()));
    }
}

// Runs the engine against UdisksMountedVolumes with a fake runner, so no real device is touched.
// The application list holds just "zoom", which makes Zoom installers removable and leaves Slack
// as the application that is not installed.
class TriageEngineInstallers : public ::testing::Test {
protected:
    void SetUp() override { rig.applications.names = {"zoom"}; }

    // A mount table with the installer's disk images, an external disk sharing the name, and
    // volumes outside the user's media folders.
    static QString writeMountInfo() {
        // The device to unmount is the second field after the lone dash. A space in a mount point
        // is written \040, with its backslash doubled for C++. Zoom installers should match
        // /dev/loop3 and /dev/loop4, but not the external disk "Zoom Backup" on /dev/sdb1, nor
        // /mnt/Zoom, which lies outside the two media roots.
        return writeFile(makeTempFolder() + "/mountinfo",
                         "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                         "40 22 7:3 / /media/me/Zoom ro,nosuid - hfsplus /dev/loop3 ro\n"
                         "41 22 7:4 / /media/me/ZOOM\\040Installer ro shared:9 - iso9660 /dev/loop4 ro\n"
                         "42 22 8:17 / /media/me/Zoom\\040Backup rw - ext4 /dev/sdb1 rw\n"
                         "43 22 7:5 / /mnt/Zoom ro - iso9660 /dev/loop5 ro\n"
                         "44 22 7:6 / /run/media/me/Slack ro - iso9660 /dev/loop6 ro\n");
    }

    // The devices udisksctl was asked to unmount, sorted (the detaches run in parallel).
    QStringList unmounted() {
        // Detaches run on the global pool; reading the calls before it is idle could miss some of
        // them.
        QThreadPool::globalInstance()->waitForDone();
        QStringList devices;
        for (const auto& call : runner.calls()) {
            EXPECT_EQ(call.program, "/usr/bin/udisksctl");
            EXPECT_FALSE(call.arguments.contains("--force"));
            // The arguments start with the verb and hold the device at index 2. value() gives an
            // empty string for a short list, where indexing would be out of range.
            if (call.arguments.value(0) == "unmount")
                devices << call.arguments.value(2);
        }
        devices.sort();
        return devices;
    }

    // The declaration order matters. The initialiser of rig uses mountInfo, runner and volumes, so
    // they must be constructed before it, and they are destroyed after it, while the engine may
    // still hold the volumes pointer.
    QString mountInfo = writeMountInfo();
    FakeProcessRunner runner;
    std::unique_ptr<UdisksMountedVolumes> volumes;
    TriageRig rig{[this] {
        volumes = std::make_unique<UdisksMountedVolumes>(runner, "/usr/bin/udisksctl", mountInfo,
                                                         QStringList{"/media/me", "/run/media/me"});
        return volumes.get();
    }()};
};

TEST_F(TriageEngineInstallers, AnInstalledApplicationsInstallerIsTrashedAndItsImageDetached) {
    struct Case {
        const char* name;
        std::optional<ManualTriageMode> mode;
        bool autoUnmount;
        QStringList detached;
    };
    // The dmgs mode detaches even with the unmount setting off, as the third case shows. A .pkg is
    // not a disk image, so the fourth detaches nothing although the setting is on.
    const Case cases[] = {
        {"Zoom.dmg", std::nullopt, true, {"/dev/loop3", "/dev/loop4"}},
        {"ZoomInstaller.dmg", std::nullopt, false, {}},
        {"Zoom installer.dmg", ManualTriageMode::dmgs, false, {"/dev/loop3", "/dev/loop4"}},
        {"Zoom-Installer.pkg", ManualTriageMode::dmgs, true, {}},
    };
    rig.settings.setAutoTrashDMGs(true);
    // The runner keeps its calls across cases, so the expectation accumulates too: two devices
    // after the first and second cases, then loop3, loop3, loop4, loop4 after the third and
    // fourth.
    QStringList expected; // every unmount so far
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.settings.setAutoUnmountDMGs(c.autoUnmount);
        const QString path = writeFile(rig.folders.downloads() + "/" + c.name, "image");
        const auto action = rig.engine.processFile(path, c.mode);
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->category, FileCategory::installer);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo::exists(action->destinationPath()));
        EXPECT_EQ(action->summary,
                  "Ejected volume & moved installer to Trash because Zoom.app is installed.");
        expected += c.detached;
        expected.sort();
        EXPECT_EQ(unmounted(), expected);
    }
    // Unmounting alone leaves the loop device attached, so a loop-delete for /dev/loop3 must also
    // have been issued.
    bool released = false;
    for (const auto& call : runner.calls())
        released |= call.arguments ==
                    QStringList{"loop-delete", "--block-device", "/dev/loop3", "--no-user-interaction"};
    EXPECT_TRUE(released);
    ASSERT_TRUE(rig.waitForNotifications(1));
    EXPECT_EQ(rig.notifier.posted[0], qMakePair(QString("Installer Cleaned & Ejected 🗑️"),
                                                QString("Zoom.dmg unmounted and moved to Trash.")));
}

TEST_F(TriageEngineInstallers, AMissingApplicationIsAnnouncedOnceOrLeftAloneInAManualRun) {
    rig.settings.setAutoTrashDMGs(true);
    rig.settings.setAutoUnmountDMGs(true);
    const QString slack = writeFile(rig.folders.downloads() + "/Slack.dmg", "image");

    // The manual run must leave no trace in the history, or the automatic run below could not
    // announce the file as new.
    EXPECT_FALSE(rig.engine.processFile(slack, ManualTriageMode::dmgs).has_value());
    EXPECT_TRUE(rig.history.getAllActions().isEmpty());

    // The automatic run records an action without a destination: the installer is noted but stays
    // where it is. A second run on the same path then returns nothing, so the history keeps one
    // entry.
    const auto action = rig.engine.processFile(slack);
    ASSERT_TRUE(action.has_value());
    EXPECT_FALSE(action->destinationURL.has_value());
    EXPECT_EQ(action->summary, "Installer detected. Will auto-trash once Slack.app is in Applications.");
    EXPECT_TRUE(QFileInfo::exists(slack));
    EXPECT_FALSE(rig.engine.processFile(slack).has_value());
    EXPECT_EQ(rig.history.getAllActions().size(), 1);
    // The table does list a mounted Slack image, so an empty list shows that an installer left in
    // place keeps its volume.
    EXPECT_TRUE(unmounted().isEmpty());
    QTest::qWait(400); // longer than the delivery delay
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
}

} // namespace
