#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane::statusbar {

// "used/totalGB" in decimal gigabytes, total and available rounded (halves away from zero)
// before subtracting; used never below 0.
QString diskSpaceText(qint64 totalBytes, qint64 availableBytes);

// The disk text of the volume holding the home folder, else of "/"; empty when neither answers.
QString diskSpaceInfoString(const QString& homePath);

// The components of a folder path, "/" dropped: "/Volumes/Data/Photos" → Volumes, Data, Photos.
QStringList crumbs(const QString& folderPath);
// The folder that the crumb at `index` (0-based) stands for.
QString crumbPath(const QStringList& crumbs, int index);

// "3 selected" once more than two items are selected, else the folder's "42 items".
QString countText(int selectedCount, int itemCount);

} // namespace kelvane::statusbar
