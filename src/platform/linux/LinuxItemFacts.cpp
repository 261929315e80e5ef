/*
 * Reads facts about files for listings: type, size, times, kind text and pixel size, and walks
 * folder trees. Listing, single lookup and walking all get their facts from one statx helper,
 * which works relative to an open folder so that entry names stay raw bytes. Names that start with
 * a dot are skipped in listings and walks. The only state that changes is a cache of kind texts,
 * guarded by a mutex.
 */
#include "platform/ItemFacts.h"

#include "platform/HeifCodec.h"
#include "platform/ImageFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

// UTC by time spec: a local-time QDateTime asks the C library for the zone, which stats
// /etc/localtime each time, and one built with a QTimeZone takes a heap block of its own.
QDateTime fromTimestamp(const struct statx_timestamp& t) {
    // Nanoseconds count forward even before 1970, so the sum needs no correction: -2 s and
    // 500000000 ns give -2000 + 500 = -1500 ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000,
                                          Qt::UTC);
}

// Describes a symbolic link itself. When statx fails, the result carries the name but readable is
// not set, so callers must check it before they use the other fields.
ItemInfo statAt(int dirFd, const char* name) {
    ItemInfo info;
    info.name = QFile::decodeName(name);
    struct statx st {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) != 0)
        return info;
    info.readable = true;
    info.isDirectory = S_ISDIR(st.stx_mode);
    info.isSymLink = S_ISLNK(st.stx_mode);
    info.size = info.isDirectory ? 0 : static_cast<qint64>(st.stx_size);
    info.modified = fromTimestamp(st.stx_mtime);
    // Without a recorded birth time, the modification time is used.
    info.created = (st.stx_mask & STATX_BTIME) ? fromTimestamp(st.stx_btime) : info.modified;
    return info;
}

// Also covers "." and "..", which walk relies on: descending into them would never end.
bool isHidden(const char* name) {
    return name[0] == '.';
}

// An open directory stream that closes itself.
class DirStream {
public:
    // Takes over the descriptor: closedir closes it later, or it is closed here when fdopendir
    // fails. A negative descriptor gives a stream that is not open.
    explicit DirStream(int fd) : m_dir(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (fd >= 0 && !m_dir)
            ::close(fd);
    }
    ~DirStream() {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    // Leaves the source empty so that the stream is closed once. walk needs the move to keep
    // streams in a vector.
    DirStream(DirStream&& other) noexcept : m_dir(other.m_dir) { other.m_dir = nullptr; }

    bool isOpen() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }
    // The returned entry belongs to the stream and may be overwritten by the next call. Null means
    // the end or a read error, without telling which.
    struct dirent* next() {
        return ::readdir(m_dir);
    }

private:
    DIR* m_dir;
};

// Refuses a symbolic link as the last part of the path, so a walk cannot be led out of its tree or
// into a loop by links. listFolder opens its folder without this limit and can list through a
// link.
int openFolder(int atFd, const QByteArray& path) {
    return ::openat(atFd, path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

class LinuxItemFacts final : public ItemFacts {
public:
    std::optional<std::vector<ItemInfo>> listFolder(const QString& folder) const override {
        DirStream dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.isOpen())
            return std::nullopt;
        std::vector<ItemInfo> items;
        while (struct dirent* entry = dir.next()) {
            if (isHidden(entry->d_name))
                continue;
            // An entry that vanished since it was read is still listed, as one that is not
            // readable.
            items.push_back(statAt(dir.fd(), entry->d_name));
        }
        return items;
    }

    ItemInfo info(const QString& path) const override {
        const QByteArray encoded = QFile::encodeName(path);
        ItemInfo result = statAt(AT_FDCWD, encoded.constData());
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // statAt was given the whole path as a name; "/a/b.jpg" must be reported as "b.jpg".
        result.name = slash >= 0 ? path.mid(slash + 1) : path;
        return result;
    }

    QString kindText(const QString& fileName) const override {
        // Judged by the extension alone, so the file is not opened and need not exist.
        const QMimeType type = m_mime.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        if (!type.isValid() || type.isDefault())
            return {};
        // Comments are looked up per call; one shared copy per type keeps large listings cheap.
        QMutexLocker lock(&m_mutex);
        auto it = m_comments.constFind(type.name());
        if (it == m_comments.constEnd())
            it = m_comments.insert(type.name(), type.comment());
        // The text is copied out while the lock is still held, as a later insert may move the
        // entries.
        return *it;
    }

    std::optional<QSize> pixelSize(const QString& path) const override {
        // Regular files only: a FIFO would block the reader.
        const QFileInfo info(path);
        if (!info.isFile())
            return std::nullopt;
        const QString ext = info.suffix().toLower();
        QSize size;
        if (ext == QLatin1String("heic") || ext == QLatin1String("heif"))
            size = HeifCodec::system().imageSize(path);
        else
            size = imageFileSize(path, false).value_or(QSize());
        // An unknown size arrives as an invalid QSize, and a zero width or height counts as
        // unknown too.
        if (!size.isValid() || size.isEmpty())
            return std::nullopt;
        return size;
    }

    // Visits a folder before its contents, using an explicit stack with one open descriptor per
    // level. It returns false only if the starting folder cannot be opened; stopping early still
    // returns true. A subfolder that cannot be opened is visited but not entered.
    bool walk(const QString& folder,
              const std::function<WalkStep(const QString&, const ItemInfo&)>& visit) const override {
        struct Level {
            DirStream dir;
            QString path;
        };
        std::vector<Level> stack;
        stack.push_back({DirStream(openFolder(AT_FDCWD, QFile::encodeName(folder))), folder});
        if (!stack.back().dir.isOpen())
            return false;
        while (!stack.empty()) {
            Level& level = stack.back();
            struct dirent* entry = level.dir.next();
            if (!entry) {
                stack.pop_back();
                continue;
            }
            if (isHidden(entry->d_name))
                continue;
            const ItemInfo info = statAt(level.dir.fd(), entry->d_name);
            const QString path = level.path + QLatin1Char('/') + info.name;
            const WalkStep step = visit(path, info);
            if (step == WalkStep::Stop)
                return true;
            if (step == WalkStep::Continue && info.readable && info.isDirectory) {
                DirStream child(openFolder(level.dir.fd(), QByteArray(entry->d_name)));
                // The push may move the vector's storage and leave `level` dangling, so it must
                // stay the last step of the round.
                if (child.isOpen())
                    stack.push_back({std::move(child), path});
            }
        }
        return true;
    }

private:
    QMimeDatabase m_mime;
    mutable QMutex m_mutex;
    mutable QHash<QString, QString> m_comments;
};

} // namespace

ItemFacts& ItemFacts::system() {
    static LinuxItemFacts facts;
    return facts;
}

} // namespace kelvane
