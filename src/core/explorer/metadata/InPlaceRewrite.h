#pragma once

#include "platform/ExtendedAttributes.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

class ProcessRunner;

// A rewrite that puts a new file in place of a user's file (exiftool, an atomic write) keeps
// what the new file would lose: the file's extended attributes (its tags) and its permissions.
// exiftool writes the new content to "<file>_exiftool_tmp" beside the file and refuses the file
// while that exists, so a run that failed or was ended must leave none behind.
// One file has one rewriter at a time: a rewrite of a file that another thread rewrites waits
// until that one has gone, so a markup save and a metadata job never interleave on a photo.
class InPlaceRewrite {
public:
    // Waits for the file's turn, then takes what the file has now; made right before the rewrite
    // and kept until it is finished.
    explicit InPlaceRewrite(QString path);
    ~InPlaceRewrite();
    InPlaceRewrite(const InPlaceRewrite&) = delete;
    InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

    // After the rewrite: a rewritten file gets its attributes and permissions back. Returns
    // `rewritten`.
    bool finish(bool rewritten) const;
    // After an exiftool run that failed or was ended: removes the temporary file it left beside
    // the file (never one that was there before).
    void clearExifToolTemporary() const;

private:
    QString m_path;
    QString m_turn; // the file as the turn knows it
    ExtendedAttributeList m_attributes;
    std::optional<QFileDevice::Permissions> m_permissions;
    bool m_hadTemporary = false;
};

// Runs exiftool with `arguments` (ending with `path`) on one file in place: quitting lets it
// finish; true when it rewrote the file, which keeps its tags and permissions.
bool rewriteWithExifTool(ProcessRunner& runner, const QString& exifTool, const QStringList& arguments,
                         const QString& path, int timeoutMs);

} // namespace kelvane
