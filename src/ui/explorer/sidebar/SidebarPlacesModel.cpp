/*
 * Builds the sidebar's fixed list of rows, drops the places that cannot be shown and serves the
 * rest to a view through Qt's list-model calls. allRows gives the full list, presentRows filters
 * it through the standard folders and the exists check, and the result is kept in m_rows, which
 * the model's callbacks read. A folder change in the explorer runs refresh, which replaces m_rows
 * only when a name or path differs. The highlight is not stored: it is worked out from the
 * explorer model when a view asks for it.
 */
#include "ui/explorer/sidebar/SidebarPlacesModel.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/L10n.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {
SidebarPlacesModel::Row header(const char* name) {
    return {SidebarPlacesModel::RowKind::header, QString::fromLatin1(name), {}, {}, {}};
}
SidebarPlacesModel::Row place(const char* name, const char* icon, const QString& path) {
    return {SidebarPlacesModel::RowKind::place, QString::fromLatin1(name), QString::fromLatin1(icon),
            QDir::cleanPath(path), {}};
}
SidebarPlacesModel::Row tag(const char* name, QColor color) {
    return {SidebarPlacesModel::RowKind::tag, QString::fromLatin1(name), {}, {}, color};
}
} // namespace

// Keeps references to the model and the folders, so both must outlive this object.
SidebarPlacesModel::SidebarPlacesModel(FinderExplorerViewModel& model, const StandardFolders& folders,
                                       std::function<bool(const QString&)> exists, QObject* parent)
    : QAbstractListModel(parent), m_model(model), m_folders(folders), m_exists(std::move(exists)) {
    // Calling an empty std::function throws, so the default check must be in place before
    // presentRows uses it below.
    if (!m_exists)
        m_exists = [](const QString& path) { return QFileInfo(path).isDir(); };
    m_rows = presentRows();
    connect(&m_model, &FinderExplorerViewModel::selectedSidebarURLChanged, this,
            &SidebarPlacesModel::highlightChanged);
    // A navigation is the moment a place may have appeared or gone.
    connect(&m_model, &FinderExplorerViewModel::currentFolderURLChanged, this, &SidebarPlacesModel::refresh);
}

QString SidebarPlacesModel::trashFolder(const StandardFolders& folders) {
    return folders.applicationSupport() + QStringLiteral("/Trash/files");
}

QList<SidebarPlacesModel::Row> SidebarPlacesModel::allRows(const StandardFolders& folders) {
    const QString home = folders.home();
    // Cleaning first drops a trailing slash, which would leave an empty file name: "/home/user/"
    // gives "user". A home of "/" still has no file name and shows its path instead.
    QString homeName = QFileInfo(QDir::cleanPath(home)).fileName();
    if (homeName.isEmpty())
        homeName = home;
    // place() reads its name as Latin-1, which could garble a folder name, so the real name is set
    // afterwards as a QString.
    Row homeRow = place("", "home", home);
    homeRow.name = homeName;
    return {
        // The folder shared with others, above the sections.
        place("Shared", "shared", folders.publicShare()),
        header("Favorites"),
        place("Applications", "applications", QStringLiteral("/usr/share/applications")),
        place("Desktop", "desktop", folders.desktop()),
        place("Documents", "documents", folders.documents()),
        place("Downloads", "downloads", folders.downloads()),
        place("Movies", "movies", folders.movies()),
        place("Pictures", "pictures", folders.pictures()),
        place("Music", "music", folders.music()),
        header("Locations"),
        homeRow,
        place("Computer", "disk", QStringLiteral("/")),
        place("Trash", "trash", trashFolder(folders)),
        header("Tags"),
        tag("Red", QColor(255, 59, 48)),
        tag("Orange", QColor(255, 149, 0)),
        tag("Yellow", QColor(255, 204, 0)),
        tag("Green", QColor(52, 199, 89)),
        tag("Blue", QColor(0, 122, 255)),
        tag("Purple", QColor(175, 82, 222)),
    };
}

// Keeps the order of allRows. Title and tag rows pass both tests, so a section's title stays even
// when none of its places do.
QList<SidebarPlacesModel::Row> SidebarPlacesModel::presentRows() const {
    QList<Row> rows;
    for (const Row& row : allRows(m_folders)) {
        // An unset standard folder resolves to the home folder or "/": it is not a place of its own.
        if (row.kind == RowKind::place && row.iconName != QLatin1String("home") &&
            row.iconName != QLatin1String("disk") && !m_folders.isUsable(row.path))
            continue;
        // The home and disk rows skip the test above, but their folders must still exist.
        if (row.kind == RowKind::place && !m_exists(row.path))
            continue;
        rows.append(row);
    }
    return rows;
}

// A reset makes views drop their current row and selection, so it happens only on a real change.
// The size is compared first, which keeps the loop within both lists, and the loop stops at the
// first difference.
void SidebarPlacesModel::refresh() {
    const QList<Row> rows = presentRows();
    bool same = rows.size() == m_rows.size();
    for (qsizetype i = 0; same && i < rows.size(); ++i)
        same = rows[i].name == m_rows[i].name && rows[i].path == m_rows[i].path;
    if (same)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SidebarPlacesModel::retitle() {
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::DisplayRole, Qt::AccessibleTextRole});
}

// The row that lost the highlight is not recorded, so the whole range is announced, limited to the
// one role that changed.
void SidebarPlacesModel::highlightChanged() {
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightRole});
}

// In a flat list only the invalid root index has children; a valid parent must report none.
int SidebarPlacesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Title rows are not even enabled, so a view's keyboard movement passes over them. Tag rows are
// enabled, and so not drawn greyed, but cannot be selected.
Qt::ItemFlags SidebarPlacesModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (m_rows.at(index.row()).kind) {
    case RowKind::header:
        return Qt::ItemNeverHasChildren;
    case RowKind::tag:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    case RowKind::place:
        break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant SidebarPlacesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The home row carries the name of a real folder, which must not be looked up as a
        // translatable title.
        return row.iconName == QLatin1String("home") ? row.name : L10n::t(row.name);
    case Qt::ToolTipRole:
        return row.path.isEmpty() ? QVariant() : QVariant(row.path);
    case KindRole:
        return int(row.kind);
    case PathRole:
        return row.path;
    case HighlightRole:
        // Row paths were cleaned in place(), so the selected path is cleaned the same way:
        // "/home/user/Music/" then matches "/home/user/Music".
        return row.kind == RowKind::place &&
               QDir::cleanPath(m_model.selectedSidebarURL()) == row.path;
    case TagColorRole:
        return row.color;
    case IconRole:
        return row.iconName;
    default:
        return {};
    }
}

} // namespace kelvane
