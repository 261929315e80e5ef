/*
 * Renames, copies and removes items on Linux while refusing to overwrite an existing target. A
 * rename tries the kernel's no-replace call first, then a hard link for files, then a placeholder
 * that reserves the name. Copies recurse through folders, restore times and mode last, and remove
 * their partial result on failure. A placeholder's state is shared with its in-flight
 * registration, and an atomic claim decides whether the placeholder is replaced or cleaned up.
 * System results become MoveResult values, with the error text beside them.
 */
#include "platform/linux/NoReplaceMove.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kelvane::linux_fs {

namespace {

QByteArray encode(const QString& path) {
    return QFile::encodeName(path);
}

QString errorText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Tries both even if the first fails. The mask drops the file type bits and keeps the permission,
// set-id and sticky bits.
bool copyTimesAndMode(int fd, const struct stat& st) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    bool ok = ::futimens(fd, times) == 0;
    ok = ::fchmod(fd, st.st_mode & 07777) == 0 && ok;
    return ok;
}

bool isCancelled(const std::atomic_bool* cancel) {
    return cancel && cancel->load();
}

// Works on the names' bytes: a name not valid in the locale's encoding would not survive a
// round trip through QString.
bool removeItem(const QByteArray& p) {
    struct stat st {};
    // An item that is already gone counts as removed. lstat keeps a link from being followed, so
    // the link goes and its target stays.
    if (::lstat(p.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(p.constData()) == 0;
    DIR* dir = ::opendir(p.constData());
    if (!dir)
        return false;
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // The recursive call stands before `&& ok` so that one failure does not keep the remaining
        // entries from being removed.
        ok = removeItem(p + '/' + entry->d_name) && ok;
    }
    ::closedir(dir);
    return ::rmdir(p.constData()) == 0 && ok;
}

MoveResult copyFile(const QByteArray& from, const QByteArray& to, const struct stat& st, QString* error,
                    const std::atomic_bool* cancel) {
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        setError(error, errorText(errno));
        return errno == ENOENT ? MoveResult::SourceMissing : MoveResult::Failed;
    }
    // O_EXCL makes creation fail on any existing name, even a dangling link. The copy is private
    // to the owner until the source's mode is applied at the end.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        setError(error, errorText(err));
        return err == EEXIST ? MoveResult::TargetExists : MoveResult::Failed;
    }
    bool ok = true;
    bool cancelled = false;
    char buffer[1 << 16];
    for (;;) {
        // Checked before every block of at most 65536 bytes, so a large file can be cancelled
        // midway.
        if (isCancelled(cancel)) {
            cancelled = true;
            break;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        ssize_t written = 0;
        // write may accept less than asked: if 40000 of 65536 bytes are taken, the next turn
        // offers the remaining 25536.
        while (written < n) {
            const ssize_t w = ::write(out, buffer + written, static_cast<size_t>(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            written += w;
        }
        if (!ok)
            break;
    }
    // Keeps the errno of a failed read or write before later calls overwrite it.
    const int err = errno;
    // Before the mode, which may forbid writing them. A target that refuses them still gets the
    // copy.
    if (ok && !cancelled)
        copyUserAttributes(from, to);
    // Times follow the last write, which would otherwise change them again. fsync makes sure the
    // data has reached the disk before the copy is reported, since a move then deletes the source.
    ok = ok && !cancelled && copyTimesAndMode(out, st) && ::fsync(out) == 0;
    ::close(in);
    // Some file systems report a write error only on close, so its result counts too.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(to.constData());
        if (cancelled)
            return MoveResult::Cancelled;
        setError(error, errorText(err));
        return MoveResult::Failed;
    }
    return MoveResult::Moved;
}

// Copies one item of any supported type and recurses for folders. The target must not exist, and
// Moved stands for a complete copy. Sockets, pipes and devices are refused, which fails the whole
// folder that contains one.
MoveResult copyItem(const QByteArray& from, const QByteArray& to, QString* error, const std::atomic_bool* cancel) {
    if (isCancelled(cancel))
        return MoveResult::Cancelled;
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) {
        setError(error, errorText(errno));
        return errno == ENOENT ? MoveResult::SourceMissing : MoveResult::Failed;
    }
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(from.constData(), target.data(), target.size());
        if (n < 0) {
            setError(error, errorText(errno));
            return MoveResult::Failed;
        }
        // readlink adds no terminating zero and returns the length, so the buffer is cut to it.
        // The link text is copied unchanged, relative or not.
        target.truncate(static_cast<int>(n));
        if (::symlink(target.constData(), to.constData()) != 0) {
            setError(error, errorText(errno));
            return errno == EEXIST ? MoveResult::TargetExists : MoveResult::Failed;
        }
        return MoveResult::Moved;
    }
    if (S_ISREG(st.st_mode))
        return copyFile(from, to, st, error, cancel);
    if (!S_ISDIR(st.st_mode)) {
        setError(error, QStringLiteral("not a regular file, folder or link"));
        return MoveResult::Failed;
    }
    // The owner needs write access while the children are added, even when the source folder is
    // read-only; its real mode comes afterwards.
    if (::mkdir(to.constData(), 0700) != 0) {
        setError(error, errorText(errno));
        return errno == EEXIST ? MoveResult::TargetExists : MoveResult::Failed;
    }
    DIR* dir = ::opendir(from.constData());
    if (!dir) {
        setError(error, errorText(errno));
        ::rmdir(to.constData());
        return MoveResult::Failed;
    }
    MoveResult result = MoveResult::Moved;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray childFrom = from + '/' + entry->d_name;
        const QByteArray childTo = to + '/' + entry->d_name;
        result = copyItem(childFrom, childTo, error, cancel);
        if (result != MoveResult::Moved)
            break;
    }
    ::closedir(dir);
    if (result != MoveResult::Moved) {
        removeItem(to);
        // The folder was new, so a clash inside it is not the caller's target being taken. It can
        // happen when "a.txt" and "A.txt" are copied to a file system that ignores case.
        return result == MoveResult::TargetExists ? MoveResult::Failed : result;
    }
    // Done after the children, because adding entries changes the folder's modification time and
    // its final mode may forbid writing. Failures from here on do not undo the copy.
    copyUserAttributes(from, to);
    const int fd = ::open(to.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        copyTimesAndMode(fd, st);
        ::fsync(fd);
        ::close(fd);
    }
    return MoveResult::Moved;
}

