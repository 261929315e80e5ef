/*
 * Fills a scrolling strip of folder columns and a preview from the explorer model. Model signals
 * list nothing themselves: they set m_foldersDirty or m_focusDirty and queue one refreshNow, which
 * does the folders before the focus because the focus step looks items up in the listed columns.
 * Clicks run the other way, through choose and open into the model, whose signals then bring the
 * columns up to date. Renaming runs beside this: nodeChanged puts a single field over the renaming
 * node's row and has the columns reloaded when the rename ends.
 */
#include "ui/explorer/columns/ColumnBrowserView.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "platform/ItemFacts.h"
#include "ui/controls/SpentClick.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/columns/ColumnRowDelegate.h"
#include "ui/explorer/columns/FolderColumnModel.h"
#include "ui/explorer/columns/FolderColumnView.h"
#include "ui/explorer/preview/FilePreviewView.h"
#include "ui/explorer/rename/InlineRenameTextField.h"
#include "ui/explorer/rowmenu/RowMenuRequests.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>

#include <algorithm>

namespace kelvane {

namespace {

// Works on the path text without touching the disk: "/home/a/" gives "/home", and "/home", whose
// last slash is at 0, gives "/". The root is its own parent, which refreshFolders uses to tell
// that there is no parent column.
QString parentFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (clean == QLatin1String("/"))
        return clean;
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? clean.left(slash) : QStringLiteral("/");
}

QString displayName(const QString& folder) {
    // Cleaning drops a trailing slash, after which fileName() would find nothing. The root and an
    // empty path have no name left and show as "/".
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

// The preview column's backdrop.
class PreviewColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor tint = palette().color(QPalette::WindowText);
        tint.setAlphaF(0.04f);
        // The opaque base goes first; the 4% tint is blended over it.
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.fillRect(rect(), tint);
    }
};

} // namespace

ColumnBrowserView::ColumnBrowserView(FinderExplorerViewModel& model, AppSettings& settings,
                                     PreviewImageLoader& loader, Thumbnail thumbnail, QWidget* parent)
    : QScrollArea(parent), m_model(model), m_settings(settings), m_thumbnail(std::move(thumbnail)) {
    setObjectName(QStringLiteral("columnBrowser"));
    setAccessibleName(QStringLiteral("Columns"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The explorer's key interceptor keeps the keyboard: a click in the columns must not take it.
    setFocusPolicy(Qt::NoFocus);

    auto* strip = new QWidget;
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(1);

    m_parentModel = new FolderColumnModel(model, false, m_thumbnail, this);
    m_currentModel = new FolderColumnModel(model, true, m_thumbnail, this);
    m_focusModel = new FolderColumnModel(model, false, m_thumbnail, this);
    // The columns are made without a parent; the strip's layout takes them over below, and
    // setWidget gives the strip to the scroll area.
    m_parent = makeColumn(m_parentModel, false);
    m_current = makeColumn(m_currentModel, true);
    m_focus = makeColumn(m_focusModel, false);

    m_previewColumn = new PreviewColumn;
    m_previewColumn->setObjectName(QStringLiteral("previewColumn"));
    m_previewColumn->setFixedWidth(kPreviewWidth);
    auto* previewLayout = new QVBoxLayout(m_previewColumn);
    previewLayout->setContentsMargins(10, 0, 10, 0);
    previewLayout->setSpacing(14);
    previewLayout->addStretch();
    m_preview = new FilePreviewView(kPreviewMaxHeight, loader, m_thumbnail);
    m_preview->setMinimumHeight(kPreviewMaxHeight);
    previewLayout->addWidget(m_preview);
    m_previewName = plainLabel({}, uiFont(13, QFont::Bold));
    m_previewName->setObjectName(QStringLiteral("previewName"));
    m_previewName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_previewName->setWordWrap(true);
    // Room for two wrapped lines: a line spacing of 16 gives 34 pixels, and a longer name is cut
    // off there.
    m_previewName->setMaximumHeight(m_previewName->fontMetrics().lineSpacing() * 2 + 2);
    previewLayout->addWidget(m_previewName);
    previewLayout->addStretch();

    m_row->addWidget(m_parent);
    m_row->addWidget(m_current);
    m_row->addWidget(m_focus);
    m_row->addWidget(m_previewColumn);
    m_row->addStretch(1);
    // Hidden explicitly, so showing the strip does not bring them up before a refresh has decided
    // which belong there.
    m_parent->hide();
    m_focus->hide();
    m_previewColumn->hide();
    setWidget(strip);

    auto foldersChanged = [this] {
        // A new folder also makes the focus stale, because what the focus column lists depends on
        // the shown folder.
        m_foldersDirty = true;
        m_focusDirty = true;
        scheduleRefresh();
    };
    connect(&m_model, &FinderExplorerViewModel::currentFolderURLChanged, this, foldersChanged);
    connect(&m_model, &FinderExplorerViewModel::rootNodesChanged, this, foldersChanged);
    connect(&m_model, &FinderExplorerViewModel::focusedURLChanged, this, [this] {
        // Highlights are updated at once in the existing rows; the listing waits for the queued
        // refresh.
        m_focusDirty = true;
        for (FolderColumnModel* column : {m_parentModel, m_currentModel, m_focusModel})
            column->highlightsChanged();
        scheduleRefresh();
    });
    connect(&m_model, &FinderExplorerViewModel::nodeChanged, this, &ColumnBrowserView::nodeChanged);
    connect(&m_model, &FinderExplorerViewModel::treeRevisionChanged, this, [this] {
        for (FolderColumnModel* column : {m_parentModel, m_currentModel, m_focusModel})
            column->thumbnailsChanged();
        m_preview->thumbnailsUpdated();
    });
}

FolderColumnView* ColumnBrowserView::makeColumn(FolderColumnModel* model, bool isCurrent) {
    auto* column = new FolderColumnView(model, m_settings, isCurrent);
    connect(column, &FolderColumnView::rowChosen, this, &ColumnBrowserView::choose);
    connect(column, &FolderColumnView::rowOpened, this, &ColumnBrowserView::open);
    connect(RowMenuRequests::watch(column->list(), FolderColumnModel::PathRole), &RowMenuRequests::requested, this,
            &ColumnBrowserView::rowMenuRequested);
    return column;
}

FolderColumnView* ColumnBrowserView::parentColumn() const {
    // isHidden() asks about the column's own state, so a column counts as present even while the
    // whole browser is off screen, where isVisible() would be false.
    return m_parent->isHidden() ? nullptr : m_parent;
}

FolderColumnView* ColumnBrowserView::focusColumn() const {
    return m_focus->isHidden() ? nullptr : m_focus;
}

QWidget* ColumnBrowserView::previewColumn() const {
    return m_previewColumn->isHidden() ? nullptr : m_previewColumn;
}

void ColumnBrowserView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Refreshed directly instead of queued, to have the columns filled by the time the browser is
    // shown. Both dirty flags start out true, so the first show lists everything.
    refreshNow();
}

void ColumnBrowserView::scheduleRefresh() {
    // Off screen nothing is listed; showing the browser catches up.
    if (m_refreshQueued || !isVisible())
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &ColumnBrowserView::refreshNow, Qt::QueuedConnection);
}

