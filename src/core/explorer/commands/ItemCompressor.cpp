/*
 * Packs one file or folder into a zip with libarchive: compress() settles the name and hands
 * createOutputFile a callback, and writeZip walks the item with a disk reader, feeding each entry
 * to a zip writer on the open file. In writeZip an empty error string means success, and the first
 * failure or a cancel ends the loops through it. Progress counts content bytes, measured by a
 * separate walk before the writing starts.
 */
#include "core/explorer/commands/ItemCompressor.h"

#include "core/common/JobRunner.h"
#include "core/common/NewOutputFile.h"
#include "core/common/PathNames.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace kelvane {

namespace {

using Archive = std::unique_ptr<archive, int (*)(archive*)>;

QString archiveError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("archive error");
}

// The bytes of the regular files the archive will hold; links are not followed.
qint64 contentBytes(const QString& itemPath) {
    const QFileInfo item(itemPath);
    // isDir() and isFile() look through a link to its target, so links are tested separately; an
    // item that is itself a link counts as 0 bytes.
    if (!item.isDir() || item.isSymLink())
        return item.isFile() && !item.isSymLink() ? item.size() : 0;
    qint64 total = 0;
    QDirIterator it(itemPath, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Walks the item from disk and appends every entry under "<name>/...". The control hears the
// bytes read; a cancel stops the writing with an error, so the half-made archive is removed.
QString writeZip(QFile& out, const QString& itemPath, JobControl* control) {
    // The sizing walk visits the whole tree, so it is skipped when there is no control to report
    // to.
    const qint64 total = control ? contentBytes(itemPath) : 0;
    qint64 read = 0;
    if (control)
        control->progress(0, total);
    Archive writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    if (archive_write_open_fd(writer.get(), out.handle()) != ARCHIVE_OK)
        return archiveError(writer.get());

    Archive disk(archive_read_disk_new(), archive_read_free);
    archive_read_disk_set_symlink_physical(disk.get());
    archive_read_disk_set_standard_lookup(disk.get());
    const QByteArray root = QFile::encodeName(itemPath);
    if (archive_read_disk_open(disk.get(), root.constData()) != ARCHIVE_OK)
        return archiveError(disk.get());
    const QString parent = parentPath(itemPath);
    // Length of the parent prefix to cut from each source path, slash included. For /home/a/Docs
    // the parent is /home/a, strip is 8 and /home/a/Docs/x.txt is stored as Docs/x.txt; the root
    // already is the slash, so only 1 is cut.
    const qsizetype strip = parent == QLatin1String("/") ? 1 : parent.size() + 1;

    QString error;
    while (error.isEmpty()) {
        if (control && control->isCancelled()) {
            error = QStringLiteral("Cancelled");
            break;
        }
        archive_entry* entry = archive_entry_new();
        const int status = archive_read_next_header2(disk.get(), entry);
        if (status == ARCHIVE_EOF) {
            archive_entry_free(entry);
            break;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            error = archiveError(disk.get());
            archive_entry_free(entry);
            break;
        }
        // The disk reader enters a folder only when asked; without this call a folder's contents
        // would be left out.
        archive_read_disk_descend(disk.get());
        const QString source = QFile::decodeName(archive_entry_sourcepath(entry));
        archive_entry_copy_pathname(entry, QFile::encodeName(source.mid(strip)).constData());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
            error = archiveError(writer.get());
        } else if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_size(entry) > 0) {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly)) {
                error = in.errorString();
            } else {
                QByteArray chunk;
                while (error.isEmpty() && !(chunk = in.read(1 << 16)).isEmpty()) {
                    if (archive_write_data(writer.get(), chunk.constData(), size_t(chunk.size())) < 0)
                        error = archiveError(writer.get());
                    if (!control)
                        continue;
                    read += chunk.size();
                    // A file that grew after the sizing walk could push the count past the total,
                    // so the report is capped.
                    control->progress(std::min(read, total), total);
                    if (control->isCancelled())
                        error = QStringLiteral("Cancelled");
                }
            }
        }
        archive_entry_free(entry);
    }
    archive_read_close(disk.get());
    // Closing writes the zip's central directory, so it can fail after every entry went well; an
    // earlier error is kept as the cause.
    if (archive_write_close(writer.get()) != ARCHIVE_OK && error.isEmpty())
        error = archiveError(writer.get());
    return error;
}

} // namespace

FileResult ItemCompressor::compress(const QString& itemPath, JobControl* control) const {
    const QFileInfo item(itemPath);
    // exists() is false for a link whose target is gone, yet the link itself can be archived,
    // hence the second test.
    if (!item.exists() && !item.isSymLink())
        return FileResult::failure(QStringLiteral("FileOps"), 0, QStringLiteral("The item no longer exists."));
    // Folders too lose what looks like an extension: "Photos.2024" gives "Photos.zip".
    const QString stem = deletingPathExtension(item.fileName());
    const QString wanted = parentPath(itemPath) + QLatin1Char('/') + stem + QStringLiteral(".zip");
    return createOutputFile(m_ops, wanted, [&](QFile& out) { return writeZip(out, itemPath, control); });
}

} // namespace kelvane
