/*
 * Presents the explorer's visible nodes, with optional section headers between them, as a flat
 * table for Qt's item views. Signals from the explorer model lead to rebuild(), which resets the
 * table if the rows differ and otherwise only asks for a redraw, or to a narrower refresh. data()
 * then answers from m_display, with headers and nodes handled apart. Cell texts are computed on
 * demand and kept in m_texts by node address and column number, so whatever changes nodes, columns
 * or language has to drop them. Selection stays in the explorer model and is read from there.
 */
#include "ui/explorer/ExplorerListModel.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/FastFileThumbnailCache.h"
#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"

#include <QMimeData>
#include <QUrl>

namespace kelvane {

namespace {
constexpr int kKindRow = static_cast<int>(ListDisplayRow::Kind::node);
constexpr int kKindHeader = static_cast<int>(ListDisplayRow::Kind::sectionHeader);
} // namespace

ExplorerListModel::ExplorerListModel(FinderExplorerViewModel& model, Options options, QObject* parent)
    : QAbstractItemModel(parent), m_model(model), m_settings(*model.dependencies().settings),
      m_options(options), m_facts(model.grouping()) {
    // The default image source; nodeData() also copes with an empty function and then returns a
    // null image.
    m_images = [](const TreeFileNode& node) {
        return FastFileThumbnailCache::shared().image(node.url(), node.isApplication());
    };
    m_columns = options.singleColumn ? QStringList{ListColumns::kName} : m_settings.columnOrder();

    connect(&model, &FinderExplorerViewModel::rootNodesChanged, this, [this] {
        // Both caches go before rebuild(), which keeps m_texts when it finds the same rows.
        m_facts.clear(); // a load made new nodes: their facts are read afresh
        m_texts.clear();
        rebuild();
    });
    connect(&model, &FinderExplorerViewModel::treeRevisionChanged, this, &ExplorerListModel::rebuild);
    connect(&model, &FinderExplorerViewModel::groupByChanged, this, &ExplorerListModel::rebuild);
    connect(&model, &FinderExplorerViewModel::searchTextChanged, this, &ExplorerListModel::rebuild);
    connect(&model, &FinderExplorerViewModel::selectedNodeURLsChanged, this, &ExplorerListModel::selectionChanged);
    connect(&model, &FinderExplorerViewModel::nodeChanged, this, &ExplorerListModel::nodeChanged);
    connect(&model, &FinderExplorerViewModel::changed, this, &ExplorerListModel::refreshAll);
    if (!options.singleColumn)
        connect(&m_settings, &AppSettings::columnOrderChanged, this, &ExplorerListModel::columnsChanged);
    // Cell texts hold translated words, so they are dropped before the redraw. Headers need their
    // own signal because dataChanged covers cells only.
    connect(&m_settings, &AppSettings::appLanguageChanged, this, [this] {
        m_texts.clear();
        refreshAll();
        if (!m_columns.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
    });
    rebuild();
}

ExplorerListModel::~ExplorerListModel() = default;

void ExplorerListModel::rebuild() {
    const TreeFileNodeList visible = m_model.visibleNodesList();
    const bool grouped = m_options.grouped && m_model.groupBy() != FileGroupKey::none;
    ListDisplay next = ListDisplay::build(visible, grouped ? m_model.groupedSections(visible)
                                                           : QList<FileGroupSection>());

    // Different lengths settle it without entering the loop. Nodes are compared by pointer, so a
    // reloaded file with a new node object counts as a different row.
    bool sameRows = next.rows.size() == m_display.rows.size();
    for (qsizetype i = 0; sameRows && i < next.rows.size(); ++i) {
        sameRows = next.rows[i].kind == m_display.rows[i].kind && next.rows[i].node == m_display.rows[i].node &&
                   next.rows[i].section == m_display.rows[i].section;
    }
    if (sameRows) {
        // Same rows (a thumbnail arrived, or a sort that changed nothing): redraw only.
        m_display = std::move(next);
        // The new display is stored even so, since the section contents and row shading are not
        // part of the comparison; m_rowsOfNode stays right because each node keeps its row.
        refreshAll();
        return;
    }
    // A reset makes views drop their current index and persistent indexes, which is why the branch
    // above avoids it. The rows and the lookup built from them must change together between begin
    // and end.
    beginResetModel();
    m_display = std::move(next);
    m_texts.clear();
    m_rowsOfNode.clear();
    m_rowsOfNode.reserve(m_display.rows.size());
    for (int i = 0; i < m_display.rows.size(); ++i) {
        // Headers have no node but do take up a row: with a header at row 0, the first node maps
        // to row 1.
        if (m_display.rows[i].node)
            m_rowsOfNode.insert(m_display.rows[i].node.get(), i);
    }
    endResetModel();
}

void ExplorerListModel::columnsChanged() {
    beginResetModel();
    // Texts are keyed by column number, not id: after a reorder, column 1 would otherwise show the
    // text of the column that used to be there.
    m_texts.clear();
    m_columns = m_settings.columnOrder();
    endResetModel();
}

void ExplorerListModel::refreshAll() {
    // Without rows or columns there is no valid corner index to send. Both corners are inclusive:
    // 3 rows and 2 columns give (0,0) to (2,1).
    if (m_display.rows.isEmpty() || m_columns.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(static_cast<int>(m_display.rows.size()) - 1,
                                        static_cast<int>(m_columns.size()) - 1));
}

// Redraws everything because a change of selection affects the check marks of section headers as
// well as the node rows.
void ExplorerListModel::selectionChanged() {
    refreshAll();
}

void ExplorerListModel::nodeChanged(TreeFileNode* node) {
    // Dropped before the row lookup, so a node that has no row at the moment loses its old texts
    // too.
    m_texts.remove(node);
    const auto it = m_rowsOfNode.constFind(node);
    if (it == m_rowsOfNode.constEnd())
        return;
    emit dataChanged(index(*it, 0), index(*it, static_cast<int>(m_columns.size()) - 1));
}

// Null for a section header as well as for a row out of range; callers must test the result.
TreeFileNodePtr ExplorerListModel::nodeAt(int row) const {
    if (row < 0 || row >= m_display.rows.size())
        return nullptr;
    return m_display.rows[row].node;
}

// A linear scan that returns the first match, for callers that have only a path; with a node at
// hand the other overload is a hash lookup.
int ExplorerListModel::rowOf(const QString& path) const {
    for (int i = 0; i < m_display.rows.size(); ++i) {
        if (m_display.rows[i].node && m_display.rows[i].node->url() == path)
            return i;
    }
    return -1;
}

int ExplorerListModel::rowOf(const TreeFileNode* node) const {
    const auto it = m_rowsOfNode.constFind(node);
    return it == m_rowsOfNode.constEnd() ? -1 : *it;
}

// Taken from the explorer model rather than from the rows, so there are no headers and the order
// is the one before grouping.
QStringList ExplorerListModel::visiblePaths() const {
    QStringList paths;
    const TreeFileNodeList visible = m_model.visibleNodesList();
    paths.reserve(visible.size());
    for (const TreeFileNodePtr& node : visible)
        paths.append(node->url());
    return paths;
}

// The table has one level: headers are rows beside their nodes, not parents of them, so a valid
// parent has no children.
QModelIndex ExplorerListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= m_display.rows.size() || column >= m_columns.size())
        return {};
    return createIndex(row, column);
}

