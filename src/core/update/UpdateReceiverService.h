#pragma once

#include "core/update/ReleaseStatement.h"
#include "core/update/UpdateInstaller.h"
#include "platform/ArchiveExtract.h"
#include "platform/InstallRoot.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelvane {

class HttpTransport;
class ProcessRunner;
class Workspace;
struct HttpResponse;

// The self-updater: checks the manifest for a newer version, and downloads, verifies and installs
// it into the per-user install, then relaunches. Published state changes only on the main thread;
// a check is single-flight and refused while a download runs. Failures end in `statusMessage`.
class UpdateReceiverService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(QString latestVersion READ latestVersionText NOTIFY latestVersionChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotesText NOTIFY releaseNotesChanged)
    Q_PROPERTY(QUrl downloadURL READ downloadURL NOTIFY downloadURLChanged)
    Q_PROPERTY(QString statusMessage READ statusMessageText NOTIFY statusMessageChanged)

public:
    struct Services {
        HttpTransport& transport;
        Workspace& workspace;    // opens the download page
        ProcessRunner& processes; // starts the new version
        QString currentVersion;
        QUrl manifestURL;
        QUrl downloadPage;
        QList<QByteArray> publicKeys;
        QString platform;
        // The install the running program can replace, or why it cannot.
        std::function<InstallRootLookup()> locateInstallRoot;
        qint64 processId = 0;
        // Ends the program on purpose once the new version has started.
        std::function<void()> quit;
    };

    // What a release may weigh and how long its download may take (tests shorten them).
    struct Limits {
        qint64 maxDownloadBytes = qint64(512) << 20;
        int downloadTimeoutMs = 15 * 60 * 1000;
        ExtractLimits extract;
    };

    static constexpr qint64 kMaxManifestBytes = 64 * 1024;
    static constexpr const char* kFallbackVersion = "1.2.0";
    static constexpr const char* kProduct = "kelvane";
    // The new process gets this option and the old one's process id.
    static constexpr const char* kAfterUpdateOption = "--after-update";

    explicit UpdateReceiverService(const Services& services, QObject* parent = nullptr);
    ~UpdateReceiverService() override;

    static UpdateReceiverService& shared();
    static Services systemServices();

    bool isChecking() const { return m_isChecking; }
    bool isDownloading() const { return m_isDownloading; }
    bool updateAvailable() const { return m_updateAvailable; }
    std::optional<QString> latestVersion() const { return m_latestVersion; }
    QString latestVersionText() const { return m_latestVersion.value_or(QString()); }
    std::optional<QString> releaseNotes() const { return m_releaseNotes; }
    QString releaseNotesText() const { return m_releaseNotes.value_or(QString()); }
    QUrl downloadURL() const { return m_downloadURL; }
    std::optional<QString> statusMessage() const { return m_statusMessage; }
    QString statusMessageText() const { return m_statusMessage.value_or(QString()); }

    // The running version (the build's, or the fallback when it has none).
    QString currentVersion() const;
    // The manifest's host, named in the status texts.
    QString endpointHost() const { return m_services.manifestURL.host(); }

    // Starts a check and returns; `silent` keeps every status text but a found update's away.
    void checkForUpdates(bool silent);
    // Starts the download and installation of the found version and returns.
    void downloadAndInstallUpdate();
    // After a relaunch by the updater: removes versions older than the previous one, `delayMs`
    // after a start that got that far.
    void pruneVersionsAfter(int delayMs);

    void setLimits(const Limits& limits) { m_limits = limits; }

    // 1 when lhs is the higher version, -1 when lower, 0 when equal.
    static int compareVersions(const QString& lhs, const QString& rhs);

signals:
    void isCheckingChanged();
    void isDownloadingChanged();
    void updateAvailableChanged();
    void latestVersionChanged();
    void releaseNotesChanged();
    void downloadURLChanged();
    void statusMessageChanged();

private:
    void finishCheck(const HttpResponse& response, bool silent);
    // The signed statement of the found version, or why it cannot be installed.
    std::optional<ReleaseStatement> verifiedRelease(QString* refusal) const;
    void downloaded(const HttpResponse& response, const InstallRoot& root, const QString& staging,
                    const ReleaseStatement& statement);
    void installed(const InstallOutcome& outcome, const InstallRoot& root);
    // Removes a staging tree as a job.
    void discardStaging(const InstallRoot& root, const QString& staging);
    // Ends a download that cannot be installed here: the download page opens instead.
    void installFailed(const QString& reason);

    void setChecking(bool value);
    void setDownloading(bool value);
    void setUpdateAvailable(bool value);
    void setLatestVersion(const std::optional<QString>& value);
    void setReleaseNotes(const std::optional<QString>& value);
    void setDownloadURL(const QUrl& value);
    void setStatusMessage(const std::optional<QString>& value);

    Services m_services;
    Limits m_limits;
    bool m_isChecking = false;
    bool m_isDownloading = false;
    bool m_updateAvailable = false;
    std::optional<QString> m_latestVersion;
    std::optional<QString> m_releaseNotes;
    QUrl m_downloadURL;
    std::optional<QString> m_statusMessage;
    // The found version's signed statement and signature, as the manifest gave them.
    std::optional<QByteArray> m_release;
    std::optional<QByteArray> m_signature;
};

} // namespace kelvane
