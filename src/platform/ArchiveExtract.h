#pragma once

#include <QSet>
#include <QString>

namespace kelvane {

// Whether a link stored at `entryPath` (a clean path inside an extracted tree) and pointing at
// `target` stays inside the tree. The target is walked as the tree will resolve it: a step through
// another of the tree's links (`links`, their paths in the tree) would depend on where that one
// points, so such a chain counts as leaving. A link may be checked before every link of its
// archive is known; walk them all again once the tree is complete.
bool linkStaysInside(const QString& entryPath, const QString& target, const QSet<QString>& links);

struct ExtractLimits {
    qint64 maxTotalBytes = qint64(1) << 30;
    int maxEntries = 20000;
};

// Unpacks a tar.xz into `folder`, which must exist and be empty, confined to it: entries with an
// absolute path or a ".." part, links pointing outside the tree or through another link, hard
// links, devices, set-id
// files and anything past the limits fail the whole run. No owner is restored and permissions
// are kept only within 0755. Returns an empty text on success, else the reason; what was
// unpacked before a failure is left for the caller to remove with the folder.
QString extractTarXzConfined(const QString& archive, const QString& folder, const ExtractLimits& limits = {});

} // namespace kelvane
