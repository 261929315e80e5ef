#pragma once

#include "core/explorer/model/BatchDateModalKind.h"
#include "core/explorer/model/ExplorerDependencies.h"
#include "core/explorer/tree/FileGroupKey.h"
#include "core/explorer/tree/FileGrouping.h"
#include "core/explorer/tree/FileListSortColumn.h"
#include "core/explorer/tree/TreeFileNode.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelvane {

class ExplorerFileActions;
class KeyInterceptView;
enum class TargetImageFormat;
class QuickLookPreviewService;
struct KeyPress;

// The explorer's whole state: the shown folder with its back and forward history, the file tree,
// sorting, grouping, selection, focus and the flags of the explorer's dialogs. The window, the
// menu, the batch tools and every part that changes files read and drive this one object; none
// keeps file state of its own. Main thread only.
//
// Items are named by absolute, clean paths ("URLs" below). An empty optional path means none.
// Published fields emit their change signal only when the value changes.
class FinderExplorerViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentFolderURL READ currentFolderURL NOTIFY currentFolderURLChanged)
    Q_PROPERTY(QString selectedSidebarURL READ selectedSidebarURL WRITE setSelectedSidebarURL NOTIFY
                   selectedSidebarURLChanged)
    Q_PROPERTY(QString focusedURL READ focusedURL WRITE setFocusedURL NOTIFY focusedURLChanged)
    Q_PROPERTY(bool sortAscending READ sortAscending WRITE setSortAscending NOTIFY sortAscendingChanged)
    Q_PROPERTY(bool showDateCreatedColumn READ showDateCreatedColumn WRITE setShowDateCreatedColumn NOTIFY
                   showDateCreatedColumnChanged)
    Q_PROPERTY(bool showEXIFInspector READ showEXIFInspector WRITE setShowEXIFInspector NOTIFY
                   showEXIFInspectorChanged)
    Q_PROPERTY(bool showPowerRenameModal READ showPowerRenameModal WRITE setShowPowerRenameModal NOTIFY
                   showPowerRenameModalChanged)
    Q_PROPERTY(QStringList powerRenameTargetURLs READ powerRenameTargetURLs WRITE setPowerRenameTargetURLs
                   NOTIFY powerRenameTargetURLsChanged)
    Q_PROPERTY(
        QString lastClickedURL READ lastClickedURL WRITE setLastClickedURL NOTIFY lastClickedURLChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool isSearchActive READ isSearchActive WRITE setIsSearchActive NOTIFY isSearchActiveChanged)
    Q_PROPERTY(QString viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged)
    Q_PROPERTY(int historyIndex READ historyIndex NOTIFY historyIndexChanged)
    Q_PROPERTY(int treeRevision READ treeRevision NOTIFY treeRevisionChanged)
    Q_PROPERTY(QString draggedColumn READ draggedColumn WRITE setDraggedColumn NOTIFY draggedColumnChanged)

