#pragma once

#include "platform/FileOps.h"

#include <cstddef>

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
