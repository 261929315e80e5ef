/*
 * Carries out the explorer's trash, copy, paste, duplicate and drop commands. Trash and copy work
 * at once and return their status text. The other three choose their sources and hand them to one
 * shared routine, which copies in a background job, then records a single undo step, reloads the
 * list and reports the outcome. Those jobs and undo steps hold references to the file operations
 * and the undo manager, so both must outlive them.
 */
#include "core/explorer/commands/ExplorerFileCommands.h"

#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/explorer/commands/CreatedItemsUndo.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtDebug>

namespace kelvane {

namespace {

const QString kFolderIntoItself = QStringLiteral("Cannot copy a folder into itself");

// For a.txt, number 1 gives "a copy.txt" and number 2 gives "a copy 2.txt". A name without an
// extension gets no dot.
QString numberedCopyName(const QString& name, int number) {
    QString copy = deletingPathExtension(name) +
                   (number <= 1 ? QStringLiteral(" copy") : QStringLiteral(" copy %1").arg(number));
    const QString extension = pathExtension(name);
    if (!extension.isEmpty())
        copy += QLatin1Char('.') + extension;
    return copy;
}

// Paths are cleaned so that they can be compared as text with a cleaned destination; a trailing
// slash would otherwise make equal folders differ.
QStringList localPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(QDir::cleanPath(url.toLocalFile()));
    }
    return paths;
}

// One line in the system log; `line` holds {source} and {error}.
void logFailure(const char* line, const QString& source, const QString& error) {
    qWarning().noquote() << QString::fromUtf8(line)
                                .replace(QLatin1String("{source}"), source)
                                .replace(QLatin1String("{error}"), error);
}

} // namespace

ExplorerFileCommands::ExplorerFileCommands(FileOps& fileOps, Pasteboard& pasteboard,
                                           ExplorerUndoRedoManager& undoManager, QObject* receiver,
                                           std::function<void()> reload,
                                           std::function<void(const QString&)> status)
    : m_fileOps(fileOps), m_pasteboard(pasteboard), m_undoManager(undoManager), m_receiver(receiver),
      m_reload(std::move(reload)), m_status(std::move(status)) {}

// Attempt 0 keeps the name itself, for a folder where it is free. Attempt 1 turns a.txt into "a
// copy 2.txt".
QString ExplorerFileCommands::pasteName(const QString& name, int attempt) {
    return attempt == 0 ? name : numberedCopyName(name, attempt + 1);
}

QString ExplorerFileCommands::duplicateName(const QString& name, int attempt) {
    return numberedCopyName(name, attempt + 1);
}

// An item that cannot be moved is passed over and the rest still go. The text counts only those
// moved, and the list is reloaded even when that is none.
QString ExplorerFileCommands::trash(const QStringList& targets) {
    int moved = 0;
    for (const QString& path : targets) {
        if (m_fileOps.moveToTrash(path))
            ++moved;
    }
    m_reload();
    return QStringLiteral("Moved %1 item(s) to Trash").arg(moved);
}

std::optional<QString> ExplorerFileCommands::copy(const QStringList& targets) {
    // An empty selection leaves the pasteboard's present contents in place.
    if (targets.isEmpty())
        return std::nullopt;
    PasteboardContents contents;
    for (const QString& path : targets)
        contents.fileUrls.append(QUrl::fromLocalFile(path));
    m_pasteboard.write(contents);
    return QStringLiteral("Copied %1 item(s)").arg(targets.size());
}

void ExplorerFileCommands::paste(const QString& destinationFolder, const Report& report) {
    // Only local files are pasted: other URLs name nothing to copy here.
    const QStringList sources = localPaths(m_pasteboard.fileUrls());
    if (sources.isEmpty()) {
        report.outcome(QStringLiteral("Nothing to paste"));
        return;
    }
    // Static because the job's closures keep a reference to it and run after this function has
    // returned; a local would be gone by then. The same holds for the commands in duplicate() and
    // importDropped().
    static const CopyCommand command{"paste",          Naming::Paste, "Paste failed for {source}: {error}",
                                     "Paste %1 items", "Pasting \u2014 %1 of %2", "Pasted %1 item(s)"};
    copyAll(sources, destinationFolder, command, report);
}

void ExplorerFileCommands::duplicate(const QStringList& targets, const Report& report) {
    // Nothing is reported here, whereas an empty paste tells the user so.
    if (targets.isEmpty())
        return;
    static const CopyCommand command{"duplicate",          Naming::Duplicate, "Duplicate failed: {error}",
                                     "Duplicate %1 items", "Duplicating \u2014 %1 of %2", "Duplicated %1 item(s)"};
    // The empty folder makes copySources() put each copy beside its own source, even when the
    // targets lie in different folders.
    copyAll(targets, QString(), command, report);
}

