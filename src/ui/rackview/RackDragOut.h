#pragma once

#include "core/rack/BasketFlight.h"
#include "core/rack/RackPhotoItem.h"

#include <QList>

#include <functional>
#include <optional>

namespace kelvane {

// What the rack view needs of the drag-out controller: starting a drag of rack items and knowing
// whether one runs. The completion gets whether the items were dropped on the basket and how far
// the pointer moved sideways.
class RackDragOut {
public:
    using Finish = std::function<void(bool droppedOnBasket, double offsetX)>;

    // Frames the rack view records in its window's coordinates: the basket, and the active item's
    // button bar (null while no bar is shown).
    static inline QRectF& basketFrame = ClothDraggerFrames::basketFrame;
    static inline QRectF activeButtonsFrame;

    virtual ~RackDragOut() = default;
    virtual bool isDragging() const = 0;
    // True while the pointer is over the active item's buttons (no drag starts there).
    virtual bool isOverActiveButtons() const = 0;
    virtual void beginSystemDrag(const QList<RackPhotoItem>& items, const std::optional<RackPhotoItem>& leadItem,
                                 Finish onFinish) = 0;
};

} // namespace kelvane
