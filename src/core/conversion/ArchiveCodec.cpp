/*
 * Packs and unpacks archives by passing blocks from a libarchive reader to a libarchive writer.
 * create walks the source on disk and feeds a zip or tar.gz writer; extract goes the other way and
 * checks names, links, the number of entries and the bytes written. Both ask the cancel callback
 * between entries and between blocks. On failure they return false and leave what was already
 * written to the caller.
 */
#include "core/conversion/ArchiveCodec.h"

#include "core/common/PathNames.h"
#include "platform/ArchiveExtract.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kelvane::ArchiveCodec {

namespace {

// Frees the handle on each early return. An error met while closing is lost here, which is why
// both functions close their writer explicitly on the way to success.
struct ArchiveDeleter {
    void operator()(archive* a) const { archive_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Entry = std::unique_ptr<archive_entry, EntryDeleter>;

constexpr size_t kBlock = 64 * 1024;

// Calling an empty std::function would throw, so an absent callback is tested first and counts as
// not cancelled.
bool stopped(const Cancelled& cancelled) {
    return cancelled && cancelled();
}

bool copyData(archive* disk, archive* writer, const Cancelled& cancelled) {
    const void* buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        if (stopped(cancelled))
            return false;
        const int status = archive_read_data_block(disk, &buffer, &size, &offset);
        if (status == ARCHIVE_EOF)
            return true;
        // libarchive's codes fall with severity: below ARCHIVE_WARN lie only failed and fatal,
        // while a mere warning lets the copy go on.
        if (status < ARCHIVE_WARN)
            return false;
        if (archive_write_data(writer, buffer, size) < 0)
            return false;
    }
}

// Judges the cleaned path, so inner ".." parts are resolved first: "a/../b" passes as "b", while
// "a/../../b" becomes "../b" and is refused.
bool isSafeRelative(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    const QString clean = QDir::cleanPath(path);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../")) && clean != QLatin1String(".");
}

} // namespace

bool create(const QString& source, const QString& archivePath, Format format, const Cancelled& cancelled) {
    const QFileInfo info(source);
    // exists() follows links and is false for a dangling one; isSymLink() still lets such a link
    // be packed.
    if (!info.exists() && !info.isSymLink())
        return false;
    Archive writer(archive_write_new());
    if (format == Format::zip) {
        archive_write_set_format_zip(writer.get());
    } else {
        archive_write_set_format_pax_restricted(writer.get());
        archive_write_add_filter_gzip(writer.get());
    }
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK)
        return false;

    Archive disk(archive_read_disk_new());
    archive_read_disk_set_symlink_physical(disk.get());
    archive_read_disk_set_standard_lookup(disk.get());
    // The walk stays on the source's own file system and does not enter volumes mounted below it.
    archive_read_disk_set_behavior(disk.get(), ARCHIVE_READDISK_NO_TRAVERSE_MOUNTS);
    const QString root = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray rootBytes = QFile::encodeName(root);
    if (archive_read_disk_open(disk.get(), rootBytes.constData()) != ARCHIVE_OK)
        return false;
    // Entries are named from the source's own name down, without the folders above it.
    const qsizetype parentLength = QFile::encodeName(parentPath(root)).size() + (parentPath(root) == QLatin1String("/") ? 0 : 1);
    bool ok = true;
    for (;;) {
        if (stopped(cancelled)) {
            ok = false;
            break;
        }
        Entry entry(archive_entry_new());
        const int status = archive_read_next_header2(disk.get(), entry.get());
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            ok = false;
            break;
        }
        // The disk reader enters a folder only when asked to after its header; without this call a
        // folder would be packed without its contents.
        archive_read_disk_descend(disk.get());
        const mode_t type = archive_entry_filetype(entry.get());
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            continue;
        // The prefix is cut in encoded bytes, not characters. For the source "/home/u/docs",
        // parentLength is 7 + 1 = 8, so "/home/u/docs/a.txt" is stored as "docs/a.txt"; for
        // "/docs" it is 1, the root slash alone.
        const QByteArray fullPath(archive_entry_pathname(entry.get()));
        archive_entry_copy_pathname(entry.get(), fullPath.mid(parentLength).constData());
        if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN) {
            ok = false;
            break;
        }
        if (type == AE_IFREG && archive_entry_size(entry.get()) > 0 &&
            !copyData(disk.get(), writer.get(), cancelled)) {
            ok = false;
            break;
        }
    }
    archive_read_close(disk.get());
    // Closing writes the end of the archive, so an error here means an incomplete file even if
    // each entry went well.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        ok = false;
    return ok;
}

