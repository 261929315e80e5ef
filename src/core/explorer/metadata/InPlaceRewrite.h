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
class InPlaceRewrite {
public:
    // Takes what the file has now; made right before the rewrite.
    explicit InPlaceRewrite(QString path);

    // After the rewrite: a rewritten file gets its attributes and permissions back. Returns
    // `rewritten`.
    bool finish(bool rewritten) const;
    // After an exiftool run that failed or was ended: removes the temporary file it left beside
    // the file (never one that was there before).
    void clearExifToolTemporary() const;

private:
    QString m_path;
    ExtendedAttributeList m_attributes;
    std::optional<QFileDevice::Permissions> m_permissions;
    bool m_hadTemporary = false;
};

// Runs exiftool with `arguments` (ending with `path`) on one file in place: quitting lets it
// finish; true when it rewrote the file, which keeps its tags and permissions.
bool rewriteWithExifTool(ProcessRunner& runner, const QString& exifTool, const QStringList& arguments,
                         const QString& path, int timeoutMs);

} // namespace kelvane
