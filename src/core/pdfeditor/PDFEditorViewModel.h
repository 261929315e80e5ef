#pragma once

#include "core/explorer/pdf/PDFEditorPageItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;

namespace kelvane {

class Haptics;
class RUDEderarService;

// The panels the editor asks through; the window installs the real ones.
class PDFEditorPrompts {
public:
    virtual ~PDFEditorPrompts() = default;
    // Files to open, in the order chosen; empty when cancelled.
    virtual QStringList chooseFiles(const QString& title) = 0;
    // The file to save to; empty when cancelled. `proposedPath` is a full path when the folder is
    // known, else a bare name.
    virtual QString chooseSaveFile(const QString& title, const QString& proposedPath) = 0;
    // Whether to write over the existing file at `path`.
    virtual bool confirmReplace(const QString& path) = 0;
};

using PDFEditorPages = QList<PDFEditorPageItem>;

// The PDF page editor's one document: pages from PDFs, images and blank pages, their order,
// rotations and removals with whole-document undo, and saving through the PDF service. Main
// thread only; pages are rendered on one worker thread, so loads apply in the order requested,
// and saves are jobs that show their progress in the feedback line. While a save writes, the
// pages stay as they were saved: edits are refused and loads wait for the save to end.
class PDFEditorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentFileURL READ currentFileURL NOTIFY currentFileURLChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString feedbackMessage READ feedbackMessageText NOTIFY feedbackChanged)
    Q_PROPERTY(bool feedbackIsError READ feedbackIsError NOTIFY feedbackChanged)
    Q_PROPERTY(bool isExternalDropTargeted READ isExternalDropTargeted WRITE setExternalDropTargeted NOTIFY
                   isExternalDropTargetedChanged)
    Q_PROPERTY(
        bool isAddTileHovered READ isAddTileHovered WRITE setAddTileHovered NOTIFY isAddTileHoveredChanged)

public:
    struct Services {
        const RUDEderarService& pdf;
        Haptics& haptics;
        // Called after a successful save so listings show the changed file.
        std::function<void()> afterSave;
    };

    static constexpr int kUndoLimit = 40;
    static constexpr int kFeedbackMs = 3000;
    static constexpr int kAddedFlashMs = 1500;
    static constexpr int kRestoredFlashMs = 900;
    static QSizeF thumbnailSize() { return {280, 360}; }
    static QSizeF defaultBlankSize() { return {612, 792}; }

    explicit PDFEditorViewModel(const Services& services, QObject* parent = nullptr);
    ~PDFEditorViewModel() override;

    // The one document over the real PDF service, created on first use.
    static PDFEditorViewModel& shared();

    void setPrompts(PDFEditorPrompts* prompts) { m_prompts = prompts; }

    // Published state.
    const std::optional<QString>& currentFile() const { return m_currentFileURL; }
    QString currentFileURL() const { return m_currentFileURL.value_or(QString()); }
    const PDFEditorPages& pages() const { return m_pages; }
    bool isLoading() const { return m_pendingLoads > 0; }
    // Files dropped on the grid are still being read.
    bool isInserting() const { return m_pendingInserts > 0; }
    std::optional<QUuid> draggingPageID() const { return m_draggingPageID; }
    std::optional<QUuid> dropTargetPageID() const { return m_dropTargetPageID; }
    void setDropTargetPageID(std::optional<QUuid> id);
    std::optional<QUuid> hoveredPageID() const { return m_hoveredPageID; }
    void setHoveredPageID(std::optional<QUuid> id);
    bool isAddTileHovered() const { return m_isAddTileHovered; }
    void setAddTileHovered(bool on);
    const QSet<QUuid>& recentlyAddedIDs() const { return m_recentlyAddedIDs; }
    const QSet<QUuid>& recentlyRestoredIDs() const { return m_recentlyRestoredIDs; }
    const std::optional<QString>& feedbackMessage() const { return m_feedbackMessage; }
    QString feedbackMessageText() const { return m_feedbackMessage.value_or(QString()); }
    bool feedbackIsError() const { return m_feedbackIsError; }
    bool isExternalDropTargeted() const { return m_isExternalDropTargeted; }
    void setExternalDropTargeted(bool on);

    // Derived values.
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    int includedCount() const;
    int removedCount() const { return int(m_pages.size()) - includedCount(); }
    // The 1-based number the page gets in the saved file; none for a removed or unknown page.
    std::optional<int> outputPageNumber(const QUuid& id) const;
    int indexOf(const QUuid& id) const;

    // The files the editor takes: PDFs and the supported images, in order.
    static QStringList acceptedFiles(const QStringList& paths);
    static bool isAccepted(const QString& path);
    // The local files of a drop.
    static QStringList extractDroppedURLs(const QMimeData* data);

    // Loading.
    void loadFiles(const QStringList& paths, bool replaceExisting);
    void insertFiles(const QStringList& paths, std::optional<int> index);
    void openPDFDialog();
    void addPagesDialog();

    // Page operations; each records one undo step.
    void addBlankPage(std::optional<int> index);
    void togglePageIncluded(const QUuid& id);
    void rotatePage(const QUuid& id);
    void duplicatePage(const QUuid& id);
    void restoreAllPages();
    void undo();
    void redo();
    // One drag of a tile is at most one undo step.
    void beginDrag(const QUuid& pageID);
    void moveDraggedPage(const QUuid& targetID);
    void endDrag();

    // Saving.
    void save();
    void saveAs();
    // "Edited_Document.pdf", or "<name>_edited.pdf" beside the current file.
    QString proposedSavePath() const;
    // A save's job is running.
    bool isSaving() const { return m_isSaving; }
    // Whether the pages may change now: not while a save writes them.
    bool canEdit() const { return !m_isSaving; }
    // Whether Save and Save As may run now: a page is included, and no load, insert or save is in
    // flight.
    bool canSave() const { return includedCount() > 0 && !isLoading() && !isInserting() && !m_isSaving; }

    // The size a new blank page gets: that of the last included page where it can be known.
    QSizeF preferredBlankPageSize() const;

