/*
 * Tests the install path of the update service on a real folder tree with a fake network and fake
 * process starts. Releases are built and signed in memory, announced by a manifest, found by a
 * check and then installed. A good release must end up behind `current` with the old version
 * behind `previous`; a bad one must leave links, versions and running program as they were. Other
 * tests cover refusals before the download, failed downloads, calls that overlap, and the pruning
 * of old versions.
 */
#include "InstallRig.h"
#include "support/QtPrinters.h"
#include "support/ReleaseFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

QByteArray archiveOf(QList<ArchiveEntry> entries) {
    return makeTarXz(entries);
}

// Works on its own copy of the list, so several rows can extend the same base tree independently.
QList<ArchiveEntry> plus(QList<ArchiveEntry> entries, const ArchiveEntry& extra) {
    entries.append(extra);
    return entries;
}

// The install is as before: 1.0.0 current, nothing half-done left, the page opened once.
void expectUntouched(const InstallRig& rig, const QString& status = kInstallFailed, int pagesOpened = 1) {
    EXPECT_EQ(rig.link("current"), rig.root + QStringLiteral("/versions/1.0.0"));
    // The rig starts without a `previous` link, so finding one would mean a switch was made and
    // not fully undone.
    EXPECT_FALSE(QFileInfo::exists(rig.root + QStringLiteral("/previous")));
    EXPECT_EQ(installedVersions(rig.root), QStringList{QStringLiteral("1.0.0")});
    EXPECT_EQ(rig.leftovers(), QStringList());
    EXPECT_EQ(rig.service->statusMessage(), status);
    // Compares with a list of `pagesOpened` copies of the page address; 0 gives an empty list, for
    // failures that open nothing.
    EXPECT_EQ(rig.workspace.opened, QList<QUrl>(pagesOpened, kPage));
    EXPECT_TRUE(rig.processes.calls().isEmpty());
    EXPECT_EQ(rig.quits, 0);
    EXPECT_FALSE(rig.service->isDownloading());
}

} // namespace

// Follows one release from check to relaunch and examines everything an install touches: messages,
// both links, the version folders, the old tree, the new tree and the start of the new program.
TEST(UpdateInstall, AGoodReleaseBecomesCurrentKeepsThePreviousAndRelaunches) {
    InstallRig rig;
    rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, QStringLiteral("2.0.0"), kPlatform));
    QStringList statuses;
    // Connected before the check so that the messages are captured in order, from the first one
    // on.
    QObject::connect(rig.service.get(), &UpdateReceiverService::statusMessageChanged, rig.service.get(),
                     [&] { statuses.append(rig.service->statusMessageText()); });
    rig.checkAndInstall();

    EXPECT_EQ(statuses, QStringList({"Update v2.0.0 available!", "Downloading v2.0.0...", "Installing update..."}));
    EXPECT_EQ(QFile::symLinkTarget(rig.root + QStringLiteral("/current")), rig.root + QStringLiteral("/versions/2.0.0"));
    EXPECT_EQ(QFile::symLinkTarget(rig.root + QStringLiteral("/previous")), rig.root + QStringLiteral("/versions/1.0.0"));
    EXPECT_EQ(installedVersions(rig.root), QStringList({"1.0.0", "2.0.0"}));
    EXPECT_EQ(rig.leftovers(), QStringList());
    // The old program must keep its content, since it is what `previous` leads back to.
    EXPECT_EQ(readFile(rig.root + QStringLiteral("/versions/1.0.0/bin/kelvane")), QByteArray("#!/bin/sh\necho 1.0.0\n"));

    // The new tree is whole and runs; its in-tree link is kept.
    EXPECT_TRUE(QFileInfo(rig.root + QStringLiteral("/current/share/kelvane/latest")).isSymLink());
    EXPECT_EQ(QFileInfo(rig.root + QStringLiteral("/current/share/kelvane/latest")).canonicalFilePath(),
              QFileInfo(rig.root + QStringLiteral("/versions/2.0.0/share/kelvane/notes.txt")).canonicalFilePath());
    // Starts the installed program for real, as the fake runner merely records calls. The output
    // "two" comes from the release tree and proves that the new program runs.
    QProcess run;
    run.start(rig.root + QStringLiteral("/current/bin/kelvane"), {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.readAllStandardOutput(), QByteArray("two\n"));

    const auto calls = rig.processes.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].detached);
    // The relaunch goes through the `current` link, not through versions/2.0.0 directly.
    EXPECT_EQ(calls[0].program, rig.root + QStringLiteral("/current/bin/kelvane"));
    // 4242 is the number the rig handed to the service; it has to reach the new program unchanged.
    EXPECT_EQ(calls[0].arguments, QStringList({"--after-update", "4242"}));
    EXPECT_EQ(rig.quits, 1);
    EXPECT_TRUE(rig.workspace.opened.isEmpty());
    EXPECT_EQ(rig.service->statusMessage(), QStringLiteral("Installing update..."));
}

