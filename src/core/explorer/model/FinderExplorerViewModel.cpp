/*
 * Keeps the explorer's navigation, its published fields, the shared status line and the view mode
 * remembered for each folder. Folder changes go through navigateTo, which publishes the folder,
 * stores it as the last one, applies its view mode, extends the history if asked and finally
 * reloads the tree. Going back or forward and following a rename adjust the history first and then
 * navigate without recording. View modes are looked up by clean path in a hash that is read once
 * at construction and written back whole whenever a mode is chosen or moved.
 */
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/model/KeyInterceptView.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "core/explorer/commands/SelectionFileActions.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/DefaultApplications.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/Haptics.h"
#include "platform/ItemFacts.h"
#include "platform/Pasteboard.h"
#include "platform/PreferredLanguages.h"
#include "platform/RecentFiles.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace kelvane {

namespace {

const QString kFolderViewModesKey = QStringLiteral("explorerFolderViewModes");
// Compared with cleaned paths, so it must stay without a trailing slash.
const QString kApplicationsFolder = QStringLiteral("/Applications");
const QString kListMode = QStringLiteral("List");

} // namespace

// The pointers refer to shared objects that the model does not own, so they have to outlive it.
ExplorerDependencies ExplorerDependencies::system() {
    ExplorerDependencies deps;
    deps.settings = &AppSettings::shared();
    deps.defaults = &UserDefaults::standard();
    deps.folders = &StandardFolders::system();
    deps.facts = &ItemFacts::system();
    deps.fileOps = &FileOps::system();
    deps.clock = &Clock::system();
    deps.languages = &PreferredLanguages::system();
    deps.recentFiles = &RecentFiles::system();
    deps.applications = &DefaultApplications::system();
    deps.tags = &FileTags::system();
    deps.haptics = &Haptics::system();
    deps.undoManager = &ExplorerUndoRedoManager::shared();
    return deps;
}

FinderExplorerViewModel::FinderExplorerViewModel(const ExplorerDependencies& deps, QObject* parent)
    : QObject(parent), m_deps(deps) {
    // The stored modes must be in place before navigateTo, which looks up the start folder's mode.
    readFolderViewModes();
    const QString start = chooseStartFolder();
    // Both fields already hold the start folder when navigateTo sets them, so it finds them equal
    // and emits no change for them. The history then goes from empty with index -1 to one entry
    // with index 0.
    m_currentFolderURL = start;
    m_selectedSidebarURL = start;
    navigateTo(start, true);
}

FinderExplorerViewModel::~FinderExplorerViewModel() = default;

// The instance is held by a plain pointer and never deleted here. The helpers get the new object
// handed in, because calling shared() inside the initialiser would enter the unfinished static
// again.
FinderExplorerViewModel& FinderExplorerViewModel::shared() {
    static FinderExplorerViewModel* model = [] {
        auto* shared = new FinderExplorerViewModel(ExplorerDependencies::system());
        static SelectionFileActions actions(*shared, FileOps::system(), Pasteboard::general(),
                                            Workspace::system(), ExplorerUndoRedoManager::shared());
        shared->setFileActions(&actions);
        QuickLookPreviewService& preview = QuickLookPreviewService::shared();
        shared->setPreviewService(&preview);
        // Capturing the raw pointer relies on the model living as long as the process.
        preview.setKeyForwarder([shared](const KeyPress& key) { shared->handleKeyDown(key); });
        return shared;
    }();
    return *model;
}

// Later choices override earlier ones: home, then Downloads if usable and present, then the last
// shown folder if it is still a directory. A remembered folder that has been deleted therefore
// falls back to the other two.
QString FinderExplorerViewModel::chooseStartFolder() const {
    const StandardFolders& folders = *m_deps.folders;
    QString start = folders.home();
    const QString downloads = folders.downloads();
    if (folders.isUsable(downloads) && QFileInfo::exists(downloads))
        start = downloads;
    const QString last = m_deps.settings->lastExplorerFolderPath();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        start = standardizedPath(QDir(last).absolutePath());
    return start;
}