signals:
    void currentFileURLChanged();
    void pagesChanged();
    void isLoadingChanged();
    void isInsertingChanged();
    void isSavingChanged();
    void draggingPageIDChanged();
    void dropTargetPageIDChanged();
    void hoveredPageIDChanged();
    void isAddTileHoveredChanged();
    void recentlyAddedIDsChanged();
    void recentlyRestoredIDsChanged();
    void feedbackChanged();
    void isExternalDropTargetedChanged();
    // The undo or redo stack changed.
    void historyChanged();

private:
    enum class LoadKind { replace, append, insert };
    struct Load {
        QStringList accepted;
        LoadKind kind;
        std::optional<int> index;
    };
    void requestLoad(const Load& load);
    void startLoad(const Load& load);
    // Starts the loads that waited for the save, after the reload of the file it saved, if any.
    void endSave(const std::optional<QString>& savedFile);
    void applyLoad(const PDFEditorPages& loaded, const QStringList& accepted, LoadKind kind,
                   std::optional<int> index);
    void setPages(const PDFEditorPages& pages);
    void setCurrentFile(const std::optional<QString>& url);
    void setLoadsPending(int count);
    void setInsertsPending(int count);
    void setSaving(bool saving);
    void pushUndo();
    void clearHistory();
    void showFeedback(const QString& message, bool isError);
    void flashAdded(const QSet<QUuid>& ids);
    void flashRestored(const QSet<QUuid>& ids);
    void exportTo(const QString& url);
    int clampedIndex(std::optional<int> index) const;

    Services m_services;
    PDFEditorPrompts* m_prompts = nullptr;
    std::optional<QString> m_currentFileURL;
    PDFEditorPages m_pages;
    bool m_isSaving = false;
    int m_pendingLoads = 0;
    int m_pendingInserts = 0;
    // Loads asked for while a save writes, started in order when it ends.
    QList<Load> m_heldLoads;
    std::optional<QUuid> m_draggingPageID;
    std::optional<QUuid> m_dropTargetPageID;
    std::optional<QUuid> m_hoveredPageID;
    bool m_isAddTileHovered = false;
    QSet<QUuid> m_recentlyAddedIDs;
    QSet<QUuid> m_recentlyRestoredIDs;
    std::optional<QString> m_feedbackMessage;
    bool m_feedbackIsError = false;
    bool m_isExternalDropTargeted = false;
    QList<PDFEditorPages> m_undoStack;
    QList<PDFEditorPages> m_redoStack;
    std::optional<PDFEditorPages> m_dragStartSnapshot;
    QTimer m_feedbackReset;
    // One thread: renders run, and their results arrive, in the order they were asked for.
    QThreadPool m_workQueue;
};

} // namespace kelvane
