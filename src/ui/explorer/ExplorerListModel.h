#pragma once

#include "core/explorer/list/ListDisplayRows.h"
#include "core/explorer/list/RowCells.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;

namespace kelvane {

class AppSettings;
class FinderExplorerViewModel;

// The explorer's visible rows as a flat Qt item model: one row per item (and, in a grouped list,
// one per section header), one column per id of the list's column order. Every view of those
// rows (list, icon grid) reads it; the selection stays in the explorer model, never in Qt's.
// Rows follow the explorer model's change signals. Main thread.
class ExplorerListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RowKindRole = Qt::UserRole + 1, // ListDisplayRow::Kind as int
        PathRole,
        IsEvenRole,
        SelectedRole,
        CandidatesRole,   // QStringList, longest first
        CalculatingRole,  // the size cell shows "Calculating..."
        DepthRole,
        IsDirectoryRole,
        ExpandedRole,
        RenamingRole,
        ColumnIdRole,
        SectionCountRole, // header rows: the number of items in the section
        SidecarRole,      // a Takeout sidecar was found for the item
        ApplicationRole,
    };

    struct Options {
        bool grouped = true;      // section headers when the explorer groups (the list)
        bool singleColumn = false; // one column whatever the order (the icon grid)
    };
    using ImageSource = std::function<QImage(const TreeFileNode& node)>;

    ExplorerListModel(FinderExplorerViewModel& model, Options options, QObject* parent = nullptr);
    ~ExplorerListModel() override;

    // Where pictures come from; the thumbnail cache unless a test hands in its own.
    void setImageSource(ImageSource source) { m_images = std::move(source); }

    FinderExplorerViewModel& explorer() const { return m_model; }
    const ListDisplay& display() const { return m_display; }
    QStringList columnIds() const { return m_columns; }
    TreeFileNodePtr nodeAt(int row) const;
    // The first row showing the path, or -1.
    int rowOf(const QString& path) const;
    // The first row showing the node, or -1.
    int rowOf(const TreeFileNode* node) const;
    // The paths of the items in display order (each once).
    QStringList visiblePaths() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    // Only the item's own file goes into a drag.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Copies the dropped local files into the shown folder; other URLs are left out.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The local files of a drop, in order; remote URLs and items without a URL are left out.
    static QList<QUrl> localFileUrls(const QMimeData& data);

private:
    void rebuild();
    void columnsChanged();
    void selectionChanged();
    void nodeChanged(TreeFileNode* node);
    void refreshAll();
    QVariant nodeData(const ListDisplayRow& row, int column, int role) const;
    QVariant sectionData(const ListDisplayRow& row, int column, int role) const;
    bool isSelected(const TreeFileNode& node) const;
    const QStringList& candidates(const TreeFileNode& node, int column) const;

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    Options m_options;
    ImageSource m_images;
    QStringList m_columns;
    ListDisplay m_display;
    QHash<const TreeFileNode*, int> m_rowsOfNode; // groups partition the nodes: one row each
    mutable RowFactsCache m_facts;
    // Cell texts by node and column: formatting dates is the costly part of drawing a row.
    mutable QHash<const TreeFileNode*, QHash<int, QStringList>> m_texts;
};

} // namespace kelvane