// The kernel checks and renames in one step, so no other process can take the name in between.
int systemRenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int systemSetAttribute(const char* path, const char* name, const void* value, std::size_t size) {
    return ::lsetxattr(path, name, value, size, 0);
}

// Neither RENAME_NOREPLACE nor a hard link: `src` takes the place of an empty item made for it.
// Returns 0 or an errno.
int renameOverPlaceholder(const QByteArray& src, const QByteArray& dst, bool folder) {
    int err = 0;
    // The placeholder must outlive replaceWith; if that fails, its destructor frees the name
    // again.
    const auto placeholder = Placeholder::make(dst, folder, &err);
    return placeholder ? placeholder->replaceWith(src) : err;
}

// Tries the ways to rename from strongest to weakest and turns the last errno into a result.
// ownTemporary opens the placeholder way for files as well; without it a file whose hard link
// fails is reported as failed. Folders may use it in both cases.
MoveResult renameWithoutReplacing(const QByteArray& src, const QByteArray& dst, bool ownTemporary,
                                  bool* crossDevice, QString* error) {
    if (crossDevice)
        *crossDevice = false;
    const FileSystemCalls& calls = fileSystemCalls();
    if (calls.renameNoReplace(src.constData(), dst.constData()) == 0)
        return MoveResult::Moved;
    int err = errno;
    // Only these two errors mean that the call or its flag is unsupported. Others, such as EEXIST
    // or EXDEV, are real answers and go straight to the mapping below.
    if (err == EINVAL || err == ENOSYS) {
        // File systems without RENAME_NOREPLACE: a hard link fails on an existing target. A
        // folder has no second name; it takes the place of an empty folder made for it, which
        // fails on an existing target too.
        struct stat st {};
        const bool known = ::lstat(src.constData(), &st) == 0;
        if (known && !S_ISDIR(st.st_mode)) {
            // The item has both names for a moment, so an interruption between link and unlink
            // loses no data.
            if (calls.link(src.constData(), dst.constData()) == 0) {
                ::unlink(src.constData());
                return MoveResult::Moved;
            }
            err = errno;
            // A taken name is a final answer; other link errors, such as on FAT, which has no hard
            // links, leave the placeholder to try.
            if (err != EEXIST && ownTemporary) {
                err = renameOverPlaceholder(src, dst, false);
                if (err == 0)
                    return MoveResult::Moved;
            }
        } else if (known) {
            err = renameOverPlaceholder(src, dst, true);
            if (err == 0)
                return MoveResult::Moved;
        }
    }
    setError(error, errorText(err));
    switch (err) {
    case EEXIST:
    // Renaming over a folder placeholder gives this when something was put into it meanwhile, so
    // the name is in use.
    case ENOTEMPTY:
        return MoveResult::TargetExists;
    case ENOENT:
        // ENOENT can also mean that the target's folder is missing, so the source is checked
        // before it gets the blame.
        if (::access(src.constData(), F_OK) != 0)
            return MoveResult::SourceMissing;
        return MoveResult::Failed;
    case EXDEV:
        // Still Failed, but the flag tells the caller that a copy could work.
        if (crossDevice)
            *crossDevice = true;
        return MoveResult::Failed;
    default:
        return MoveResult::Failed;
    }
}

} // namespace

