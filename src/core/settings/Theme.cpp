#include "core/settings/Theme.h"

namespace kelvane {

const QLinearGradient& purpleRedGradient() {
    static const QLinearGradient gradient = [] {
        QLinearGradient g(0.0, 0.0, 1.0, 1.0);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0.0, QColor::fromRgbF(0.6f, 0.15f, 0.95f, 1.0f));
        g.setColorAt(1.0, QColor::fromRgbF(0.95f, 0.2f, 0.4f, 1.0f));
        return g;
    }();
    return gradient;
}

} // namespace kelvane
