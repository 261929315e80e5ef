#include "ui/rackview/FloatingClothDragger.h"

#include "core/rack/BasketFlight.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QCursor>

namespace kelvane {

FloatingClothDragger& FloatingClothDragger::shared() {
    static FloatingClothDragger* dragger = new FloatingClothDragger;
    return *dragger;
}

bool FloatingClothDragger::isOverActiveButtons() const {
    const QRectF frame = RackDragOut::activeButtonsFrame;
    const CustomMenuPanel* panel = StatusItemHandler::shared().panel();
    if (frame.isNull() || !panel)
        return false;
    const QPointF at = panel->mapFromGlobal(QCursor::pos());
    return frame.adjusted(-14, -14, 14, 14).contains(at);
}

void FloatingClothDragger::beginSystemDrag(const QList<RackPhotoItem>&, const std::optional<RackPhotoItem>&,
                                           Finish onFinish) {
    if (onFinish)
        onFinish(false, 0);
}

} // namespace kelvane
