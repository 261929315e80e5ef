// The updater through the real network stack against a local HTTPS server whose certificate only
// these tests trust.
#include "core/update/UpdateReceiverService.h"
#include "platform/linux/QtHttpTransport.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/LocalHttpsServer.h"
#include "support/QtPrinters.h"
#include "support/ReleaseFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QString kPlatform = QStringLiteral("linux-x86_64");
const QUrl kPage(QStringLiteral("https://updates.example/#download"));

struct NetworkRig {
    // The key already exists when the body signs with it, and the server is constructed before the
    // transport that takes its trust settings. The manifest embeds the archive's address, so the
    // server must be able to give its URL by now.
    NetworkRig() : server(makeTempFolder(QStringLiteral("tls"))), transport(server.trustOnlyThis()) {
        root = makeInstall(makeTempFolder(QStringLiteral("net")), QStringLiteral("1.0.0"));
        release = signRelease(makeTarXz(releaseTree(QStringLiteral("two"))), key, QStringLiteral("2.0.0"), kPlatform);
        server.routes[QStringLiteral("/version.json")] = {200, release.manifest(kPlatform, archiveUrl()), -1};
        server.routes[QStringLiteral("/kelvane-2.0.0.tar.xz")] = {200, release.archive, -1};
    }

    QString archiveUrl() const { return server.url(QStringLiteral("/kelvane-2.0.0.tar.xz")).toString(); }

    // The callbacks capture this rig, so it must outlive the service and stay where it is.
    std::unique_ptr<UpdateReceiverService> makeService(HttpTransport& through, const QUrl& manifest,
                                                       int downloadTimeoutMs = 60000) {
        UpdateReceiverService::Services services{
            through, workspace, processes, QStringLiteral("1.0.0"), manifest, kPage, {key.publicKey}, kPlatform,
            [this] { return InstallRoot::locate(root + QStringLiteral("/versions/1.0.0/bin/kelvane"), ::getuid(), false); },
            4242, [this] { ++quits; }};
        auto service = std::make_unique<UpdateReceiverService>(services);
        UpdateReceiverService::Limits limits;
        limits.downloadTimeoutMs = downloadTimeoutMs;
        service->setLimits(limits);
        return service;
    }

    // Returns void because gtest's ASSERT macros need it; a failure here leaves only this helper.
    // qWaitFor keeps the event loop turning, which the network replies depend on.
    static void check(UpdateReceiverService& service) {
        service.checkForUpdates(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isChecking(); }, 30000));
    }
    static void install(UpdateReceiverService& service) {
        service.downloadAndInstallUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isDownloading(); }, 30000));
        ASSERT_TRUE(waitForJobs()); // a staging tree is removed as a job
    }

    // The Hidden filter is needed because the names start with a dot; without it QDir would skip
    // them and the list would look empty.
    QStringList leftovers() const {
        return QDir(root).entryList({QStringLiteral(".staging-*")}, QDir::AllEntries | QDir::Hidden);
    }

    // Members are initialised in this order, whatever the constructor's list says: server must
    // stay above transport.
    SigningKey key = SigningKey::generate();
    LocalHttpsServer server;
    QtHttpTransport transport;
    QString root;
    SignedRelease release;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    int quits = 0;
};

} // namespace

TEST(UpdateNetwork, CheckAndInstallOverHttps) {
    NetworkRig rig;
    ASSERT_TRUE(rig.server.isReady());
    auto service = rig.makeService(rig.transport, rig.server.url(QStringLiteral("/version.json")));
    NetworkRig::check(*service);
    ASSERT_TRUE(service->updateAvailable()) << service->statusMessageText().toStdString();
    EXPECT_EQ(service->statusMessage(), QStringLiteral("Update v2.0.0 available!"));

    NetworkRig::install(*service);
    EXPECT_EQ(rig.quits, 1) << service->statusMessageText().toStdString();
    EXPECT_EQ(QFile::symLinkTarget(rig.root + QStringLiteral("/current")), rig.root + QStringLiteral("/versions/2.0.0"));
    EXPECT_EQ(rig.leftovers(), QStringList());
    // The exact list also proves the order and that neither file was asked for twice.
    EXPECT_EQ(rig.server.requestedPaths, QStringList({"/version.json", "/kelvane-2.0.0.tar.xz"}));
}

TEST(UpdateNetwork, PlainHttpAndUntrustedCertificatesAreRefused) {
    NetworkRig rig;
    ASSERT_TRUE(rig.server.isReady());
    QUrl plain = rig.server.url(QStringLiteral("/version.json"));
    // Only the scheme changes, so an attempted connection would still reach this server's port and
    // be counted.
    plain.setScheme(QStringLiteral("http"));
    auto service = rig.makeService(rig.transport, plain);
    NetworkRig::check(*service);
    EXPECT_EQ(service->statusMessage(), QStringLiteral("Update check failed: Only https addresses are used."));
    EXPECT_EQ(rig.server.connections, 0);

    QtHttpTransport everyday; // the system's certificate authorities only
    service = rig.makeService(everyday, rig.server.url(QStringLiteral("/version.json")));
    NetworkRig::check(*service);
    // Only the prefix is compared, as the rest is the TLS failure's own text. A handshake needs a
    // connection, so the proof is that no path was requested, not that nobody connected.
    EXPECT_TRUE(service->statusMessageText().startsWith(QStringLiteral("Update check failed: ")));
    EXPECT_FALSE(service->updateAvailable());
    EXPECT_TRUE(rig.server.requestedPaths.isEmpty());
}

TEST(UpdateNetwork, AnOversizeOrStalledDownloadLeavesNothing) {
    struct Case {
        const char* name;
        LocalHttpsServer::Route route;
        QString status;
    };
    NetworkRig probe;
    const QByteArray archive = probe.release.archive;
    const QList<Case> cases = {
        {"larger than signed", {200, archive + QByteArray(100000, 'x'), -1},
         QStringLiteral("Update error: The answer is larger than expected.")},
        {"stalled", {200, archive, 64}, QStringLiteral("Update error: The transfer timed out.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkRig rig;
        ASSERT_TRUE(rig.server.isReady());
        // Replaced after the constructor signed the release, so the manifest still describes the
        // proper archive: the check succeeds and only the download fails.
        rig.server.routes[QStringLiteral("/kelvane-2.0.0.tar.xz")] = c.route;
        // The 1500 ms limit runs out well within the 30000 ms that install() waits, so a stall
        // ends as the service's own timeout.
        auto service = rig.makeService(rig.transport, rig.server.url(QStringLiteral("/version.json")), 1500);
        NetworkRig::check(*service);
        ASSERT_TRUE(service->updateAvailable());
        NetworkRig::install(*service);
        EXPECT_EQ(service->statusMessage(), c.status);
        EXPECT_EQ(rig.leftovers(), QStringList());
        // The failed update leaves the old version as the only one installed, opens nothing and
        // asks for no quit.
        EXPECT_EQ(installedVersions(rig.root), QStringList{QStringLiteral("1.0.0")});
        EXPECT_TRUE(rig.workspace.opened.isEmpty());
        EXPECT_EQ(rig.quits, 0);
    }
}
