/*
 * Sets up an update scenario in one object: a temporary install of 1.0.0 on disk, a new signing
 * key, and fakes for the network, the workspace and processes. A test publishes a signed release,
 * which fills the fake transport's answers, then runs a check followed by an install. The outcome
 * is read from the links and folders under `root`, from what the fakes recorded, and from `quits`.
 * Changing keys replaces the service, so it has to come before a check and before connecting to
 * the service's signals.
 */
#pragma once

#include "core/update/UpdateReceiverService.h"
#include "support/FakeHttpTransport.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/ReleaseFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace kelvane::test {

inline const QUrl kManifest(QStringLiteral("https://updates.example/version.json"));
inline const QUrl kArchive(QStringLiteral("https://dl.example/kelvane-2.0.0.tar.xz"));
inline const QUrl kPage(QStringLiteral("https://updates.example/#download"));
inline const QString kPlatform = QStringLiteral("linux-x86_64");
inline const QString kInstallFailed = QStringLiteral("Install failed — opening download page.");

// A per-user install of 1.0.0 and the service running from it, over a fake transport.
struct InstallRig {
    InstallRig() {
        folder = makeTempFolder(QStringLiteral("install"));
        root = makeInstall(folder, QStringLiteral("1.0.0"));
        trustKeys({key.publicKey});
    }

    // A new service that accepts releases signed with `keys`.
    void trustKeys(const QList<QByteArray>& keys) {
        // The locating callback reads `lookup` when it is called, so a test can set it after the
        // service exists. Without one, the running binary is versions/1.0.0, owned by the current
        // user and not run as root.
        service = std::make_unique<UpdateReceiverService>(UpdateReceiverService::Services{
            transport, workspace, processes, QStringLiteral("1.0.0"), kManifest, kPage, keys, kPlatform,
            [this] { return lookup ? lookup() : locate(::getuid(), false); }, 4242, [this] { ++quits; }});
    }

    InstallRootLookup locate(quint32 user, bool asRoot) const {
        return InstallRoot::locate(root + QStringLiteral("/versions/1.0.0/bin/kelvane"), user, asRoot);
    }

    // Announces `release` (its manifest may name another version) and serves `archive` for it.
    void publish(const SignedRelease& release, const QString& manifestVersion = {}) {
        transport.answers[kManifest] = {{}, 200, release.manifest(kPlatform, kArchive.toString(), manifestVersion)};
        transport.answers[kArchive] = {{}, 200, release.archive};
    }
    void checkAndInstall() {
        service->checkForUpdates(true);
        // A fatal assertion leaves just this helper; the calling test goes on to its own
        // expectations.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !service->isChecking(); }));
        ASSERT_TRUE(service->updateAvailable());
        service->downloadAndInstallUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !service->isDownloading(); }, 20000));
        ASSERT_TRUE(waitForJobs()); // a staging tree is removed as a job
    }

    // Qt returns an absolute path even for a relative link, so callers compare with a path under
    // `root`.
    QString link(const char* name) const { return QFileInfo(root + QLatin1Char('/') + name).symLinkTarget(); }
    QString linkText(const char* name) const {
        return QFile::decodeName(QFile::encodeName(QFile::symLinkTarget(root + QLatin1Char('/') + name)));
    }
    // The names start with a dot, so Hidden is needed; System also lists links whose target is
    // gone.
    QStringList leftovers() const {
        return QDir(root).entryList({QStringLiteral(".staging-*"), QStringLiteral(".link-*")},
                                    QDir::AllEntries | QDir::Hidden | QDir::System);
    }
    int downloads() const {
        return int(std::count_if(transport.requests.begin(), transport.requests.end(),
                                 [](const HttpRequest& r) { return r.url == kArchive; }));
    }

    SigningKey key = SigningKey::generate();
    QString folder;
    QString root;
    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    int quits = 0;
    std::function<InstallRootLookup()> lookup;
    // Declared last so that it is destroyed first, while the fakes and `quits` it was given still
    // exist.
    std::unique_ptr<UpdateReceiverService> service;
};

} // namespace kelvane::test