// The path alone proves nothing, since another item may have taken it. Device and inode must match
// those noted at creation, and a file must still be empty. A folder's contents are not checked
// here because rmdir and rename refuse a non-empty one.
bool Placeholder::Made::stillStands() const {
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != device || now.st_ino != inode)
        return false;
    // Whatever was put into it since is not ours to remove.
    return folder ? S_ISDIR(now.st_mode) : S_ISREG(now.st_mode) && now.st_size == 0;
}

void Placeholder::Shared::removeUnclaimed() {
    // The exchange lets just one party act: the destructor, the registered cleanup or replaceWith.
    // After a successful replacement the claim stays set, so the new item is left alone.
    if (claimed.exchange(true) || !made.stillStands())
        return;
    if (made.folder)
        ::rmdir(made.path.constData());
    else
        ::unlink(made.path.constData());
}

// Reserves the name by creating an empty item, which fails with EEXIST if it is taken. On null,
// *error holds the errno; the pointer must not be null.
std::unique_ptr<Placeholder> Placeholder::make(const QByteArray& path, bool folder, int* error) {
    struct stat st {};
    bool known = false;
    int err = 0;
    if (folder) {
        if (::mkdir(path.constData(), 0700) != 0) {
            *error = errno;
            return nullptr;
        }
        known = ::lstat(path.constData(), &st) == 0;
        err = errno;
    } else {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = errno;
            return nullptr;
        }
        known = ::fstat(fd, &st) == 0;
        // Saved before close can change errno; it matters only if fstat failed.
        err = errno;
        ::close(fd);
    }
    if (!known) {
        // Made a moment ago by this call, yet never to be recognised: not left standing.
        *error = err;
        folder ? ::rmdir(path.constData()) : ::unlink(path.constData());
        return nullptr;
    }
    return std::unique_ptr<Placeholder>(new Placeholder({path, st.st_dev, st.st_ino, folder}));
}

// The cleanup callback holds its own reference to the shared state, not to this object, so that
// state stays valid however long the callback is kept.
Placeholder::Placeholder(const Made& made)
    : m_shared(std::make_shared<Shared>(made)),
      m_registered(std::make_unique<InFlightTemporary>([shared = m_shared] { shared->removeUnclaimed(); })) {}

Placeholder::~Placeholder() {
    m_shared->removeUnclaimed();
}

// Returns 0 or an errno. The claim comes first so that cleanup cannot remove the path while the
// item is being renamed onto it; ECANCELED means that cleanup or an earlier call got there first.
int Placeholder::replaceWith(const QByteArray& item) {
    if (m_shared->claimed.exchange(true))
        return ECANCELED;
    const Made& made = m_shared->made;
    if (!made.stillStands())
        return EEXIST; // someone else's now, and never removed
    if (::rename(item.constData(), made.path.constData()) == 0)
        return 0;
    const int err = errno;
    // Gives the claim back so that the destructor can remove the unused placeholder.
    m_shared->claimed = false;
    return err;
}

// The renaming code calls through this table, and the reference is mutable, so an entry that is
// swapped changes the behaviour of the whole process.
FileSystemCalls& fileSystemCalls() {
    static FileSystemCalls calls{&systemRenameNoReplace, &::link, &systemSetAttribute};
    return calls;
}

MoveResult renameNoReplace(const QString& from, const QString& to, bool* crossDevice, QString* error) {
    return renameWithoutReplacing(encode(from), encode(to), false, crossDevice, error);
}

// For items this program made itself: adds the placeholder way for files. A cross-device failure
// is not flagged, so the temporary should lie on the target's file system.
MoveResult placeOwnTemporary(const QString& temporary, const QString& to, QString* error) {
    return renameWithoutReplacing(encode(temporary), encode(to), true, nullptr, error);
}

MoveResult copyNoReplace(const QString& from, const QString& to, QString* error, const std::atomic_bool* cancel) {
    return copyItem(encode(from), encode(to), error, cancel);
}

bool removeTree(const QString& path) {
    return removeItem(encode(path));
}

} // namespace kelvane::linux_fs
