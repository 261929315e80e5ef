/*
 * Builds one purple to red-pink diagonal in three forms: a shared brush gradient, a gradient for a
 * given rectangle, and style-sheet text. All take their stops from the same two colours.
 */
#include "core/settings/Theme.h"

namespace kelvane {

namespace {

const QColor kPurple = QColor::fromRgbF(0.6f, 0.15f, 0.95f, 1.0f);
const QColor kRedPink = QColor::fromRgbF(0.95f, 0.2f, 0.4f, 1.0f);

QLinearGradient gradient(QPointF from, QPointF to) {
    QLinearGradient g(from, to);
    g.setColorAt(0.0, kPurple);
    g.setColorAt(1.0, kRedPink);
    return g;
}

QString rgb(const QColor& colour) {
    // Alpha is left out, which loses nothing because both colours are opaque.
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

const QLinearGradient& purpleRedGradient() {
    static const QLinearGradient bounding = [] {
        QLinearGradient g = gradient({0.0, 0.0}, {1.0, 1.0});
        // Makes 0 to 1 span the filled shape; otherwise the gradient would cover a single unit.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        return g;
    }();
    return bounding;
}

QLinearGradient purpleRedGradient(const QRectF& rect) {
    return gradient(rect.topLeft(), rect.bottomRight());
}

QString purpleRedGradientStyle() {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)")
        .arg(rgb(kPurple), rgb(kRedPink));
}

} // namespace kelvane