// The release itself is good and gets installed, but starting it fails. The service must then undo
// the switch, drop 2.0.0 and not quit, as otherwise the user would be left with no running
// program.
TEST(UpdateInstall, AFailedRelaunchSwitchesBackAndKeepsRunning) {
    InstallRig rig;
    rig.processes.detachedStarts = false;
    rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, QStringLiteral("2.0.0"), kPlatform));
    rig.checkAndInstall();

    // One recorded call shows that the relaunch was really attempted, so the state below results
    // from undoing the switch and not from an earlier refusal.
    EXPECT_EQ(rig.processes.calls().size(), 1);
    EXPECT_EQ(rig.link("current"), rig.root + QStringLiteral("/versions/1.0.0"));
    EXPECT_FALSE(QFileInfo::exists(rig.root + QStringLiteral("/previous")));
    EXPECT_EQ(installedVersions(rig.root), QStringList{QStringLiteral("1.0.0")});
    EXPECT_EQ(rig.quits, 0);
    EXPECT_EQ(rig.service->statusMessage(), kInstallFailed);
    EXPECT_EQ(rig.workspace.opened, QList<QUrl>{kPage});
}

// Each row is a release with one defect in its signature, its signed details or its archive. All
// must end alike: the install untouched, the failure message shown and the download page opened
// once.
TEST(UpdateInstall, EveryBadReleaseLeavesTheInstallAsItWas) {
    using Kind = ArchiveEntry::Kind;
    const QList<ArchiveEntry> tree = releaseTree(QStringLiteral("two"));
    const SigningKey stranger = SigningKey::generate();
    struct Case {
        const char* name;
        // A function, because each rig generates its own key and the release can't be signed
        // before that rig exists.
        std::function<SignedRelease(const SigningKey&)> make;
        // Empty except where the manifest has to announce something other than what was signed.
        QString manifestVersion;
    };
    auto signedAs = [&](const QByteArray& archive, const QString& version = QStringLiteral("2.0.0"),
                        const QString& platform = QStringLiteral("linux-x86_64")) {
        // Captures by value because the result runs later in the loop, when the arguments of
        // signedAs are gone.
        return [=](const SigningKey& key) { return signRelease(archive, key, version, platform); };
    };
    const QByteArray goodArchive = archiveOf(tree);
    QByteArray tampered = goodArchive;
    // Flips a single bit in the middle and keeps the length, so a size check alone could not
    // notice it.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
    QList<ArchiveEntry> noBinary = tree;
    // Relies on bin/kelvane being the second entry of the release tree; reordering that fixture
    // would change what this row tests.
    noBinary.removeAt(1);

    // The two version rows announce 2.0.0 in the manifest so that the check finds an update, while
    // the release is signed as 0.9.0 or 1.0.0; the install must go by the signed version. The two
    // rows with links "d" and "e" hold the same pair in both orders, so judging a link only by the
    // entries before it is not enough.
    const QList<Case> cases = {
        {"a tampered byte",
         [&](const SigningKey& key) {
             SignedRelease release = signRelease(goodArchive, key, QStringLiteral("2.0.0"), kPlatform);
             // Swapped in after signing: the signature is genuine but belongs to the unaltered
             // archive.
             release.archive = tampered;
             return release;
         },
         {}},
        {"a wrong key", [&](const SigningKey&) { return signRelease(goodArchive, stranger, "2.0.0", kPlatform); }, {}},
        {"a wrong platform", signedAs(goodArchive, QStringLiteral("2.0.0"), QStringLiteral("linux-arm64")), {}},
        {"another product",
         [&](const SigningKey& key) { return signRelease(goodArchive, key, "2.0.0", kPlatform, "other"); },
         {}},
        {"an older version", signedAs(goodArchive, QStringLiteral("0.9.0")), QStringLiteral("2.0.0")},
        {"the running version", signedAs(goodArchive, QStringLiteral("1.0.0")), QStringLiteral("2.0.0")},
        {"entry ../x", signedAs(archiveOf(plus(tree, {"../x", Kind::file, "x", 0644, {}}))), {}},
        {"entry /etc/x", signedAs(archiveOf(plus(tree, {"/etc/x", Kind::file, "x", 0644, {}}))), {}},
        {"an escaping link", signedAs(archiveOf(plus(tree, {"bin/up", Kind::link, {}, 0777, "../../x"}))), {}},
        {"an absolute link", signedAs(archiveOf(plus(tree, {"bin/etc", Kind::link, {}, 0777, "/etc"}))), {}},
        // Each reads as inside; through the link "d" (the tree itself) "e" points two levels up.
        {"a chained link",
         signedAs(archiveOf(plus(plus(tree, {"d", Kind::link, {}, 0777, "."}),
                                 {"e", Kind::link, {}, 0777, "d/d/../.."}))),
         {}},
        {"a link through a later link",
         signedAs(archiveOf(plus(plus(tree, {"e", Kind::link, {}, 0777, "d/d/../.."}),
                                 {"d", Kind::link, {}, 0777, "."}))),
         {}},
        {"a set-id file", signedAs(archiveOf(plus(tree, {"bin/helper", Kind::file, "x", 04755, {}}))), {}},
        {"no bin/kelvane", signedAs(archiveOf(noBinary)), {}},
        {"bin/kelvane not executable",
         signedAs(archiveOf({{"bin/kelvane", Kind::file, "#!/bin/sh\n", 0644, {}}})), {}},
        {"bin/kelvane a link", signedAs(archiveOf({{"bin/real", Kind::file, "#!/bin/sh\n", 0755, {}},
                                                   {"bin/kelvane", Kind::link, {}, 0777, "real"}})), {}},
        {"not an archive", signedAs(QByteArray(4096, 'z')), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a new install, so traces left by one bad release can't hide in or spoil
        // another row.
        InstallRig rig;
        rig.publish(c.make(rig.key), c.manifestVersion);
        rig.checkAndInstall();
        expectUntouched(rig);
    }
}

// Covers the two ways in which there is nothing to verify against: a service with no keys, and a
// release with no signature. Both must fail before the archive is requested.
TEST(UpdateInstall, ABuildWithoutKeysOrAnUnsignedManifestNeverInstalls) {
    for (const bool keyless : {true, false}) {
        SCOPED_TRACE(keyless ? "no key built in" : "no signature");
        InstallRig rig;
        SignedRelease release =
            signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, QStringLiteral("2.0.0"), kPlatform);
        if (keyless) {
            // The release is still properly signed here; it is the service that accepts no key.
            rig.trustKeys({});
        } else {
            // Must happen before publishing, because the manifest text is produced from the
            // release at that point.
            release.signature.clear();
        }
        rig.publish(release);
        rig.checkAndInstall();
        expectUntouched(rig);
        EXPECT_EQ(rig.downloads(), 0);
    }
}