void ColumnBrowserView::refreshNow() {
    // Cleared before the work, so that a change signalled during the refresh can queue another. A
    // queued call that comes after a direct one finds the flags clear and does nothing.
    m_refreshQueued = false;
    if (m_foldersDirty)
        refreshFolders();
    if (m_focusDirty)
        refreshFocus();
}

void ColumnBrowserView::refreshFolders() {
    m_foldersDirty = false;
    const QString current = m_model.currentFolderURL();
    const QString parent = parentFolder(current);
    // At the root both paths are "/", so there is no parent column; a parent that does not exist
    // is left out too.
    const bool hasParent = parent != QDir::cleanPath(current) && QFileInfo::exists(parent);
    if (hasParent) {
        m_parentModel->setFolder(parent);
        m_parent->setTitle(displayName(parent));
    } else {
        m_parentModel->setFolder(QString());
    }
    m_parent->setVisible(hasParent);
    m_currentModel->setFolder(current);
    m_current->setTitle(displayName(current));
}

bool ColumnBrowserView::isBrowsableFolder(const QString& path) const {
    // A listed entry already knows whether it is browsable; the item's facts are looked up only
    // for a path none of the columns lists.
    for (FolderColumnModel* column : {m_currentModel, m_parentModel, m_focusModel}) {
        if (const FolderColumnModel::Entry* entry = column->entry(path))
            return entry->browsable;
    }
    const ItemInfo info = m_model.dependencies().facts->info(path);
    return info.readable && FolderColumnModel::isBrowsable(info.isDirectory, QFileInfo(path).fileName());
}

