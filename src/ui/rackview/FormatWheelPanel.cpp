/*
 * Paints the format wheel from its slices, the highlighted extension, the one before it and a
 * progress from 0 to 1. setSelected moves the old highlight aside and starts the animation, whose
 * ticks store the progress and ask for a repaint. paintEvent then asks highlightLevel how far to
 * blend the colours of each slice. Highlights are matched by extension, not by index, so one
 * survives setSlices as long as its extension is still in the new list.
 */
#include "ui/rackview/FormatWheelPanel.h"

#include "core/rack/wheel/FormatWheelGeometry.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/Motion.h"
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
    // The outer arc runs from start to end and the inner one back from end to start. arcTo joins
    // the two with the straight edge at end, and closeSubpath adds the one at start. Start 0 and
    // end 90 give the quarter to the right of and below the centre.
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

// Alpha is blended like the colour channels, so one translucent fill can fade into another: alphas
// 115 and 51 at t = 0.5 give 83.
QColor mixed(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

constexpr int kHighlightMs = 120;

} // namespace

FormatWheelPanel::FormatWheelPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("formatWheelPanel"));
    setAccessibleName(QStringLiteral("Convert"));
    // Without a translucent background the square window would show around the round disc.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(wheel::kSize), int(wheel::kSize));
    m_highlight.setStartValue(0.0);
    m_highlight.setEndValue(1.0);
    m_highlight.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_highlight, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

void FormatWheelPanel::setSlices(const WheelSlices& slices) {
    m_slices = slices;
    update();
}

void FormatWheelPanel::setSelected(const std::optional<QString>& ext) {
    // An unchanged choice returns here, since going on would restart a fade that is already
    // running.
    if (ext == m_selected)
        return;
    // One previous highlight is kept. A third choice during a fade drops the oldest at once, and
    // the second fades out from full level.
    m_previous = m_selected;
    m_selected = ext;
    setAccessibleName(centreText());
    m_highlight.stop();
    m_progress = 0;
    // With motion off or the window hidden there is no fade: progress jumps to 1, which shows the
    // new highlight in full and the old one not at all.
    m_highlight.setDuration(motion::enabled() ? kHighlightMs : 0);
    if (m_highlight.duration() > 0 && isVisible())
        m_highlight.start();
    else
        m_progress = 1;
    update();
}

// The two fading slices share the progress: at 0.3 the new one is at 0.3 and the old one at 0.7.
// With nothing selected, the previous slice still fades out. An index outside the list gives 0.
double FormatWheelPanel::highlightLevel(int index) const {
    if (index < 0 || index >= int(m_slices.size()))
        return 0;
    const QString& ext = m_slices[std::size_t(index)].ext;
    if (m_selected && ext == *m_selected)
        return m_progress;
    if (m_previous && ext == *m_previous)
        return 1 - m_progress;
    return 0;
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
    // Four faint discs, with radii from r + 6 down to r + 1.5 and 4 points lower than the wheel,
    // overlap into a shadow that darkens inwards.
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawEllipse(c + QPointF(0, 4), r + i * 1.5, r + i * 1.5);
    }
    // The pen is still NoPen from the shadow loop, so the disc gets no outline.
    p.setBrush(QColor(40, 40, 44, 215));
    p.drawEllipse(c, r, r);

    // The lower bound of 1 avoids a division by zero when there are no slices; the loop then draws
    // none. Eight slices span 45 degrees each.
    const double s = 360.0 / std::max(n, 1);
    for (int i = 0; i < n; ++i) {
        const double start = wheelSliceStart(i, n);
        const double level = highlightLevel(i);
        const QPainterPath shape = sliceShape(c, wheel::kInnerRadius, wheel::kOuterRadius, start, start + s);
        p.fillPath(shape, mixed(QColor(0, 0, 0, 115), QColor(255, 255, 255, 51), level));
        p.strokePath(shape, QPen(QColor(255, 255, 255, 36), 1));
        if (level > 0) {
            QPainterPath rim;
            const QRectF box(c.x() - wheel::kOuterRadius, c.y() - wheel::kOuterRadius, 2 * wheel::kOuterRadius,
                             2 * wheel::kOuterRadius);
            rim.arcMoveTo(box, -start);
            rim.arcTo(box, -start, -s);
            QLinearGradient accent = purpleRedGradient();
            // ObjectMode measures the gradient against the bounding box of the painted rim instead
            // of the widget.
            accent.setCoordinateMode(QGradient::ObjectMode);
            p.setOpacity(level);
            p.strokePath(rim, QPen(QBrush(accent), 3.5, Qt::SolidLine, Qt::FlatCap));
            // The symbol and label are drawn next and must not take on the rim's opacity.
            p.setOpacity(1);
        }
        // The symbol over the label, 76 points out along the slice's middle.
        const double middle = wheelSliceMiddle(i, n) * std::numbers::pi / 180;
        const QPointF at = c + QPointF(std::cos(middle), std::sin(middle)) * wheel::kLabelRadius;
        const QColor ink = mixed(QColor(255, 255, 255, 173), QColor(Qt::white), level);
        const int symbolSide = n >= 8 ? 12 : 13;
        p.setFont(uiFont(font(), n >= 8 ? 9 : 10, QFont::Bold));
        const double textHeight = p.fontMetrics().height();
        // Symbol, gap and text are centred as one block: a side of 13 and a text height of 12 make
        // 27, so the top lies 13.5 above the middle.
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
    // The box stays 6 points inside the disc on both sides, and longer text is elided to it.
    const QRectF centreBox(c.x() - cr + 6, c.y() - 10, 2 * cr - 12, 20);
    p.drawText(centreBox, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(centreText(), Qt::ElideRight, int(centreBox.width())));
}

} // namespace kelvane
