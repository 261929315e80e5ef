#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QDateTime>
#include <QList>

namespace kelvane {

// The count limit: pinned items are kept before unpinned ones (at most `maxHangers` of them,
// front-most first); the front-most unpinned items fill the room left. Order never changes.
// A maximum below 1 counts as 1.
QList<RackPhotoItem> trimmedToMax(const QList<RackPhotoItem>& items, qint64 maxHangers);

// Retention: unpinned items dated before now minus the retention leave; above the longest
// retention nothing expires.
QList<RackPhotoItem> withinRetention(const QList<RackPhotoItem>& items, qint64 retentionMinutes,
                                     const QDateTime& now);

} // namespace kelvane
