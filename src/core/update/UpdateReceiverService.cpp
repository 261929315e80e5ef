/*
 * Drives an update from the manifest check to the start of the new version. A check stores the
 * found version, address, statement and signature in members; a later downloadAndInstallUpdate()
 * verifies these before any archive is requested, then passes the install root, staging path and
 * statement by value from callback to callback. Work on the installed files runs as jobs under one
 * shared key, and their results come back to this object. m_isChecking and m_isDownloading act as
 * the locks: whichever path ends a step has to clear its flag, or later requests are refused for
 * good.
 */
#include "core/update/UpdateReceiverService.h"

#include "core/app/ExplicitQuit.h"
#include "core/common/ConsoleLine.h"
#include "core/common/JobRunner.h"
#include "core/common/Publish.h"
#include "core/update/UpdateBuildSettings.h"
#include "core/update/UpdateManifest.h"
#include "platform/HttpTransport.h"
#include "platform/ProcessRunner.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>

#include <charconv>

namespace kelvane {

namespace {

const QString kInstallFailed = QStringLiteral("Install failed — opening download page.");
// Installing, removing staging trees and pruning old versions: one after the other.
const QString kUpdateFilesJob = QStringLiteral("update-files");

// The pieces of a version: cut at the first "-", split at ".", each a signed 64-bit decimal or 0.
QList<qint64> versionPieces(const QString& version) {
    // Empty parts are skipped, so "1.2.0-rc1" gives 1, 2, 0 and "1..2" gives 1, 2. An empty
    // version gives no pieces at all, which compares like 0.
    const QStringList dashParts = version.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const QString core = dashParts.isEmpty() ? version : dashParts.first();
    QList<qint64> pieces;
    for (const QString& piece : core.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        QByteArray digits = piece.toLatin1();
        // from_chars() takes no leading plus, so "+7" is stripped to "7"; a lone "+" stays and
        // counts as 0.
        if (digits.startsWith('+') && digits.size() > 1 && digits[1] != '-')
            digits.remove(0, 1);
        qint64 value = 0;
        const char* end = digits.constData() + digits.size();
        const auto [stop, error] = std::from_chars(digits.constData(), end, value);
        // The whole piece must be a number that fits: "10x" stops early and an overflowing number
        // reports an error, and both count as 0.
        pieces.append(error == std::errc() && stop == end ? value : 0);
    }
    return pieces;
}

} // namespace

UpdateReceiverService::UpdateReceiverService(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {}

UpdateReceiverService::~UpdateReceiverService() = default;

UpdateReceiverService& UpdateReceiverService::shared() {
    // Built on the first call, which is also when the build settings are read.
    static UpdateReceiverService service(systemServices());
    return service;
}

UpdateReceiverService::Services UpdateReceiverService::systemServices() {
    const UpdateBuildSettings build = UpdateBuildSettings::current();
    // The order must follow the fields of Services, since this is positional initialisation. The
    // first three are references, so those objects have to outlive the service.
    return {HttpTransport::system(),
            Workspace::system(),
            ProcessRunner::system(),
            build.version,
            build.manifestURL,
            build.downloadPage,
            build.publicKeys,
            build.platform,
            [] { return InstallRoot::locateRunning(); },
            QCoreApplication::applicationPid(),
            [] { requestExplicitQuit(); }};
}

QString UpdateReceiverService::currentVersion() const {
    return m_services.currentVersion.isEmpty() ? QString::fromLatin1(kFallbackVersion) : m_services.currentVersion;
}

int UpdateReceiverService::compareVersions(const QString& lhs, const QString& rhs) {
    const QList<qint64> left = versionPieces(lhs);
    const QList<qint64> right = versionPieces(rhs);
    // The shorter version is padded with zeros, so "1.2" equals "1.2.0". Pieces compare as
    // numbers: "1.10" against "1.9" is decided by 10 > 9 and gives 1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 a = i < left.size() ? left[i] : 0;
        const qint64 b = i < right.size() ? right[i] : 0;
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

void UpdateReceiverService::checkForUpdates(bool silent) {
    if (m_isChecking || m_isDownloading)
        return;
    // Set before the request goes out, because this flag is what turns a second check away;
    // finishCheck() clears it on each of its paths.
    setChecking(true);
    if (!silent)
        setStatusMessage(QStringLiteral("Checking ") + endpointHost() + QStringLiteral("..."));
    HttpRequest request;
    request.url = m_services.manifestURL;
    request.maxBytes = kMaxManifestBytes;
    m_services.transport.get(request, this, [this, silent](const HttpResponse& response) {
        finishCheck(response, silent);
    });
}

void UpdateReceiverService::finishCheck(const HttpResponse& response, bool silent) {
    // A download started while the check ran: its state is not to be mixed with a new result.
    if (m_isDownloading) {
        // Only the flag is cleared. Replacing the stored address, statement or version now would
        // change what the running download is described as.
        setChecking(false);
        return;
    }
    auto report = [this, silent](const QString& text) {
        if (!silent)
            setStatusMessage(text);
    };
    if (response.failed()) {
        report(QStringLiteral("Update check failed: ") + response.error);
    } else if (response.status != 200) {
        report(QStringLiteral("Could not reach ") + endpointHost() + QStringLiteral("."));
    } else {
        const UpdateManifest::Decoding decoding = UpdateManifest::decode(response.body, m_services.platform);
        if (!decoding.manifest) {
            report(QStringLiteral("Update check failed: ") + decoding.error);
        } else {
            const UpdateManifest& manifest = *decoding.manifest;
            const std::optional<QUrl> url = manifest.secureDownloadUrl();
            // Only a strictly higher version with a usable address is offered. With 1.2.0 running,
            // 1.10.0 qualifies, while "1.2.0-rc1" compares as equal and does not.
            if (compareVersions(manifest.version, currentVersion()) == 1 && url) {
                // Either may be unset. The update is still announced then, but verifiedRelease()
                // will refuse to install it and the download page opens instead.
                m_release = manifest.release;
                m_signature = manifest.signature;
                setLatestVersion(manifest.version);
                setReleaseNotes(manifest.notes);
                setDownloadURL(*url);
                // Availability changes after version, notes and address, so these are already in
                // place when it turns true.
                setUpdateAvailable(true);
                setStatusMessage(QStringLiteral("Update v") + manifest.version + QStringLiteral(" available!"));
            } else {
                setUpdateAvailable(false);
                report(QStringLiteral("Up to date (v") + currentVersion() + QStringLiteral(")"));
            }
        }
    }
    setChecking(false);
}

void UpdateReceiverService::downloadAndInstallUpdate() {
    if (m_downloadURL.isEmpty() || m_isDownloading)
        return;
    // From here on, each early exit has to reset the flag; installFailed() does so for the
    // refusals, the staging failure does it itself.
    setDownloading(true);
    setStatusMessage(QStringLiteral("Downloading v") + latestVersionText() + QStringLiteral("..."));

    // Calling an empty std::function would throw, so a service set up without a locator is handled
    // like a copy that has no replaceable install.
    const InstallRootLookup lookup = m_services.locateInstallRoot ? m_services.locateInstallRoot()
                                                                  : InstallRootLookup{{}, QStringLiteral("no install")};
    const std::optional<InstallRoot> root = lookup.root();
    if (!root) {
        installFailed(QStringLiteral("this copy cannot replace itself: ") + lookup.refusal);
        return;
    }
    QString refusal;
    // Verification needs only what the manifest delivered, so a release that would be refused
    // costs neither a staging directory nor a download.
    const std::optional<ReleaseStatement> statement = verifiedRelease(&refusal);
    if (!statement) {
        installFailed(refusal);
        return;
    }
    QString error;
    const std::optional<QString> staging = root->createStaging(&error);
    if (!staging) {
        // Unlike the refusals above, this ends with the error text alone and does not open the
        // download page.
        setDownloading(false);
        setStatusMessage(QStringLiteral("Update error: ") + error);
        return;
    }
    HttpRequest request;
    request.url = m_downloadURL;
    // The signed size is the cap for the response; verifiedRelease() has already held it against
    // maxDownloadBytes.
    request.maxBytes = statement->size;
    request.overallTimeoutMs = m_limits.downloadTimeoutMs;
    request.saveTo = *staging + QStringLiteral("/release.tar.xz");
    // Root, staging path and statement are copied into the callback, because the locals are gone
    // when the response arrives and a later check may have replaced the members.
    m_services.transport.get(request, this, [this, root = *root, staging = *staging,
                                             statement = *statement](const HttpResponse& response) {
        downloaded(response, root, staging, statement);
    });
}

std::optional<ReleaseStatement> UpdateReceiverService::verifiedRelease(QString* refusal) const {
    auto refuse = [refusal](const QString& reason) {
        *refusal = reason;
        return std::nullopt;
    };
    // The checks run in a fixed order: the signature over the raw bytes first, and only then is
    // the text parsed and its fields compared. The manifest itself is not signed, so each fact
    // that matters for the install is taken from the statement or compared with it.
    if (m_services.publicKeys.isEmpty())
        return refuse(QStringLiteral("this build has no release key"));
    if (!m_release || !m_signature)
        return refuse(QStringLiteral("the release is not signed"));
    const auto signature = QByteArray::fromBase64Encoding(*m_signature, QByteArray::AbortOnBase64DecodingErrors);
    // The signature must decode without errors before it is tried; a failed decoding and a failed
    // verification give the same refusal.
    if (!signature || !verifyEd25519(*m_release, *signature, m_services.publicKeys))
        return refuse(QStringLiteral("the release signature does not verify"));
    const std::optional<ReleaseStatement> statement = ReleaseStatement::parse(*m_release);
    if (!statement)
        return refuse(QStringLiteral("the release statement is malformed"));
    if (statement->product != QLatin1String(kProduct))
        return refuse(QStringLiteral("the release is for another product"));
    if (statement->platform != m_services.platform)
        return refuse(QStringLiteral("the release is for %1, not %2").arg(statement->platform, m_services.platform));
    // Compared as text, not with compareVersions(): "1.3" in the statement and "1.3.0" in the
    // manifest are refused although they rank as equal.
    if (statement->version != latestVersionText())
        return refuse(QStringLiteral("the release is %1, the manifest names %2").arg(statement->version, latestVersionText()));
    // Repeats the check's comparison on the signed version, so that a validly signed but older
    // release cannot be installed as an update.
    if (compareVersions(statement->version, currentVersion()) != 1)
        return refuse(QStringLiteral("the release %1 is not newer than %2").arg(statement->version, currentVersion()));
    // A size of exactly the limit is still accepted; the default limit is 512 << 20, or 536870912
    // bytes.
    if (statement->size > m_limits.maxDownloadBytes)
        return refuse(QStringLiteral("the release is larger than %1 bytes").arg(m_limits.maxDownloadBytes));
    return statement;
}

void UpdateReceiverService::downloaded(const HttpResponse& response, const InstallRoot& root, const QString& staging,
                                       const ReleaseStatement& statement) {
    // Any status other than 200 counts as a failure even when the transfer itself succeeded, since
    // the body would not be the archive.
    if (response.failed() || response.status != 200) {
        discardStaging(root, staging);
        setDownloading(false);
        setStatusMessage(response.failed() ? QStringLiteral("Update error: ") + response.error
                                           : QStringLiteral("Download failed."));
        return;
    }
    setStatusMessage(QStringLiteral("Installing update..."));
    // Must name the same file as the saveTo path in downloadAndInstallUpdate().
    const QString archive = staging + QStringLiteral("/release.tar.xz");
    const ExtractLimits limits = m_limits.extract;
    // Unpacking, hashing and removing the staging tree, all off the UI thread.
    JobRunner::shared().start(
        kUpdateFilesJob, this,
        [root, staging, archive, statement, limits](JobControl&) {
            const InstallOutcome outcome = installRelease(root, staging, archive, statement, limits);
            // Runs after success and failure alike, because installRelease() leaves the archive
            // and any unpacked remains behind.
            root.discardStaging(staging);
            return outcome;
        },
        [this, root](const InstallOutcome& outcome) { installed(outcome, root); });
}

void UpdateReceiverService::discardStaging(const InstallRoot& root, const QString& staging) {
    // Uses the same job key as installing and pruning, so a removal does not overlap with either.
    JobRunner::shared().start(
        kUpdateFilesJob, this, [root, staging](JobControl&) { root.discardStaging(staging); }, [] {});
}

void UpdateReceiverService::installed(const InstallOutcome& outcome, const InstallRoot& root) {
    // An unset change means activation did not happen, so there is nothing to roll back.
    if (!outcome.change) {
        installFailed(outcome.failure);
        return;
    }
    setDownloading(false);
    // The new process is told this one's id. It is started before quitting, so that a failed start
    // leaves a running program that can undo the switch.
    const bool started = m_services.processes.startDetached(
        root.currentBinary(), {QLatin1String(kAfterUpdateOption), QString::number(m_services.processId)},
        QDir::homePath());
    if (started) {
        if (m_services.quit)
            m_services.quit();
        return;
    }
    // The old version keeps running: it stays the current one.
    QString error;
    // Needs the change that activation returned. A failed rollback is only printed; the user gets
    // the same message and download page in both cases.
    if (!root.rollBack(*outcome.change, &error))
        printLine(QStringLiteral("Update rollback failed: ") + error);
    installFailed(QStringLiteral("the new version did not start"));
}

void UpdateReceiverService::installFailed(const QString& reason) {
    // The detailed reason goes to the console only, while the status shows one fixed text.
    printLine(QStringLiteral("Update not installed: ") + reason);
    setDownloading(false);
    setStatusMessage(kInstallFailed);
    m_services.workspace.openUrl(m_services.downloadPage);
}

void UpdateReceiverService::pruneVersionsAfter(int delayMs) {
    // With this object as the timer's context, nothing fires once the service is destroyed. The
    // install root is looked up when the delay is over, not when it is scheduled.
    QTimer::singleShot(delayMs, this, [this] {
        if (!m_services.locateInstallRoot)
            return;
        if (const std::optional<InstallRoot> root = m_services.locateInstallRoot().root())
            JobRunner::shared().start(
                kUpdateFilesJob, this, [root = *root](JobControl&) { root.prune(); }, [] {});
    });
}

// The setters from here on hand publish() the member together with its own change signal. State
// with a property should be changed through them, as a direct assignment would leave bindings
// without notice.
void UpdateReceiverService::setChecking(bool value) {
    publish(this, m_isChecking, value, &UpdateReceiverService::isCheckingChanged);
}
void UpdateReceiverService::setDownloading(bool value) {
    publish(this, m_isDownloading, value, &UpdateReceiverService::isDownloadingChanged);
}
void UpdateReceiverService::setUpdateAvailable(bool value) {
    publish(this, m_updateAvailable, value, &UpdateReceiverService::updateAvailableChanged);
}
void UpdateReceiverService::setLatestVersion(const std::optional<QString>& value) {
    publish(this, m_latestVersion, value, &UpdateReceiverService::latestVersionChanged);
}
void UpdateReceiverService::setReleaseNotes(const std::optional<QString>& value) {
    publish(this, m_releaseNotes, value, &UpdateReceiverService::releaseNotesChanged);
}
void UpdateReceiverService::setDownloadURL(const QUrl& value) {
    publish(this, m_downloadURL, value, &UpdateReceiverService::downloadURLChanged);
}
void UpdateReceiverService::setStatusMessage(const std::optional<QString>& value) {
    publish(this, m_statusMessage, value, &UpdateReceiverService::statusMessageChanged);
}

} // namespace kelvane
