/*
 * Unpacks an xz-compressed tar archive into an existing folder and refuses entries that would
 * reach outside it. Each header is checked and rewritten before the disk writer sees it, then
 * copyData passes the contents on while counting them against the size limit. Links are checked
 * when they appear and again after the last entry. An empty string means success. On failure, what
 * was already written stays in place, so the caller has to discard the folder.
 */
#include "platform/ArchiveExtract.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace kelvane {

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// libarchive may have no message for a failure, and an empty result would read as success to the
// callers, hence the fallback text.
QString archiveError(archive* handle) {
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QStringLiteral("archive error");
}

// The entry's path inside the tree ("./" and trailing "/" dropped; empty for the tree itself), or
// nothing when it would leave the tree.
std::optional<QString> confinedPath(const QString& raw) {
    // "./bin//kelvane/" becomes "bin/kelvane" and "./" becomes empty. "a/../b" is refused although
    // it would end up inside, because ".." is never resolved here.
    if (raw.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList kept;
    for (const QString& part : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

// total runs on across all files of the archive, so many small files meet the same limit as one
// large file.
QString copyData(archive* reader, archive* writer, qint64& total, qint64 limit) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return {};
        if (status != ARCHIVE_OK)
            return archiveError(reader);
        // Counted before writing, so the block that crosses the limit does not reach the disk.
        total += qint64(size);
        if (total > limit)
            return QStringLiteral("the archive unpacks to more than %1 bytes").arg(limit);
        // Passing the offset on keeps the gaps of sparse files in place.
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            return archiveError(writer);
    }
}

} // namespace

QString extractTarXzConfined(const QString& archivePath, const QString& folder, const ExtractLimits& limits) {
    // Links inside the destination path would trip the symlink guard: work on the resolved path.
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty())
        return QStringLiteral("%1 does not exist").arg(folder);

    // Only the xz filter and the tar format are enabled, so a zip archive, for example, is not
    // recognised. The smart pointers free both handles on every early return.
    ArchivePtr reader(archive_read_new(), archive_read_free);
    archive_read_support_filter_xz(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return archiveError(reader.get());

    ArchivePtr writer(archive_write_disk_new(), archive_write_free);
    // The paths handed over are absolute (the tree's folder + a checked relative path), so the
    // absolute-path refusal is done above; these guard against ".." and writing through links.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);

    qint64 total = 0;
    int entries = 0;
    QHash<QString, QString> links; // path in the tree → target
    QSet<QString> linkPaths;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return archiveError(reader.get());
        // The archive's own "./" entry counts too, as the check comes before it is skipped.
        if (++entries > limits.maxEntries)
            return QStringLiteral("the archive has more than %1 entries").arg(limits.maxEntries);

        const QString raw = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                                 : archive_entry_pathname(entry));
        const std::optional<QString> confined = confinedPath(raw);
        if (!confined)
            return QStringLiteral("entry %1 points outside the folder").arg(raw);
        if (confined->isEmpty())
            continue; // the archive's own top folder, "./"
        const QString& path = *confined;
        // A hard link names a second path, which the check on the entry's own path does not cover.
        if (archive_entry_hardlink(entry))
            return QStringLiteral("entry %1 is a hard link").arg(raw);
        const mode_t type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            return QStringLiteral("entry %1 is not a file, folder or link").arg(raw);
        const mode_t perm = archive_entry_perm(entry);
        if (perm & (S_ISUID | S_ISGID))
            return QStringLiteral("entry %1 is set-id").arg(raw);
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target)
                return QStringLiteral("link %1 points outside the folder").arg(raw);
            links.insert(path, QString::fromUtf8(target));
            // The link is added to the known ones before its check, and the check comes before
            // anything is written for it.
            linkPaths.insert(path);
            if (!linkStaysInside(path, links.value(path), linkPaths))
                return QStringLiteral("link %1 points outside the folder").arg(raw);
        }
        // Refuses on the declared size before the file is created: with a limit of 100 and 90
        // used, a size of 20 exceeds the remaining 10. Subtracting avoids the overflow that adding
        // a huge size could cause. copyData still counts the real bytes.
        if (type == AE_IFREG && archive_entry_size(entry) > limits.maxTotalBytes - total)
            return QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes);

        archive_entry_set_pathname(entry, QFile::encodeName(base + QLatin1Char('/') + path).constData());
        // Removes write access for group and others and makes sure the owner can read and write,
        // and enter folders: 0777 becomes 0755, a file with 0444 becomes 0644, a folder with 0555
        // becomes 0755.
        archive_entry_set_perm(entry, (perm & 0755) | (type == AE_IFDIR ? 0700 : 0600));
        // Drops the owner recorded in the archive. ARCHIVE_EXTRACT_OWNER is not set above, so the
        // files belong to the user who unpacks them.
        archive_entry_set_uid(entry, 0);
        archive_entry_set_gid(entry, 0);
        archive_entry_set_uname(entry, nullptr);
        archive_entry_set_gname(entry, nullptr);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return archiveError(writer.get());
        if (type == AE_IFREG && archive_entry_size(entry) > 0) {
            const QString failure = copyData(reader.get(), writer.get(), total, limits.maxTotalBytes);
            if (!failure.isEmpty())
                return failure;
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return archiveError(writer.get());
    }
    // libarchive puts off some folder times and permissions until the close. Closing explicitly
    // lets a failure there be reported, which the smart pointer's release would hide.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return archiveError(writer.get());
    // A link may pass through one that came later in the archive: every one is walked again
    // with all of them known.
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        if (!linkStaysInside(it.key(), it.value(), linkPaths))
            return QStringLiteral("link %1 points outside the folder").arg(it.key());
    }
    return {};
}

} // namespace kelvane
