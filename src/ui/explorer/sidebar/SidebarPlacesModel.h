#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace kelvane {

class FinderExplorerViewModel;
class StandardFolders;

// The sidebar's rows in display order: the "Favorites" and "Locations" places whose folder
// exists, and the inert "Tags" rows, each section under its title row. A place row is
// highlighted while its path equals the explorer's selected sidebar path; the highlight follows
// the model, not Qt's selection.
class SidebarPlacesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { header, place, tag };
    enum Role { KindRole = Qt::UserRole + 1, PathRole, HighlightRole, TagColorRole, IconRole };

    struct Row {
        RowKind kind = RowKind::place;
        QString name;     // English; shown through L10n::t
        QString iconName; // key for the view's icon table
        QString path;     // places only
        QColor color;     // tags only
    };

    // `exists` says whether a place's folder is there (tests hand in their own).
    SidebarPlacesModel(FinderExplorerViewModel& model, const StandardFolders& folders,
                       std::function<bool(const QString& path)> exists = {}, QObject* parent = nullptr);

    // Every place of the sidebar, present or not, in display order.
    static QList<Row> allRows(const StandardFolders& folders);
    // The freedesktop Trash folder of the user.
    static QString trashFolder(const StandardFolders& folders);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Row& row(int index) const { return m_rows.at(index); }
    // Shows again places whose folder appeared and hides those that went.
    void refresh();
    // The titles are looked up as they are read: after a language change, views read them again.
    void retitle();

private:
    QList<Row> presentRows() const;
    void highlightChanged();

    FinderExplorerViewModel& m_model;
    const StandardFolders& m_folders;
    std::function<bool(const QString&)> m_exists;
    QList<Row> m_rows;
};

} // namespace kelvane