public:
    // Creates the model and navigates to the start folder.
    explicit FinderExplorerViewModel(const ExplorerDependencies& deps, QObject* parent = nullptr);
    ~FinderExplorerViewModel() override;

    // The one instance over the real platform, created on first use.
    static FinderExplorerViewModel& shared();

    const ExplorerDependencies& dependencies() const { return m_deps; }

    // Fields, in the order the explorer declares them.
    const QString& currentFolderURL() const { return m_currentFolderURL; }
    const QString& selectedSidebarURL() const { return m_selectedSidebarURL; }
    void setSelectedSidebarURL(const QString& value);
    const TreeFileNodeList& rootNodes() const { return m_rootNodes; }
    void setRootNodes(const TreeFileNodeList& value);
    const QSet<QString>& selectedNodeURLs() const { return m_selectedNodeURLs; }
    void setSelectedNodeURLs(const QSet<QString>& value);
    const QString& focusedURL() const { return m_focusedURL; }
    void setFocusedURL(const QString& value);
    FileListSortColumn sortColumn() const { return m_sortColumn; }
    void setSortColumn(FileListSortColumn value);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool value);
    bool showDateCreatedColumn() const { return m_showDateCreatedColumn; }
    void setShowDateCreatedColumn(bool value);
    bool showEXIFInspector() const { return m_showEXIFInspector; }
    void setShowEXIFInspector(bool value);
    const std::optional<BatchDateModalKind>& activeBatchDateModal() const { return m_activeBatchDateModal; }
    void setActiveBatchDateModal(const std::optional<BatchDateModalKind>& value);
    bool showPowerRenameModal() const { return m_showPowerRenameModal; }
    void setShowPowerRenameModal(bool value);
    const QStringList& powerRenameTargetURLs() const { return m_powerRenameTargetURLs; }
    void setPowerRenameTargetURLs(const QStringList& value);
    const QString& lastClickedURL() const { return m_lastClickedURL; }
    void setLastClickedURL(const QString& value);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& value);
    const QString& statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const QString& value);
    // The status line of a job that has no report of its own: its lines show like any message,
    // and once released the line shows what the job covered, but only while it is still the
    // job's own line (a message or another job's line written meanwhile stays).
    quint64 claimStatusLine();
    void showClaimedStatus(quint64 claim, const QString& text);
    void releaseStatusLine(quint64 claim);
    bool isSearchActive() const { return m_isSearchActive; }
    void setIsSearchActive(bool value);
    const QString& viewMode() const { return m_viewMode; }
    // Also stores the mode for the shown folder, unless navigation is applying a stored one.
    void setViewMode(const QString& value);
    FileGroupKey groupBy() const { return m_groupBy; }
    void setGroupBy(FileGroupKey value);
    const QStringList& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    int treeRevision() const { return m_treeRevision; }
    const QString& draggedColumn() const { return m_draggedColumn; }
    void setDraggedColumn(const QString& value);
    const QHash<QString, qint64>& columnFormatBuckets() const { return m_columnFormatBuckets; }
    // The window's key-intercepting view, held weakly through `lifetime`.
    KeyInterceptView* keyInterceptView() const;
    void setKeyInterceptView(KeyInterceptView* view, QObject* lifetime);

    // Navigation.
    void navigateTo(const QString& folderURL, bool recordHistory);
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    // An item was renamed from one path to another: when it is the shown folder or a folder
    // above it, the explorer shows the folder under its new path (history included).
    void followRenamedItem(const QString& from, const QString& to);
    // Raises treeRevision by one so the views redraw rows.
    void notifyTreeUpdated();

    // Tree loading and ordering.
    // Lists the shown folder into rootNodes, sorted; keeps expanded folders expanded (by path)
    // when asked; focuses the first shown row when nothing is focused. rootNodes holds every
    // item: the search text hides rows without listing the folder again.
    void loadRootNodes(bool preserveExpansion);
    // The top-level nodes whose name holds the search text; all of them without one.
    TreeFileNodeList shownRootNodes() const;
    // Orders nodes folders first then by the sort column, and the loaded levels below them.
    void sortNodes(TreeFileNodeList& nodes) const;
    // Sorts by the column, or flips the direction when it is already the sort column.
    void toggleSort(FileListSortColumn column);
    // The rows as displayed: search filter at every level, expanded folders only while ungrouped.
    TreeFileNodeList visibleNodesList() const;

    // PDF and image commands, run as jobs that show their progress in the status line ("Merging
    // 3 PDFs — 1 of 3"). Each then reloads the tree keeping expanded folders and reports in the
    // status line, a failure as a failure.
    // Merges the selected PDFs (by extension, at least two) into "Merged_Document_<seconds>.pdf" in
    // the shown folder; fewer than two PDFs do nothing at all.
    void mergeSelectedPDFs(const QStringList& urls);
    // One file per page beside the PDF.
    void splitPDF(const QString& url);
    // Converts each image beside itself, never over an existing file, and records one undo step
    // for the files it wrote (none when it wrote nothing). Undo moves to the Trash only those
    // files that are still the very items written; redo converts again and undo then follows the
    // new files.
    void convertSelectedImages(const QStringList& urls, TargetImageFormat format);

    // A job's progress shown in the status line: "<what> — 12 of 40"; through `claim` when the
    // job holds one.
    std::function<void(qint64 done, qint64 total)> statusProgress(const QString& what, quint64 claim = 0);

    // Metadata commands, run as jobs; each then reloads the tree and reports in statusMessage.
    // The jobs that change files' dates or rewrite their metadata in place (the strip, the
    // Takeout restore and the batch date dialog's among them) are of one kind: they run one after
    // the other, so two never rewrite the same file at once.
    static const QString kFileMetadataJob;
    // "Updated Creation Date from filename for 3 file(s)".
    static QString datesFromNamesMessage(int count);
    // Dates from names for the items, folders with everything below them, with progress.
    void syncCreationDateFromFilename(const QStringList& urls);
    // Strips GPS and owner data.
    void stripGPSAndPrivacyEXIF(const QStringList& urls);
    // Restores Takeout dates, descriptions and places, with progress.
    void fixGooglePhotosMetadata(const QStringList& urls, bool trashJSONAfter);

    // Grouping.
    enum class GroupSelectionState { none, some, all };
    // The rows under their section titles in display order; one untitled section when ungrouped.
    QList<FileGroupSection> groupedSections(const TreeFileNodeList& nodes) const;
    GroupSelectionState selectionState(const TreeFileNodeList& nodes) const;
    FileGrouping grouping() const { return FileGrouping(m_deps); }

    // Selection and keyboard.
    void handleKeyDown(const KeyPress& event);
    void moveSelectionUp(bool extendingSelection);
    void moveSelectionDown(bool extendingSelection);
    void moveToTop(bool extendingSelection);
    void moveToBottom(bool extendingSelection);
    // Next or previous item in the icon and gallery views; expand, enter, collapse or leave
    // folders in the list and column views.
    void moveSelectionRightOrExpand();
    void moveSelectionLeftOrCollapse();
    // Selects all the nodes, or deselects them all when all were selected.
    void toggleSelection(const TreeFileNodeList& nodes);
    // Commits any open inline rename, then opens inline rename on the focused row.
    void startRenamingFocusedItem();
    // Commits the inline rename of every visible row that is renaming.
    void commitActiveRename();
    // Gives the keyboard back to the key-intercepting view on the next turn of the event loop.
    void restoreKeyboardFocus();

    // The preview window the keyboard drives; none until the window exists.
    QuickLookPreviewService* previewService() const { return m_preview; }
    void setPreviewService(QuickLookPreviewService* service) { m_preview = service; }

    // File actions on the selection, carried out by the registered handler.
    void setFileActions(ExplorerFileActions* actions) { m_fileActions = actions; }
    void openSelectedWithDefaultApp();
    void trashSelectedItems();
    void copySelectedItems();
    void pasteItems();
    void duplicateSelectedItems();
    void triggerSpacePreview();
    // Copies dropped items into `folderURL`, or the shown folder when it is empty.
    void importDroppedURLs(const QList<QUrl>& urls, const QString& folderURL = QString());
    void undo();
    void redo();

    // Column text fitting.
    struct FitResult {
        int index = -1;
        QString text;
        friend bool operator==(const FitResult&, const FitResult&) = default;
    };
    // The first candidate whose width (rounded up) fits the column less its padding (at least
    // 10 points remain), else the last one.
    static FitResult fitString(const QStringList& candidates, double width, double fontSize, double padding);
    static FitResult fitString(const QStringList& candidates, double width, double padding,
                               const std::function<double(const QString&)>& measure);
    // The font of the list's cells, `fontSize` logical pixels high.
    static QFont listFont(double fontSize);
    // A date's cell texts, longest first, in the interface language.
    QStringList dateCandidates(const QDateTime& date) const;
    // A kind's cell texts: the kind, its short form and a tiny form.
    static QStringList kindCandidates(const QString& kind, const QString& ext, bool isDirectory,
                                      bool isApplication);
    // Ticks the haptic feedback when resizing the column changes which texts the first rows show.
    void checkColumnFormatHaptic(const QString& columnType, double newWidth);

    // The stored view mode for a folder, else its default.
    QString preferredViewMode(const QString& folderURL) const;
    static QString standardizedPath(const QString& path);

