/*
 * Moves, copies, trashes and restores files and folders, refusing a target name that is already
 * taken, and reads or sets their identity and times. A move first tries a plain rename. Across
 * file systems it becomes a copy under a temporary name beside the target, a rename into place,
 * and removal of the source. Copies share that path, and restoring from the trash is a move
 * followed by cleanup of the trash record. The object holds no state of its own; one instance
 * serves the whole process.
 */
#include "platform/FileOps.h"

#include "platform/InFlightTemporary.h"
#include "platform/linux/NoReplaceMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

namespace kelvane {

namespace {

class LinuxFileOps final : public FileOps {
public:
    // Moved may come with an error text: when the copy is in place but the source could not be
    // fully removed, the move still counts as done and the text tells the caller that the original
    // remains.
    MoveResult moveNoReplace(const QString& from, const QString& to, QString* error,
                             const std::atomic_bool* cancel) override {
        bool crossDevice = false;
        const MoveResult result = linux_fs::renameNoReplace(from, to, &crossDevice, error);
        // Where letter case is ignored, renaming "photo.jpg" to "Photo.jpg" reports the target as
        // taken although the file only meets itself, so that case goes through a third name.
        if (result == MoveResult::TargetExists && isSameItemInOtherCase(from, to))
            return renameThroughTemporaryName(from, to, error);
        // Failed alone does not tell an impossible rename from a cross-device one; only the flag
        // permits the copy.
        if (!crossDevice)
            return result;
        // Across file systems: a whole copy first, and only then removal of the source.
        const MoveResult placed = copyIntoPlace(from, to, QStringLiteral("move"), error, cancel);
        if (placed != MoveResult::Moved)
            return placed;
        if (!linux_fs::removeTree(from) && error)
            *error = QStringLiteral("copied, but the original could not be removed");
        return MoveResult::Moved;
    }

    // Copies under a hidden name beside the target and puts the copy in place without replacing,
    // so the target's name shows only a whole copy. The free-name check first spares copying
    // what could not be placed.
    static MoveResult copyIntoPlace(const QString& from, const QString& to, const QString& purpose, QString* error,
                                    const std::atomic_bool* cancel) {
        if (itemExists(to))
            return MoveResult::TargetExists;
        // The temporary name lies in the target's own folder so that the final step is a rename
        // within one folder, not another copy. The random id keeps parallel operations apart.
        const QString temp = QFileInfo(to).absolutePath() + QStringLiteral("/.kelvane-") + purpose +
                             QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
        const InFlightTemporary inFlight(temp);
        const MoveResult copied = linux_fs::copyNoReplace(from, temp, error, cancel);
        // Moved here means that the copy is complete. On other results copyNoReplace has already
        // cleared away what it made, so there is no cleanup here.
        if (copied != MoveResult::Moved)
            return copied;
        // The name may have been taken while the copy ran, so this step checks again, and the
        // finished copy is discarded if it cannot be placed.
        const MoveResult placed = linux_fs::placeOwnTemporary(temp, to, error);
        if (placed != MoveResult::Moved)
            linux_fs::removeTree(temp);
        return placed;
    }

    // On a file system that ignores letter case (FAT, exFAT), "photo.jpg" finds "Photo.jpg" taken
    // by the file itself.
    bool isSameItemInOtherCase(const QString& from, const QString& to) const {
        const QFileInfo source(from);
        const QFileInfo target(to);
        // Cheap name tests come first: same folder, and names that differ in case and in nothing
        // else. Only then are the two items looked up on disk.
        if (QDir::cleanPath(source.absolutePath()) != QDir::cleanPath(target.absolutePath()) ||
            source.fileName() == target.fileName() ||
            source.fileName().compare(target.fileName(), Qt::CaseInsensitive) != 0)
            return false;
        // Matching names are not enough: on a case-sensitive file system "a.jpg" and "A.jpg" can
        // be two files. Equal device and inode show that both names lead to one item.
        const auto a = identity(from);
        const auto b = identity(to);
        return a && b && a->device == b->device && a->inode == b->inode;
    }

