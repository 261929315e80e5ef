/*
 * Builds the line from the item's facts and, for folders, from a size that was summed earlier.
 */
#include "ui/explorer/gallery/GalleryMetadata.h"

#include "core/explorer/list/RowCells.h"
#include "core/explorer/tree/FolderSizeWalk.h"
#include "platform/ItemFacts.h"

#include <QFileInfo>

namespace kelvane {

QString galleryMetadataString(const ItemFacts& facts, const QString& path) {
    const ItemInfo info = facts.info(path);
    QString kind;
    QString size = QStringLiteral("Zero bytes");
    if (info.readable) {
        if (info.isDirectory) {
            // Only the cache is read; no walk starts here. A cached total of 0 shows "--" just
            // like a missing one.
            const std::optional<qint64> summed = FolderSizeWalk::cached(path);
            size = summed && *summed > 0 ? fileSizeText(*summed) : QStringLiteral("--");
        } else {
            kind = facts.kindText(QFileInfo(path).fileName());
            if (info.size > 0)
                size = fileSizeText(info.size);
        }
    }
    // Folders always arrive here with an empty kind, files only when kindText returned nothing.
    if (kind.isEmpty())
        kind = info.readable && info.isDirectory ? QStringLiteral("Folder") : QStringLiteral("File");
    return kind + QStringLiteral(" \u2022 ") + size;
}

} // namespace kelvane