signals:
    void currentFolderURLChanged(const QString& value);
    void selectedSidebarURLChanged(const QString& value);
    void rootNodesChanged();
    void selectedNodeURLsChanged();
    void focusedURLChanged(const QString& value);
    void sortColumnChanged(kelvane::FileListSortColumn value);
    void sortAscendingChanged(bool value);
    void showDateCreatedColumnChanged(bool value);
    void showEXIFInspectorChanged(bool value);
    void activeBatchDateModalChanged();
    void showPowerRenameModalChanged(bool value);
    void powerRenameTargetURLsChanged(const QStringList& value);
    void lastClickedURLChanged(const QString& value);
    void searchTextChanged(const QString& value);
    void statusMessageChanged(const QString& value);
    void isSearchActiveChanged(bool value);
    void viewModeChanged(const QString& value);
    void groupByChanged(kelvane::FileGroupKey value);
    void historyChanged(const QStringList& value);
    void historyIndexChanged(int value);
    void treeRevisionChanged(int value);
    void draggedColumnChanged(const QString& value);
    // A published field of a node changed.
    void nodeChanged(kelvane::TreeFileNode* node);
    // Something the views draw changed without one of the signals above (for example a row
    // entered or left inline rename).
    void changed();

private:
    template <typename T, typename Signal> void assign(T& field, const T& value, Signal signal) {
        if (field == value)
            return;
        field = value;
        emit(this->*signal)(value);
    }
    void setCurrentFolderURL(const QString& value);
    void setHistory(const QStringList& history, int index);
    void viewModeAssigned();
    void readFolderViewModes();
    void writeFolderViewModes();
    QString chooseStartFolder() const;
    // Nodes for a folder's items in listing order; nothing when it cannot be listed.
    std::optional<TreeFileNodeList> listFolder(const QString& folder, int depth);
    // Every node of the list and of the levels listed below it, depth first.
    static void forEachLoaded(const TreeFileNodeList& nodes, const std::function<void(TreeFileNode&)>& visit);
    static QSet<QString> expandedURLs(const TreeFileNodeList& nodes);
    static void restoreExpansion(const TreeFileNodeList& nodes, const QSet<QString>& expanded);
    void appendVisible(const TreeFileNodeList& nodes, TreeFileNodeList& out) const;
    void scheduleFocusRestore();
    void quickLookFollow(const QString& url);
    void moveVertically(int step, bool extendingSelection);
    void moveToEnd(bool top, bool extendingSelection);
    void moveAcross(int step);
    void cancelRenamesOnEscape();
    void selectOnly(const QString& url);
    void forwardToFileActions(void (ExplorerFileActions::*action)());
    bool matchesSearch(const TreeFileNode& node) const;

    ExplorerDependencies m_deps;

    QString m_currentFolderURL;
    QString m_selectedSidebarURL;
    TreeFileNodeList m_rootNodes;
    QSet<QString> m_selectedNodeURLs;
    QString m_focusedURL;
    FileListSortColumn m_sortColumn = FileListSortColumn::dateModified;
    bool m_sortAscending = false;
    bool m_showDateCreatedColumn = false;
    bool m_showEXIFInspector = false;
    std::optional<BatchDateModalKind> m_activeBatchDateModal;
    bool m_showPowerRenameModal = false;
    QStringList m_powerRenameTargetURLs;
    QString m_lastClickedURL;
    QString m_searchText;
    QString m_statusMessage = QStringLiteral("Ready");
    struct StatusClaim {
        quint64 claim = 0;
        QString text;
    };
    QString m_statusBase = m_statusMessage;   // the last line written outright
    QList<StatusClaim> m_statusClaims;         // claimed lines shown, the latest last
    quint64 m_statusOwner = 0;                 // the claim whose line shows; 0: m_statusBase
    quint64 m_lastStatusClaim = 0;
    bool m_isSearchActive = false;
    QString m_viewMode = QStringLiteral("List");
    bool m_isRestoringViewMode = false;
    QHash<QString, QString> m_folderViewModes;
    FileGroupKey m_groupBy = FileGroupKey::none;
    QStringList m_history;
    int m_historyIndex = -1;
    int m_treeRevision = 0;
    QString m_draggedColumn;
    QHash<QString, qint64> m_columnFormatBuckets;
    QuickLookPreviewService* m_preview = nullptr;
    ExplorerFileActions* m_fileActions = nullptr;
    QPointer<QObject> m_keyInterceptLifetime;
    KeyInterceptView* m_keyInterceptView = nullptr;

    friend class TreeFileNode;
};

} // namespace kelvane
