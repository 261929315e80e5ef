#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>

namespace kelvane {

// One item on its way into the basket. The view moves it from its place on the rail by
// (dx, dy) times progress; only progress changes once the flight is laid out.
struct BasketFlight {
    double progress = 0;
    double dx = 0;
    double dy = 0;
    friend bool operator==(const BasketFlight&, const BasketFlight&) = default;
};

// One undo step: the removed items with the indices they had, ascending.
struct RemovedRackBatch {
    struct Entry {
        int index = 0;
        RackPhotoItem item;
    };
    QList<Entry> entries;
};

// The basket control's frame in the rack view's global space (the same space as
// PhotoRackManager::railFrame), recorded by the view that drags cloths out; all zero until laid
// out. The rack model only reads it.
struct ClothDraggerFrames {
    static inline QRectF basketFrame;
};

// When each item of a move-all takes off: the last item first, the gaps shrinking.
struct BasketLaunch {
    int index = 0;       // position on the rack
    double delay = 0;    // seconds after the start
    double duration = 0; // seconds of flight
};

struct BasketSchedule {
    QList<BasketLaunch> launches; // in launch order
    double endTime = 0;           // when the last flight has landed
};

BasketSchedule basketFlightSchedule(int count);

// Flights for the items in rack order, from their places on the rail to the basket's centre.
QHash<QUuid, BasketFlight> basketFlights(const QList<QUuid>& ids, const QRectF& rail, const QRectF& basket);

} // namespace kelvane

Q_DECLARE_METATYPE(kelvane::BasketFlight)
Q_DECLARE_METATYPE(kelvane::RemovedRackBatch)
