/*
 * Works out the timing and the travel distances for items flying from a rail into a basket.
 */
#include "core/rack/BasketFlight.h"

#include <cmath>

namespace kelvane {

BasketSchedule basketFlightSchedule(int count) {
    BasketSchedule schedule;
    double delay = 0;
    for (int k = 0; k < count; ++k) {
        const double duration = std::max(std::pow(0.94, k), 0.5);
        // The last index launches first. With count 3, index 2 starts at 0 for 1.0, index 1 at
        // 0.12 for 0.94, and index 0 at 0.2256 for 0.8836.
        schedule.launches.append({count - 1 - k, delay, duration});
        schedule.endTime = std::max(schedule.endTime, delay + duration);
        delay += std::max(0.12 * std::pow(0.88, k), 0.04);
    }
    return schedule;
}

QHash<QUuid, BasketFlight> basketFlights(const QList<QUuid>& ids, const QRectF& rail, const QRectF& basket) {
    const qsizetype n = ids.size();
    // Five items would get 268 / 4 = 67, capped at 40; eleven get 26.8. Fewer than two avoid the
    // division by zero.
    const double spacing = n < 2 ? 0 : std::min(268.0 / static_cast<double>(n - 1), 40.0);
    const QPointF target = basket.center();
    QHash<QUuid, BasketFlight> flights;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = rail.left() + static_cast<double>(i) * spacing + 17;
        const double y = rail.top() + 60;
        flights.insert(ids[i], BasketFlight{0, target.x() - x, target.y() - y});
    }
    return flights;
}

} // namespace kelvane
