/*
 * Assembles the explorer's window content and ties it to the view model: a splitter with the
 * sidebar on one side and toolbar, content area and status bar on the other, plus overlays for the
 * batch dialogs and the inspector card. Signals of the model and the settings lead to the show and
 * update methods, so closing a dialog by its backdrop means changing the model and letting its
 * signal come back. The overlays lie outside the layouts; placeOverlays() sizes them and raise()
 * calls keep their stacking. Once a dialog or field is gone, the keyboard returns to the key
 * interceptor.
 */
#include "ui/explorer/frame/FileExplorerView.h"

#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/FastFileThumbnailCache.h"
#include "core/settings/AppSettings.h"
#include "platform/Compositor.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"
#include "ui/batchtools/BatchDateModalView.h"
#include "ui/batchtools/EXIFInspectorDrawerView.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/batchtools/PowerRenameDialog.h"
#include "ui/controls/TransientMenu.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/explorer/columns/ColumnBrowserView.h"
#include "ui/explorer/columns/FolderColumnModel.h"
#include "ui/explorer/columns/FolderColumnView.h"
#include "ui/explorer/content/ExplorerContentView.h"
#include "ui/explorer/gallery/GalleryView.h"
#include "ui/explorer/icons/ExplorerIconGrid.h"
#include "ui/explorer/list/ExplorerListView.h"
#include "ui/explorer/frame/ExplorerDialogOverlay.h"
#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"
#include "ui/explorer/frame/LiveDebugHUDView.h"
#include "ui/explorer/frame/TitleHoverState.h"
#include "ui/explorer/preview/PreviewImageLoader.h"
#include "ui/explorer/rename/InlineRenameTextField.h"
#include "ui/explorer/rowmenu/RowContextMenu.h"
#include "ui/explorer/rowmenu/RowMenuRequests.h"
#include "ui/explorer/sidebar/ExplorerSidebar.h"
#include "ui/explorer/statusbar/ExplorerStatusBar.h"
#include "ui/explorer/statusbar/StatusBarTexts.h"
#include "ui/explorer/toolbar/ExplorerToolbar.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <optional>

namespace kelvane {

namespace {
// Closed from inside its own click handlers: hidden now, deleted once the event is done.
template <typename T> void dismiss(QPointer<T>& widget) {
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    // Clearing the pointer now, before the deletion happens, lets the show methods build a new
    // widget at once and lets takeKeysBack() see that no dialog is open.
    widget = nullptr;
}
} // namespace

// The model and the settings are kept by reference and have to outlive the view. m_titleHover and
// m_commands are made early because installViews() passes both to the toolbar, and installViews()
// runs before the calls at the end because it sets the factories that showPowerRename() and
// showBatchDate() use.
FileExplorerView::FileExplorerView(FinderExplorerViewModel& model, AppSettings& settings,
                                   const StandardFolders& folders, QWidget* parent)
    : QWidget(parent), m_model(model), m_settings(settings), m_home(folders.home()) {
    setObjectName(QStringLiteral("fileExplorerView"));
    setMinimumSize(kMinWidth, kMinHeight);
    m_background = VisualEffectView::under(this, VisualEffectView::Material::windowBackground, settings,
                                           Compositor::system());
    m_titleHover = new TitleHoverState(timerStepScheduler(), this);
    m_commands = std::make_unique<MainMenuActionHandler>(
        model, MainMenuActionHandler::Services{FileOps::system(), Pasteboard::general(), Workspace::system(), folders});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Zero-sized and never seen; it takes the keyboard when the window opens.
    m_keys = new ExplorerKeyboardHandlerView(&model, this);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("explorerSplit"));
    // Dragging the handle stops at each side's minimum width instead of folding the sidebar or the
    // detail away.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);

