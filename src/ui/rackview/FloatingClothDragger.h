#pragma once

#include "ui/rackview/RackDragOut.h"

#include <QObject>

namespace kelvane {

// The one drag-out controller for rack items. Until dragging out exists, a drag cannot start and
// reports back at once as not dropped, so no item stays hidden and later drags still work.
class FloatingClothDragger : public QObject, public RackDragOut {
    Q_OBJECT
public:
    static FloatingClothDragger& shared();

    bool isDragging() const override { return m_isDragging; }
    bool isOverActiveButtons() const override;
    void beginSystemDrag(const QList<RackPhotoItem>& items, const std::optional<RackPhotoItem>& leadItem,
                         Finish onFinish) override;

private:
    bool m_isDragging = false;
};

} // namespace kelvane
