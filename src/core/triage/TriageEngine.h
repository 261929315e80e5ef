#pragma once

#include "core/triage/DocumentClassifier.h"
#include "core/triage/TriageAction.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <optional>

namespace kelvane {

class AppSettings;
class BurstPrompter;
class Clock;
class DocumentClassifier;
class FileOps;
class HistoryManager;
class InstalledApplications;
class JobControl;
class MediaDateExtractor;
class MountedVolumes;
class NotificationHelper;
class PhotoRackManager;
class ScreenCaptureMarks;
class ScreenshotLocations;
class StandardFolders;

// The manual runs by category; no mode means automatic triage governed by the settings.
enum class ManualTriageMode { invoices, generalPDFs, dmgs, duplicates, media };

// Files one arriving item: decides whether and where it goes, moves or trashes it (never over
// an existing item), records the action and notifies. Callable from any thread at once; only
// the burst fields are shared, under `m_lock`.
class TriageEngine : public QObject {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        const StandardFolders& folders;
        const ScreenshotLocations& screenshots;
        FileOps& fileOps;
        HistoryManager& history;
        const DocumentClassifier& classifier;
        const MediaDateExtractor& mediaNames;
        NotificationHelper& notifications;
        const InstalledApplications& applications;
        MountedVolumes& volumes;
        const Clock& clock;
        const ScreenCaptureMarks& marks;
    };

    // What the dry run says a rule would do with one file.
    struct DryRunMatch {
        QUuid id;
        QUrl source;
        QString destinationLabel; // where the file would go
        QString ruleName;         // which rule would act

        friend bool operator==(const DryRunMatch&, const DryRunMatch&) = default;
    };

    explicit TriageEngine(const Services& services, QObject* parent = nullptr);

    static TriageEngine& shared();

    // Makes the rack's items follow every file the engine moves or trashes.
    void followMovesOn(PhotoRackManager& rack);

    // Who asks the burst question; without one a burst is left untouched.
    void setBurstPrompter(BurstPrompter* prompter);

    // The recorded action, or nothing when the item was left alone, queued for the burst
    // question or could not be moved. Never throws.
    std::optional<TriageAction> processFile(const QString& path,
                                            std::optional<ManualTriageMode> manualMode = std::nullopt);

    // Files the items in order on the calling thread, each as processFile does, and stops before
    // the next one once `stop` is set. One write of the history covers the filings of about a
    // tenth of a second, and their notifications follow that write; `committed` is called after
    // each write with how many items are done and how many were filed. The PDF text of the next
    // items is read ahead on a few threads. Returns how many were filed.
    int processFiles(const QStringList& paths, std::optional<ManualTriageMode> manualMode,
                     const std::atomic_bool& stop,
                     const std::function<void(int done, int filed)>& committed = {});

    // Moves the screenshots on the Desktop and in the screenshot folder into Pictures/Screenshots,
    // records and announces the moves; returns how many were moved. Any thread: it runs as a job
    // of kCleanupJob, whose control hears the screenshots moved and stops it between two files.
    int cleanUpDesktopScreenshots(JobControl* control = nullptr);
    static inline const QString kCleanupJob = QStringLiteral("screenshot-cleanup");
    // Starts the clean-up job when the chosen daily or weekly interval has passed, and notes the
    // time of the check once it is done. Main thread.
    void runScheduledCleanIfDue();
    // What the rules would do with the files of `folders`, by extension and settings only; moves
    // and records nothing.
    QList<DryRunMatch> previewScan(const QStringList& folders) const;

    static const QStringList screenshotExtensions;
    static const QStringList screenshotNameWords;

    static const QStringList imageExtensions;
    static const QStringList videoExtensions;
    static const QStringList installerExtensions;

    // Moves `from` into `folder` under `proposedName`, or base_1.ext, base_2.ext ... when taken
    // (also when a file appears at the name during the move). The path used, or nothing.
    std::optional<QString> moveToFreeName(const QString& from, const QString& folder,
                                          const QString& proposedName, const QString& extension,
                                          QString* error = nullptr);

signals:
    // A file was moved or trashed by the engine; whatever points at `from` should follow it. Emitted
    // on the thread that moved it.
    void fileMoved(const QString& from, const QString& to);

private:
    struct Batch;
    static Batch*& batchSlot();
    // The batch that processFiles runs for this engine on the calling thread, if any.
    Batch* currentBatch() const;
    // Sends the notification now, or after the write of the current batch.
    void announce(const QString& title, const QString& body);
    // Writes what the batch filed, then sends its notifications.
    void commitBatch(Batch& batch);
    PdfAnalysis analyzePdf(const QString& path) const;

    std::optional<TriageAction> customRuleStep(const QString& path, const QString& name, const QString& ext);
    std::optional<TriageAction> pdfStep(const QString& path, const QString& name,
                                        std::optional<ManualTriageMode> mode);
    std::optional<TriageAction> duplicateStep(const QString& path, const QString& name);
    std::optional<QString> detectOriginalFile(const QString& path) const;
    std::optional<TriageAction> installerStep(const QString& path, const QString& name, const QString& ext,
                                              std::optional<ManualTriageMode> mode);
    void unmountMountedVolume(const QString& applicationName);
    std::optional<TriageAction> imageStep(const QString& path);
    std::optional<TriageAction> moveAndRenameImage(const QString& path);
    // Files them as one batch on the calling thread, stopping between two files once a job's
    // control is cancelled; how many were filed.
    int moveAndRenameImages(const QStringList& paths, JobControl* control = nullptr);
    std::optional<TriageAction> videoStep(const QString& path);
    // Moves a photo or video under its date name (`type` "Photo" or "Video") into the media
    // folder; a failure is printed after `failurePrefix`.
    std::optional<QString> moveMediaByDate(const QString& path, const QString& standardFolder,
                                           const QString& folderName, const QString& type,
                                           const QString& failurePrefix);
    void promptBurstImageConfirmation();

    // The media folder under a usable standard folder, created when missing; empty when there is
    // no such standard folder.
    QString mediaFolder(const QString& standardFolder, const QString& name) const;
    bool isMediaExcludedFolder(const QString& parent) const;

    TriageAction record(const QString& path, const std::optional<QString>& destination, FileCategory category,
                        const QString& summary);

    Services m_services;
    BurstPrompter* m_prompter = nullptr;

    QMutex m_lock; // guards the burst fields below and nothing else
    QList<QDateTime> m_recentImageTimestamps;
    QStringList m_pendingImageConfirmationQueue;
    bool m_isConfirmationDialogShowing = false;
    QDateTime m_burstAuthorizedUntil; // invalid: never authorised
};

// True when both paths name the same folder (after resolving links where the folders exist).
bool isSameFolder(const QString& a, const QString& b);

} // namespace kelvane
