// The image step with its burst gate and the video step of the triage engine.
#include "core/common/AppEvents.h"
#include "core/common/JobRunner.h"
#include "core/common/ConsoleLine.h"
#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/BurstPrompter.h"
#include "core/triage/HistoryManager.h"
#include "core/triage/MediaDateExtractor.h"
#include "core/triage/TriageEngine.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/StandardFolders.h"

#include <QFileInfo>

namespace kelvane {

namespace {

// With images at 0, 5 and 10 seconds filed, one at 15 seconds finds three recent entries and is
// queued. An entry exactly 30 seconds old still counts.
constexpr qint64 kBurstWindowMs = 30000;
constexpr qsizetype kBurstThreshold = 3;
constexpr qint64 kAuthorisationMs = 30000;

// Both the check for already filed images and the move use this name; they must agree, or filed
// images would enter the burst count again.
const QString kImagesFolder = QStringLiteral("Downloaded Images");
const QString kVideosFolder = QStringLiteral("Downloaded Videos");

} // namespace

// Files the image at once or parks it for the burst question. Nothing is returned for a parked
// image, since its fate is decided later by promptBurstImageConfirmation.
std::optional<TriageAction> TriageEngine::imageStep(const QString& path) {
    // Already filed: a watched Downloaded Images folder must neither refile nor count it.
    const QString pictures = m_services.folders.pictures();
    if (isSameFolder(QFileInfo(path).absolutePath(), pictures + QLatin1Char('/') + kImagesFolder))
        return std::nullopt;

    const QDateTime now = m_services.clock.now();
    bool queued = false;
    bool askNow = false;
    {
        // Counting and deciding share one lock, so two threads cannot both take the last free
        // place or both open the question.
        QMutexLocker lock(&m_lock);
        m_recentImageTimestamps.removeIf(
            [&](const QDateTime& date) { return date.msecsTo(now) > kBurstWindowMs; });
        const bool authorised = m_burstAuthorizedUntil.isValid() && now < m_burstAuthorizedUntil;
        // A running authorisation overrides both the count and an open question. Images let
        // through are still counted, so a burst that outlasts the authorisation is asked about
        // again; queued images are not counted.
        if (authorised ||
            (!m_isConfirmationDialogShowing && m_recentImageTimestamps.size() < kBurstThreshold)) {
            m_recentImageTimestamps.append(now);
        } else {
            m_pendingImageConfirmationQueue.append(path);
            queued = true;
            // Read before the flag is set: only the image that starts a burst asks, and later ones
            // just join the queue.
            askNow = !m_isConfirmationDialogShowing;
            m_isConfirmationDialogShowing = true;
        }
    }
    if (askNow) {
        // Queued on the engine's (main) thread; dropped if the engine is gone by then.
        postTo(this, [this] { promptBurstImageConfirmation(); });
    }
    // A queued image is the answer's to file or leave, even when the answer comes at once.
    if (queued)
        return std::nullopt;
    {
        // The same path may already be waiting from another call; filing it here would take it
        // away from the answer.
        QMutexLocker lock(&m_lock);
        if (m_pendingImageConfirmationQueue.contains(path))
            return std::nullopt;
    }
    return moveAndRenameImage(path);
}

void TriageEngine::promptBurstImageConfirmation() {
    BurstPrompter* prompter = nullptr;
    {
        // The lock covers only the copy of the pointer. It is free while the question is open, so
        // other threads can go on queueing images.
        QMutexLocker lock(&m_lock);
        prompter = m_prompter;
    }
    // Without a prompter the answer counts as no.
    const bool moveAll = prompter && prompter->askMoveAndRenameAll();

    QStringList queued;
    {
        // Emptying the queue and clearing the flag must happen together. Between the two, an
        // arriving image would join the new queue without raising a question, and nobody would be
        // asked about it.
        QMutexLocker lock(&m_lock);
        queued.swap(m_pendingImageConfirmationQueue);
        m_isConfirmationDialogShowing = false;
        if (moveAll)
            m_burstAuthorizedUntil = m_services.clock.now().addMSecs(kAuthorisationMs);
    }
    // The queue can have grown long while the question was open: one write for all of it.
    if (!moveAll) {
        // The images stay where they are; the history is told to ignore them.
        m_services.history.ignoreAll(queued);
        return;
    }
    // A long queue, or one whose moves cross file systems, is filed off the UI thread.
    JobRunner::shared().start(
        QStringLiteral("burst-filing"), this, [this, queued](JobControl& control) { return moveAndRenameImages(queued, &control); },
        [](int filed) {
            // One event for each image filed, none when nothing was.
            for (int i = 0; i < filed; ++i)
                AppEvents::shared().postNewAction();
        });
}

std::optional<QString> TriageEngine::moveMediaByDate(const QString& path, const QString& standardFolder,
                                                     const QString& folderName, const QString& type,
                                                     const QString& failurePrefix) {
    const QString folder = mediaFolder(standardFolder, folderName);
    // Both cases end silently: no usable standard folder, or a file that already lies in the media
    // folder. For videos this is the only check against refiling.
    if (folder.isEmpty() || isSameFolder(folder, QFileInfo(path).absolutePath()))
        return std::nullopt;
    const QString newName = m_services.mediaNames.resolveDateName(path, type, type);
    QString error;
    // The extension is lowered, so "A.JPG" is filed with "jpg". A name already taken gets a number
    // instead of being overwritten.
    const auto destination =
        moveToFreeName(path, folder, newName, pathExtension(lastPathComponent(path)).toLower(), &error);
    if (!destination)
        printLine(failurePrefix + error);
    return destination;
}

std::optional<TriageAction> TriageEngine::moveAndRenameImage(const QString& path) {
    // A queued image can vanish while the question is open; it is then skipped without a failure
    // line.
    if (!itemExists(path))
        return std::nullopt;
    const auto destination =
        moveMediaByDate(path, m_services.folders.pictures(), kImagesFolder, QStringLiteral("Photo"),
                        QStringLiteral("Failed to move image: "));
    if (!destination)
        return std::nullopt;
    TriageAction action = record(path, destination, FileCategory::image,
                                 QStringLiteral("Renamed to ") + lastPathComponent(*destination) +
                                     QStringLiteral(" & filed to Pictures."));
    announce(QStringLiteral("Image Saved 🖼️"), QStringLiteral("Filed to Pictures."));
    return action;
}

// Videos have no burst gate: each is moved at once and the burst fields are not touched.
std::optional<TriageAction> TriageEngine::videoStep(const QString& path) {
    const auto destination =
        moveMediaByDate(path, m_services.folders.movies(), kVideosFolder, QStringLiteral("Video"),
                        QStringLiteral("Failed to move video: "));
    if (!destination)
        return std::nullopt;
    const QString filedName = lastPathComponent(*destination);
    TriageAction action =
        record(path, destination, FileCategory::video,
               QStringLiteral("Renamed to ") + filedName + QStringLiteral(" & filed to Movies."));
    announce(QStringLiteral("Video Saved 🎬"), QStringLiteral("Renamed to ") + filedName);
    return action;
}

} // namespace kelvane