    m_sidebar = new ExplorerSidebar(model, settings, folders);
    m_sidebar->setMinimumWidth(kSidebarMin);
    m_sidebar->setMaximumWidth(kSidebarMax);
    m_sidebarBackground =
        VisualEffectView::under(m_sidebar, VisualEffectView::Material::sidebar, settings, Compositor::system());
    m_splitter->addWidget(m_sidebar);

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("explorerDetail"));
    detail->setMinimumWidth(kDetailMin);
    m_detailLayout = new QVBoxLayout(detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("explorerToolbarSlot"));
    m_detailLayout->addWidget(m_toolbar);
    m_content = new ExplorerContentView(model);
    m_detailLayout->addWidget(m_content, 1);
    m_statusBar = new ExplorerStatusBar;
    m_detailLayout->addWidget(m_statusBar);
    m_splitter->addWidget(detail);
    // With stretch 0 against 1, extra window width goes to the detail side while the sidebar keeps
    // its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kSidebarIdeal, 10000});
    layout->addWidget(m_splitter);

    connect(m_statusBar, &ExplorerStatusBar::crumbClicked, this,
            [this](const QString& path) { m_model.navigateTo(path, true); });
    // The braced list needs one member-pointer type for all its signals, so a signal with
    // different parameters must be connected on its own.
    for (auto signal : {&FinderExplorerViewModel::selectedNodeURLsChanged, &FinderExplorerViewModel::rootNodesChanged})
        connect(&m_model, signal, this, &FileExplorerView::updateStatusBar);
    connect(&m_model, &FinderExplorerViewModel::currentFolderURLChanged, this, &FileExplorerView::updateStatusBar);
    connect(&m_model, &FinderExplorerViewModel::searchTextChanged, this, &FileExplorerView::updateStatusBar);
    connect(&m_model, &FinderExplorerViewModel::statusMessageChanged, m_statusBar,
            &ExplorerStatusBar::setStatusMessage);
    // The signal reports only later changes, so the message that already stands is handed over
    // once.
    m_statusBar->setStatusMessage(m_model.statusMessage());

    // The search field or a mode's view going away with the keyboard would hand it to the next
    // widget in the Tab chain (a toolbar button, the sidebar); the explorer's keys take it back.
    // Queued: the views hide what they show first.
    connect(&m_model, &FinderExplorerViewModel::viewModeChanged, this, &FileExplorerView::takeKeysBack,
            Qt::QueuedConnection);
    connect(
        &m_model, &FinderExplorerViewModel::isSearchActiveChanged, this,
        [this](bool active) {
            if (!active)
                takeKeysBack();
        },
        Qt::QueuedConnection);

    connect(&m_model, &FinderExplorerViewModel::showPowerRenameModalChanged, this,
            &FileExplorerView::showPowerRename);
    connect(&m_model, &FinderExplorerViewModel::activeBatchDateModalChanged, this, &FileExplorerView::showBatchDate);
    connect(&m_settings, &AppSettings::showDebugHUDChanged, this, &FileExplorerView::showCard);

    // The layout-inspector card has no menu entry; this key combination brings it up.
    auto* inspector = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+I")), this);
    // Window scope makes the keys work wherever the focus is inside this window.
    inspector->setContext(Qt::WindowShortcut);
    // Only the setting is changed here; the card follows through the showDebugHUDChanged
    // connection, so the two stay in step.
    connect(inspector, &QShortcut::activated, this, [this] { m_settings.setShowDebugHUD(true); });

    // The keyboard's way to an item's menu, besides the Menu key.
    auto* rowMenuKey = new QShortcut(QKeySequence(QStringLiteral("Shift+F10")), this);
    rowMenuKey->setContext(Qt::WindowShortcut);
    connect(rowMenuKey, &QShortcut::activated, this, &FileExplorerView::showFocusedRowMenu);

    installViews();
    // After the toolbar, so that Tab reaches the crumbs below it after its controls.
    updateStatusBar();
    // The model and the settings may already ask for a dialog or the card, and no signal will
    // repeat that. With nothing open, the two dialog calls take their closing branches, which just
    // give the keyboard to the interceptor.
    showPowerRename(m_model.showPowerRenameModal());
    showBatchDate();
    showCard(m_settings.showDebugHUD());
}

// The remaining child widgets are deleted later, by the QWidget destructor. Some of them, such as
// the content view, hold the model by reference, so the model must still exist until that is over.
FileExplorerView::~FileExplorerView() {
    // The toolbar acts through m_commands, which goes before the children do.
    delete m_toolbar;
    // The interceptor goes with the window; the model must not reach it afterwards.
    m_model.setKeyInterceptView(nullptr, nullptr);
}

