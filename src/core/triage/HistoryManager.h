#pragma once

#include "core/common/DomainError.h"
#include "core/triage/TriageAction.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

namespace kelvane {

class FileOps;

// Every filing, newest first, and the ignore list: the paths the triage must leave alone. Both
// are written whole and atomically after every change, or once for a batch of filings. Every
// operation holds the lock for its whole duration, file writes included, so any thread may call.
class HistoryManager {
public:
    // Stores "history.json" and "ignored.json" in `folder`.
    HistoryManager(const QString& folder, FileOps& fileOps);

    // The process-wide instance in the program's data folder.
    static HistoryManager& shared();

    QString historyFilePath() const { return m_historyFile; }
    QString ignoredFilePath() const { return m_ignoredFile; }

    // True when the path is ignored or an action that is not undone started from it.
    bool hasProcessed(const QString& path) const;
    bool isIgnored(const QString& path) const;
    void ignore(const QString& path);
    // Ignores all of them with one write.
    void ignoreAll(const QStringList& paths);

    // Stores the action at the front, unless an action from the same path with the same category
    // and the same destination that is not undone is already there (then nothing changes). A
    // move of a new item that came to the same path goes elsewhere, and is recorded so it can be
    // undone.
    void addAction(const TriageAction& action);
    // Stores the action as addAction does but leaves the write to the next commit(), so that one
    // write covers a batch of filings. Nothing of the batch may be reported before that commit.
    void addActionUnwritten(const TriageAction& action);
    // Writes both stores when something is stored but not yet written.
    void commit();

    // A snapshot of every written action, newest first (what the activity list shows).
    QList<TriageAction> getAllActions() const;

    // Moves the file back where it came from, never over an existing item. Nothing on success
    // (also when there was nothing to undo); else an error of the "Pindle" domain for the
    // history's own errors, "FileOps" for a failed move. A move across file systems stops once
    // `cancel` is set: the file then stays where it was filed and the action is not undone.
    std::optional<DomainError> undo(const QUuid& actionId, const std::atomic_bool* cancel = nullptr);

private:
    void load();
    void save();
    bool store(const TriageAction& action);
    void noteActive(const TriageAction& action);
    void writeStore(const QString& path, const QByteArray& bytes, bool& unreadable);

    FileOps& m_fileOps;
    const QString m_historyFile;
    const QString m_ignoredFile;
    mutable QMutex m_lock;
    QList<TriageAction> m_actions;
    QList<QByteArray> m_encodedActions; // the stored text of each action, in step with m_actions
    // What the actions that are not undone did, by original path: the history grows without
    // bound, and every arriving item asks about it.
    struct ActiveFiling {
        FileCategory category;
        std::optional<QUrl> destination;
        friend bool operator==(const ActiveFiling&, const ActiveFiling&) = default;
    };
    QHash<QString, QList<ActiveFiling>> m_activeByPath;
    QSet<QString> m_ignoredPaths;
    QSet<QUuid> m_undoing; // actions whose file is being moved back
    // A store that exists but did not decode: moved aside before the first write replaces it.
    bool m_historyUnreadable = false;
    bool m_ignoredUnreadable = false;
    qsizetype m_unwritten = 0; // the newest actions, stored but not yet written
};

} // namespace kelvane
