// Selection and keyboard model of the explorer. Rows are named by path; every operation takes
// the visible rows afresh.
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/explorer/commands/ExplorerFileActions.h"
#include "core/explorer/model/KeyInterceptView.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/KeyPress.h"

#include <algorithm>

namespace kelvane {

namespace {

// Position of the row with this path, or -1 when the path is empty or not among the visible rows,
// for example inside a collapsed folder.
qsizetype indexOf(const TreeFileNodeList& rows, const QString& url) {
    if (url.isEmpty())
        return -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i]->url() == url)
            return i;
    }
    return -1;
}

// Both ends are included: 2 to 4 gives three paths. The caller must order the bounds and keep them
// inside the list; from greater than to gives an empty set.
QSet<QString> urlsOf(const TreeFileNodeList& rows, qsizetype from, qsizetype to) {
    QSet<QString> urls;
    for (qsizetype i = from; i <= to; ++i)
        urls.insert(rows[i]->url());
    return urls;
}

// In these modes Left and Right step between items; in the others they collapse and expand
// folders.
bool showsItemsInFlow(const QString& viewMode) {
    return viewMode == QLatin1String("Icons") || viewMode == QLatin1String("Gallery");
}

} // namespace

// Maps a key to one action. Letters and Backspace act just with command held, so plain typing
// changes nothing here. Up and Down pass shift on as "extend the selection", and option turns a
// single step into a jump to the first or last row.
void FinderExplorerViewModel::handleKeyDown(const KeyPress& event) {
    switch (event.key) {
    case Qt::Key_D:
        if (event.command)
            duplicateSelectedItems();
        break;
    case Qt::Key_F:
        if (event.command)
            setIsSearchActive(!m_isSearchActive);
        break;
    case Qt::Key_C:
        if (event.command)
            copySelectedItems();
        break;
    case Qt::Key_V:
        if (event.command)
            pasteItems();
        break;
    case Qt::Key_I:
        if (event.command)
            setShowEXIFInspector(!m_showEXIFInspector);
        break;
    // Return alone renames the focused item; with command it opens the selection.
    case Qt::Key_Return:
        if (event.command)
            openSelectedWithDefaultApp();
        else
            startRenamingFocusedItem();
        break;
    case Qt::Key_Space:
        triggerSpacePreview();
        break;
    case Qt::Key_Backspace:
        if (event.command)
            trashSelectedItems();
        break;
    // Escape does both: it hides the preview, if there is one, and drops the open renames.
    case Qt::Key_Escape:
        if (m_preview)
            m_preview->hide();
        cancelRenamesOnEscape();
        break;
    case Qt::Key_Left:
        moveSelectionLeftOrCollapse();
        break;
    case Qt::Key_Right:
        moveSelectionRightOrExpand();
        break;
    case Qt::Key_Down:
        if (event.option)
            moveToBottom(event.shift);
        else
            moveSelectionDown(event.shift);
        break;
    case Qt::Key_Up:
        if (event.option)
            moveToTop(event.shift);
        else
            moveSelectionUp(event.shift);
        break;
    default:
        break;
    }
}

// Covers visible rows; a rename inside a collapsed folder or hidden by the search is left alone.
void FinderExplorerViewModel::cancelRenamesOnEscape() {
    for (const TreeFileNodePtr& row : visibleNodesList()) {
        if (row->isRenaming())
            row->cancelRename();
    }
}

void FinderExplorerViewModel::selectOnly(const QString& url) {
    setSelectedNodeURLs({url});
}

// Keeps an open preview on the focused item; it doesn't open one that is closed.
void FinderExplorerViewModel::quickLookFollow(const QString& url) {
    if (m_preview && m_preview->isShowing())
        m_preview->updatePreview(url);
}

void FinderExplorerViewModel::moveSelectionUp(bool extendingSelection) {
    moveVertically(-1, extendingSelection);
}

void FinderExplorerViewModel::moveSelectionDown(bool extendingSelection) {
    moveVertically(1, extendingSelection);
}

