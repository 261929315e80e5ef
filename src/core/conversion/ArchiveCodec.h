#pragma once

#include <QString>

#include <functional>

namespace kelvane {

// Archives in process with libarchive: never a program, so no file name is ever read as an option.
namespace ArchiveCodec {

enum class Format { zip, tarGz };

// Tells the work to stop between two entries or chunks; absent: never.
using Cancelled = std::function<bool()>;

// Packs `source` (a file, or a folder with everything below it) into a new archive at `archivePath`,
// stored under the source's own name. Links are stored as links, never followed; only regular
// files, folders and links go in. False on any error or when cancelled (the caller discards the
// partial file).
bool create(const QString& source, const QString& archivePath, Format format,
            const Cancelled& cancelled = {});

// How far an extraction may expand before it is taken for a bomb.
struct Limits {
    qint64 maxBytes = 32LL * 1024 * 1024 * 1024; // never more than this
    qint64 freeBytes = 512LL * 1024 * 1024;      // always allowed
    qint64 maxRatio = 200;                       // beyond freeBytes: at most this × the archive's size
    qint64 maxEntries = 1000000;
};

// Extracts the archive at `archivePath` (zip, tar, compressed tar, or one compressed file) into the
// existing empty folder `folder`. Entries may not leave the folder: absolute paths, "..", links
// leading outside (also through other links of the archive) and writes through links are refused,
// devices and FIFOs are skipped. False on a damaged archive, when the limits are passed or when
// cancelled; the caller removes the folder.
bool extract(const QString& archivePath, const QString& folder, const Limits& limits = {},
             const Cancelled& cancelled = {});

} // namespace ArchiveCodec
} // namespace kelvane