QModelIndex ExplorerListModel::parent(const QModelIndex&) const {
    return {};
}

int ExplorerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_display.rows.size());
}

int ExplorerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool ExplorerListModel::isSelected(const TreeFileNode& node) const {
    return m_model.selectedNodeURLs().contains(node.url());
}

QVariant ExplorerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_display.rows.size())
        return {};
    const ListDisplayRow& row = m_display.rows[index.row()];
    // The row kind and the column id are answered for headers and nodes alike, before the two part
    // ways.
    if (role == RowKindRole)
        return row.kind == ListDisplayRow::Kind::node ? kKindRow : kKindHeader;
    if (role == ColumnIdRole)
        return m_columns.value(index.column());
    if (row.kind == ListDisplayRow::Kind::sectionHeader)
        return sectionData(row, index.column(), role);
    return nodeData(row, index.column(), role);
}

QVariant ExplorerListModel::sectionData(const ListDisplayRow& row, int column, int role) const {
    // Only column 0 speaks for a header; its other cells are empty.
    if (column != 0 || row.section < 0 || row.section >= m_display.sections.size())
        return {};
    const FileGroupSection& section = m_display.sections[row.section];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return section.title;
    case Qt::ToolTipRole:
        return QStringLiteral("Select all in ") + section.title;
    case SectionCountRole:
        return static_cast<int>(section.nodes.size());
    case Qt::CheckStateRole:
        // Worked out from the nodes' selection at each call, so no check state is stored that
        // could disagree with it.
        switch (m_model.selectionState(section.nodes)) {
        case FinderExplorerViewModel::GroupSelectionState::none:
            return Qt::Unchecked;
        case FinderExplorerViewModel::GroupSelectionState::some:
            return Qt::PartiallyChecked;
        case FinderExplorerViewModel::GroupSelectionState::all:
            return Qt::Checked;
        }
        return {};
    default:
        return {};
    }
}