void ExplorerFileCommands::importDropped(const QList<QUrl>& urls, const QString& destinationFolder,
                                         const Report& report) {
    // Cleaned like the paths from localPaths(), since the filter below compares them as text.
    const QString destination = QDir::cleanPath(destinationFolder);
    QStringList sources = localPaths(urls);
    // The folder itself, or items already in it.
    sources.removeIf([&](const QString& path) {
        return path == destination || QFileInfo(path).absolutePath() == destination;
    });
    if (sources.isEmpty())
        return;
    static const CopyCommand command{"import",           Naming::Paste, "Drop import failed for {source}: {error}",
                                     "Drop %1 item(s)", "Importing \u2014 %1 of %2", "Imported %1 item(s)"};
    copyAll(sources, destination, command, report);
}

// Runs inside the job and works only on its arguments. Cancelling stops the loop but keeps the
// copies already finished, so they are still returned and can be undone.
ExplorerFileCommands::Copied ExplorerFileCommands::copySources(FileOps& fileOps, const QStringList& sources,
                                                              const QString& folder, const CopyCommand& command,
                                                              JobControl& control) {
    Copied copied;
    int done = 0;
    for (const QString& sourcePath : sources) {
        if (control.isCancelled())
            break;
        // Reports the items dealt with before this one, so the first of three shows 0 of 3.
        control.progress(done++, sources.size());
        const QString source = QDir::cleanPath(sourcePath);
        const QFileInfo info(source);
        const QString into = folder.isEmpty() ? info.absolutePath() : folder;
        // A folder copied into itself would keep finding its own copy. Such refusals are counted
        // apart from other failures, because copyAll() tells the user about them.
        if (isFolderIntoItself(source, into)) {
            logFailure(command.failure, source, kFolderIntoItself);
            ++copied.refused;
            continue;
        }
        const QString name = info.fileName();
        QString error;
        const auto created = copyToFreeName(
            fileOps, source,
            [&](int attempt) {
                return into + QLatin1Char('/') +
                       (command.naming == Naming::Paste ? pasteName(name, attempt)
                                                        : duplicateName(name, attempt));
            },
            10000, &error, &control.cancelFlag());
        // A copy stopped on the way removed what it had written.
        if (control.isCancelled())
            break;
        // Cancellation was handled above, so no result here is a real failure: it is logged and
        // the next source gets its turn.
        if (!created) {
            logFailure(command.failure, source, error);
            continue;
        }
        // The identity is taken right after the copy, so that undo can later tell this very item
        // from another put at the same path.
        copied.copies.append({source, *created, fileOps.identity(*created)});
    }
    return copied;
}

void ExplorerFileCommands::copyAll(const QStringList& sources, const QString& folder, const CopyCommand& command,
                                   const Report& report) {
    // The closures below capture these locals instead of this, so they do not depend on the
    // command object still existing when they run.
    FileOps& fileOps = m_fileOps;
    ExplorerUndoRedoManager& undoManager = m_undoManager;
    QObject* receiver = m_receiver;
    const auto reload = m_reload;
    const auto status = m_status;
    JobRunner::shared().start(
        QString::fromLatin1(command.kind), receiver,
        [&fileOps, sources, folder, &command](JobControl& control) {
            return copySources(fileOps, sources, folder, command, control);
        },
        [&fileOps, &undoManager, receiver, reload, status, &command, report](const Copied& copied) {
            // With nothing copied there is no undo step and no reload. The user gets a message
            // only if a folder was refused; other failures are in the log, and a cancelled job
            // ends without text.
            if (copied.copies.isEmpty()) {
                report.outcome(copied.refused > 0 ? std::optional<QString>(kFolderIntoItself) : std::nullopt);
                return;
            }
            recordCreatedItems(
                undoManager, fileOps, QString::fromUtf8(command.title).arg(copied.copies.size()),
                copied.copies, receiver,
                [&fileOps](QList<CreatedItem> again, JobControl& control) {
                    // Redo aims at the same paths as before and does not look for new free names.
                    // If something now occupies a path, that copy is not made and loses its
                    // identity, but it stays in the list, so a later redo tries it again.
                    for (CreatedItem& copy : again) {
                        // A failed or stopped copy leaves nothing of ours there, so a later undo
                        // must not match.
                        const bool made = !control.isCancelled() &&
                                          fileOps.copyNoReplace(copy.source, copy.path, nullptr,
                                                                &control.cancelFlag()) == MoveResult::Moved;
                        copy.identity = made ? fileOps.identity(copy.path) : std::nullopt;
                    }
                    return again;
                },
                [reload, status](int notTrashed) {
                    reload();
                    // Set after the reload, and only when the Trash refused something.
                    if (notTrashed > 0)
                        status(QStringLiteral("%1 copies could not be moved to the Trash").arg(notTrashed));
                },
                reload);
            reload();
            // Counts the copies really made, so a job cancelled after two of five reports 2.
            report.outcome(QString::fromUtf8(command.done).arg(copied.copies.size()));
        },
        [&command, report](qint64 done, qint64 total) {
            // The text holds a dash outside Latin-1, so it must be read as UTF-8.
            report.progress(QString::fromUtf8(command.progress).arg(done).arg(total));
        });
}

} // namespace kelvane
