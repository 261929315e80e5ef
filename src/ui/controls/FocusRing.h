#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace kelvane {

// Whether the widget shows where the keyboard is: it has the focus and the keyboard moved it in
// its window (Tab, a shortcut, a window opened by a key). A pointer user sees no ring.
bool showsFocusRing(const QWidget& widget);

// Strokes the ring along `shape` when the widget shows it.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, qreal radius,
                    qreal opacity = 1.0);

} // namespace kelvane