// A service that may not change its own install must find that out before the download, so the
// archive is never requested. The user still gets the message and the download page.
TEST(UpdateInstall, ARefusedInstallIsRefusedBeforeDownloading) {
    struct Case {
        const char* name;
        // Takes the rig because the paths it builds on are known only once a rig has been created.
        std::function<InstallRootLookup(const InstallRig&)> lookup;
    };
    const QList<Case> cases = {
        {"run as root", [](const InstallRig& rig) { return rig.locate(::getuid(), true); }},
        {"owned by another account", [](const InstallRig& rig) { return rig.locate(::getuid() + 1, false); }},
        {"run from a build folder",
         [](const InstallRig& rig) {
             const QString binary = writeFile(rig.folder + QStringLiteral("/build/src/kelvane"));
             return InstallRoot::locate(binary, ::getuid(), false);
         }},
        {"not the current version",
         [](const InstallRig& rig) {
             // A well-formed version folder that `current` does not point to, since that link
             // still leads to 1.0.0.
             QDir().mkpath(rig.root + QStringLiteral("/versions/0.5.0/bin"));
             const QString binary = writeFile(rig.root + QStringLiteral("/versions/0.5.0/bin/kelvane"));
             return InstallRoot::locate(binary, ::getuid(), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        // Set after the service was created; the rig's callback picks it up when the install asks.
        rig.lookup = [&] { return c.lookup(rig); };
        // Makes sure the row really produces a refusal, so that a failure for some other reason
        // can't pass for it.
        EXPECT_FALSE(c.lookup(rig).refusal.isEmpty());
        rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, "2.0.0", kPlatform));
        rig.checkAndInstall();
        EXPECT_EQ(rig.downloads(), 0);
        EXPECT_EQ(rig.service->statusMessage(), kInstallFailed);
        EXPECT_EQ(rig.workspace.opened, QList<QUrl>{kPage});
        // Checks just the link and not the full untouched state, because the last row itself adds
        // a versions/0.5.0 folder.
        EXPECT_EQ(rig.link("current"), rig.root + QStringLiteral("/versions/1.0.0"));
    }
}

// When the archive can't be fetched, the message says so and no page opens, unlike a failed
// install. A bad status gives a general message, a transport error gives its reason.
TEST(UpdateInstall, DownloadFailuresReportAndOpenNothing) {
    struct Case {
        const char* name;
        FakeHttpTransport::Answer answer;
        QString status;
    };
    const QList<Case> cases = {
        {"not found", {{}, 404, {}}, QStringLiteral("Download failed.")},
        {"broken off", {QStringLiteral("Connection reset"), 0, {}}, QStringLiteral("Update error: Connection reset")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, "2.0.0", kPlatform));
        // Has to follow publish(), which would otherwise overwrite this answer with the good
        // archive.
        rig.transport.answers[kArchive] = c.answer;
        rig.checkAndInstall();
        expectUntouched(rig, c.status, 0);
    }
}