// Works on the text alone: "/a/b/../c/" becomes "/a/c". Symbolic links are not resolved and the
// disk is not read.
QString FinderExplorerViewModel::standardizedPath(const QString& path) {
    return QDir::cleanPath(path);
}

// --- Published fields ---------------------------------------------------------------------------

void FinderExplorerViewModel::setCurrentFolderURL(const QString& value) {
    assign(m_currentFolderURL, value, &FinderExplorerViewModel::currentFolderURLChanged);
}

void FinderExplorerViewModel::setSelectedSidebarURL(const QString& value) {
    assign(m_selectedSidebarURL, value, &FinderExplorerViewModel::selectedSidebarURLChanged);
}

// Compares and emits by hand because the signal carries no value, while assign passes the value
// on.
void FinderExplorerViewModel::setRootNodes(const TreeFileNodeList& value) {
    if (m_rootNodes == value)
        return;
    m_rootNodes = value;
    emit rootNodesChanged();
}

void FinderExplorerViewModel::setSelectedNodeURLs(const QSet<QString>& value) {
    if (m_selectedNodeURLs == value)
        return;
    m_selectedNodeURLs = value;
    emit selectedNodeURLsChanged();
}

void FinderExplorerViewModel::setFocusedURL(const QString& value) {
    assign(m_focusedURL, value, &FinderExplorerViewModel::focusedURLChanged);
}

void FinderExplorerViewModel::setSortColumn(FileListSortColumn value) {
    assign(m_sortColumn, value, &FinderExplorerViewModel::sortColumnChanged);
}

void FinderExplorerViewModel::setSortAscending(bool value) {
    assign(m_sortAscending, value, &FinderExplorerViewModel::sortAscendingChanged);
}

void FinderExplorerViewModel::setShowDateCreatedColumn(bool value) {
    assign(m_showDateCreatedColumn, value, &FinderExplorerViewModel::showDateCreatedColumnChanged);
}

void FinderExplorerViewModel::setShowEXIFInspector(bool value) {
    assign(m_showEXIFInspector, value, &FinderExplorerViewModel::showEXIFInspectorChanged);
}

// Equality covers both the kind and the file list, so setting the same dialog for the same files
// again emits nothing unless it was cleared in between.
void FinderExplorerViewModel::setActiveBatchDateModal(const std::optional<BatchDateModalKind>& value) {
    if (m_activeBatchDateModal == value)
        return;
    m_activeBatchDateModal = value;
    emit activeBatchDateModalChanged();
}

void FinderExplorerViewModel::setShowPowerRenameModal(bool value) {
    assign(m_showPowerRenameModal, value, &FinderExplorerViewModel::showPowerRenameModalChanged);
}

void FinderExplorerViewModel::setPowerRenameTargetURLs(const QStringList& value) {
    assign(m_powerRenameTargetURLs, value, &FinderExplorerViewModel::powerRenameTargetURLsChanged);
}

void FinderExplorerViewModel::setLastClickedURL(const QString& value) {
    assign(m_lastClickedURL, value, &FinderExplorerViewModel::lastClickedURLChanged);
}

void FinderExplorerViewModel::setSearchText(const QString& value) {
    assign(m_searchText, value, &FinderExplorerViewModel::searchTextChanged);
}

// Takes the line from any job and becomes the text to return to. The claims stay listed, so a job
// takes the line back with its next progress text.
void FinderExplorerViewModel::setStatusMessage(const QString& value) {
    m_statusBase = value;
    m_statusOwner = 0;
    assign(m_statusMessage, value, &FinderExplorerViewModel::statusMessageChanged);
}

// Counting starts at 1, which keeps 0 free to mean that no claim owns the line. Nothing shows
// until the claim is given a text.
quint64 FinderExplorerViewModel::claimStatusLine() {
    return ++m_lastStatusClaim;
}

void FinderExplorerViewModel::showClaimedStatus(quint64 claim, const QString& text) {
    // Removing the old entry before appending keeps one entry per claim and moves this one to the
    // end, where releaseStatusLine looks for the latest.
    m_statusClaims.removeIf([claim](const StatusClaim& shown) { return shown.claim == claim; });
    m_statusClaims.append({claim, text});
    m_statusOwner = claim;
    assign(m_statusMessage, text, &FinderExplorerViewModel::statusMessageChanged);
}

