/*
 * Builds the rows of the explorer tree and keeps them current: item facts become a node, children
 * are listed on demand, folder sizes are summed in the background and inline renames are carried
 * out on disk. Both create functions meet in one path that constructs the node first and starts
 * its background lookups afterwards. Setters announce a change through the model, nearly all of
 * them by way of update, which stays quiet when the value is the same. The model is held by a
 * QPointer, so code here checks it before each use after construction.
 */
#include "core/explorer/tree/TreeFileNode.h"

#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/tree/FolderSizeWalk.h"
#include "core/explorer/tree/NodeOrdering.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/ItemFacts.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThreadPool>

namespace kelvane {

namespace {

// A random (version 4) UUID from the fast generator: a node is made for every listed item.
QUuid makeId() {
    // Two 64-bit words supply the 16 bytes of a UUID; the fixed version and variant bits are then
    // written over the random ones.
    quint64 words[2];
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    // The high half of this byte holds the version: a random 0xf7 becomes 0x47.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
    // The top two bits hold the variant, binary 10: a random 0xf7 becomes 0xb7.
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

// Lower case, so the exact comparisons with "app" and the package list also match "Photo.APP".
QString extensionOf(const QString& fileName) {
    return pathExtension(fileName).toLower();
}

// "/a/b.txt" gives "b.txt". A path without a slash is returned whole, and one that ends in a slash
// gives an empty name.
QString lastComponent(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.mid(slash + 1) : path;
}

// "/a/b.txt" gives "/a". A slash at position 0 means the item sits in the root, where left(0)
// would be empty, so "/" is returned instead.
QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

// A name that would put the item somewhere else, or nowhere.
bool isUsableFileName(const QString& name) {
    // A slash would add a path component and turn the rename into a move; a NUL character would
    // end the path early in system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

// The lookups start here and not in the constructor, because weak_from_this gives an empty pointer
// until a shared_ptr owns the node.
TreeFileNodePtr TreeFileNode::create(FinderExplorerViewModel& model, const QString& url, const ItemInfo& info,
                                     int depth) {
    auto node = std::make_shared<TreeFileNode>(Private{}, model, url, info, depth);
    node->checkGooglePhotosPair();
    // A plain file keeps the size from its listing; a folder or package needs the sum of its
    // contents.
    if (node->m_isPackage || node->m_isDirectory)
        node->calculateFolderSizeAsync();
    return node;
}

TreeFileNodePtr TreeFileNode::create(FinderExplorerViewModel& model, const QString& url, int depth) {
    return create(model, url, model.dependencies().facts->info(url), depth);
}

// Facts that could not be read still give a usable node: it counts as neither folder nor package,
// has size 0 and carries the current time as both dates.
TreeFileNode::TreeFileNode(Private, FinderExplorerViewModel& model, const QString& url, const ItemInfo& info,
                           int depth)
    : m_model(&model), m_id(makeId()), m_url(url), m_depth(depth) {
    const QString fileName = lastComponent(url);
    // Linux hides no extensions: the display name is the file name.
    m_name = info.name.isEmpty() ? fileName : info.name;
    // The draft starts from the file name even when the display name differs, since the file name
    // is what a rename changes.
    m_renameDraft = m_name == fileName ? m_name : fileName; // shares the text
    m_ext = extensionOf(fileName);

    const bool isFolder = info.readable && info.isDirectory;
    // The extension alone decides this, so a plain file ending in ".app" is an application too,
    // but not a package. A folder "X.app" is both, and not a directory, so it cannot be expanded.
    m_isApplication = m_ext == QLatin1String("app");
    // Application bundles count as packages, as the desktops that have them treat them.
    m_isPackage = isFolder && (m_isApplication || isPackageExtension(m_ext));
    m_isDirectory = isFolder && !m_isApplication && !m_isPackage;
    m_size = info.readable ? info.size : 0;

    // The dates are used as a pair: if either one is invalid, both fall back to the same clock
    // reading.
    const bool hasDates = info.readable && info.modified.isValid() && info.created.isValid();
    const QDateTime now = hasDates ? QDateTime() : model.dependencies().clock->now();
    m_modificationDate = hasDates ? info.modified : now;
    m_creationDate = hasDates ? info.created : now;

    m_facts = model.dependencies().facts;
}

// The first call fixes the text for the node's lifetime. The order of the tests matters: a package
// is not a directory, so it gets past "Folder" to the type lookup. An unknown "a.xyz" ends as "XYZ
// Document".
const QString& TreeFileNode::kindDescription() const {
    if (m_kindResolved)
        return m_kindDescription;
    m_kindResolved = true;
    if (m_isApplication)
        m_kindDescription = QStringLiteral("Application");
    else if (m_isDirectory)
        m_kindDescription = QStringLiteral("Folder");
    else if (const QString kind = m_facts->kindText(fileName()); !kind.isEmpty())
        m_kindDescription = kind;
    else if (!m_ext.isEmpty())
        m_kindDescription = m_ext.toUpper() + QStringLiteral(" Document");
    else
        m_kindDescription = QStringLiteral("Document");
    return m_kindDescription;
}

void TreeFileNode::changed() {
    if (m_model)
        emit m_model->nodeChanged(this);
}

void TreeFileNode::setIsExpanded(bool value) {
    update(m_isExpanded, value);
}

// Announces without comparing, so replacing a list by an equal one is still reported.
void TreeFileNode::setChildren(std::optional<TreeFileNodeList> value) {
    m_children = std::move(value);
    changed();
}

void TreeFileNode::setHasMatchedJSON(bool value) {
    update(m_hasMatchedJSON, value);
}

void TreeFileNode::setMatchedJSONDate(const std::optional<QDateTime>& value) {
    update(m_matchedJSONDate, value);
}

void TreeFileNode::setIsRenaming(bool value) {
    update(m_isRenaming, value);
}

void TreeFileNode::setRenameDraft(const QString& value) {
    update(m_renameDraft, value);
}

void TreeFileNode::setSize(qint64 value) {
    update(m_size, value);
}

void TreeFileNode::setIsCalculatingSize(bool value) {
    update(m_isCalculatingSize, value);
}

QString TreeFileNode::fileName() const {
    return lastComponent(m_url);
}

bool TreeFileNode::isPackageExtension(const QString& ext) {
    static const QStringList extensions{
        QStringLiteral("photoslibrary"), QStringLiteral("musiclibrary"), QStringLiteral("photolibrary"),
        QStringLiteral("rtfd"),          QStringLiteral("pages"),        QStringLiteral("numbers"),
        QStringLiteral("key"),           QStringLiteral("bundle"),       QStringLiteral("framework"),
        QStringLiteral("xcodeproj"),     QStringLiteral("xcworkspace"),
    };
    return extensions.contains(ext);
}

// A failed listing is stored as an empty list, not as nothing, so toggleExpanded treats the folder
// as listed and does not try again.
void TreeFileNode::loadChildren() {
    if (!m_isDirectory || !m_model)
        return;
    TreeFileNodeList nodes = m_model->listFolder(m_url, m_depth + 1).value_or(TreeFileNodeList());
    NodeOrdering::sortFoldersFirstByName(nodes);
    setChildren(std::move(nodes));
}

void TreeFileNode::toggleExpanded() {
    if (!m_isDirectory)
        return;
    if (m_isExpanded) {
        setIsExpanded(false);
    } else {
        // Children are in place before the expanded state is announced, so a listener that reacts
        // to it finds them. Collapsing keeps the list, and the next expansion reuses it.
        if (!m_children)
            loadChildren();
        setIsExpanded(true);
    }
    if (m_model)
        m_model->notifyTreeUpdated();
}

// Also reaches listed folders below a collapsed one, so reopening a parent does not show them
// expanded.
void TreeFileNode::collapseAllInSubtree() {
    setIsExpanded(false);
    if (m_children) {
        for (const TreeFileNodePtr& child : *m_children)
            child->collapseAllInSubtree();
    }
}

void TreeFileNode::calculateFolderSizeAsync() {
    if (!(m_isDirectory || m_isPackage) || !m_model)
        return;
    if (const auto cached = FolderSizeWalk::cached(m_url)) {
        setSize(*cached);
        return;
    }
    setIsCalculatingSize(true);
    // The job gets copies and the facts pointer, never the node's own fields, which belong to the
    // main thread. The facts object must outlive the queued job.
    const ItemFacts* facts = m_model->dependencies().facts;
    std::weak_ptr<TreeFileNode> weak = weak_from_this();
    const QString url = m_url;
    startOnPool(FolderSizeWalk::queue(), [facts, weak, url] {
        // A node dropped while its job waited in the queue costs no walk.
        if (weak.expired())
            return;
        const std::optional<qint64> total = FolderSizeWalk::sum(*facts, url);
        if (total)
            FolderSizeWalk::store(url, *total);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The node is no QObject, so the result is posted to the application object. Locking the
        // weak pointer only there also keeps the worker from ever holding the last reference.
        // Without a total the old size stays, and just the calculating state ends.
        postTo(app, [weak, total] {
            if (const TreeFileNodePtr node = weak.lock()) {
                if (total)
                    node->setSize(*total);
                node->setIsCalculatingSize(false);
            }
        });
    });
}

void TreeFileNode::commitRename() {
    if (!m_isRenaming)
        return;
    const QString trimmed = m_renameDraft.trimmed();
    // Cleared first, so a second commit arriving during this one returns at the check above.
    setIsRenaming(false);
    const QString current = fileName();
    if (trimmed.isEmpty() || trimmed == current) {
        setRenameDraft(current);
        if (m_model)
            m_model->restoreKeyboardFocus();
        return;
    }

    QString error;
    // "/home/u/a.txt" with the draft " b.txt " gives "/home/u/b.txt".
    const QString target = parentOf(m_url) + QLatin1Char('/') + trimmed;
    MoveResult result = MoveResult::Failed;
    if (!isUsableFileName(trimmed))
        error = QStringLiteral("not a valid file name");
    else if (m_model)
        result = m_model->dependencies().fileOps->moveNoReplace(m_url, target, &error);
    if (result == MoveResult::Moved) {
        kindDescription(); // the kind stays the one of the old name
        const QString from = m_url;
        m_url = target;
        m_name = trimmed;
        m_ext = extensionOf(trimmed);
        m_renameDraft = trimmed;
        // The fields above are written directly, so one announcement covers them all, and the
        // model is told of the new path only once the node already has it.
        changed();
        if (m_model) {
            m_model->setFocusedURL(target);
            m_model->setSelectedNodeURLs({target});
            m_model->followRenamedItem(from, target);
        }
    } else {
        if (result == MoveResult::TargetExists)
            error = QStringLiteral("an item named \"%1\" already exists").arg(trimmed);
        qWarning().noquote() << QStringLiteral("Rename error: ") + error;
        setRenameDraft(current);
        // The field closes at once; the reason stays readable in the status line.
        if (m_model)
            m_model->setStatusMessage(QStringLiteral("Could not rename \"%1\": %2").arg(current, error));
    }
    if (m_model)
        m_model->restoreKeyboardFocus();
}

void TreeFileNode::cancelRename() {
    setIsRenaming(false);
    setRenameDraft(fileName());
    if (m_model)
        m_model->restoreKeyboardFocus();
}

} // namespace kelvane
