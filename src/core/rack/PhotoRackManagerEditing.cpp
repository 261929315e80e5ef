// Selection, pinning, reordering, removal with undo and the basket.
#include "core/common/Publish.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/NotificationHelper.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

const RackAnimation kSelectionSpring = RackAnimation::spring(0.2, 0.75);
const RackAnimation kPinAndMoveSpring = RackAnimation::spring(0.22, 0.75);
const RackAnimation kRemovalSpring = RackAnimation::spring(0.25, 0.7);
const RackAnimation kUndoSpring = RackAnimation::spring(0.28, 0.72);
// The newest ten removals can be undone; an eleventh pushes out the oldest.
constexpr int kUndoSteps = 10;

// Rounds to the nearest millisecond where the cast alone would cut off: 0.0016 s gives 2, not 1.
int toMs(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

} // namespace

void PhotoRackManager::setFlights(const QHash<QUuid, BasketFlight>& flights) {
    publish(this, m_flights, flights, &PhotoRackManager::flightsChanged);
}

void PhotoRackManager::setBasketFilling(bool filling) {
    publish(this, m_isBasketFilling, filling, &PhotoRackManager::isBasketFillingChanged);
}

// The id is not checked against the rack, so an id that hangs nowhere can be selected too.
void PhotoRackManager::toggleSelection(const QUuid& id) {
    animated(kSelectionSpring, [&] {
        QSet<QUuid> ids = m_selectedIDs;
        // remove() returns false when the id was not in the set, and that is the case in which it
        // gets selected.
        if (!ids.remove(id))
            ids.insert(id);
        setSelectedIDs(ids);
    });
}

void PhotoRackManager::selectAll() {
    animated(kSelectionSpring, [&] {
        QSet<QUuid> ids;
        for (const RackPhotoItem& item : m_items)
            ids.insert(item.id);
        setSelectedIDs(ids);
    });
}

void PhotoRackManager::clearSelection() {
    animated(kSelectionSpring, [&] { setSelectedIDs({}); });
}

// Only the id of the passed item counts. The flag is flipped from the rack's own entry, so a
// caller holding an outdated copy still gets a true toggle.
void PhotoRackManager::togglePin(const RackPhotoItem& item) {
    const qsizetype index = indexOfItem(item.id);
    if (index < 0)
        return;
    QList<RackPhotoItem> items = m_items;
    items[index].isPinned = !items[index].isPinned;
    animated(kPinAndMoveSpring, [&] { setItems(items); });
}

// The moved item ends up at the index the target had before the move. In A B C D, moving A to C
// gives B C A D (after the target), while moving D to B gives A D B C (before it). Unknown ids, or
// an item moved onto itself, publish nothing.
void PhotoRackManager::moveItem(const QUuid& from, const QUuid& to) {
    const qsizetype source = indexOfItem(from);
    const qsizetype target = indexOfItem(to);
    if (source < 0 || target < 0 || source == target)
        return;
    QList<RackPhotoItem> items = m_items;
    const RackPhotoItem moved = items.takeAt(source);
    items.insert(target, moved);
    animated(kPinAndMoveSpring, [&] { setItems(items); });
}

void PhotoRackManager::pushUndoBatch(const QList<RemovedRackBatch::Entry>& entries) {
    // An undo step keeps no pixels: an undone removal reads its pictures again.
    QList<RemovedRackBatch::Entry> kept = entries;
    for (RemovedRackBatch::Entry& entry : kept)
        entry.item.image = QImage();
    m_undoStack.append(RemovedRackBatch{kept});
    while (m_undoStack.size() > kUndoSteps)
        m_undoStack.removeFirst();
    emit undoStackChanged();
}

// The common path of every removal here: it records the undo step, publishes the shorter list and
// deselects what went. The returned entries still hold their images, as pushUndoBatch clears them
// in its own copy.
QList<RemovedRackBatch::Entry> PhotoRackManager::takeItems(const QSet<QUuid>& ids) {
    QList<RemovedRackBatch::Entry> removed;
    QList<RackPhotoItem> kept;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The index is the place in the full list, before anything is taken out; undoLastRemoval
        // depends on that.
        if (ids.contains(m_items[i].id))
            removed.append({static_cast<int>(i), m_items[i]});
        else
            kept.append(m_items[i]);
    }
    // Without a match there is no undo step, so an undo never restores an empty batch made here.
    if (removed.isEmpty())
        return removed;
    pushUndoBatch(removed);
    setItems(kept);
    setSelectedIDs(m_selectedIDs - ids);
    return removed;
}