    // A rename in two steps through a free hidden name; put back when the second step fails.
    static MoveResult renameThroughTemporaryName(const QString& from, const QString& to, QString* error) {
        const QString temp = QFileInfo(to).absolutePath() + QStringLiteral("/.kelvane-rename-") +
                             QUuid::createUuid().toString(QUuid::Id128);
        // Both steps refuse a taken name, so an item that appears under the target name in between
        // is kept and the source goes back to its old name.
        const MoveResult away = linux_fs::renameNoReplace(from, temp, nullptr, error);
        if (away != MoveResult::Moved)
            return away;
        const MoveResult placed = linux_fs::renameNoReplace(temp, to, nullptr, error);
        if (placed != MoveResult::Moved)
            linux_fs::renameNoReplace(temp, from, nullptr, nullptr);
        return placed;
    }

    MoveResult copyNoReplace(const QString& from, const QString& to, QString* error,
                             const std::atomic_bool* cancel) override {
        // A folder copied into itself would copy its own copy without end.
        if (isFolderIntoItself(from, QFileInfo(to).absolutePath())) {
            if (error)
                *error = QStringLiteral("a folder cannot be copied into itself");
            return MoveResult::Failed;
        }
        return copyIntoPlace(from, to, QStringLiteral("copy"), error, cancel);
    }

    MoveResult placeOwnTemporary(const QString& temporary, const QString& to, QString* error) override {
        return linux_fs::placeOwnTemporary(temporary, to, error);
    }

    // Describes a symbolic link itself, not what it points to. The birth time is filled in only
    // when the file system reports one, so callers must allow for its absence.
    std::optional<FileIdentity> identity(const QString& path) const override {
        struct statx st {};
        if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                    STATX_INO | STATX_BTIME, &st) != 0)
            return std::nullopt;
        FileIdentity id;
        // Packs both halves of the device number into one value: major 8 and minor 1 give 8 * 2^32
        // + 1 = 34359738369.
        id.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
        id.inode = st.stx_ino;
        if (st.stx_mask & STATX_BTIME)
            id.birthNs = qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
        return id;
    }

    std::optional<QString> moveToTrash(const QString& path) override {
        QString trashed;
        if (!QFile::moveToTrash(path, &trashed))
            return std::nullopt;
        return trashed;
    }

    MoveResult restoreFromTrash(const QString& trashedPath, const QString& to,
                                const std::atomic_bool* cancel) override {
        const MoveResult result = moveNoReplace(trashedPath, to, nullptr, cancel);
        // The trash record goes only after the item is back; after a failed restore the trash
        // entry stays complete.
        if (result == MoveResult::Moved) {
            const QFileInfo info(trashedPath);
            const QDir filesDir = info.absoluteDir();
            // In the desktop trash layout "files/a.txt" is described by "info/a.txt.trashinfo". A
            // path outside a "files" folder has no such record to remove.
            if (filesDir.dirName() == QLatin1String("files")) {
                QFile::remove(filesDir.absolutePath() + QStringLiteral("/../info/") + info.fileName() +
                              QStringLiteral(".trashinfo"));
            }
        }
        return result;
    }

    QDateTime creationDate(const QString& path) const override {
        const QFileInfo info(path);
        if (!info.exists())
            return {};
        const QDateTime birth = info.birthTime();
        // Not every file system records a birth time; the modification time stands in for it.
        return birth.isValid() ? birth : info.lastModified();
    }

    bool setFileTimes(const QString& path, const QDateTime& modified, const QDateTime& accessed) override {
        auto toSpec = [](const QDateTime& t) {
            struct timespec spec {};
            if (!t.isValid()) {
                // An invalid date leaves that timestamp as it is, so a caller can set just one of
                // the two.
                spec.tv_nsec = UTIME_OMIT;
                return spec;
            }
            const qint64 ms = t.toMSecsSinceEpoch();
            spec.tv_sec = static_cast<time_t>(ms / 1000);
            spec.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
            // Division rounds toward zero, so times before 1970 give a negative remainder, which
            // utimensat rejects. For -1500 ms the parts are -1 s and -500000000 ns, which become
            // -2 s and +500000000 ns.
            if (spec.tv_nsec < 0) {
                spec.tv_sec -= 1;
                spec.tv_nsec += 1000000000;
            }
            return spec;
        };
        // utimensat expects the access time first, the reverse of this method's parameter order.
        const struct timespec times[2] = {toSpec(accessed), toSpec(modified)};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }
};

} // namespace

FileOps& FileOps::system() {
    static LinuxFileOps ops;
    return ops;
}

} // namespace kelvane