// With "Ready" as the base, claim 1 showing A and then claim 2 showing B, releasing 2 brings back
// A and releasing 1 then brings back "Ready". Releasing 1 first only drops its entry and B stays.
void FinderExplorerViewModel::releaseStatusLine(quint64 claim) {
    m_statusClaims.removeIf([claim](const StatusClaim& shown) { return shown.claim == claim; });
    if (m_statusOwner != claim)
        return; // someone wrote over the job's line: theirs stays
    // The line of the claim that showed one last, else the last line written outright.
    const bool claimed = !m_statusClaims.isEmpty();
    m_statusOwner = claimed ? m_statusClaims.constLast().claim : 0;
    assign(m_statusMessage, claimed ? m_statusClaims.constLast().text : m_statusBase,
           &FinderExplorerViewModel::statusMessageChanged);
}

void FinderExplorerViewModel::setIsSearchActive(bool value) {
    assign(m_isSearchActive, value, &FinderExplorerViewModel::isSearchActiveChanged);
}

void FinderExplorerViewModel::setViewMode(const QString& value) {
    assign(m_viewMode, value, &FinderExplorerViewModel::viewModeChanged);
    // Runs even when the mode did not change, so choosing the current mode again still stores it.
    viewModeAssigned();
}

void FinderExplorerViewModel::setGroupBy(FileGroupKey value) {
    assign(m_groupBy, value, &FinderExplorerViewModel::groupByChanged);
}

void FinderExplorerViewModel::setDraggedColumn(const QString& value) {
    assign(m_draggedColumn, value, &FinderExplorerViewModel::draggedColumnChanged);
}

// The list is published before the index, so during historyChanged the index is still the old one.
void FinderExplorerViewModel::setHistory(const QStringList& history, int index) {
    assign(m_history, history, &FinderExplorerViewModel::historyChanged);
    assign(m_historyIndex, index, &FinderExplorerViewModel::historyIndexChanged);
}

// The view is a raw pointer that cannot tell when it dies. The QPointer to lifetime clears itself
// when that object is destroyed, and from then on this returns null.
KeyInterceptView* FinderExplorerViewModel::keyInterceptView() const {
    return m_keyInterceptLifetime ? m_keyInterceptView : nullptr;
}

void FinderExplorerViewModel::setKeyInterceptView(KeyInterceptView* view, QObject* lifetime) {
    m_keyInterceptView = view;
    m_keyInterceptLifetime = view ? lifetime : nullptr;
}

void FinderExplorerViewModel::notifyTreeUpdated() {
    ++m_treeRevision;
    emit treeRevisionChanged(m_treeRevision);
}

// --- Navigation ---------------------------------------------------------------------------------

void FinderExplorerViewModel::navigateTo(const QString& folderURL, bool recordHistory) {
    setCurrentFolderURL(folderURL);
    setSelectedSidebarURL(folderURL);
    m_deps.settings->setLastExplorerFolderPath(folderURL);

    // Without the flag, merely visiting a folder would store its mode as if the user had chosen
    // it. It has to cover the whole call, since viewModeAssigned runs inside it.
    m_isRestoringViewMode = true;
    setViewMode(preferredViewMode(folderURL));
    m_isRestoringViewMode = false;

    if (recordHistory) {
        // Works on a copy because setHistory compares with m_history; edited in place, the two
        // would be equal and no signal would go out.
        QStringList history = m_history;
        // Going somewhere new after stepping back drops the forward entries: in A, B, C at index
        // 0, visiting D gives A, D with index 1.
        if (m_historyIndex >= 0 && m_historyIndex < history.size() - 1)
            history = history.mid(0, m_historyIndex + 1);
        history.append(folderURL);
        setHistory(history, static_cast<int>(history.size()) - 1);
    }
    loadRootNodes(false);
}

bool FinderExplorerViewModel::canGoBack() const {
    return m_historyIndex > 0;
}