// Each view mode's view and the dialogs of the batch tools.
void FileExplorerView::installViews() {
    auto thumbnail = [](const QString& path) { return FastFileThumbnailCache::shared().image(path); };
    auto* columns = new ColumnBrowserView(m_model, m_settings, PreviewImageLoader::shared(), thumbnail);
    m_content->setModeView(QStringLiteral("Columns"), columns);
    // The column browser reports menu requests through its own signal; the list, the icon grid and
    // the gallery's strip are watched from outside further down. Both routes end in showRowMenu().
    connect(columns, &ColumnBrowserView::rowMenuRequested, this, &FileExplorerView::showRowMenu);

    // The list and the icon grid share this factory, so renaming uses the same kind of field in
    // both.
    const ExplorerRowDelegate::RenameEditorFactory renameField = [](const TreeFileNodePtr& node, double fontSize,
                                                                     QWidget* parent) -> QWidget* {
        return makeRenameField(node, fontSize, parent);
    };
    auto* list = new ExplorerListView(m_model);
    list->rowDelegate()->setRenameEditorFactory(renameField);
    m_content->setModeView(QStringLiteral("List"), list);
    auto* icons = new ExplorerIconGrid(m_model);
    icons->setRenameEditorFactory(renameField);
    m_content->setModeView(QStringLiteral("Icons"), icons);
    // The gallery's strip shows the same rows as the icon grid, from the same adapter.
    auto* gallery = new GalleryView(m_model, icons->listModel(), ExplorerListModel::PathRole,
                                    ExplorerListModel::IsDirectoryRole, PreviewImageLoader::shared(), thumbnail);
    m_content->setModeView(QStringLiteral("Gallery"), gallery);
    // The casts give the three different view classes the one type that the braced list needs. For
    // the gallery it is the strip that has the rows, not the gallery widget itself.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list), static_cast<QAbstractItemView*>(icons),
                                    static_cast<QAbstractItemView*>(gallery->strip())})
        connect(RowMenuRequests::watch(view, ExplorerListModel::PathRole), &RowMenuRequests::requested, this,
                &FileExplorerView::showRowMenu);

    setToolbar(new ExplorerToolbar(m_model, m_settings, *m_commands, *m_titleHover,
                                   [this](bool hovering) { setTitleHovering(hovering); }));
    // The content view calls this at most once as long as the drawer lives, whereas the two dialog
    // factories below run again for each new dialog.
    m_content->setDrawerFactory([this](QWidget* parent) -> QWidget* {
        return new EXIFInspectorDrawerView(m_model, m_settings, MetadataModifier::shared(), Workspace::system(),
                                           parent);
    });
    setPowerRenameDialogFactory(
        [this](QWidget* parent) -> QWidget* { return PowerRenameDialog::create(m_model, parent); });
    setBatchDateDialogFactory([this](const BatchDateModalKind& kind, QWidget* parent) -> QWidget* {
        return new BatchDateModalView(m_model, MetadataModifier::shared(), kind, parent);
    });
}

ExplorerDialogOverlay* FileExplorerView::powerRenameOverlay() const {
    return m_powerRename;
}

ExplorerDialogOverlay* FileExplorerView::batchDateOverlay() const {
    return m_batchDate;
}

LiveDebugHUDView* FileExplorerView::inspectorCard() const {
    return m_card;
}

// Takes over the new toolbar and deletes the old one straight away, so this must not be called
// from a handler of the toolbar being replaced. The new widget takes the old one's place in the
// layout, above the content and the status bar.
void FileExplorerView::setToolbar(QWidget* toolbar) {
    if (m_toolbar == toolbar)
        return;
    // The layout hands back the item that held the old widget: it is ours to delete.
    delete m_detailLayout->replaceWidget(m_toolbar, toolbar);
    delete m_toolbar;
    m_toolbar = toolbar;
}

void FileExplorerView::setTitleHovering(bool hovering) {
    m_titleHover->setTitleHovering(hovering);
}

// Rebuilds all the texts from the model whichever signal came in, so no caller has to say what
// changed. The disk text is for the home folder, not the shown one, and is refreshed only when one
// of these signals fires.
void FileExplorerView::updateStatusBar() {
    m_statusBar->setDiskText(statusbar::diskSpaceInfoString(m_home));
    m_statusBar->setFolder(m_model.currentFolderURL());
    m_statusBar->setCountText(
        statusbar::countText(int(m_model.selectedNodeURLs().size()), int(m_model.shownRootNodes().size())));
}

