/*
 * Turns volume sizes, folder paths and item counts into the texts of the status bar; only
 * diskSpaceInfoString asks the system for anything.
 */
#include "ui/explorer/statusbar/StatusBarTexts.h"

#include <QStorageInfo>

#include <cmath>

namespace kelvane::statusbar {

// With 500107862016 bytes in total and 120400000000 available, the rounded values are 500 and 120,
// giving "380/500GB".
QString diskSpaceText(qint64 totalBytes, qint64 availableBytes) {
    const qint64 total = std::llround(double(totalBytes) / 1e9);
    const qint64 available = std::llround(double(availableBytes) / 1e9);
    const qint64 used = std::max<qint64>(0, total - available);
    return QStringLiteral("%1/%2GB").arg(used).arg(total);
}

QString diskSpaceInfoString(const QString& homePath) {
    for (const QString& path : {homePath, QStringLiteral("/")}) {
        if (path.isEmpty())
            continue;
        const QStorageInfo volume(path);
        // A volume that is not ready or reports no size is passed over, so the loop goes on to
        // "/".
        if (volume.isValid() && volume.isReady() && volume.bytesTotal() > 0 && volume.bytesAvailable() >= 0)
            return diskSpaceText(volume.bytesTotal(), volume.bytesAvailable());
    }
    return {};
}

QStringList crumbs(const QString& folderPath) {
    QStringList result;
    for (const QString& part : folderPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        result.append(part);
    return result;
}

QString crumbPath(const QStringList& crumbs, int index) {
    // Index 1 of Volumes, Data, Photos joins the first two into "/Volumes/Data".
    return QLatin1Char('/') + crumbs.mid(0, index + 1).join(QLatin1Char('/'));
}

QString countText(int selectedCount, int itemCount) {
    if (selectedCount > 2)
        return QStringLiteral("%1 selected").arg(selectedCount);
    return QStringLiteral("%1 items").arg(itemCount);
}

} // namespace kelvane::statusbar
