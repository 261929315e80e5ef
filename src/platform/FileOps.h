#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <optional>

class QFile;

namespace kelvane {

// Which item a path names, to recognise an item the program created itself: a different item put
// at the same path later has another identity. `birthNs` is 0 where the file system has no birth time.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthNs = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class MoveResult {
    Moved,
    TargetExists, // nothing was replaced
    SourceMissing,
    Failed,
    Cancelled, // stopped on request: nothing was put at the target and the source stays
};

// File-system operations on the user's files. Every move goes through moveNoReplace: a plain
// rename would replace an existing target on Linux.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Moves an item without ever replacing an existing one: renameat2(RENAME_NOREPLACE), or across
    // file systems a copy (synced, as copyNoReplace makes it) into a temporary name, a no-replace
    // rename, then removal of the source. `error` receives a one-line reason on failure. A copy stops between two chunks once
    // `cancel` is set, and then leaves nothing behind.
    virtual MoveResult moveNoReplace(const QString& from, const QString& to, QString* error = nullptr,
                                     const std::atomic_bool* cancel = nullptr) = 0;

    // Copies an item (folders recursively, symbolic links as links, never followed) to `to`, which
    // must not exist: an existing folder is never merged into. Each file and folder keeps its user
    // extended attributes (tags) where the target takes them. The copy is written under a hidden
    // name beside `to` and shows under `to` only once whole. Nothing is left on failure, nor once
    // `cancel` is set, which stops the copy between two chunks.
    virtual MoveResult copyNoReplace(const QString& from, const QString& to, QString* error = nullptr,
                                     const std::atomic_bool* cancel = nullptr) = 0;

    // Moves an item the program wrote itself under a temporary name beside `to` into place, as
    // moveNoReplace does; where the file system can neither rename without replacing nor link, a
    // file takes the place of an empty file made for it.
    virtual MoveResult placeOwnTemporary(const QString& temporary, const QString& to,
                                         QString* error = nullptr) = 0;

    // The identity of the item at `path` (a link itself, not its target); nothing when there is none.
    virtual std::optional<FileIdentity> identity(const QString& path) const = 0;

    // Moves an item to the freedesktop Trash and returns its path inside the Trash.
    virtual std::optional<QString> moveToTrash(const QString& path) = 0;

    // Moves an item out of the Trash back to `to` (no replace) and removes its .trashinfo; stops
    // as moveNoReplace does.
    virtual MoveResult restoreFromTrash(const QString& trashedPath, const QString& to,
                                        const std::atomic_bool* cancel = nullptr) = 0;

    // Birth time where the file system records one, else the modification time; invalid when the
    // item does not exist.
    virtual QDateTime creationDate(const QString& path) const = 0;

    // Sets modification and access time (Linux cannot set a birth time).
    virtual bool setFileTimes(const QString& path, const QDateTime& modified, const QDateTime& accessed) = 0;

    static FileOps& system();
};

// True when an item is at `path`, a dangling symbolic link included.
bool itemExists(const QString& path);

// Moves `from` to the first candidate name that is free at the moment of the move. `candidate(n)`
// gives the path to try for attempt n (0 = the proposed name). Returns the path used, or nothing
// when the move failed for another reason than an occupied name or no candidate was free.
std::optional<QString> moveToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts = 10000,
                                      QString* error = nullptr);

// moveToFreeName for an item the program wrote itself under a temporary name (placeOwnTemporary).
std::optional<QString> placeOwnTemporaryAtFreeName(FileOps& ops, const QString& temporary,
                                                   const std::function<QString(int)>& candidate,
                                                   int maxAttempts = 10000, QString* error = nullptr);

// Whether copying `source` into `destinationFolder` would put a folder inside itself: the same
// folder or one below it, links resolved. Never for a link or a file.
bool isFolderIntoItself(const QString& source, const QString& destinationFolder);

// Copies `from` to the first candidate that is free at the moment of the copy, like moveToFreeName;
// stops as copyNoReplace does once `cancel` is set.
std::optional<QString> copyToFreeName(FileOps& ops, const QString& from,
                                      const std::function<QString(int)>& candidate, int maxAttempts = 10000,
                                      QString* error = nullptr, const std::atomic_bool* cancel = nullptr);

// Creates a new file without ever replacing one: `fill` writes it under a hidden temporary name in
// the target folder (and returns an error text, empty on success), then it is moved to the first
// free candidate. Returns the path used; on failure nothing is left behind and `error` says why.
std::optional<QString> writeNewFile(FileOps& ops, const std::function<QString(QFile&)>& fill,
                                    const std::function<QString(int)>& candidate, int maxAttempts = 10000,
                                    QString* error = nullptr);

// The same for a file holding `bytes`.
std::optional<QString> writeNewFile(FileOps& ops, const QByteArray& bytes,
                                    const std::function<QString(int)>& candidate, int maxAttempts = 10000);

} // namespace kelvane
