/*
 * Presents the document's pages as list rows, with the add tile as one extra row at the end.
 * Nothing shown is stored here: data() reads the document on each call and has tileLook work out
 * the appearance. m_ids only remembers the order last announced, so that pagesChanged can tell a
 * change within pages from a change of rows.
 */
#include "ui/pdfeditor/PDFPageListModel.h"

#include "core/pdfeditor/PDFEditorViewModel.h"

namespace kelvane {

PDFPageListModel::PDFPageListModel(PDFEditorViewModel& document, QObject* parent)
    : QAbstractListModel(parent), m_document(document) {
    connect(&document, &PDFEditorViewModel::pagesChanged, this, &PDFPageListModel::pagesChanged);
    for (auto signal :
         {&PDFEditorViewModel::draggingPageIDChanged, &PDFEditorViewModel::hoveredPageIDChanged,
          &PDFEditorViewModel::recentlyAddedIDsChanged, &PDFEditorViewModel::recentlyRestoredIDsChanged,
          &PDFEditorViewModel::isAddTileHoveredChanged})
        connect(&document, signal, this, &PDFPageListModel::refreshStates);
    m_ids = pageIds();
}

QList<QUuid> PDFPageListModel::pageIds() const {
    QList<QUuid> ids;
    for (const PDFEditorPageItem& page : m_document.pages())
        ids.append(page.id);
    return ids;
}

void PDFPageListModel::pagesChanged() {
    const QList<QUuid> ids = pageIds();
    // Same pages in the same places (a rotation, a removal mark): the rows stay, only their
    // contents change, so the view keeps its current tile and scroll position.
    if (ids == m_ids) {
        refreshStates();
        return;
    }
    // The document has already changed when its signal arrives, too late to announce single row
    // moves or insertions beforehand, so the rows are reset as a whole. Going from A, B, C to B,
    // A, C resets; rotating B does not.
    beginResetModel();
    m_ids = ids;
    endResetModel();
}

void PDFPageListModel::refreshStates() {
    // The signals carry no row here, and a hover change can touch two tiles, so the whole range is
    // refreshed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

int PDFPageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_document.pages().size()) + 1;
}

bool PDFPageListModel::isAddTile(const QModelIndex& index) const {
    return index.isValid() && index.row() == int(m_document.pages().size());
}

QModelIndex PDFPageListModel::indexOfPage(const QUuid& id) const {
    const int row = m_document.indexOf(id);
    return row < 0 ? QModelIndex() : index(row);
}

Qt::ItemFlags PDFPageListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (!isAddTile(index))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QVariant PDFPageListModel::data(const QModelIndex& index, int role) const {
    // With 3 pages there are 4 rows, and row 3 is taken by the add tile below. Together the two
    // tests keep the lookup in pages() within 0 to 2, even for an index kept from before pages
    // were taken out.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (isAddTile(index)) {
        switch (role) {
        case IsAddTileRole:
            return true;
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QStringLiteral("Add Pages");
        case Qt::AccessibleDescriptionRole:
        case Qt::ToolTipRole:
            return QStringLiteral("PDF or Image");
        default:
            return {};
        }
    }
    const PDFEditorPageItem& page = m_document.pages()[index.row()];
    // A lambda, so roles that need no look skip the lookups.
    const auto look = [&] {
        return tileLook(page, {m_document.outputPageNumber(page.id), m_document.draggingPageID() == page.id,
                               m_document.hoveredPageID() == page.id,
                               m_document.recentlyAddedIDs().contains(page.id),
                               m_document.recentlyRestoredIDs().contains(page.id)});
    };
    switch (role) {
    case IsAddTileRole:
        return false;
    case PageIdRole:
        return page.id;
    case PageRole:
        return QVariant::fromValue(page);
    case LookRole:
        return QVariant::fromValue(look());
    case Qt::DisplayRole:
        return look().footer;
    case Qt::AccessibleTextRole: {
        const PDFPageTileLook l = look();
        // Original page 5 now second reads "Page 2 (was 5), page 2"; once removed, with no output
        // number, it reads "Was page 5, removed".
        return l.footer + QStringLiteral(", ") +
               (l.leftBadgeRemoved ? QStringLiteral("removed") : QStringLiteral("page ") + l.leftBadge);
    }
    case Qt::AccessibleDescriptionRole:
        return page.sourceLabel;
    default:
        return {};
    }
}

} // namespace kelvane
