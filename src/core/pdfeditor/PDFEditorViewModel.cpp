/*
 * Keeps the page list of the PDF editor and carries out loading, editing, undo and saving on it.
 * Files are rendered on a single-thread queue, and the result is applied on the model's thread. An
 * edit saves the old list for undo, changes a copy and publishes it whole; a drag moves pages live
 * and records one undo step at its end. A save exports the included pages as a job while new loads
 * are held back. When it succeeds, the saved file is loaded again and the held loads follow it.
 */
#include "core/pdfeditor/PDFEditorViewModel.h"

#include "core/common/JobRunner.h"
#include "core/common/ProcessPools.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "platform/Haptics.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace kelvane {

namespace {

const QString kPdfExtension = QStringLiteral("pdf");

// Takes the part after the last dot, so "scan.v2.PDF" gives "pdf". The file need not exist.
QString lowerSuffix(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

// "1 page", "12 pages".
QString pageCountText(const QString& verb, qsizetype count) {
    return verb + QLatin1Char(' ') + QString::number(count) +
           (count == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
}

// Keeps the page order, which endDrag compares to tell whether a drag changed anything.
QList<QUuid> idsOf(const PDFEditorPages& pages) {
    QList<QUuid> ids;
    ids.reserve(pages.size());
    for (const PDFEditorPageItem& page : pages)
        ids.append(page.id);
    return ids;
}

QSet<QUuid> idSet(const PDFEditorPages& pages) {
    QSet<QUuid> ids;
    for (const PDFEditorPageItem& page : pages)
        ids.insert(page.id);
    return ids;
}

// Runs off the main thread: reads only its list and the stateless page service.
PDFEditorPages renderPages(const RUDEderarService& pdf, const QStringList& accepted) {
    // Pages come out in the order of the files, and one PDF can add many. An image that yields no
    // page is skipped, so the result may be empty; applyLoad deals with that.
    PDFEditorPages pages;
    for (const QString& url : accepted) {
        if (lowerSuffix(url) == kPdfExtension) {
            pages += pdf.loadEditorPages(url, PDFEditorViewModel::thumbnailSize());
        } else if (auto page = pdf.makeImagePage(url, PDFEditorViewModel::thumbnailSize())) {
            pages.append(*page);
        }
    }
    return pages;
}

} // namespace

PDFEditorViewModel::PDFEditorViewModel(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {
    // One thread renders one load after another, so an earlier request is not overtaken by a
    // smaller later one.
    m_workQueue.setMaxThreadCount(1);
    m_workQueue.setObjectName(QStringLiteral("com.kelvane.pdf-editor"));
    m_feedbackReset.setSingleShot(true);
    m_feedbackReset.setInterval(kFeedbackMs);
    // The text goes; its error flag stays until the next text.
    connect(&m_feedbackReset, &QTimer::timeout, this, [this] {
        m_feedbackMessage.reset();
        emit feedbackChanged();
    });
}

PDFEditorViewModel::~PDFEditorViewModel() {
    // A running render job still reads this object to find its receiver, and the queue itself is a
    // member, so both must stay until the jobs are done.
    waitForPool(m_workQueue);
}

PDFEditorViewModel& PDFEditorViewModel::shared() {
    // Made on the first call and never deleted, so the destructor above does not run for it at
    // exit.
    static PDFEditorViewModel* instance =
        new PDFEditorViewModel({RUDEderarService::shared(), Haptics::system(),
                                [] { FinderExplorerViewModel::shared().loadRootNodes(true); }});
    return *instance;
}

// ---- published setters ----

void PDFEditorViewModel::setPages(const PDFEditorPages& pages) {
    // Publishes without comparing and leaves the history alone: a caller that wants the change to
    // be undoable has to save the old list first.
    m_pages = pages;
    emit pagesChanged();
}

void PDFEditorViewModel::setCurrentFile(const std::optional<QString>& url) {
    if (m_currentFileURL == url)
        return;
    m_currentFileURL = url;
    emit currentFileURLChanged();
}

// Loads can overlap, so they are counted. The signal goes out only when the new count changes what
// isLoading answers, not for each load.
void PDFEditorViewModel::setLoadsPending(int count) {
    const bool was = isLoading();
    m_pendingLoads = count;
    if (was != isLoading())
        emit isLoadingChanged();
}

void PDFEditorViewModel::setInsertsPending(int count) {
    const bool was = isInserting();
    m_pendingInserts = count;
    if (was != isInserting())
        emit isInsertingChanged();
}

void PDFEditorViewModel::setSaving(bool saving) {
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit isSavingChanged();
}

void PDFEditorViewModel::setDropTargetPageID(std::optional<QUuid> id) {
    if (m_dropTargetPageID == id)
        return;
    m_dropTargetPageID = id;
    emit dropTargetPageIDChanged();
}

void PDFEditorViewModel::setHoveredPageID(std::optional<QUuid> id) {
    if (m_hoveredPageID == id)
        return;
    m_hoveredPageID = id;
    emit hoveredPageIDChanged();
}

void PDFEditorViewModel::setAddTileHovered(bool on) {
    if (m_isAddTileHovered == on)
        return;
    m_isAddTileHovered = on;
    emit isAddTileHoveredChanged();
}

void PDFEditorViewModel::setExternalDropTargeted(bool on) {
    if (m_isExternalDropTargeted == on)
        return;
    m_isExternalDropTargeted = on;
    emit isExternalDropTargetedChanged();
}

// ---- derived values ----

int PDFEditorViewModel::includedCount() const {
    int count = 0;
    for (const PDFEditorPageItem& page : m_pages)
        count += page.isIncluded ? 1 : 0;
    return count;
}

// The page's number in the saved file. With pages A, B and C and B removed, C gets 2 and B gets
// nothing, as does an unknown id.
std::optional<int> PDFEditorViewModel::outputPageNumber(const QUuid& id) const {
    int number = 0;
    for (const PDFEditorPageItem& page : m_pages) {
        if (!page.isIncluded)
            continue;
        ++number;
        if (page.id == id)
            return number;
    }
    return std::nullopt;
}

// Gives -1 for an id that is not in the list, such as one whose page an undo took away; the page
// operations test for it before they index.
int PDFEditorViewModel::indexOf(const QUuid& id) const {
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].id == id)
            return i;
    return -1;
}

// Turns a wanted position into a valid insert position, where the page count itself means the end.
// With 5 pages, no index gives 5, 9 gives 5 and -1 gives 0.
int PDFEditorViewModel::clampedIndex(std::optional<int> index) const {
    const int count = int(m_pages.size());
    return std::clamp(index.value_or(count), 0, count);
}

// Decides by the extension alone; the file is not opened here.
bool PDFEditorViewModel::isAccepted(const QString& path) {
    static const QSet<QString> imageExtensions{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("heic"),
        QStringLiteral("webp"), QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("bmp")};
    const QString ext = lowerSuffix(path);
    return ext == kPdfExtension || imageExtensions.contains(ext);
}

QStringList PDFEditorViewModel::acceptedFiles(const QStringList& paths) {
    QStringList accepted;
    for (const QString& path : paths)
        if (isAccepted(path))
            accepted.append(path);
    return accepted;
}

// Links to anything but local files are left out, so a drop of web addresses alone gives an empty
// list.
QStringList PDFEditorViewModel::extractDroppedURLs(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

// ---- loading ----

void PDFEditorViewModel::loadFiles(const QStringList& paths, bool replaceExisting) {
    // An empty list is ignored silently, while a list with no supported file in it gets a message
    // below.
    if (paths.isEmpty())
        return;
    const QStringList accepted = acceptedFiles(paths);
    if (accepted.isEmpty()) {
        showFeedback(QStringLiteral("Select PDF or image files"), true);
        return;
    }
    // Counted before the request is made, so the editor shows as loading even while the load is
    // held back by a save. applyLoad takes the count down again.
    setLoadsPending(m_pendingLoads + 1);
    requestLoad({accepted, replaceExisting ? LoadKind::replace : LoadKind::append, std::nullopt});
}

void PDFEditorViewModel::insertFiles(const QStringList& paths, std::optional<int> index) {
    const QStringList accepted = acceptedFiles(paths);
    // Unlike loadFiles, a drop without any supported file ends here without a message.
    if (accepted.isEmpty())
        return;
    setInsertsPending(m_pendingInserts + 1);
    requestLoad({accepted, LoadKind::insert, index});
}

// The pages must not change while a save runs, so loads wait in m_heldLoads until endSave starts
// them. Their pending counts are already raised.
void PDFEditorViewModel::requestLoad(const Load& load) {
    if (m_isSaving)
        m_heldLoads.append(load);
    else
        startLoad(load);
}

void PDFEditorViewModel::startLoad(const Load& load) {
    const RUDEderarService& pdf = m_services.pdf;
    QPointer<PDFEditorViewModel> self(this);
    // The job copies the fields of the load, since the Load object may be gone before it runs. The
    // page service is taken by reference and must outlive the job.
    startOnPool(m_workQueue, [self, &pdf, accepted = load.accepted, kind = load.kind, index = load.index] {
        const PDFEditorPages loaded = renderPages(pdf, accepted);
        // Posted to the model's thread; a model that is gone takes its posted events with it.
        QObject* receiver = self.data();
        if (!receiver)
            return;
        postTo(receiver, [self, loaded, accepted, kind, index] {
            if (self)
                self->applyLoad(loaded, accepted, kind, index);
        });
    });
}

void PDFEditorViewModel::applyLoad(const PDFEditorPages& loaded, const QStringList& accepted, LoadKind kind,
                                   std::optional<int> index) {
    // The count goes down before anything else, also when nothing could be read. If an empty
    // result skipped this, the pending state would stay and exportTo would refuse to save from
    // then on.
    if (kind == LoadKind::insert)
        setInsertsPending(m_pendingInserts - 1);
    else
        setLoadsPending(m_pendingLoads - 1);
    if (loaded.isEmpty()) {
        if (kind != LoadKind::insert)
            showFeedback(QStringLiteral("No readable pages found"), true);
        return;
    }
    switch (kind) {
    case LoadKind::replace: {
        // Opening a document cannot be undone: the old snapshots show pages of the document that
        // is being replaced.
        clearHistory();
        setPages(loaded);
        // One accepted file names the document when it is a PDF; several make a combined one.
        std::optional<QString> current;
        // Two PDFs, or a single image, leave no current file, and save then asks for a name
        // instead of writing over a source.
        if (accepted.size() == 1 && lowerSuffix(accepted.first()) == kPdfExtension)
            current = accepted.first();
        setCurrentFile(current);
        showFeedback(pageCountText(QStringLiteral("Loaded"), loaded.size()), false);
        return;
    }
    case LoadKind::append:
    case LoadKind::insert: {
        // The old list is saved now and not at the request, so edits made while the files were
        // rendered are part of the snapshot.
        pushUndo();
        PDFEditorPages pages = m_pages;
        // The index was chosen when the load was requested, and the list may have shrunk since:
        // index 8 with 5 pages left inserts at 5.
        const int at = kind == LoadKind::append ? int(pages.size()) : clampedIndex(index);
        // Advancing the position with i keeps the loaded order: three pages inserted at 2 land at
        // 2, 3 and 4. A fixed position would reverse them.
        for (int i = 0; i < loaded.size(); ++i)
            pages.insert(at + i, loaded[i]);
        setPages(pages);
        if (kind == LoadKind::insert)
            m_services.haptics.performAlignmentFeedback();
        flashAdded(idSet(loaded));
        showFeedback(pageCountText(QStringLiteral("Added"), loaded.size()), false);
        return;
    }
    }
}

void PDFEditorViewModel::openPDFDialog() {
    if (!m_prompts || !canEdit())
        return;
    const QStringList files = m_prompts->chooseFiles(QStringLiteral("Open PDF to Edit"));
    if (!files.isEmpty())
        loadFiles(files, true);
}

void PDFEditorViewModel::addPagesDialog() {
    if (!m_prompts || !canEdit())
        return;
    const QStringList files = m_prompts->chooseFiles(QStringLiteral("Add Pages from PDF or Images"));
    if (!files.isEmpty())
        loadFiles(files, false);
}

// ---- feedback and flashes ----

void PDFEditorViewModel::showFeedback(const QString& message, bool isError) {
    m_feedbackMessage = message;
    m_feedbackIsError = isError;
    emit feedbackChanged();
    // Starting a running timer restarts it, so a new message gets its full time and is not cleared
    // by the timeout of the one before.
    m_feedbackReset.start();
}

void PDFEditorViewModel::flashAdded(const QSet<QUuid>& ids) {
    m_recentlyAddedIDs.unite(ids);
    emit recentlyAddedIDsChanged();
    // Takes out only the ids of this call, so pages added by a later call stay marked until their
    // own timer fires. With this as context, the timer does nothing once the model is gone.
    QTimer::singleShot(kAddedFlashMs, this, [this, ids] {
        m_recentlyAddedIDs.subtract(ids);
        emit recentlyAddedIDsChanged();
    });
}

void PDFEditorViewModel::flashRestored(const QSet<QUuid>& ids) {
    m_recentlyRestoredIDs.unite(ids);
    emit recentlyRestoredIDsChanged();
    QTimer::singleShot(kRestoredFlashMs, this, [this, ids] {
        m_recentlyRestoredIDs.subtract(ids);
        emit recentlyRestoredIDsChanged();
    });
}

// ---- undo ----

void PDFEditorViewModel::pushUndo() {
    // Has to run before m_pages changes, as it stores the current list. At the limit the oldest
    // snapshot makes room. A new edit also ends the redo line, whose lists no longer follow from
    // the present one.
    if (m_undoStack.size() >= kUndoLimit)
        m_undoStack.removeFirst();
    m_undoStack.append(m_pages);
    m_redoStack.clear();
    emit historyChanged();
}

void PDFEditorViewModel::clearHistory() {
    if (m_undoStack.isEmpty() && m_redoStack.isEmpty())
        return;
    m_undoStack.clear();
    m_redoStack.clear();
    emit historyChanged();
}

void PDFEditorViewModel::undo() {
    if (m_undoStack.isEmpty() || !canEdit())
        return;
    // The two stacks trade places around the current list: with A on the undo stack and B shown,
    // undo shows A and puts B on the redo stack. Only pages are restored, not the current file.
    const PDFEditorPages snapshot = m_undoStack.takeLast();
    m_redoStack.append(m_pages);
    setPages(snapshot);
    emit historyChanged();
    showFeedback(QStringLiteral("Undid last edit"), false);
}

void PDFEditorViewModel::redo() {
    if (m_redoStack.isEmpty() || !canEdit())
        return;
    const PDFEditorPages snapshot = m_redoStack.takeLast();
    // No limit check is needed here: the redo stack holds only what undo took off, so putting it
    // back cannot exceed the limit.
    m_undoStack.append(m_pages);
    setPages(snapshot);
    emit historyChanged();
    showFeedback(QStringLiteral("Redid edit"), false);
}

// ---- page operations ----

QSizeF PDFEditorViewModel::preferredBlankPageSize() const {
    // The last included page decides, wherever the blank page will go, and the loop ends there
    // because each case returns. A blank page passes on its size, and a PDF page its media size if
    // both sides exceed 10, so 8 by 600 gives the default. An image also gives the default.
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it) {
        if (!it->isIncluded)
            continue;
        const PDFEditorPageSource& source = it->source;
        switch (source.kind) {
        case PDFEditorPageSource::Kind::blank:
            return source.size;
        case PDFEditorPageSource::Kind::pdfPage: {
            const auto size = m_services.pdf.pageMediaSize(source.url, source.pageIndex);
            if (size && size->width() > 10 && size->height() > 10)
                return *size;
            return defaultBlankSize();
        }
        case PDFEditorPageSource::Kind::image:
            return defaultBlankSize();
        }
    }
    return defaultBlankSize();
}

void PDFEditorViewModel::addBlankPage(std::optional<int> index) {
    if (!canEdit())
        return;
    // Saved after the check that editing is allowed, so a refused call leaves no empty undo step.
    // The other page operations keep the same order.
    pushUndo();
    const PDFEditorPageItem page = m_services.pdf.makeBlankPage(preferredBlankPageSize());
    PDFEditorPages pages = m_pages;
    pages.insert(clampedIndex(index), page);
    setPages(pages);
    m_services.haptics.performAlignmentFeedback();
    flashAdded({page.id});
    showFeedback(QStringLiteral("Blank page added"), false);
}

void PDFEditorViewModel::togglePageIncluded(const QUuid& id) {
    const int i = indexOf(id);
    if (i < 0 || !canEdit())
        return;
    pushUndo();
    PDFEditorPages pages = m_pages;
    const bool wasIncluded = pages[i].isIncluded;
    // A removed page stays in the list and is only marked, which is why it can be restored in
    // place. The mark takes effect when exportTo collects the pages.
    pages[i].isIncluded = !wasIncluded;
    setPages(pages);
    if (wasIncluded) {
        showFeedback(QStringLiteral("Page removed — click again to restore"), false);
    } else {
        flashRestored({id});
        showFeedback(QStringLiteral("Page restored"), false);
    }
}

void PDFEditorViewModel::rotatePage(const QUuid& id) {
    const int i = indexOf(id);
    if (i < 0 || !canEdit())
        return;
    pushUndo();
    PDFEditorPages pages = m_pages;
    // Quarter turns that wrap around: 270 plus 90 is 360, which becomes 0.
    pages[i].rotation = (pages[i].rotation + 90) % 360;
    setPages(pages);
}

void PDFEditorViewModel::duplicatePage(const QUuid& id) {
    const int i = indexOf(id);
    if (i < 0 || !canEdit())
        return;
    pushUndo();
    PDFEditorPageItem copy = m_pages[i];
    // The copy needs its own id. indexOf returns the first match, so with a shared id a change
    // meant for the copy would reach the original.
    copy.id = QUuid::createUuid();
    // A copy of a removed page is included at once, although its original stays removed.
    copy.isIncluded = true;
    PDFEditorPages pages = m_pages;
    pages.insert(i + 1, copy);
    setPages(pages);
    m_services.haptics.performAlignmentFeedback();
    flashAdded({copy.id});
    showFeedback(QStringLiteral("Page duplicated"), false);
}

void PDFEditorViewModel::restoreAllPages() {
    // The ids are gathered before the pages change, because afterwards nothing tells which ones
    // were removed. An empty set also spares an undo step that would change nothing.
    QSet<QUuid> removed;
    for (const PDFEditorPageItem& page : m_pages)
        if (!page.isIncluded)
            removed.insert(page.id);
    if (removed.isEmpty() || !canEdit())
        return;
    pushUndo();
    PDFEditorPages pages = m_pages;
    for (PDFEditorPageItem& page : pages)
        page.isIncluded = true;
    setPages(pages);
    flashRestored(removed);
    showFeedback(QStringLiteral("All removed pages restored"), false);
}

void PDFEditorViewModel::beginDrag(const QUuid& pageID) {
    if (m_draggingPageID == pageID || !canEdit())
        return;
    m_draggingPageID = pageID;
    // Kept from the first call until endDrag, so even if the dragged page changes in between, one
    // undo returns to the order before it all.
    if (!m_dragStartSnapshot)
        m_dragStartSnapshot = m_pages;
    emit draggingPageIDChanged();
}

void PDFEditorViewModel::moveDraggedPage(const QUuid& targetID) {
    if (!m_draggingPageID || *m_draggingPageID == targetID || !canEdit())
        return;
    const int from = indexOf(*m_draggingPageID);
    const int to = indexOf(targetID);
    if (from < 0 || to < 0)
        return;
    // Pages move while the drag is still going on, without an undo step for each move; endDrag
    // records the whole drag.
    setDropTargetPageID(targetID);
    PDFEditorPages pages = m_pages;
    // The page takes the target's position. In A, B, C, D, dragging A onto C gives B, C, A, D, and
    // dragging D onto B gives A, D, B, C.
    pages.move(from, to);
    setPages(pages);
    m_services.haptics.performAlignmentFeedback();
}

void PDFEditorViewModel::endDrag() {
    // Compares the order of ids, so a drag that ends where it began leaves no undo step and keeps
    // the redo stack.
    if (m_dragStartSnapshot && idsOf(*m_dragStartSnapshot) != idsOf(m_pages)) {
        if (m_undoStack.size() >= kUndoLimit)
            m_undoStack.removeFirst();
        // pushUndo cannot be used here, because it would store the order after the drag instead of
        // the one before it.
        m_undoStack.append(*m_dragStartSnapshot);
        m_redoStack.clear();
        emit historyChanged();
    }
    // The cleanup runs whether or not the order changed. A snapshot left behind would become the
    // undo state of the next drag.
    m_dragStartSnapshot.reset();
    setDropTargetPageID(std::nullopt);
    if (m_draggingPageID) {
        m_draggingPageID.reset();
        emit draggingPageIDChanged();
    }
}

// ---- saving ----

QString PDFEditorViewModel::proposedSavePath() const {
    if (!m_currentFileURL)
        return QStringLiteral("Edited_Document.pdf");
    const QFileInfo current(*m_currentFileURL);
    // Only the last extension is dropped: "/a/b.v2.pdf" proposes "/a/b.v2_edited.pdf" in the same
    // folder.
    return current.dir().filePath(current.completeBaseName() + QStringLiteral("_edited.pdf"));
}

void PDFEditorViewModel::save() {
    // Writes over the current file without asking; a document without one goes through the save
    // panel.
    if (m_currentFileURL)
        exportTo(*m_currentFileURL);
    else
        saveAs();
}

void PDFEditorViewModel::saveAs() {
    // Checked before the panel opens, so nobody picks a name for nothing. exportTo checks again,
    // since save can reach it directly.
    if (includedCount() == 0) {
        showFeedback(QStringLiteral("Include at least one page before saving"), true);
        return;
    }
    if (isLoading() || !m_prompts)
        return;
    QString url = m_prompts->chooseSaveFile(QStringLiteral("Save Edited PDF"), proposedSavePath());
    if (url.isEmpty())
        return;
    // PDF bytes under another extension would be a file no program, this one included, reads as
    // what it holds. The panel asks nothing about the name it was given; the completed one is
    // asked about here.
    if (!url.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        url += QStringLiteral(".pdf");
    if (QFileInfo(url).exists() && !m_prompts->confirmReplace(url))
        return;
    exportTo(url);
}

void PDFEditorViewModel::exportTo(const QString& url) {
    // While pages are still arriving the document is not what the user sees: a save then (above
    // all the reload after a save) would write the same edits twice. So would a second save
    // while the first one writes.
    if (isLoading() || isInserting() || m_isSaving)
        return;
    // The job works on this copy of sources and rotations and does not read m_pages. Removed pages
    // are left out here.
    QList<PDFEditorExportPage> exportList;
    for (const PDFEditorPageItem& page : m_pages)
        if (page.isIncluded)
            exportList.append({page.source, page.rotation});
    if (exportList.isEmpty()) {
        showFeedback(QStringLiteral("Include at least one page before saving"), true);
        return;
    }
    const RUDEderarService& pdf = m_services.pdf;
    // Until the save ends the pages stay as they are written: a page of the file written over
    // refers to a page number of the old file, which an edit made meanwhile would carry past the
    // reload.
    setSaving(true);
    const QString kind = QStringLiteral("pdf-editor-save");
    // Quitting while the file is assembled lets it be written: the user asked for it.
    JobRunner::shared().finishAtQuit(kind);
    // The first function writes the file from copied values and returns an error or nothing, the
    // second handles the outcome, and the third reports progress.
    JobRunner::shared().start(
        kind, this,
        [&pdf, exportList, url](JobControl& control) { return pdf.exportEditedPDF(exportList, url, &control); },
        [this, url](const std::optional<DomainError>& error) {
            // After a failure the pages, the history and the current file stay as they were, and
            // the held loads are applied to those same pages.
            if (error) {
                endSave(std::nullopt);
                showFeedback(QStringLiteral("Save failed: ") + error->localizedDescription, true);
                return;
            }
            // Set before endSave, so the document already has its new name while the reload is
            // pending, and keeps it if the reload finds no pages.
            setCurrentFile(url);
            endSave(url);
            showFeedback(QStringLiteral("Saved ") + QFileInfo(url).fileName() + QStringLiteral(" \u2713"), false);
            if (m_services.afterSave)
                m_services.afterSave();
        },
        [this](qint64 done, qint64 total) {
            // Each report restarts the feedback timer, so the text stays up as long as reports
            // arrive often enough.
            showFeedback(QStringLiteral("Saving \u2014 %1 of %2 pages").arg(done).arg(total), false);
        });
}

void PDFEditorViewModel::endSave(const std::optional<QString>& savedFile) {
    // Emptied in one step, so a load started below is not found here again by the next save.
    QList<Load> loads = std::exchange(m_heldLoads, {});
    if (savedFile) {
        // The reload keeps only the included pages: a drop between two tiles lands between the
        // same two pages there.
        for (Load& load : loads) {
            if (load.index) {
                // Counts the included pages before the drop position. With A, B and C, B removed
                // and a drop at 2, the count is 1, which is the place between A and C in the saved
                // file. A load without an index still goes to the end.
                const int before = clampedIndex(load.index);
                load.index = int(std::count_if(m_pages.cbegin(), m_pages.cbegin() + before,
                                               [](const PDFEditorPageItem& page) { return page.isIncluded; }));
            }
        }
        // The document is the saved file now, and its pages are read from it again, so each
        // refers to its page there. The reload starts before the save ends, so no second save
        // slips in between, and before the loads that waited, which apply after it.
        setLoadsPending(m_pendingLoads + 1);
        loads.prepend({{*savedFile}, LoadKind::replace, std::nullopt});
    }
    // Calls startLoad directly, because the save still counts as running and requestLoad would
    // hold these loads again.
    for (const Load& load : loads)
        startLoad(load);
    // Comes last: by now the pending count of the reload is raised, so exportTo keeps refusing
    // until the pages have been read back.
    setSaving(false);
}

} // namespace kelvane