// Moves the focus by step and selects either the new row alone or the range from the anchor to it.
// The anchor is m_lastClickedURL, which stays put while extending, so the range can shrink again:
// with anchor 1 and focus 3, a step up selects rows 1 to 2.
void FinderExplorerViewModel::moveVertically(int step, bool extendingSelection) {
    const TreeFileNodeList rows = visibleNodesList();
    if (rows.isEmpty())
        return;
    const qsizetype focused = indexOf(rows, m_focusedURL);
    // With no focus, or a focused row no longer visible, either direction starts at the first row,
    // and shift is ignored.
    if (focused < 0) {
        const QString first = rows.first()->url();
        setFocusedURL(first);
        setLastClickedURL(first);
        selectOnly(first);
        return;
    }
    // Holds the target inside the list: in five rows, stepping down from index 4 gives 5, clamped
    // back to 4.
    const qsizetype target = std::clamp<qsizetype>(focused + step, 0, rows.size() - 1);
    // Must be read before setFocusedURL below, because it stands in for a missing anchor.
    const QString previousFocus = m_focusedURL;
    const QString targetURL = rows[target]->url();
    setFocusedURL(targetURL);
    if (extendingSelection) {
        const QString anchor = m_lastClickedURL.isEmpty() ? previousFocus : m_lastClickedURL;
        const qsizetype j = indexOf(rows, anchor);
        if (j >= 0) {
            // The anchor may lie above or below the target, hence min and max to order the bounds.
            setSelectedNodeURLs(urlsOf(rows, std::min(j, target), std::max(j, target)));
        } else {
            // The anchor isn't visible, so no range can be formed; the target joins the existing
            // selection instead of replacing it.
            QSet<QString> selection = m_selectedNodeURLs;
            selection.insert(targetURL);
            setSelectedNodeURLs(selection);
        }
    } else {
        setLastClickedURL(targetURL);
        selectOnly(targetURL);
    }
    quickLookFollow(targetURL);
}

void FinderExplorerViewModel::moveToTop(bool extendingSelection) {
    moveToEnd(true, extendingSelection);
}

void FinderExplorerViewModel::moveToBottom(bool extendingSelection) {
    moveToEnd(false, extendingSelection);
}

// Jumps to the first or last row. When extending, the selection becomes everything between the
// anchor and that end: in five rows with anchor 2, the top gives 0 to 2 and the bottom 2 to 4. A
// hidden anchor leaves the target alone selected.
void FinderExplorerViewModel::moveToEnd(bool top, bool extendingSelection) {
    const TreeFileNodeList rows = visibleNodesList();
    if (rows.isEmpty())
        return;
    const qsizetype last = rows.size() - 1;
    const QString targetURL = rows[top ? 0 : last]->url();
    const QString previousFocus = m_focusedURL;
    setFocusedURL(targetURL);
    if (extendingSelection) {
        QString anchor = m_lastClickedURL;
        // Without a clicked row the earlier focus is the anchor; without that too, the target
        // itself is, which selects a single row.
        if (anchor.isEmpty())
            anchor = previousFocus.isEmpty() ? targetURL : previousFocus;
        const qsizetype j = indexOf(rows, anchor);
        if (j >= 0)
            setSelectedNodeURLs(top ? urlsOf(rows, 0, j) : urlsOf(rows, j, last));
        else
            selectOnly(targetURL);
    } else {
        setLastClickedURL(targetURL);
        selectOnly(targetURL);
    }
    quickLookFollow(targetURL);
}

// Icon and gallery views: the next or previous item in the flattened order.
void FinderExplorerViewModel::moveAcross(int step) {
    // Both callers have already returned on an empty list, and rows.first() below depends on that.
    const TreeFileNodeList rows = visibleNodesList();
    const qsizetype focused = indexOf(rows, m_focusedURL);
    if (focused < 0) {
        setFocusedURL(rows.first()->url());
        selectOnly(rows.first()->url());
        return;
    }
    // Clamped, so stepping past either end stays on the end item and doesn't wrap round.
    const QString targetURL = rows[std::clamp<qsizetype>(focused + step, 0, rows.size() - 1)]->url();
    setFocusedURL(targetURL);
    selectOnly(targetURL);
    quickLookFollow(targetURL);
}

// In the tree, the first press expands a closed folder and the next moves into its first child. A
// file, an empty open folder or a missing focus leaves everything as it is.
void FinderExplorerViewModel::moveSelectionRightOrExpand() {
    const TreeFileNodeList rows = visibleNodesList();
    if (rows.isEmpty())
        return;
    if (showsItemsInFlow(m_viewMode)) {
        moveAcross(1);
        return;
    }
    const qsizetype focused = indexOf(rows, m_focusedURL);
    if (focused < 0)
        return;
    const TreeFileNodePtr& row = rows[focused];
    if (!row->isDirectory())
        return;
    if (!row->isExpanded()) {
        // A null child list means the folder hasn't been loaded; one loaded earlier is reused
        // without another load.
        row->setIsExpanded(true);
        if (!row->children())
            row->loadChildren();
        notifyTreeUpdated();
    } else if (row->children() && !row->children()->isEmpty()) {
        const QString child = row->children()->first()->url();
        setFocusedURL(child);
        selectOnly(child);
    }
}