void ColumnBrowserView::refreshFocus() {
    m_focusDirty = false;
    const QString focused = m_model.focusedURL();
    const QString current = QDir::cleanPath(m_model.currentFolderURL());
    // The shown folder is already the current column; it is not repeated beside itself.
    const bool none = focused.isEmpty() || QDir::cleanPath(focused) == current;
    // An item that Right reached inside an opened folder is listed in its own folder's column,
    // so that the focus is seen where it is.
    const QString holder = none ? QString() : parentFolder(focused);
    const bool nested = !none && FolderColumnModel::isBelow(holder, current);
    const bool folder = !none && isBrowsableFolder(focused);
    // Nested wins over folder. With /a shown, focusing the file /a/b/c.txt lists /a/b and previews
    // the file, while focusing the folder /a/b/d also lists /a/b but has no preview. A browsable
    // folder that is not nested is listed itself.
    const QString listed = nested ? holder : folder ? focused : QString();
    // Moving the focus among items of the same listed folder keeps the column as it is, without
    // another listing.
    if (m_focusModel->folder() != listed) {
        m_focusModel->setFolder(listed);
        m_focus->setTitle(displayName(listed));
    }
    m_focus->setVisible(!listed.isEmpty());
    const bool preview = !none && !folder;
    if (preview) {
        m_preview->setPath(focused);
        m_previewName->setText(QFileInfo(focused).fileName());
    }
    m_previewColumn->setVisible(preview);
    // The keys move the focus in the model; the column listing the focused item follows it, and
    // the last column comes into view once the row has laid it out.
    for (FolderColumnView* column : {m_current, m_focus, m_parent}) {
        if (const int row = column->model()->rowOf(focused); row >= 0 && !column->isHidden()) {
            column->list()->scrollTo(column->model()->index(row));
            break;
        }
    }
    // With both showing, the preview stands to the right of the focus column and is the one to
    // reveal. The captured pointer stays good: the columns live as long as the browser, and the
    // queued call is dropped if the browser is destroyed.
    if (QWidget* last = preview ? m_previewColumn : !listed.isEmpty() ? m_focus : nullptr) {
        QMetaObject::invokeMethod(
            this, [this, last] { ensureWidgetVisible(last, 0, 0); }, Qt::QueuedConnection);
    }
}

InlineRenameTextField* ColumnBrowserView::renameField() const {
    return m_renameField;
}

void ColumnBrowserView::nodeChanged(TreeFileNode* node) {
    if (!node)
        return;
    if (node->isRenaming()) {
        // Further changes of a node whose field is open must not rebuild the field, or typed text
        // would be lost. The QPointer is null once a field has been deleted, and then a new one is
        // opened.
        if (m_renaming.get() != node || !m_renameField)
            openRenameField(node->shared_from_this());
    } else if (m_renaming.get() == node) {
        closeRenameField();
        // The renamed item is listed under its new name wherever it shows, once the node has
        // moved it (it leaves rename mode first).
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (FolderColumnModel* column : {m_parentModel, m_currentModel, m_focusModel})
                    column->reload();
            },
            Qt::QueuedConnection);
    }
}

void ColumnBrowserView::openRenameField(const TreeFileNodePtr& node) {
    if (!isVisible())
        return;
    // Leaves one field at most. This also resets m_renaming, so the node passed in must not be a
    // reference to that member; nodeChanged hands over a pointer of its own.
    closeRenameField();
    for (FolderColumnView* column : {m_current, m_parent, m_focus}) {
        if (column->isHidden())
            continue;
        const QModelIndexList found = column->model()->match(column->model()->index(0, 0), FolderColumnModel::PathRole,
                                                             node->url(), 1, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        QListView* list = column->list();
        // Scrolled first, because visualRect depends on the scroll position and the field is
        // placed from it.
        list->scrollTo(found.first());
        const QRect name = ColumnRowDelegate::nameRect(list->visualRect(found.first()));
        const double fontSize = m_settings.debugFileListFontSize();
        // A font size of 13 gives a height of 19; 11 would give 17 and is raised to 18. The field
        // is centred on the name, one pixel lower, and starts 4 pixels further left with its right
        // edge unchanged.
        const int height = int(std::max(fontSize + 6, 18.0));
        // The viewport is the parent because visualRect is in its coordinates.
        InlineRenameTextField* field = makeRenameField(node, fontSize, list->viewport());
        field->setGeometry(name.left() - 4, name.center().y() - height / 2 + 1, name.width() + 4, height);
        field->show();
        // Holding the node here keeps it alive while its field is open, even if nothing else does.
        m_renaming = node;
        m_renameField = field;
        return;
    }
}

void ColumnBrowserView::closeRenameField() {
    // Deleted later: the field may be the one finishing the rename right now.
    if (m_renameField) {
        m_renameField->hide();
        m_renameField->deleteLater();
    }
    // Until the event loop deletes the field the QPointer would still point to it, and
    // renameField() would report a field that is closing.
    m_renameField = nullptr;
    m_renaming.reset();
}

void ColumnBrowserView::choose(const QString& path, bool browsable) {
    m_model.setFocusedURL(path);
    m_model.setSelectedNodeURLs({path});
    // The keys act on what was clicked, wherever Tab had taken the keyboard.
    m_model.restoreKeyboardFocus();
    if (browsable) {
        // The folder's own view replaces the columns' rows under the pointer: a double-click
        // enters it once, its second press opens nothing there.
        SpentClick::spend(this);
        // Navigation comes last, after focus and selection have been set for the folder being
        // left.
        m_model.navigateTo(path, true);
    }
}

void ColumnBrowserView::open(const QString& path, bool browsable) {
    if (browsable) {
        choose(path, true);
        return;
    }
    m_model.setFocusedURL(path);
    // The opening call takes no path and works from the model's selection, so the clicked item has
    // to be selected before it.
    m_model.setSelectedNodeURLs({path});
    m_model.openSelectedWithDefaultApp();
}

} // namespace kelvane
