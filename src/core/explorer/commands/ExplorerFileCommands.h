#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace kelvane {

class ExplorerUndoRedoManager;
struct CreatedItem;
class FileOps;
class JobControl;
class Pasteboard;

// The explorer's file commands that change files: trash, copy, paste, duplicate and drop import.
// Targets are absolute paths, as the explorer model names items; drops and the pasteboard carry
// URLs, of which only local files are taken.
// Trash and copy return the status sentence to show. Paste, duplicate and drop import copy as a
// job, one command of a kind after the other: they pass their status sentences to `report`, the
// progress ("Pasting — 2 of 5") and then the outcome, which is nothing when the status is to be
// what it was before the command; every command that changed files calls the reload callback. Copies
// never follow links, never merge into an existing item, and undo removes (to the Trash) only
// copies that are still the very items it made; when the Trash refuses some, undo tells `status`
// how many stay. Main thread only; `receiver` ends the jobs when it goes.
class ExplorerFileCommands {
public:
    struct Report {
        std::function<void(const QString& line)> progress;
        std::function<void(const std::optional<QString>& outcome)> outcome;
    };

    ExplorerFileCommands(FileOps& fileOps, Pasteboard& pasteboard, ExplorerUndoRedoManager& undoManager,
                         QObject* receiver, std::function<void()> reload,
                         std::function<void(const QString&)> status);

    QString trash(const QStringList& targets);
    std::optional<QString> copy(const QStringList& targets);
    void paste(const QString& destinationFolder, const Report& report);
    void duplicate(const QStringList& targets, const Report& report);
    void importDropped(const QList<QUrl>& urls, const QString& destinationFolder, const Report& report);

    // "name", then "base copy 2.ext", "base copy 3.ext"… for attempts 0, 1, 2…
    static QString pasteName(const QString& name, int attempt);
    // "base copy.ext", then "base copy 2.ext", "base copy 3.ext"… for attempts 0, 1, 2…
    static QString duplicateName(const QString& name, int attempt);

private:
    enum class Naming { Paste, Duplicate };
    struct CopyCommand {
        const char* kind; // of its jobs
        Naming naming;
        const char* failure;  // the log line, with {source} and {error}
        const char* title;    // of the undo step, with the count
        const char* progress; // the status sentence while it copies, with done and total
        const char* done;     // the status sentence, with the count
    };
    struct Copied {
        QList<CreatedItem> copies;
        int refused = 0;
    };

    // Copies each source into `folder` (its own folder when empty) as a job, then records one
    // undo step for what was made and reloads. A folder that would be copied into itself is
    // refused.
    void copyAll(const QStringList& sources, const QString& folder, const CopyCommand& command,
                 const Report& report);
    static Copied copySources(FileOps& fileOps, const QStringList& sources, const QString& folder,
                              const CopyCommand& command, JobControl& control);

    FileOps& m_fileOps;
    Pasteboard& m_pasteboard;
    ExplorerUndoRedoManager& m_undoManager;
    QObject* m_receiver;
    std::function<void()> m_reload;
    std::function<void(const QString&)> m_status;
};

} // namespace kelvane
