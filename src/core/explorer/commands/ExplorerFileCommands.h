#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelvane {

class ExplorerUndoRedoManager;
struct CreatedItem;
class FileOps;
class Pasteboard;

// The explorer's file commands that change files: trash, copy, paste, duplicate and drop import.
// Targets are absolute paths, as the explorer model names items; drops and the pasteboard carry
// URLs, of which only local files are taken.
// Each returns the status sentence to show, or nothing when the status stays as it was; every
// command that changed files calls the reload callback. Copies never follow links, never merge
// into an existing item, and undo removes (to the Trash) only copies that are still the very
// items it made. Main thread only.
class ExplorerFileCommands {
public:
    ExplorerFileCommands(FileOps& fileOps, Pasteboard& pasteboard, ExplorerUndoRedoManager& undoManager,
                         std::function<void()> reload);

    QString trash(const QStringList& targets);
    std::optional<QString> copy(const QStringList& targets);
    std::optional<QString> paste(const QString& destinationFolder);
    std::optional<QString> duplicate(const QStringList& targets);
    std::optional<QString> importDropped(const QList<QUrl>& urls, const QString& destinationFolder);

    // "name", then "base copy 2.ext", "base copy 3.ext"… for attempts 0, 1, 2…
    static QString pasteName(const QString& name, int attempt);
    // "base copy.ext", then "base copy 2.ext", "base copy 3.ext"… for attempts 0, 1, 2…
    static QString duplicateName(const QString& name, int attempt);

private:
    enum class Naming { Paste, Duplicate };
    struct CopyCommand {
        Naming naming;
        const char* failure; // the log line, with {source} and {error}
        const char* title;   // of the undo step, with the count
        const char* done;    // the status sentence, with the count
    };

    // Copies each source into `folder` (its own folder when empty), records one undo step for
    // what was made and reloads. A folder that would be copied into itself is refused.
    std::optional<QString> copyAll(const QStringList& sources, const QString& folder,
                                   const CopyCommand& command);
    void recordCopies(const QString& title, const QList<CreatedItem>& copies);

    FileOps& m_fileOps;
    Pasteboard& m_pasteboard;
    ExplorerUndoRedoManager& m_undoManager;
    std::function<void()> m_reload;
};

} // namespace kelvane
