#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvane {

// Files the program owns (settings, history, rack store) are written whole and atomically in a
// private folder; a store that cannot be decoded is moved aside before anything replaces it.
namespace StoreFile {

// The bytes of the store, or nothing when the file does not exist or cannot be read.
std::optional<QByteArray> read(const QString& path);

// A read that tells a missing store from one that is there but cannot be read (no permission,
// an I/O error): the latter must never be replaced.
struct ReadResult {
    enum class Outcome { Missing, Read, Unreadable };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    QString reason; // why an unreadable store could not be read
};
ReadResult readStore(const QString& path);

// Writes the whole store atomically: folder 0700, file 0600. Returns false on any failure,
// leaving the previous store as it was.
bool write(const QString& path, const QByteArray& bytes);

// Renames an undecodable store to "<path>.corrupt-<time>" (never replacing anything) and
// returns the new path, or an empty text when there was nothing to move.
QString moveAside(const QString& path);

// Creates the folder (and its parents) with 0700 when it is missing.
bool ensurePrivateFolder(const QString& folder);

} // namespace StoreFile
} // namespace kelvane
