#pragma once

#include "platform/FileOps.h"
#include "platform/InFlightTemporary.h"

#include <atomic>
#include <cstddef>
#include <memory>

#include <sys/types.h>

namespace kelvane::linux_fs {

// The calls whose support differs between file systems: some FUSE mounts have neither
// RENAME_NOREPLACE nor hard links, and some targets refuse extended attributes. Each answers as
// the system call does (0, or -1 with errno set); tests put in what such file systems answer.
struct FileSystemCalls {
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*setAttribute)(const char* path, const char* name, const void* value, std::size_t size);
};
FileSystemCalls& fileSystemCalls();

// rename without replacing: renameat2(RENAME_NOREPLACE), falling back on file systems without it
// to link+unlink for files and, for folders, a rename onto an empty folder made for it. Returns
// Failed with `crossDevice` set when the two paths lie on different file systems.
MoveResult renameNoReplace(const QString& from, const QString& to, bool* crossDevice = nullptr,
                           QString* error = nullptr);

// renameNoReplace for an item the program wrote itself under a temporary name: where a file
// cannot be linked either, it takes the place of an empty file made for it.
MoveResult placeOwnTemporary(const QString& temporary, const QString& to, QString* error = nullptr);

// An empty file or folder made exclusively to hold a name on a file system that can neither
// rename without replacing nor link: an item is then renamed over it while it is still that very
// item. While it stands it is registered as a temporary of a write in flight, so a program that
// ends at once removes it, but only while the name still holds it, empty, and never once its
// rename has begun. What still stands when it goes is removed.
class Placeholder {
public:
    // Nothing, with `*error` set to the errno, when the name is taken or cannot be made.
    static std::unique_ptr<Placeholder> make(const QByteArray& path, bool folder, int* error);
    ~Placeholder();
    Placeholder(const Placeholder&) = delete;
    Placeholder& operator=(const Placeholder&) = delete;

    // Renames `item` over it; 0 or an errno: EEXIST when the name holds something else by now,
    // ECANCELED when the program removed it as it ends.
    int replaceWith(const QByteArray& item);

private:
    struct Made {
        QByteArray path;
        dev_t device;
        ino_t inode;
        bool folder;
        bool stillStands() const;
    };
    struct Shared {
        Made made;
        // By its rename or by its removal, whichever comes first.
        std::atomic_bool claimed = false;
        // Takes it away unless its rename has begun.
        void removeUnclaimed();
    };

    explicit Placeholder(const Made& made);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<InFlightTemporary> m_registered;
};

// Copies an item (files, folders recursively, links as links) to `to`, which must not exist,
// keeping permissions, times and user extended attributes; data is synced before the call
// returns. On failure nothing is left at `to`, nor once `cancel` is set, which stops the copy
// between two chunks (Cancelled).
MoveResult copyNoReplace(const QString& from, const QString& to, QString* error = nullptr,
                         const std::atomic_bool* cancel = nullptr);

// Gives `to` the user.* extended attributes of `from`, tags first (a target with little room for
// attributes keeps what matters most). Attributes the target refuses are skipped: false then.
bool copyUserAttributes(const QByteArray& from, const QByteArray& to);

// Removes an item the program created itself (recursively for folders, never following links).
bool removeTree(const QString& path);

} // namespace kelvane::linux_fs
