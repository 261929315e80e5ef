#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace kelvane {

class FinderExplorerViewModel;
class ItemFacts;
struct ItemInfo;
class TreeFileNode;

using TreeFileNodePtr = std::shared_ptr<TreeFileNode>;
using TreeFileNodeList = QList<TreeFileNodePtr>;

// One row of the explorer: a file, folder, package or application with the facts the explorer
// shows, its lazily listed children and its inline-rename state. Nodes belong to the explorer
// model's tree (rootNodes and the children lists) and live on the main thread; background jobs
// hold them weakly, so a node dropped by a reload is simply not updated. Every change of a
// published field is announced through FinderExplorerViewModel::nodeChanged.
class TreeFileNode : public std::enable_shared_from_this<TreeFileNode> {
    struct Private {};

public:
    // A node for an item whose facts were read by a listing (no further stat).
    static TreeFileNodePtr create(FinderExplorerViewModel& model, const QString& url, const ItemInfo& info,
                                  int depth);
    // A node that reads its item's facts itself.
    static TreeFileNodePtr create(FinderExplorerViewModel& model, const QString& url, int depth);

    TreeFileNode(Private, FinderExplorerViewModel& model, const QString& url, const ItemInfo& info,
                 int depth);

    const QUuid& id() const { return m_id; }
    // The item's absolute path.
    const QString& url() const { return m_url; }
    const QString& name() const { return m_name; }
    // The last component of the item's path, extension included.
    QString fileName() const;
    const QString& ext() const { return m_ext; }
    bool isDirectory() const { return m_isDirectory; }
    bool isPackage() const { return m_isPackage; }
    bool isApplication() const { return m_isApplication; }
    qint64 size() const { return m_size; }
    bool isCalculatingSize() const { return m_isCalculatingSize; }
    const QDateTime& modificationDate() const { return m_modificationDate; }
    const QDateTime& creationDate() const { return m_creationDate; }
    // Looked up on first use: the type database is slow next to a listing of many thousand items.
    const QString& kindDescription() const;
    int depth() const { return m_depth; }
    bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool value);
    // Nothing until listed; an empty list when listed and empty (or the listing failed).
    const std::optional<TreeFileNodeList>& children() const { return m_children; }
    void setChildren(std::optional<TreeFileNodeList> value);
    bool hasMatchedJSON() const { return m_hasMatchedJSON; }
    void setHasMatchedJSON(bool value);
    const std::optional<QDateTime>& matchedJSONDate() const { return m_matchedJSONDate; }
    void setMatchedJSONDate(const std::optional<QDateTime>& value);
    bool isRenaming() const { return m_isRenaming; }
    void setIsRenaming(bool value);
    const QString& renameDraft() const { return m_renameDraft; }
    void setRenameDraft(const QString& value);

    // Lists a folder's items as child nodes, folders first then by name.
    void loadChildren();
    // Expands (listing the children on first use) or collapses a folder.
    void toggleExpanded();
    void collapseAllInSubtree();
    // Takes the folder or package size from the cache, or sums it on the serial size queue.
    void calculateFolderSizeAsync();
    // Ends inline rename; renames the item when the draft holds a new, valid name.
    void commitRename();
    // Ends inline rename and discards the draft.
    void cancelRename();
    // Looks for a Takeout sidecar of a media file in the background.
    void checkGooglePhotosPair();

    // Directory extensions shown as one document.
    static bool isPackageExtension(const QString& ext);

private:
    void changed();
    template <typename T> void update(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        changed();
    }
    void applySize(qint64 size);
    void setSize(qint64 value);
    void setIsCalculatingSize(bool value);

    QPointer<FinderExplorerViewModel> m_model;
    QUuid m_id;
    QString m_url;
    QString m_name;
    QString m_ext;
    bool m_isDirectory = false;
    bool m_isPackage = false;
    bool m_isApplication = false;
    bool m_isCalculatingSize = false;
    bool m_isExpanded = false;
    bool m_hasMatchedJSON = false;
    bool m_isRenaming = false;
    int m_depth = 0;
    qint64 m_size = 0;
    QDateTime m_modificationDate;
    QDateTime m_creationDate;
    const ItemFacts* m_facts = nullptr;
    mutable QString m_kindDescription;
    mutable bool m_kindResolved = false;
    std::optional<TreeFileNodeList> m_children;
    std::optional<QDateTime> m_matchedJSONDate;
    QString m_renameDraft;
};

} // namespace kelvane