// Mirror of the Right key: an open folder collapses and keeps the focus, while a file or closed
// folder hands the focus to its parent.
void FinderExplorerViewModel::moveSelectionLeftOrCollapse() {
    const TreeFileNodeList rows = visibleNodesList();
    if (rows.isEmpty())
        return;
    if (showsItemsInFlow(m_viewMode)) {
        moveAcross(-1);
        return;
    }
    const qsizetype focused = indexOf(rows, m_focusedURL);
    if (focused < 0)
        return;
    const TreeFileNodePtr& row = rows[focused];
    if (row->isDirectory() && row->isExpanded()) {
        row->setIsExpanded(false);
        notifyTreeUpdated();
        return;
    }
    // Depth 0 rows sit directly in the folder being shown, which has no row of its own to move to.
    if (row->depth() < 1)
        return;
    // Cuts the path at its last slash: "/a/b/c.txt" gives "/a/b".
    const QString parent = row->url().left(row->url().lastIndexOf(QLatin1Char('/')));
    // The search can hide the parent while its child is shown; the focus then stays on the child.
    if (indexOf(rows, parent) >= 0) {
        setFocusedURL(parent);
        selectOnly(parent);
    }
}

// Deselects the nodes when every one is selected, otherwise selects them all; items outside the
// group keep their state. Selection {a, x} with group {a, b} becomes {a, b, x}, and a second call
// leaves {x}. An empty group has to be stopped early, since any set contains the empty set.
void FinderExplorerViewModel::toggleSelection(const TreeFileNodeList& nodes) {
    if (nodes.isEmpty())
        return;
    QSet<QString> section;
    for (const TreeFileNodePtr& node : nodes)
        section.insert(node->url());
    QSet<QString> selection = m_selectedNodeURLs;
    if (selection.contains(section))
        selection.subtract(section);
    else
        selection.unite(section);
    setSelectedNodeURLs(selection);
}

void FinderExplorerViewModel::startRenamingFocusedItem() {
    // Commits renames open in visible rows before starting another. The rows are fetched
    // afterwards, so the focused item is looked up in the list as it stands after the commit.
    commitActiveRename();
    if (m_focusedURL.isEmpty())
        return;
    const TreeFileNodeList rows = visibleNodesList();
    const qsizetype focused = indexOf(rows, m_focusedURL);
    if (focused < 0)
        return;
    const TreeFileNodePtr& row = rows[focused];
    // The draft starts as the current name and is set before rename mode begins, so an old draft
    // isn't shown.
    row->setRenameDraft(row->fileName());
    row->setIsRenaming(true);
    emit changed();
}

void FinderExplorerViewModel::commitActiveRename() {
    for (const TreeFileNodePtr& row : visibleNodesList()) {
        if (row->isRenaming())
            row->commitRename();
    }
}

void FinderExplorerViewModel::restoreKeyboardFocus() {
    emit changed();
    scheduleFocusRestore();
}

void FinderExplorerViewModel::scheduleFocusRestore() {
    // After the rename field has gone; holds the model weakly.
    QPointer<FinderExplorerViewModel> self(this);
    // Queued, so it runs from the event loop after the current call has returned, not inside it.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // The view may be missing or outside a window by the time this runs; the focus is then
            // left where it is.
            if (KeyInterceptView* view = self->keyInterceptView(); view && view->isInWindow())
                view->makeFirstResponder();
        },
        Qt::QueuedConnection);
}

// Common path for the commands below: calls the given member function on m_fileActions, or does
// nothing while that is null. It takes actions without arguments or result.
void FinderExplorerViewModel::forwardToFileActions(void (ExplorerFileActions::*action)()) {
    if (m_fileActions)
        (m_fileActions->*action)();
}

void FinderExplorerViewModel::openSelectedWithDefaultApp() {
    forwardToFileActions(&ExplorerFileActions::openSelectedWithDefaultApp);
}

void FinderExplorerViewModel::trashSelectedItems() {
    forwardToFileActions(&ExplorerFileActions::trashSelectedItems);
}

void FinderExplorerViewModel::copySelectedItems() {
    forwardToFileActions(&ExplorerFileActions::copySelectedItems);
}

void FinderExplorerViewModel::pasteItems() {
    forwardToFileActions(&ExplorerFileActions::pasteItems);
}

void FinderExplorerViewModel::duplicateSelectedItems() {
    forwardToFileActions(&ExplorerFileActions::duplicateSelectedItems);
}

void FinderExplorerViewModel::triggerSpacePreview() {
    forwardToFileActions(&ExplorerFileActions::triggerSpacePreview);
}

} // namespace kelvane
