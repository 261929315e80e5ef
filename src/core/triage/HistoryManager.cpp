/*
 * Keeps the record of filings and the ignored paths in memory and mirrors both to JSON files. Each
 * action lives in a list, as encoded text at the same index of a second list, and, until it is
 * undone, in an index by original path that answers lookups quickly. Changes go through store() or
 * undo(), which keep the three in step, and save() then writes both files. The private helpers
 * take no lock themselves: their callers hold it, except during construction, when no other thread
 * can know the object.
 */
#include "core/triage/HistoryManager.h"

#include "core/common/DecodeJsonArray.h"
#include "platform/FileOps.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace kelvane {

namespace {

// A path inside a freedesktop Trash's "files" folder: $XDG_DATA_HOME/Trash/files,
// $topdir/.Trash-$uid/files or $topdir/.Trash/$uid/files.
bool isInTrash(const QString& path) {
    // Only items directly inside "files" count: for "Trash/files/album/a.jpg" the folder name is
    // "album" and the answer is false.
    QDir files = QFileInfo(path).absoluteDir();
    if (files.dirName() != QLatin1String("files"))
        return false;
    QDir trash = files;
    if (!trash.cdUp())
        return false;
    const QString name = trash.dirName();
    if (name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-")))
        return true;
    // For "/mnt/d/.Trash/1000/files/a.jpg" the folder above "files" is "1000", so the name to
    // compare is one level further up.
    return trash.cdUp() && trash.dirName() == QLatin1String(".Trash");
}

std::optional<QSet<QString>> decodeIgnored(const QByteArray& data) {
    const auto paths = decodeJsonArray(data, [](const QJsonValue& value) {
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    });
    if (!paths)
        return std::nullopt;
    return QSet<QString>(paths->cbegin(), paths->cend());
}

} // namespace

HistoryManager::HistoryManager(const QString& folder, FileOps& fileOps)
    : m_fileOps(fileOps), m_historyFile(folder + QStringLiteral("/history.json")),
      m_ignoredFile(folder + QStringLiteral("/ignored.json")) {
    StoreFile::ensurePrivateFolder(folder);
    load();
}

HistoryManager& HistoryManager::shared() {
    static HistoryManager* manager =
        new HistoryManager(StandardFolders::system().programData(), FileOps::system());
    return *manager;
}

void HistoryManager::load() {
    // A missing file is a normal first start and leaves the list empty. A file that is there but
    // cannot be read or decoded sets the flag, so that writeStore() does not replace it with the
    // nearly empty new state.
    if (const auto bytes = StoreFile::read(m_historyFile)) {
        if (auto actions = decodeTriageActions(*bytes)) {
            m_actions = std::move(*actions);
            for (const TriageAction& action : std::as_const(m_actions)) {
                m_encodedActions.append(encodeTriageAction(action));
                noteActive(action);
            }
        } else
            m_historyUnreadable = true;
    } else if (itemExists(m_historyFile)) {
        m_historyUnreadable = true;
    }
    if (const auto bytes = StoreFile::read(m_ignoredFile)) {
        if (auto paths = decodeIgnored(*bytes))
            m_ignoredPaths = std::move(*paths);
        else
            m_ignoredUnreadable = true;
    } else if (itemExists(m_ignoredFile)) {
        m_ignoredUnreadable = true;
    }
}

void HistoryManager::noteActive(const TriageAction& action) {
    // Undone actions stay out of the index, so they no longer make hasProcessed() true for their
    // path.
    if (!action.isUndone)
        m_activeByPath[action.originalPath()].append(ActiveFiling{action.category, action.destinationURL});
}

void HistoryManager::writeStore(const QString& path, const QByteArray& bytes, bool& unreadable) {
    // If moving the file aside fails, the flag stays set: this write is skipped, the state remains
    // in memory, and the next save tries again.
    if (unreadable) {
        StoreFile::moveAside(path);
        // Whatever could not be set aside is never written over.
        if (itemExists(path))
            return;
        unreadable = false;
    }
    StoreFile::write(path, bytes);
}

void HistoryManager::save() {
    // The whole list is written, including filings still waiting for commit(). A save by any other
    // operation during a batch therefore leaves commit() nothing to do.
    m_unwritten = 0;
    // Joins the cached texts, so a save does not encode the whole history again.
    writeStore(m_historyFile, joinEncodedActions(m_encodedActions), m_historyUnreadable);
    QStringList paths(m_ignoredPaths.cbegin(), m_ignoredPaths.cend());
    // A QSet has no stable order; sorting gives the same bytes for the same set of paths.
    std::sort(paths.begin(), paths.end());
    writeStore(m_ignoredFile, QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact),
               m_ignoredUnreadable);
}

bool HistoryManager::hasProcessed(const QString& path) const {
    QMutexLocker lock(&m_lock);
    return m_ignoredPaths.contains(path) || m_activeByPath.contains(path);
}