// First calls the install with no check done, which must change nothing, not even the message.
// Then repeats the call and tries a check while a download is held.
TEST(UpdateInstall, CallsWithoutAnAddressOrDuringADownloadDoNothing) {
    InstallRig rig;
    rig.service->downloadAndInstallUpdate();
    EXPECT_FALSE(rig.service->isDownloading());
    EXPECT_EQ(rig.service->statusMessage(), std::nullopt);

    rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, "2.0.0", kPlatform));
    rig.service->checkForUpdates(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.service->isChecking(); }));
    // Turned on after the check has finished, so that the archive request is the one held back.
    rig.transport.hold = true;
    rig.service->downloadAndInstallUpdate();
    rig.service->downloadAndInstallUpdate();
    rig.service->checkForUpdates(false); // refused while downloading
    // One pending request means that neither the second install call nor the check sent anything.
    EXPECT_EQ(rig.transport.pendingCount(), 1);
    EXPECT_EQ(rig.service->statusMessage(), QStringLiteral("Downloading v2.0.0..."));
    rig.transport.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.service->isDownloading(); }, 20000));
    // The repeated call must not cause a second install, which would quit twice.
    EXPECT_EQ(rig.quits, 1);
}

// A check may already be running when a download starts. Its late result must not replace the
// version, notes or message that belong to the download, or the service would show 3.0.0 while
// installing 2.0.0.
TEST(UpdateInstall, ACheckEndingDuringADownloadPublishesOnlyItsEnd) {
    InstallRig rig;
    rig.publish(signRelease(archiveOf(releaseTree(QStringLiteral("two"))), rig.key, "2.0.0", kPlatform));
    rig.service->checkForUpdates(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.service->isChecking(); }));

    // A second check is under way when the download starts; it answers first, with 3.0.0.
    rig.transport.hold = true;
    rig.service->checkForUpdates(false);
    // The reply is changed while the check's request is held, before anything is released.
    rig.transport.answers[kManifest].body =
        signRelease(archiveOf(releaseTree(QStringLiteral("three"))), rig.key, "3.0.0", kPlatform)
            .manifest(kPlatform, kArchive.toString());
    // Accepted although a check is still open; the address comes from the first check.
    rig.service->downloadAndInstallUpdate();
    QStringList statuses;
    // Connected after both calls, so their own opening messages are not recorded. What remains is
    // what arrives after the release, and the ending check must add nothing to it.
    QObject::connect(rig.service.get(), &UpdateReceiverService::statusMessageChanged, rig.service.get(),
                     [&] { statuses.append(rig.service->statusMessageText()); });
    rig.transport.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.service->isChecking() && !rig.service->isDownloading(); }, 20000));

    EXPECT_EQ(rig.service->latestVersion(), QStringLiteral("2.0.0"));
    EXPECT_EQ(rig.service->releaseNotes(), QStringLiteral("Fixes"));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Installing update...")});
    EXPECT_EQ(rig.link("current"), rig.root + QStringLiteral("/versions/2.0.0"));
}

// Four versions are installed, with 3.0.0 current and 2.0.0 previous. Pruning must go by the two
// links and not by age: 2.5.0 is newer than 2.0.0 and is still removed, together with 1.0.0.
TEST(UpdateInstall, PruningKeepsTheCurrentAndThePreviousVersion) {
    const QString folder = makeTempFolder(QStringLiteral("prune"));
    const QString root = makeInstall(folder, QStringLiteral("3.0.0"));
    for (const char* version : {"1.0.0", "2.0.0", "2.5.0"})
        writeFile(root + QStringLiteral("/versions/") + version + QStringLiteral("/bin/kelvane"));
    // Stands for an abandoned install; it has a folder inside, so removing it has to work
    // recursively.
    QDir().mkpath(root + QStringLiteral("/.staging-abc123/tree"));
    ::symlink("versions/2.0.0", QFile::encodeName(root + QStringLiteral("/previous")).constData());

    InstallRoot(root).prune();
    EXPECT_EQ(installedVersions(root), QStringList({"2.0.0", "3.0.0"}));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/.staging-abc123")));
    EXPECT_EQ(InstallRoot(root).currentTarget(), QStringLiteral("versions/3.0.0"));
}