void PhotoRackManager::removePhoto(const RackPhotoItem& item) {
    removePhotos({item});
}

void PhotoRackManager::removePhotos(const QList<RackPhotoItem>& items) {
    QSet<QUuid> ids;
    for (const RackPhotoItem& item : items)
        ids.insert(item.id);
    QList<RemovedRackBatch::Entry> removed;
    // The result is filled in by the lambda and read right after, so this relies on animated()
    // running it before returning.
    animated(kRemovalSpring, [&] { removed = takeItems(ids); });
    if (removed.isEmpty())
        return;
    if (removed.size() == 1) {
        m_env.notifications.sendNotification(QStringLiteral("Dropped into Basket 🧺"),
                                             removed[0].item.name +
                                                 QStringLiteral(" removed from clothes rack."));
    } else {
        m_env.notifications.sendNotification(
            QStringLiteral("Dropped %1 Items into Basket 🧺").arg(removed.size()),
            QStringLiteral("Press Ctrl+Z or click Undo on the rack to restore."));
    }
}

// Puts the newest batch back at its old places. Items hung since then stay, and the step is used
// up even if all its items are already present.
void PhotoRackManager::undoLastRemoval() {
    if (m_undoStack.isEmpty())
        return;
    RemovedRackBatch batch = m_undoStack.takeLast();
    emit undoStackChanged();
    // Lowest index first, so that each insertion finds its predecessors in place. With A and B
    // removed from A B C, inserting A at 0 and then B at 1 gives A B C; the other way round, B
    // would land behind C and give A C B.
    std::stable_sort(
        batch.entries.begin(), batch.entries.end(),
        [](const RemovedRackBatch::Entry& a, const RemovedRackBatch::Entry& b) { return a.index < b.index; });
    QList<RackPhotoItem> items = m_items;
    for (const RemovedRackBatch::Entry& entry : batch.entries) {
        const bool present = std::any_of(items.begin(), items.end(), [&entry](const RackPhotoItem& item) {
            return item.id == entry.item.id;
        });
        // An id already on the rack is not hung twice. The index is capped at the end because the
        // list may have become shorter since the removal.
        if (!present)
            items.insert(std::min<qsizetype>(entry.index, items.size()), entry.item);
    }
    animated(kUndoSpring, [&] { setItems(items); });
    // The restored items have empty images, since pushUndoBatch cleared them.
    loadPictures();
}

// Items stay in m_items while they fly; finishMoveAll takes them out together, so one undo
// restores them all. Flights still present mean a run is under way, and a second call is ignored.
void PhotoRackManager::moveAllToBasket() {
    if (m_items.isEmpty() || !m_flights.isEmpty())
        return;
    // The ids are fixed now: launch.index refers to this order, and items hung during the flights
    // stay on the rack.
    QList<QUuid> ids;
    for (const RackPhotoItem& item : m_items)
        ids.append(item.id);
    setFlights(basketFlights(ids, railFrame, ClothDraggerFrames::basketFrame));
    setBasketFilling(true);

    const BasketSchedule schedule = basketFlightSchedule(static_cast<int>(ids.size()));
    for (const BasketLaunch& launch : schedule.launches) {
        const QUuid id = ids[launch.index];
        const double duration = launch.duration;
        QTimer::singleShot(toMs(launch.delay), this, [this, id, duration] {
            // Checked first because operator[] below would otherwise create a flight for an id
            // that has none.
            if (!m_flights.contains(id))
                return;
            QHash<QUuid, BasketFlight> flights = m_flights;
            flights[id].progress = 1;
            animated(RackAnimation::easeInOut(duration), [&] { setFlights(flights); });
        });
    }
    QTimer::singleShot(toMs(schedule.endTime), this, [this, ids] { finishMoveAll(ids); });
}

void PhotoRackManager::finishMoveAll(const QList<QUuid>& ids) {
    const QSet<QUuid> idSet(ids.begin(), ids.end());
    const qsizetype removed = takeItems(idSet).size();
    // Cleared even when nothing was removed, as leftover flights would make moveAllToBasket refuse
    // every later run.
    setFlights({});
    setBasketFilling(false);
    // Items removed during the flights are not counted; nothing removed, nothing to report.
    if (removed == 0)
        return;
    m_env.notifications.sendNotification(
        QStringLiteral("Moved to Basket 🧺"),
        QStringLiteral("%1 screenshot%2 removed from clothes rack. Press Ctrl+Z to undo.")
            .arg(removed)
            .arg(removed == 1 ? QString() : QStringLiteral("s")));
}

} // namespace kelvane