bool HistoryManager::isIgnored(const QString& path) const {
    QMutexLocker lock(&m_lock);
    return m_ignoredPaths.contains(path);
}

void HistoryManager::ignore(const QString& path) {
    ignoreAll({path});
}

void HistoryManager::ignoreAll(const QStringList& paths) {
    QMutexLocker lock(&m_lock);
    for (const QString& path : paths)
        m_ignoredPaths.insert(path);
    save();
}

bool HistoryManager::store(const TriageAction& action) {
    const auto active = m_activeByPath.constFind(action.originalPath());
    if (active != m_activeByPath.constEnd() &&
        active->contains(ActiveFiling{action.category, action.destinationURL}))
        return false;
    // Both lists must be prepended together: undo() uses an action's position in one to replace
    // its text in the other.
    m_actions.prepend(action);
    noteActive(action);
    m_encodedActions.prepend(encodeTriageAction(action));
    return true;
}

void HistoryManager::addAction(const TriageAction& action) {
    QMutexLocker lock(&m_lock);
    if (store(action))
        save();
}

void HistoryManager::addActionUnwritten(const TriageAction& action) {
    QMutexLocker lock(&m_lock);
    if (store(action))
        ++m_unwritten;
}

void HistoryManager::commit() {
    QMutexLocker lock(&m_lock);
    if (m_unwritten > 0)
        save();
}

QList<TriageAction> HistoryManager::getAllActions() const {
    QMutexLocker lock(&m_lock);
    // Unwritten actions are always the newest and thus at the front. With 10 actions of which 2
    // are unwritten, the snapshot holds the last 8.
    return m_unwritten ? m_actions.mid(m_unwritten) : m_actions;
}

// Works in three steps: check and claim the action under the lock, move the file without it, then
// take the lock again to record the outcome. No iterator may be carried across the unlocked step,
// since other threads can change the list meanwhile.
std::optional<DomainError> HistoryManager::undo(const QUuid& actionId, const std::atomic_bool* cancel) {
    const auto find = [&] {
        return std::find_if(m_actions.begin(), m_actions.end(), [&](const TriageAction& a) { return a.id == actionId; });
    };
    QString destination;
    QString original;
    {
        QMutexLocker lock(&m_lock);
        const auto it = find();
        if (it == m_actions.end())
            return DomainError{QStringLiteral("Pindle"), 404, QStringLiteral("Action not found")};
        // An action that another call is already moving back counts as nothing to undo, so the
        // same file is not moved twice at once.
        if (it->isUndone || !it->destinationURL || m_undoing.contains(actionId))
            return std::nullopt;
        destination = it->destinationPath();
        if (!itemExists(destination))
            return DomainError{QStringLiteral("Pindle"), 400,
                               QStringLiteral("File no longer exists at destination.")};
        original = it->originalPath();
        // Before the move, so the watcher event of the returning file is left alone.
        m_ignoredPaths.insert(original);
        m_undoing.insert(actionId);
    }

    // Unlocked: a move across file systems is a full copy, and the UI thread reads the history
    // meanwhile.
    QString error;
    const MoveResult result = isInTrash(destination) ? m_fileOps.restoreFromTrash(destination, original, cancel)
                                                     : m_fileOps.moveNoReplace(destination, original, &error, cancel);
    QMutexLocker lock(&m_lock);
    // The claim is released on success and failure alike; otherwise a failed undo could not be
    // tried again.
    m_undoing.remove(actionId);
    if (result != MoveResult::Moved) {
        QString description;
        switch (result) {
        case MoveResult::TargetExists:
            description = QStringLiteral("An item named \"%1\" already exists in \"%2\".")
                              .arg(QFileInfo(original).fileName(), QFileInfo(original).absolutePath());
            break;
        case MoveResult::SourceMissing:
            description = QStringLiteral("File no longer exists at destination.");
            break;
        case MoveResult::Cancelled:
            description = QStringLiteral("The move back was stopped.");
            break;
        default:
            // The trash restore is not given the error string, so its other failures end up with
            // the general text.
            description = error.isEmpty() ? QStringLiteral("The file could not be moved back.") : error;
            break;
        }
        return DomainError{QStringLiteral("FileOps"), static_cast<int>(result), description};
    }
    // Found again: actions added meanwhile moved it down the list.
    const auto it = find();
    // The lookup needs no end check: the action was found before, and nothing in this class
    // removes actions from the list.
    it->isUndone = true;
    auto active = m_activeByPath.find(original);
    if (active != m_activeByPath.end()) {
        active->removeOne(ActiveFiling{it->category, it->destinationURL});
        // An empty list must not stay behind, because hasProcessed() asks only whether the path
        // has an entry.
        if (active->isEmpty())
            m_activeByPath.erase(active);
    }
    // Without a fresh encoding, save() would write the old text and the action would be active
    // again after a restart.
    m_encodedActions[std::distance(m_actions.begin(), it)] = encodeTriageAction(*it);
    save();
    return std::nullopt;
}

} // namespace kelvane
