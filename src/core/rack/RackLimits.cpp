/*
 * Two pure filters over the rack list, one by count and one by age, that copy the survivors in
 * their original order. Age never removes a pinned item, but the count limit drops pinned items
 * beyond the maximum.
 */
#include "core/rack/RackLimits.h"

#include "core/settings/AppSettings.h"

namespace kelvane {

QList<RackPhotoItem> trimmedToMax(const QList<RackPhotoItem>& items, qint64 maxHangers) {
    const qint64 max = std::max<qint64>(maxHangers, 1);
    if (items.size() <= max)
        return items;
    qint64 pinned = 0;
    for (const RackPhotoItem& item : items)
        pinned += item.isPinned ? 1 : 0;
    // With max 5 and 2 pinned items, room is 3. With 7 pinned it would be -2, so it is held at 0
    // and pinnedKept alone stops the list at 5.
    qint64 room = std::max<qint64>(max - pinned, 0);
    qint64 pinnedKept = 0;
    QList<RackPhotoItem> kept;
    for (const RackPhotoItem& item : items) {
        if (item.isPinned) {
            if (pinnedKept < max) {
                ++pinnedKept;
                kept.append(item);
            }
        } else if (room > 0) {
            --room;
            kept.append(item);
        }
    }
    return kept;
}

QList<RackPhotoItem> withinRetention(const QList<RackPhotoItem>& items, qint64 retentionMinutes,
                                     const QDateTime& now) {
    if (retentionMinutes > AppSettings::rackLongestRetentionMinutes)
        return items;
    // Assigned values are not clamped: below zero acts as zero, so the arithmetic cannot overflow.
    const QDateTime cutoff = now.addSecs(-std::max<qint64>(retentionMinutes, 0) * 60);
    QList<RackPhotoItem> kept;
    for (const RackPhotoItem& item : items) {
        // An item dated exactly at the cutoff stays.
        if (item.isPinned || item.date >= cutoff)
            kept.append(item);
    }
    return kept;
}

} // namespace kelvane