// Dereferences row.node, so headers must not get here; data() sends them to sectionData() first.
QVariant ExplorerListModel::nodeData(const ListDisplayRow& row, int column, int role) const {
    const TreeFileNode& node = *row.node;
    const QString& columnId = m_columns.at(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The first candidate is the plain display text; value(0) gives an empty string if there
        // is none.
        return candidates(node, column).value(0);
    case CandidatesRole:
        return candidates(node, column);
    case Qt::DecorationRole:
        // Column 0 carries the image whatever it shows, and a name column carries it wherever it
        // stands; with the name moved to column 2, both return it.
        if (column == 0 || ListColumns::cellKind(columnId) == ListCellKind::name)
            return m_images ? m_images(node) : QImage();
        return {};
    case PathRole:
        return node.url();
    case IsEvenRole:
        return row.isEven;
    case SelectedRole:
        return isSelected(node);
    case CalculatingRole:
        return showsCalculating(node);
    case DepthRole:
        return node.depth();
    case IsDirectoryRole:
        return node.isDirectory();
    case ExpandedRole:
        return node.isExpanded();
    case RenamingRole:
        return node.isRenaming();
    case SidecarRole:
        return node.hasMatchedJSON();
    case ApplicationRole:
        return node.isApplication();
    default:
        return {};
    }
}

// Returns a reference into m_texts that lasts only until the cache next changes, so callers copy
// it at once.
const QStringList& ExplorerListModel::candidates(const TreeFileNode& node, int column) const {
    constexpr qsizetype kKeptNodes = 4096; // a few screens' worth, not every row ever scrolled past
    // Tested before the node is entered and before `texts` refers into the hash, since clearing
    // would leave that reference dangling. The 4097th node still fits; the next new one empties
    // the cache, while a node already in it never does.
    if (m_texts.size() > kKeptNodes && !m_texts.contains(&node))
        m_texts.clear();
    QHash<int, QStringList>& texts = m_texts[&node];
    const auto it = texts.constFind(column);
    if (it != texts.constEnd())
        return *it;
    return *texts.insert(column, cellCandidates(m_columns.at(column), node, m_model, m_facts));
}

QVariant ExplorerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const ListColumnSpec spec = ListColumns::spec(m_columns.at(section));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Translated at each call, so a language change needs only the header signal.
        return L10n::t(spec.headerText);
    case ColumnIdRole:
        return spec.id;
    default:
        return {};
    }
}

Qt::ItemFlags ExplorerListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the list itself, the only place that takes drops; rows do not
    // carry the flag.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const ListDisplayRow& row = m_display.rows[index.row()];
    if (row.kind == ListDisplayRow::Kind::sectionHeader)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    // Not selectable for Qt, because selection is kept in the explorer model and reported through
    // SelectedRole.
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ExplorerListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// The drag carries one file: the first index with a node wins and headers are skipped. With
// headers alone the result is null and the view starts no drag. The caller owns the returned
// object.
QMimeData* ExplorerListModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes) {
        if (const TreeFileNodePtr node = nodeAt(index.row())) {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(node->url())});
            return data;
        }
    }
    return nullptr;
}

QList<QUrl> ExplorerListModel::localFileUrls(const QMimeData& data) {
    QList<QUrl> urls;
    if (!data.hasUrls())
        return urls;
    for (const QUrl& url : data.urls()) {
        // A drop of a local file and a web address yields the file alone.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            urls.append(url);
    }
    return urls;
}

bool ExplorerListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
    // Only asks whether there are URLs; dropMimeData() picks out the local ones.
    return data && data->hasUrls();
}

// Row, column and parent are ignored: the import goes to the explorer model as a whole, wherever
// in the list the files were dropped.
bool ExplorerListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) {
    if (!data)
        return false;
    const QList<QUrl> urls = localFileUrls(*data);
    if (!urls.isEmpty())
        m_model.importDroppedURLs(urls);
    return true;
}

} // namespace kelvane
