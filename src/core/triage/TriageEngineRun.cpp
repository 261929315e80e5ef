// Runs of the triage engine over many items: one history write per batch of filings, and the
// slow PDF text read ahead of the filing, which itself stays in order on the calling thread.
#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/HistoryManager.h"
#include "core/triage/TriageEngine.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace kelvane {

namespace {

// Long enough that writing the whole history is a small share of the run, short enough that a
// filing is announced soon after it happened.
constexpr qint64 kCommitIntervalMs = 100;
// Each reader keeps a PDF text helper process busy; a few at once pay off, more only crowd the
// machine.
constexpr int kMaxReaders = 6;
// How far ahead of the filing the reads may start, in items and in PDFs waiting to be filed.
constexpr int kReadAheadItems = 256;

} // namespace

struct TriageEngine::Batch {
    const TriageEngine* engine;
    QList<std::pair<QString, QString>> notifications;
    QHash<QString, QFuture<std::optional<QStringList>>> pages;
};

TriageEngine::Batch*& TriageEngine::batchSlot() {
    thread_local Batch* batch = nullptr;
    return batch;
}

TriageEngine::Batch* TriageEngine::currentBatch() const {
    Batch* batch = batchSlot();
    return batch && batch->engine == this ? batch : nullptr;
}

void TriageEngine::announce(const QString& title, const QString& body) {
    if (Batch* batch = currentBatch())
        batch->notifications.append({title, body});
    else
        m_services.notifications.sendNotification(title, body);
}

void TriageEngine::commitBatch(Batch& batch) {
    // Written before anything of the batch is reported.
    m_services.history.commit();
    for (const auto& [title, body] : std::as_const(batch.notifications))
        m_services.notifications.sendNotification(title, body);
    batch.notifications.clear();
}

int TriageEngine::moveAndRenameImages(const QStringList& paths, JobControl* control) {
    Batch batch{this, {}, {}};
    Batch* outer = std::exchange(batchSlot(), &batch);
    int filed = 0;
    for (qsizetype n = 0; n < paths.size() && jobStep(control, n, paths.size()); ++n)
        if (moveAndRenameImage(paths[n]))
            ++filed;
    batchSlot() = outer;
    commitBatch(batch);
    return filed;
}

PdfAnalysis TriageEngine::analyzePdf(const QString& path) const {
    if (Batch* batch = currentBatch()) {
        const auto read = batch->pages.constFind(path);
        if (read != batch->pages.constEnd())
            return m_services.classifier.classify(path, read->result());
    }
    return m_services.classifier.analyzePDF(path);
}

int TriageEngine::processFiles(const QStringList& paths, std::optional<ManualTriageMode> manualMode,
                               const std::atomic_bool& stop,
                               const std::function<void(int done, int filed)>& committed) {
    Batch batch{this, {}, {}};
    Batch* outer = std::exchange(batchSlot(), &batch);

    const AppSettings& settings = m_services.settings;
    const bool readsPdfs = manualMode ? (*manualMode == ManualTriageMode::invoices ||
                                         *manualMode == ManualTriageMode::generalPDFs)
                                      : (settings.autoSortInvoices() || settings.autoSortGeneralPDFs());
    QThreadPool readers;
    const int readerCount = std::clamp(QThread::idealThreadCount() - 1, 1, kMaxReaders);
    readers.setMaxThreadCount(readerCount);
    qsizetype nextToRead = 0;
    auto readAhead = [&](qsizetype current) {
        const qsizetype limit = std::min(paths.size(), current + kReadAheadItems);
        for (; nextToRead < limit && batch.pages.size() < 2 * readerCount; ++nextToRead) {
            const QString& path = paths.at(nextToRead);
            if (pathExtension(lastPathComponent(path)).compare(QLatin1String("pdf"), Qt::CaseInsensitive) !=
                0)
                continue;
            batch.pages.insert(path, runOnPool(readers, [this, path] {
                                   return m_services.classifier.readPages(path);
                               }));
        }
    };

    int done = 0;
    int filed = 0;
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    auto commit = [&] {
        commitBatch(batch);
        if (committed)
            committed(done, filed);
        sinceCommit.restart();
    };

    for (const QString& path : paths) {
        if (stop.load())
            break;
        if (readsPdfs)
            readAhead(done);
        if (processFile(path, manualMode))
            ++filed;
        batch.pages.remove(path); // read ahead but left alone by an earlier step: not waited for
        ++done;
        if (sinceCommit.elapsed() >= kCommitIntervalMs)
            commit();
    }
    commit();

    readers.clear();
    readers.waitForDone();
    batchSlot() = outer;
    return filed;
}

} // namespace kelvane
