/*
 * Tests how the update service compares versions and how it turns a manifest into published state:
 * message, flag, version, notes and address. A rig places a manifest in a fake transport, starts a
 * check and waits until the service is no longer checking, after which the test reads that state.
 * Further tests run several checks on one service to see what survives a failure or an up-to-date
 * answer, and hold an answer back to see what happens to overlapping calls. Nothing is downloaded
 * or installed here.
 */
#include "core/update/UpdateReceiverService.h"
#include "support/FakeHttpTransport.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeWorkspace.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QUrl kManifest(QStringLiteral("https://updates.example/version.json"));
const QString kPlatform = QStringLiteral("linux-x86_64");

// The service over a fake transport, running version 1.0.0.
struct CheckRig {
    // With no keys and a lookup that refuses, this service could not install anything, yet its
    // checks must still find updates. Finding an update therefore doesn't depend on being able to
    // install it.
    CheckRig()
        : service({transport, workspace, processes, QStringLiteral("1.0.0"), kManifest,
                   QUrl(QStringLiteral("https://updates.example/#download")), {}, kPlatform,
                   [] { return InstallRootLookup{{}, QStringLiteral("not installed")}; }, 4242, [] {}}) {}

    // Replaces the earlier answer for the manifest address, so a test can change the server's
    // reply between two checks.
    void serve(const QByteArray& body, int status = 200) { transport.answers[kManifest] = {{}, status, body}; }
    void check(bool silent) {
        service.checkForUpdates(silent);
        // The answer arrives through the event loop, so the state may be read only after this
        // wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !service.isChecking(); }));
    }

    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    // Declared after the fakes because its constructor receives them; it is also destroyed before
    // them.
    UpdateReceiverService service;
};

QByteArray manifest(const QJsonObject& entry) {
    return QJsonDocument(QJsonObject{{kPlatform, entry}}).toJson();
}

// A complete, valid platform entry; the table below breaks it one field at a time.
QJsonObject entry(const QString& version, const QString& url = QStringLiteral("https://dl.example/k.tar.xz")) {
    return {{"version", version}, {"build", 7}, {"downloadUrl", url}, {"notes", "Faster"}};
}

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value) {
    // Undefined removes the key, while Null stores a JSON null. The table needs both: a missing
    // version is an error, but a null build or null notes are accepted.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

} // namespace

// Fixes the ordering rules by example. 1.10 beats 1.9 because 10 > 9 as numbers, missing pieces
// count as zero (1.2 equals 1.2.0), and whatever follows the dash is ignored, so 2.0.0-beta equals
// 2.0.0. Text that is no number adds nothing: 1.3a equals 1.0, and so does a number too large to
// hold equal 0. Empty pieces are skipped, which makes 1..2 equal 1.2, and a leading dash is
// skipped as well, so -1 equals 1.
TEST(UpdateVersions, CompareByNumericPiecesBeforeTheFirstDash) {
    struct Case {
        const char* lhs;
        const char* rhs;
        int expected;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 0},      {"1.10", "1.9", 1},         {"2.0.0-beta", "2.0.0", 0},
        {"", "0", 0},             {"-", "0", 0},              {"1..2", "1.2", 0},
        {"1.3a", "1.0", 0},       {"v2.0", "1.0", -1},        {"99999999999999999999", "0", 0},
        {"+2", "2", 0},           {"2.0.1-beta3", "2.0.1", 0}, {"1.9", "1.10", -1},
        {"-1", "1", 0},           {"1.0.0.1", "1.0", 1},      {"+-1", "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateReceiverService::compareVersions(c.lhs, c.rhs), c.expected) << c.lhs << " vs " << c.rhs;
        // Swapping the sides must flip the sign, so that no pair can count as newer in both
        // directions.
        EXPECT_EQ(UpdateReceiverService::compareVersions(c.rhs, c.lhs), -c.expected) << c.rhs << " vs " << c.lhs;
    }
}