// The size is signed, so an empty history compares -1 with -1 and gives false.
bool FinderExplorerViewModel::canGoForward() const {
    return m_historyIndex < m_history.size() - 1;
}

void FinderExplorerViewModel::goBack() {
    if (!canGoBack())
        return;
    // The index moves first and navigateTo is told not to record, which keeps the forward entries
    // for goForward.
    setHistory(m_history, m_historyIndex - 1);
    navigateTo(m_history.at(m_historyIndex), false);
}

void FinderExplorerViewModel::goForward() {
    if (!canGoForward())
        return;
    setHistory(m_history, m_historyIndex + 1);
    navigateTo(m_history.at(m_historyIndex), false);
}

// Does nothing unless the shown folder itself moved; history entries and stored modes under the
// old path are then left as they are.
void FinderExplorerViewModel::followRenamedItem(const QString& from, const QString& to) {
    auto moved = [&](const QString& path) -> std::optional<QString> {
        if (path == from)
            return to;
        // The added slash keeps "/a/foobar" out when "/a/foo" is renamed. For a rename to
        // "/a/bar", "/a/foo/x" keeps its tail "/x" and becomes "/a/bar/x".
        if (path.startsWith(from + QLatin1Char('/')))
            return to + path.mid(from.size());
        return std::nullopt;
    };
    const std::optional<QString> shown = moved(m_currentFolderURL);
    if (!shown)
        return;
    // The folders visited under the old path are the same folders; so are their stored modes.
    QStringList history = m_history;
    for (QString& visited : history)
        visited = moved(visited).value_or(visited);
    setHistory(history, m_historyIndex);
    bool modesMoved = false;
    // keys() returns a separate list, so entries can be taken out and inserted while looping. A
    // mode already stored under the new path is replaced.
    for (const QString& key : m_folderViewModes.keys()) {
        if (const std::optional<QString> now = moved(key)) {
            m_folderViewModes.insert(*now, m_folderViewModes.take(key));
            modesMoved = true;
        }
    }
    if (modesMoved)
        writeFolderViewModes();
    // Comes after the modes have moved, so the lookup by the new path finds the folder's own mode.
    navigateTo(*shown, false);
}

// --- View modes ---------------------------------------------------------------------------------

QString FinderExplorerViewModel::preferredViewMode(const QString& folderURL) const {
    // Cleaning the path lets a trailing slash or a ".." still find the entry stored under the
    // clean form.
    const QString key = standardizedPath(folderURL);
    const auto it = m_folderViewModes.constFind(key);
    if (it != m_folderViewModes.constEnd())
        return *it;
    return key == kApplicationsFolder ? QStringLiteral("Icons") : kListMode;
}

void FinderExplorerViewModel::viewModeAssigned() {
    if (m_isRestoringViewMode)
        return;
    const QString key = standardizedPath(m_currentFolderURL);
    // A missing entry already means List, so choosing List removes the entry. In the applications
    // folder a missing entry means Icons, so List has to be stored there.
    if (m_viewMode == kListMode && key != kApplicationsFolder)
        m_folderViewModes.remove(key);
    else
        m_folderViewModes.insert(key, m_viewMode);
    writeFolderViewModes();
}

void FinderExplorerViewModel::readFolderViewModes() {
    m_folderViewModes.clear();
    const std::optional<QJsonObject> stored = m_deps.defaults->dictionaryValue(kFolderViewModesKey);
    if (!stored)
        return;
    // Collected in a local hash so that an early return leaves the modes empty rather than half
    // filled.
    QHash<QString, QString> modes;
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        // One entry of another form makes the whole dictionary unusable.
        if (!it.value().isString())
            return;
        modes.insert(it.key(), it.value().toString());
    }
    m_folderViewModes = modes;
}

// Replaces the whole stored dictionary, so the hash must hold the modes of all folders and not
// just the changed one.
void FinderExplorerViewModel::writeFolderViewModes() {
    QJsonObject object;
    for (auto it = m_folderViewModes.constBegin(); it != m_folderViewModes.constEnd(); ++it)
        object.insert(it.key(), it.value());
    m_deps.defaults->setDictionary(kFolderViewModesKey, object);
}

} // namespace kelvane
