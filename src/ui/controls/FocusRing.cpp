/*
 * Decides from the widget's focus and its window's keyboard-focus attribute whether a ring is due,
 * and strokes it with the caller's painter.
 */
#include "ui/controls/FocusRing.h"

#include <QPainter>
#include <QWidget>

namespace kelvane {

bool showsFocusRing(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, qreal radius, qreal opacity) {
    if (!showsFocusRing(widget))
        return;
    QColor ring = widget.palette().color(QPalette::Highlight);
    ring.setAlphaF(float(opacity));
    // The caller may go on painting, so its pen and brush are put back.
    painter.save();
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

} // namespace kelvane
