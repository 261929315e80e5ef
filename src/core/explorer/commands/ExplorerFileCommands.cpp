#include "core/explorer/commands/ExplorerFileCommands.h"

#include "core/common/PathNames.h"
#include "core/explorer/commands/CreatedItemsUndo.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace kelvane {

namespace {

const QString kFolderIntoItself = QStringLiteral("Cannot copy a folder into itself");

QString numberedCopyName(const QString& name, int number) {
    QString copy = deletingPathExtension(name) +
                   (number <= 1 ? QStringLiteral(" copy") : QStringLiteral(" copy %1").arg(number));
    const QString extension = pathExtension(name);
    if (!extension.isEmpty())
        copy += QLatin1Char('.') + extension;
    return copy;
}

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
                                           ExplorerUndoRedoManager& undoManager, std::function<void()> reload)
    : m_fileOps(fileOps), m_pasteboard(pasteboard), m_undoManager(undoManager), m_reload(std::move(reload)) {}

QString ExplorerFileCommands::pasteName(const QString& name, int attempt) {
    return attempt == 0 ? name : numberedCopyName(name, attempt + 1);
}

QString ExplorerFileCommands::duplicateName(const QString& name, int attempt) {
    return numberedCopyName(name, attempt + 1);
}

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
    if (targets.isEmpty())
        return std::nullopt;
    PasteboardContents contents;
    for (const QString& path : targets)
        contents.fileUrls.append(QUrl::fromLocalFile(path));
    m_pasteboard.write(contents);
    return QStringLiteral("Copied %1 item(s)").arg(targets.size());
}

std::optional<QString> ExplorerFileCommands::paste(const QString& destinationFolder) {
    // Only local files are pasted: other URLs name nothing to copy here.
    const QStringList sources = localPaths(m_pasteboard.fileUrls());
    if (sources.isEmpty())
        return QStringLiteral("Nothing to paste");
    static const CopyCommand command{Naming::Paste, "Paste failed for {source}: {error}", "Paste %1 items",
                                     "Pasted %1 item(s)"};
    return copyAll(sources, destinationFolder, command);
}

std::optional<QString> ExplorerFileCommands::duplicate(const QStringList& targets) {
    if (targets.isEmpty())
        return std::nullopt;
    static const CopyCommand command{Naming::Duplicate, "Duplicate failed: {error}", "Duplicate %1 items",
                                     "Duplicated %1 item(s)"};
    return copyAll(targets, QString(), command);
}

std::optional<QString> ExplorerFileCommands::importDropped(const QList<QUrl>& urls,
                                                           const QString& destinationFolder) {
    const QString destination = QDir::cleanPath(destinationFolder);
    QStringList sources = localPaths(urls);
    // The folder itself, or items already in it.
    sources.removeIf([&](const QString& path) {
        return path == destination || QFileInfo(path).absolutePath() == destination;
    });
    if (sources.isEmpty())
        return std::nullopt;
    static const CopyCommand command{Naming::Paste, "Drop import failed for {source}: {error}",
                                     "Drop %1 item(s)", "Imported %1 item(s)"};
    return copyAll(sources, destination, command);
}

std::optional<QString> ExplorerFileCommands::copyAll(const QStringList& sources, const QString& folder,
                                                     const CopyCommand& command) {
    QList<CreatedItem> copies;
    int refused = 0;
    for (const QString& sourcePath : sources) {
        const QString source = QDir::cleanPath(sourcePath);
        const QFileInfo info(source);
        const QString into = folder.isEmpty() ? info.absolutePath() : folder;
        if (isFolderIntoItself(source, into)) {
            logFailure(command.failure, source, kFolderIntoItself);
            ++refused;
            continue;
        }
        const QString name = info.fileName();
        QString error;
        const auto created = copyToFreeName(
            m_fileOps, source,
            [&](int attempt) {
                return into + QLatin1Char('/') +
                       (command.naming == Naming::Paste ? pasteName(name, attempt)
                                                        : duplicateName(name, attempt));
            },
            10000, &error);
        if (!created) {
            logFailure(command.failure, source, error);
            continue;
        }
        copies.append({source, *created, m_fileOps.identity(*created)});
    }
    if (copies.isEmpty())
        return refused > 0 ? std::optional<QString>(kFolderIntoItself) : std::nullopt;
    recordCopies(QString::fromUtf8(command.title).arg(copies.size()), copies);
    m_reload();
    return QString::fromUtf8(command.done).arg(copies.size());
}

void ExplorerFileCommands::recordCopies(const QString& title, const QList<CreatedItem>& copies) {
    FileOps& fileOps = m_fileOps;
    recordCreatedItems(
        m_undoManager, fileOps, title, copies,
        [&fileOps](QList<CreatedItem> again) {
            for (CreatedItem& copy : again) {
                // A failed copy leaves nothing of ours there, so a later undo must not match.
                copy.identity = fileOps.copyNoReplace(copy.source, copy.path) == MoveResult::Moved
                                    ? fileOps.identity(copy.path)
                                    : std::nullopt;
            }
            return again;
        },
        m_reload, m_reload);
}

} // namespace kelvane
