#include "ui/rackview/FormatWheelPanel.h"

#include "core/rack/wheel/FormatWheelGeometry.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kelvane {

namespace {

// A ring sector around `c` between two radii, angles in degrees growing clockwise on screen.
QPainterPath sliceShape(QPointF c, double inner, double outer, double start, double end) {
    QPainterPath path;
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    // QPainterPath angles grow counter-clockwise.
    path.arcMoveTo(outerBox, -start);
    path.arcTo(outerBox, -start, -(end - start));
    path.arcTo(innerBox, -end, end - start);
    path.closeSubpath();
    return path;
}

} // namespace

FormatWheelPanel::FormatWheelPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("formatWheelPanel"));
    setAccessibleName(QStringLiteral("Convert"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(wheel::kSize), int(wheel::kSize));
}

void FormatWheelPanel::setSlices(const WheelSlices& slices) {
    m_slices = slices;
    update();
}

void FormatWheelPanel::setSelected(const std::optional<QString>& ext) {
    if (ext == m_selected)
        return;
    m_selected = ext;
    setAccessibleName(centreText());
    update();
}

QString FormatWheelPanel::centreText() const {
    for (const WheelSlice& slice : m_slices)
        if (m_selected && slice.ext == *m_selected)
            return slice.label;
    return L10n::t(QStringLiteral("Convert"));
}

void FormatWheelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(wheel::kSize / 2, wheel::kSize / 2);
    const int n = int(m_slices.size());

    // Shadow, then the background disc.
    const double r = wheel::kBackgroundDiameter / 2;
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawEllipse(c + QPointF(0, 4), r + i * 1.5, r + i * 1.5);
    }
    p.setBrush(QColor(40, 40, 44, 215));
    p.drawEllipse(c, r, r);

    const double s = 360.0 / std::max(n, 1);
    for (int i = 0; i < n; ++i) {
        const double start = wheelSliceStart(i, n);
        const bool highlighted = m_selected && m_slices[i].ext == *m_selected;
        const QPainterPath shape = sliceShape(c, wheel::kInnerRadius, wheel::kOuterRadius, start, start + s);
        p.fillPath(shape, highlighted ? QColor(255, 255, 255, 51) : QColor(0, 0, 0, 115));
        p.strokePath(shape, QPen(QColor(255, 255, 255, 36), 1));
        if (highlighted) {
            QPainterPath rim;
            const QRectF box(c.x() - wheel::kOuterRadius, c.y() - wheel::kOuterRadius, 2 * wheel::kOuterRadius,
                             2 * wheel::kOuterRadius);
            rim.arcMoveTo(box, -start);
            rim.arcTo(box, -start, -s);
            QLinearGradient accent = purpleRedGradient();
            accent.setCoordinateMode(QGradient::ObjectMode);
            p.strokePath(rim, QPen(QBrush(accent), 3.5, Qt::SolidLine, Qt::FlatCap));
        }
        // The symbol over the label, 76 points out along the slice's middle.
        const double middle = wheelSliceMiddle(i, n) * std::numbers::pi / 180;
        const QPointF at = c + QPointF(std::cos(middle), std::sin(middle)) * wheel::kLabelRadius;
        const QColor ink = highlighted ? QColor(Qt::white) : QColor(255, 255, 255, 173);
        const int symbolSide = n >= 8 ? 12 : 13;
        p.setFont(uiFont(font(), n >= 8 ? 9 : 10, QFont::Bold));
        const double textHeight = p.fontMetrics().height();
        const double top = at.y() - (symbolSide + 2 + textHeight) / 2;
        p.drawPixmap(QPointF(at.x() - symbolSide / 2.0, top),
                     symbolPixmap(m_slices[i].icon, symbolSide, ink, devicePixelRatioF()));
        p.setPen(ink);
        const QRectF labelBox(at.x() - 32, top + symbolSide + 2, 64, textHeight);
        p.drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(L10n::t(m_slices[i].label), Qt::ElideRight, int(labelBox.width())));
    }

    // Centre disc and its text.
    const double cr = wheel::kCentreDiameter / 2;
    p.setBrush(QColor(0, 0, 0, 184));
    p.setPen(QPen(QColor(255, 255, 255, 46), 1));
    p.drawEllipse(c, cr, cr);
    p.setFont(uiFont(font(), 11, QFont::DemiBold));
    p.setPen(QColor(255, 255, 255, 235));
    const QRectF centreBox(c.x() - cr + 6, c.y() - 10, 2 * cr - 12, 20);
    p.drawText(centreBox, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(centreText(), Qt::ElideRight, int(centreBox.width())));
}

} // namespace kelvane
