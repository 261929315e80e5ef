#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace kelvane {

class FinderExplorerViewModel;
class ItemFacts;

// The items of one folder column of the column browser: browsable folders first, then by name
// with numbers compared by value, hidden items left out. Listed once per setFolder() or
// reload(), one stat per item; nothing is read again while drawing.
class FolderColumnModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, BrowsableRole, HighlightRole };

    struct Entry {
        QString path;
        QString name;
        bool browsable = false;
    };

    using Thumbnail = std::function<QImage(const QString& path)>;

    // `isCurrent`: the column of the shown folder (the shown folder is highlighted only in the
    // other columns, where it marks the way down, as folders holding the focused item do).
    FolderColumnModel(FinderExplorerViewModel& model, bool isCurrent, Thumbnail thumbnail, QObject* parent = nullptr);

    // A directory that the browser enters: not an application, package or document bundle.
    static bool isBrowsable(bool isDirectory, const QString& name);
    // Whether `path` lies somewhere inside `folder` (clean paths).
    static bool isBelow(const QString& path, const QString& folder);
    // Sorts entries browsable folders first, then by name.
    static void sortEntries(QList<Entry>& entries);

    void setFolder(const QString& folder);
    // Lists the folder again.
    void reload();
    const QString& folder() const { return m_folder; }
    const QList<Entry>& entries() const { return m_entries; }
    // The entry for `path`, or null.
    const Entry* entry(const QString& path) const;
    // The row of `path`, or -1.
    int rowOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Redraws highlights and pictures.
    void highlightsChanged();
    void thumbnailsChanged();

private:
    FinderExplorerViewModel& m_model;
    bool m_isCurrent;
    Thumbnail m_thumbnail;
    QString m_folder;
    QList<Entry> m_entries;
};

} // namespace kelvane