void FileExplorerView::takeKeysBack() {
    // A dialog, or a field still being typed in (the search during a mode change), keeps them.
    if (m_powerRename || m_batchDate)
        return;
    // The window remembers its focus widget even while it is inactive, and that widget may be
    // hidden by now. A search field that has just closed therefore fails the visibility test and
    // the keys go back, while one still on screen keeps them.
    QWidget* focus = window()->focusWidget();
    if (qobject_cast<QLineEdit*>(focus) && focus->isVisible())
        return;
    m_keys->makeFirstResponder();
}

// An overlay that is already up keeps its dialog; the new factory counts from the next opening.
void FileExplorerView::setPowerRenameDialogFactory(DialogFactory factory) {
    m_powerRenameFactory = std::move(factory);
}

void FileExplorerView::setBatchDateDialogFactory(BatchDateDialogFactory factory) {
    m_batchDateFactory = std::move(factory);
}

// Follows the model's flag in both directions and can be called again with the same value: a
// second true leaves the open dialog and its input alone, and a second false finds nothing to
// dismiss.
void FileExplorerView::showPowerRename(bool show) {
    if (!show) {
        dismiss(m_powerRename);
        m_keys->makeFirstResponder();
        return;
    }
    if (m_powerRename)
        return;
    m_powerRename = new ExplorerDialogOverlay(this);
    m_powerRename->setObjectName(QStringLiteral("powerRenameBackdrop"));
    // The click only clears the model's flag. The overlay goes away when the resulting signal
    // calls this method with false, the same way as when the dialog is closed by other means.
    connect(m_powerRename, &ExplorerDialogOverlay::backdropClicked, this,
            [this] { m_model.setShowPowerRenameModal(false); });
    if (m_powerRenameFactory)
        m_powerRename->setDialog(m_powerRenameFactory(m_powerRename));
    // No layout manages the overlay, so it gets the window's size before it is first shown.
    placeOverlays();
    m_powerRename->show();
    if (m_batchDate)
        m_batchDate->raise(); // the batch date dialog lies above
    if (QWidget* dialog = m_powerRename->dialog())
        dialog->setFocus(Qt::OtherFocusReason);
}

// Handles three cases: no kind closes the dialog, the kind already shown changes nothing, and a
// different kind puts a new dialog into the overlay that is already up, so the backdrop does not
// have to be built again.
void FileExplorerView::showBatchDate() {
    const std::optional<BatchDateModalKind>& kind = m_model.activeBatchDateModal();
    if (!kind) {
        dismiss(m_batchDate);
        // A rename dialog still open below keeps the keyboard; the interceptor gets it only when
        // neither dialog is left.
        if (!m_powerRename)
            m_keys->makeFirstResponder();
        return;
    }
    // The overlay is tested first because m_batchDateKind keeps its last value after closing;
    // reopening the same kind must not be taken for a repeat.
    if (m_batchDate && m_batchDateKind == *kind)
        return;
    // A copy is needed, since kind refers to the model's own value, which will already have
    // changed when the next call compares the two.
    m_batchDateKind = *kind;
    if (!m_batchDate) {
        m_batchDate = new ExplorerDialogOverlay(this);
        m_batchDate->setObjectName(QStringLiteral("batchDateBackdrop"));
        connect(m_batchDate, &ExplorerDialogOverlay::backdropClicked, this,
                [this] { m_model.setActiveBatchDateModal(std::nullopt); });
    }
    // Without a factory the null dialog gives a bare backdrop. When the kind changes, setDialog()
    // deletes the previous dialog at once, together with anything typed into it.
    m_batchDate->setDialog(m_batchDateFactory ? m_batchDateFactory(*kind, m_batchDate) : nullptr);
    placeOverlays();
    m_batchDate->show();
    m_batchDate->raise();
    if (QWidget* dialog = m_batchDate->dialog())
        dialog->setFocus(Qt::OtherFocusReason);
}

void FileExplorerView::showCard(bool show) {
    if (!show) {
        dismiss(m_card);
        return;
    }
    if (m_card)
        return;
    // A new child lies above its siblings, which is why open dialogs are raised afterwards: first
    // the rename overlay, then the batch date one, so that the order from the bottom is card,
    // rename, batch date.
    m_card = new LiveDebugHUDView(m_settings, this);
    placeOverlays();
    m_card->show();
    // Dialogs stay above the card.
    if (m_powerRename)
        m_powerRename->raise();
    if (m_batchDate)
        m_batchDate->raise();
}