// Runs one check per row. Malformed entries give an error message, while a well-formed entry whose
// address is not an absolute https one with a host is treated as no update at all.
TEST(UpdateCheck, ManifestTable) {
    const QJsonObject good = entry(QStringLiteral("2.0.0"));
    struct Case {
        const char* name;
        QByteArray body;
        bool silent;
        // No value means that no message was set, as after a silent check that finds nothing or
        // fails.
        std::optional<QString> status;
        bool available;
    };
    const QString failed = QStringLiteral("Update check failed: ");
    const QString upToDate = QStringLiteral("Up to date (v1.0.0)");
    const QString found = QStringLiteral("Update v2.0.0 available!");
    // Being silent does not suppress this message: a found update is announced either way.
    const QList<Case> cases = {
        {"newer", manifest(good), false, found, true},
        {"newer, silent", manifest(good), true, found, true},
        {"equal", manifest(entry("1.0.0")), false, upToDate, false},
        {"equal, silent", manifest(entry("1.0.0")), true, std::nullopt, false},
        {"pre-release of the running version", manifest(entry("1.0.0-beta")), false, upToDate, false},
        {"no platform entry", QJsonDocument(QJsonObject{{"macos", good}}).toJson(), false,
         failed + "The manifest has no \"linux-x86_64\".", false},
        {"no version", manifest(with(good, "version", QJsonValue::Undefined)), false,
         failed + "The manifest has no \"version\".", false},
        {"no downloadUrl", manifest(with(good, "downloadUrl", QJsonValue::Undefined)), false,
         failed + "The manifest has no \"downloadUrl\".", false},
        {"no downloadUrl, silent", manifest(with(good, "downloadUrl", QJsonValue::Undefined)), true, std::nullopt,
         false},
        {"null build and notes", manifest(with(with(good, "build", QJsonValue::Null), "notes", QJsonValue::Null)),
         false, found, true},
        {"string build", manifest(with(good, "build", "7")), false,
         failed + "The manifest's \"build\" is not an integer.", false},
        {"build 1.5", manifest(with(good, "build", 1.5)), false,
         failed + "The manifest's \"build\" is not an integer.", false},
        {"extra keys", QJsonDocument(QJsonObject{{kPlatform, with(good, "extra", 1)}, {"other", 2}}).toJson(), false,
         found, true},
        {"not json", "{version", false, std::nullopt, false},
        {"plain http download", manifest(entry("2.0.0", "http://dl.example/k.tar.xz")), false, upToDate, false},
        {"relative download", manifest(entry("2.0.0", "/k.tar.xz")), false, upToDate, false},
        {"download without host", manifest(entry("2.0.0", "https:///k.tar.xz")), false, upToDate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per row keeps a version found in one row from showing up in the next.
        CheckRig rig;
        rig.serve(c.body);
        rig.check(c.silent);
        // The rest of this message is the parser's own wording, so just the prefix is compared and
        // the row's empty status is not used.
        if (QByteArray(c.name) == "not json")
            EXPECT_TRUE(rig.service.statusMessageText().startsWith(failed));
        else
            EXPECT_EQ(rig.service.statusMessage(), c.status);
        EXPECT_EQ(rig.service.updateAvailable(), c.available);
        // On a service with no earlier result, flag, version and address appear together or not at
        // all.
        EXPECT_EQ(rig.service.latestVersion().has_value(), c.available);
        EXPECT_EQ(rig.service.downloadURL().isEmpty(), !c.available);
    }
}

TEST(UpdateCheck, FoundVersionPublishesItsNotesAndAddress) {
    CheckRig rig;
    // The markup characters must come out unchanged; the service neither escapes nor strips the
    // notes.
    rig.serve(manifest(with(entry("2.1"), "notes", "<b>bold</b> & more")));
    QSignalSpy available(&rig.service, &UpdateReceiverService::updateAvailableChanged);
    rig.check(true);
    EXPECT_EQ(rig.service.latestVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(rig.service.releaseNotes(), QStringLiteral("<b>bold</b> & more"));
    EXPECT_EQ(rig.service.downloadURL(), QUrl(QStringLiteral("https://dl.example/k.tar.xz")));
    EXPECT_EQ(available.count(), 1);
    ASSERT_EQ(rig.transport.requests.size(), 1);
    // The request has to carry the manifest size limit, so that the transport can cut off an
    // oversized reply.
    EXPECT_EQ(rig.transport.requests[0].maxBytes, UpdateReceiverService::kMaxManifestBytes);
}

// First finds 2.0.0, then fails in two ways. A reply with a bad status names the host, a transport
// error gives its reason, and neither takes back the update already found.
TEST(UpdateCheck, FailuresReportTheHostOrTheReasonAndKeepTheEarlierResult) {
    CheckRig rig;
    rig.serve(manifest(entry("2.0.0")));
    rig.check(true);

    rig.serve("gone", 404);
    rig.check(false);
    EXPECT_EQ(rig.service.statusMessage(), QStringLiteral("Could not reach updates.example."));
    EXPECT_TRUE(rig.service.updateAvailable());

    rig.transport.answers[kManifest] = {QStringLiteral("Connection refused"), 0, {}};
    rig.check(false);
    EXPECT_EQ(rig.service.statusMessage(), QStringLiteral("Update check failed: Connection refused"));
    EXPECT_TRUE(rig.service.updateAvailable());
    EXPECT_EQ(rig.service.latestVersion(), QStringLiteral("2.0.0"));

    rig.transport.answers[kManifest] = {QStringLiteral("Connection refused"), 0, {}};
    rig.check(true); // silent: the last message stays
    EXPECT_EQ(rig.service.statusMessage(), QStringLiteral("Update check failed: Connection refused"));
}

// Going from 2.0.0 to 1.0.0 on the server clears the flag and leaves version, notes and address as
// they were. A caller must therefore ask updateAvailable(); a filled latestVersion() does not mean
// an update is on offer.
TEST(UpdateCheck, NotFoundAfterFoundKeepsTheVersionButClearsTheFlag) {
    CheckRig rig;
    rig.serve(manifest(entry("2.0.0")));
    rig.check(false);
    rig.serve(manifest(entry("1.0.0")));
    rig.check(false);
    EXPECT_FALSE(rig.service.updateAvailable());
    EXPECT_EQ(rig.service.latestVersion(), QStringLiteral("2.0.0"));
    EXPECT_EQ(rig.service.releaseNotes(), QStringLiteral("Faster"));
    EXPECT_FALSE(rig.service.downloadURL().isEmpty());
    EXPECT_EQ(rig.service.statusMessage(), QStringLiteral("Up to date (v1.0.0)"));
}

TEST(UpdateCheck, IsSingleFlight) {
    CheckRig rig;
    rig.serve(manifest(entry("2.0.0")));
    // Holding the answer keeps the first check open while the later calls are made.
    rig.transport.hold = true;
    QSignalSpy checking(&rig.service, &UpdateReceiverService::isCheckingChanged);
    rig.service.checkForUpdates(false);
    EXPECT_TRUE(rig.service.isChecking());
    EXPECT_EQ(rig.service.statusMessage(), QStringLiteral("Checking updates.example..."));

    // Created after the first check has set its message, so it counts just what the two refused
    // calls would add.
    QSignalSpy status(&rig.service, &UpdateReceiverService::statusMessageChanged);
    rig.service.checkForUpdates(true);
    rig.service.checkForUpdates(false);
    EXPECT_EQ(rig.transport.requests.size(), 1);
    EXPECT_EQ(status.count(), 0);

    rig.transport.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.service.isChecking(); }));
    // One change when the check begins and one when it ends; the refused calls add none.
    EXPECT_EQ(checking.count(), 2);
    EXPECT_TRUE(rig.service.updateAvailable());
}