bool extract(const QString& archivePath, const QString& folder, const Limits& limits,
             const Cancelled& cancelled) {
    const QFileInfo info(archivePath);
    if (!info.isFile())
        return false;
    // With the default limits, a 1 MiB archive may expand to 512 MiB (200 MiB by ratio is less), a
    // 10 MiB one to 2000 MiB, and a 1 GiB one to 32 GiB, where maxBytes caps the 200 GiB.
    const qint64 allowed =
        std::min(limits.maxBytes, std::max(limits.freeBytes, limits.maxRatio * std::max<qint64>(info.size(), 1)));

    Archive reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    // One compressed file that is no archive (notes.txt.gz) comes out as itself.
    archive_read_support_format_raw(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), kBlock) != ARCHIVE_OK)
        return false;

    Archive writer(archive_write_disk_new());
    // ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS cannot be among these flags, since the writer is
    // given absolute paths; isSafeRelative refuses absolute names from the archive instead.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    // Entries are written by absolute path below the folder's real location: a link among the
    // folders above it would otherwise count as a write through a link.
    const QString base = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist, so the caller has to create it
    // first.
    if (base.isEmpty())
        return false;
    // Used only for raw data: "notes.txt.gz" comes out as "notes.txt".
    const QString rawName = deletingPathExtension(info.fileName());

    qint64 written = 0;
    qint64 entries = 0;
    // Every link made, by its clean path in the folder, with its target.
    QHash<QString, QString> links;
    QSet<QString> linkPaths;
    archive_entry* entry = nullptr;
    for (;;) {
        if (stopped(cancelled))
            return false;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // Exactly maxEntries entries pass and the next one fails; entries skipped further down
        // count too.
        if (status < ARCHIVE_WARN || ++entries > limits.maxEntries)
            return false;
        QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                               : archive_entry_pathname(entry));
        if (archive_format(reader.get()) == ARCHIVE_FORMAT_RAW) {
            // Raw data is only a compressed single file, never just any file.
            if (archive_filter_code(reader.get(), 0) == ARCHIVE_FILTER_NONE)
                return false;
            name = rawName.isEmpty() ? QStringLiteral("data") : rawName;
        }
        const mode_t type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            continue;
        // Unlike a device or a refused link, which is skipped, a name leading outside ends the
        // whole extraction.
        if (!isSafeRelative(name))
            return false;
        const QString path = QDir::cleanPath(name);
        if (type == AE_IFLNK) {
            const QString target = QString::fromUtf8(archive_entry_symlink(entry));
            // The link is already in the set when linkStaysInside is asked about it; if refused,
            // it is taken out again and the extraction goes on without it.
            linkPaths.insert(path);
            if (!linkStaysInside(path, target, linkPaths)) {
                linkPaths.remove(path);
                continue;
            }
            links.insert(path, target);
        }
        // A hard link names another entry by its path in the archive, so it needs the same check
        // and the same move below base as the entry's own name.
        if (const char* hardlink = archive_entry_hardlink(entry)) {
            const QString linked = QString::fromUtf8(hardlink);
            if (!isSafeRelative(linked))
                return false;
            archive_entry_copy_hardlink(entry, QFile::encodeName(base + QLatin1Char('/') + linked).constData());
        }
        archive_entry_copy_pathname(entry, QFile::encodeName(base + QLatin1Char('/') + path).constData());
        // Owner-only bits for the user; nothing set-id or sticky.
        archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0777) | (type == AE_IFDIR ? 0700 : 0600));
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return false;
        if (type != AE_IFREG)
            continue;
        const void* buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            if (stopped(cancelled))
                return false;
            const int data = archive_read_data_block(reader.get(), &buffer, &size, &offset);
            if (data == ARCHIVE_EOF)
                break;
            if (data < ARCHIVE_WARN)
                return false;
            // The sum runs over all entries and is checked before the block is written, so many
            // small files meet the same limit as one large file.
            written += static_cast<qint64>(size);
            if (written > allowed)
                return false;
            if (archive_write_data_block(writer.get(), buffer, size, offset) < ARCHIVE_WARN)
                return false;
        }
        // Finishing here ties a late write error to this entry, before the next header is read.
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return false;
    }
    // The writer puts off some folder times and permissions until it closes, so this step can
    // still fail.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return false;
    // A link may lead through one that came later in the archive: with all of them known, those
    // that leave are taken away again.
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        // A link that leads out is no error in itself; only failing to remove it fails the
        // extraction.
        if (!linkStaysInside(it.key(), it.value(), linkPaths) &&
            !QFile::remove(base + QLatin1Char('/') + it.key()))
            return false;
    }
    return !stopped(cancelled);
}

} // namespace kelvane::ArchiveCodec