// Runs before each overlay or card is shown and after each resize, and passes over those that do
// not exist.
void FileExplorerView::placeOverlays() {
    if (m_card) {
        const QSize size(LiveDebugHUDView::kWidth, m_card->sizeHint().height());
        // Centred across the width and measured up from the bottom edge: in a window 1000 wide, a
        // card 300 wide would start at x 350.
        m_card->setGeometry((width() - size.width()) / 2, height() - kCardBottomInset - size.height(),
                            size.width(), size.height());
    }
    for (ExplorerDialogOverlay* overlay : {m_powerRename.data(), m_batchDate.data()}) {
        if (overlay)
            overlay->setGeometry(rect());
    }
}

QMenu* FileExplorerView::rowMenu() const {
    return m_rowMenu;
}

// Turns the path back into a node, preferring the model's own one among the visible rows, so that
// the menu then acts on the same object the views show.
void FileExplorerView::showRowMenu(const QString& path, const QPoint& globalPos) {
    TreeFileNodePtr node;
    for (const TreeFileNodePtr& row : m_model.visibleNodesList()) {
        if (row->url() == path)
            node = row;
    }
    // Items of the column browser's other columns are not rows of the model.
    if (!node)
        node = TreeFileNode::create(m_model, path, 0);
    // A menu still open is closed first, so this view has no more than one row menu up at a time.
    if (m_rowMenu)
        m_rowMenu->close();
    m_rowMenu = RowContextMenu::build(node, *m_commands, this);
    popupTransient(m_rowMenu, globalPos);
}

namespace {
// Where the focused item's row is drawn in the shown view, if it is.
std::optional<QPoint> rowPosition(QWidget* modeView, const QString& path) {
    // The list and the icon grid are item views themselves. For the gallery and the column browser
    // the view that has the rows is taken from inside: the strip, or the list of the current
    // column if there is one.
    QAbstractItemView* items = qobject_cast<QAbstractItemView*>(modeView);
    int role = ExplorerListModel::PathRole;
    if (auto* gallery = qobject_cast<GalleryView*>(modeView))
        items = gallery->strip();
    if (auto* columns = qobject_cast<ColumnBrowserView*>(modeView)) {
        items = columns->currentColumn() ? columns->currentColumn()->list() : nullptr;
        // The column's model defines its own role numbers, so the role has to change together with
        // the view.
        role = FolderColumnModel::PathRole;
    }
    if (!items || !items->model() || path.isEmpty())
        return std::nullopt;
    const QModelIndexList found =
        items->model()->match(items->model()->index(0, 0), role, path, 1, Qt::MatchExactly);
    if (found.isEmpty())
        return std::nullopt;
    const QRect rect = items->visualRect(found.first());
    // A row scrolled out of sight counts as not found, which keeps the menu from opening at a
    // point outside the view.
    if (!items->viewport()->rect().intersects(rect))
        return std::nullopt;
    // The point lies 24 pixels in from the row's left edge at mid-height: a row at x 0, y 100 and
    // 26 high gives 24, 112 in the viewport, which is then mapped to the screen.
    return items->viewport()->mapToGlobal(QPoint(rect.left() + 24, rect.center().y()));
}
} // namespace

void FileExplorerView::showFocusedRowMenu() {
    const QString focused = m_model.focusedURL();
    if (focused.isEmpty())
        return;
    const std::optional<QPoint> at = rowPosition(m_content->currentModeView(), focused);
    // When the focused row is not on screen, the menu still opens, at the centre of the content
    // area.
    showRowMenu(focused, at.value_or(m_content->mapToGlobal(m_content->rect().center())));
}

void FileExplorerView::contextMenuEvent(QContextMenuEvent* event) {
    // Right-clicks on items are taken by the views; the Menu key lands here from the key interceptor.
    if (event->reason() == QContextMenuEvent::Keyboard)
        showFocusedRowMenu();
    else
        event->ignore();
}

void FileExplorerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlays and the card are in no layout, so nothing else would move them with the window.
    placeOverlays();
}

} // namespace kelvane
