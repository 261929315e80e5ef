#pragma once

#include "platform/FileOps.h"

namespace kelvane::linux_fs {

// rename without replacing: renameat2(RENAME_NOREPLACE), falling back on file systems without it
// to link+unlink for files and, for folders, a rename onto an empty folder made for it. Returns Failed with errno EXDEV in `crossDevice` when the two paths lie
// on different file systems.
MoveResult renameNoReplace(const QString& from, const QString& to, bool* crossDevice = nullptr,
                           QString* error = nullptr);

// Copies an item (files, folders recursively, links as links) to `to`, which must not exist,
// keeping permissions and times; data is synced before the call returns. On failure nothing is
// left at `to`, nor once `cancel` is set, which stops the copy between two chunks (Cancelled).
MoveResult copyNoReplace(const QString& from, const QString& to, QString* error = nullptr,
                         const std::atomic_bool* cancel = nullptr);

// Removes an item the program created itself (recursively for folders, never following links).
bool removeTree(const QString& path);

} // namespace kelvane::linux_fs
