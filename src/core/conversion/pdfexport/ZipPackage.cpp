/*
 * Streams files from a folder through libarchive into a QIODevice, reading them in pieces of at
 * most 64 KiB. The order is fixed: options, open, a header and its data for each entry, then
 * close. The first failure ends the work with its text, and bytes already passed to the device
 * stay there.
 */
#include "core/conversion/pdfexport/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kelvane {

namespace {

la_ssize_t writeToDevice(struct archive*, void* device, const void* buffer, size_t length) {
    const qint64 written = static_cast<QIODevice*>(device)->write(static_cast<const char*>(buffer), qint64(length));
    // libarchive offers the rest again after a short write and fails on -1.
    return written < 0 ? -1 : la_ssize_t(written);
}

QString archiveError(struct archive* a) {
    const char* text = archive_error_string(a);
    // The fallback matters because an empty text would be taken for success.
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("Cannot write the archive");
}

} // namespace

QString writeZipOfFolder(QIODevice& out, const QString& folder, const QStringList& entries) {
    const std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_write_new(), archive_write_free);
    if (!a)
        return QStringLiteral("Cannot write the archive");
    // Without this the archive is padded to a 10 KiB block, and readers that look for the zip
    // directory at the very end of the file refuse it.
    if (archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
        archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(a.get()) != ARCHIVE_OK ||
        archive_write_open(a.get(), &out, nullptr, writeToDevice, nullptr) != ARCHIVE_OK)
        return archiveError(a.get());
    const QDir dir(folder);
    for (const QString& name : entries) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        const std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(archive_entry_new(),
                                                                                      archive_entry_free);
        const QByteArray path = name.toUtf8();
        archive_entry_set_pathname_utf8(entry.get(), path.constData());
        // The size goes into the header, so it has to be set before any data is written.
        archive_entry_set_size(entry.get(), file.size());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_mtime(entry.get(), file.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch(), 0);
        // Warnings count as failures too, since they also differ from ARCHIVE_OK.
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
            return archiveError(a.get());
        while (!file.atEnd()) {
            const QByteArray chunk = file.read(1 << 16);
            // An empty read alone is not an error; the file's error state tells the two apart.
            if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
                return file.errorString();
            if (archive_write_data(a.get(), chunk.constData(), size_t(chunk.size())) < 0)
                return archiveError(a.get());
        }
    }
    // Closing writes the zip directory. It is done explicitly because the deleter would discard a
    // failure here.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return archiveError(a.get());
    return {};
}

} // namespace kelvane
