/*
 * Paints the hint card and moves it between a resting and a hovered look. Each change of the state
 * object sets the texts and steers two animations, one for hover and one for the pulse; their
 * ticks write m_hover and m_pulse, and painting works out sizes, colours and the badge from these
 * two numbers. The hover value also shapes the window's mask where no compositor runs, so the mask
 * and the painting share one card rectangle and one scale function.
 */
#include "ui/shell/RackDropSuggestionView.h"

#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/Motion.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"
#include "platform/Compositor.h"
#include "ui/shell/RackDropSuggestionController.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvane {

namespace {

// The accent gradient over whatever shape it fills or strokes.
QBrush accent() {
    QLinearGradient gradient = purpleRedGradient();
    // Object mode reads the gradient's points as fractions of the painted shape's bounds, so one
    // brush fits both the wide border and the small badge.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    return QBrush(gradient);
}

const QColor kPurple(175, 82, 222);

// Not clamped: a t above 1 goes past the end value, which the callers use for the spring's
// overshoot.
double mix(double from, double to, double t) {
    return from + (to - from) * t;
}

// Centred on the origin, so that scaling grows the card evenly on all sides.
const QRectF kCard(-96, -21, 192, 42);
constexpr double kCardRadius = 15;

// The limit of 1.2 leaves room for the spring's overshoot: 1 gives a scale of 1.05, 1.2 gives
// 1.06.
double cardScale(double hover) {
    return mix(1.0, 1.05, std::clamp(hover, 0.0, 1.2));
}

// Callers cap t at 1, since going past it could push a channel out of the 0 to 1 range.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(mix(from.redF(), to.redF(), t)), float(mix(from.greenF(), to.greenF(), t)),
                            float(mix(from.blueF(), to.blueF(), t)), float(mix(from.alphaF(), to.alphaF(), t)));
}

} // namespace

RackDropSuggestionView::RackDropSuggestionView(RackDropSuggestionState& state, AppSettings& settings,
                                               Compositor& compositor, QWidget* parent)
    : QWidget(parent), m_state(state), m_settings(settings), m_compositor(compositor) {
    setObjectName(QStringLiteral("rackDropSuggestionView"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_hoverAnimation.setEasingCurve(motion::springCurve(0.72));
    m_pulseAnimation.setEasingCurve(QEasingCurve::InOutSine);
    // The mask depends on m_hover and has to follow every tick; the pulse below changes only the
    // badge, so a repaint is enough there.
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hover = value.toDouble();
        updateWindowShape();
        update();
    });
    connect(&m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_pulse = value.toDouble();
        update();
    });
    connect(&state, &RackDropSuggestionState::changed, this, [this] {
        setAccessibleName(title());
        setAccessibleDescription(subtitle());
        // The duration has to be set before follow(), which reads it to decide between animating
        // and jumping.
        m_hoverAnimation.setDuration(motion::springMs(0.22));
        follow(m_hoverAnimation, m_hover, m_state.isHovered() ? 1 : 0);
        m_pulseAnimation.setDuration(motion::enabled() ? 620 : 0);
        follow(m_pulseAnimation, m_pulse, m_state.pulse() ? 1 : 0);
    });
    // No change has been reported yet, so the first texts are set here.
    setAccessibleName(title());
    setAccessibleDescription(subtitle());
}

// While the animation runs its end value is compared, because the value itself is still on its
// way; at rest the value is. One state change calls this for both animations, so a pulse flip must
// not disturb a hover spring already heading for its target.
void RackDropSuggestionView::follow(QVariantAnimation& animation, double& value, double to) {
    const bool running = animation.state() == QAbstractAnimation::Running;
    if (running ? animation.endValue() == QVariant(to) : value == to)
        return;
    animation.stop();
    // Nothing is started here and no tick follows, so this branch does the mask and the repaint
    // itself.
    if (animation.duration() <= 0) {
        value = to; // animations off: the look lands at once
        updateWindowShape();
        update();
        return;
    }
    // Back to the start first: new end points on a finished animation would report its end at once.
    animation.setCurrentTime(0);
    animation.setStartValue(value);
    animation.setEndValue(to);
    animation.start();
}

// The words follow the state, not m_hover: they switch with the next repaint, while the badge's
// icon waits for the half-way point.
QString RackDropSuggestionView::title() const {
    return L10n::t(m_state.isHovered() ? QStringLiteral("Release to hang!") : QStringLiteral("Drop here for rack"));
}

QString RackDropSuggestionView::subtitle() const {
    return L10n::t(m_state.isHovered() ? QStringLiteral("Pins directly to clothes rack")
                                       : QStringLiteral("Hang screenshot or file"));
}

QFont RackDropSuggestionView::titleFont() const {
    return uiFont(font(), 11, QFont::DemiBold);
}

QFont RackDropSuggestionView::subtitleFont() const {
    return uiFont(font(), 9, QFont::Medium);
}

// The transform's last call applies first: the card is scaled about the origin, then moved to the
// middle. At rest in a 200 x 50 view the centre is (100, 25), so the card spans 4 to 196 across
// and 4 to 46 down.
QPainterPath RackDropSuggestionView::cardShape() const {
    QPainterPath shape;
    shape.addRoundedRect(kCard, kCardRadius, kCardRadius);
    const double scale = cardScale(m_hover);
    return QTransform().translate(QRectF(rect()).center().x(), QRectF(rect()).center().y()).scale(scale, scale).map(shape);
}

void RackDropSuggestionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateWindowShape(); // the compositor may have come or gone while hidden
}

// A mask belongs to the top-level window, so the card is shifted by the view's place in it. It
// also cuts at whole pixels, which is why it is removed as soon as a compositor can blend the soft
// edges.
void RackDropSuggestionView::updateWindowShape() {
    QWidget* panel = window();
    if (m_compositor.isActive())
        panel->clearMask();
    else
        panel->setMask(QRegion(cardShape().toFillPolygon().toPolygon()).translated(mapTo(panel, QPoint(0, 0))));
}

void RackDropSuggestionView::paintEvent(QPaintEvent*) {
    // Between the resting and the hovered look as far as the hover spring has come; a shape
    // switches at the half-way point.
    const double hover = std::clamp(m_hover, 0.0, 1.2);
    const double pulse = std::clamp(m_pulse, 0.0, 1.0);
    const bool hovered = m_hover >= 0.5;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // 192 x 42 card centred in the 200 x 50 panel, 5 % larger while hovered, on the popover's
    // material.
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    const double scaled = cardScale(hover);
    p.scale(scaled, scaled);
    const QRectF card = kCard;
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    // Source mode replaces the pixels instead of blending, so a translucent material keeps its own
    // alpha. Normal blending has to be back before the tint, which would otherwise replace the
    // material.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillPath(shape, VisualEffectView::fillColor(VisualEffectView::Material::popover, palette(),
                                                  VisualEffectView::isTranslucent(m_settings, m_compositor)));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QColor resting = palette().color(QPalette::WindowText);
    resting.setAlphaF(0.04f);
    QColor hoveredFill = kPurple;
    hoveredFill.setAlphaF(0.22f);
    p.fillPath(shape, mix(resting, hoveredFill, std::min(hover, 1.0)));
    // The saved state keeps the lowered opacity to the border; the badge and the texts are drawn
    // at full strength.
    p.save();
    p.setOpacity(mix(0.72, 1.0, std::min(hover, 1.0)));
    QPen border(accent(), mix(1.1, 2.0, std::min(hover, 1.0)));
    border.setJoinStyle(Qt::MiterJoin);
    p.setPen(border);
    p.drawPath(shape);
    p.restore();

    // The badge: a gradient circle breathing between 0.95 and 1.07, 1.12 while hovered; its
    // arrow bobs 1.8 points up and down with the breath.
    const double scale = mix(mix(0.95, 1.07, pulse), 1.12, hover);
    // 10 of margin plus the radius of 13 puts the centre at x = -73, on the card's middle line.
    const QPointF badgeCentre(card.left() + 10 + 13, 0);
    const QRectF badge(badgeCentre.x() - 13 * scale, -13 * scale, 26 * scale, 26 * scale);
    QPainterPath circle;
    circle.addEllipse(badge);
    p.fillPath(circle, accent());
    // Both icons use fixed offsets from the badge's centre, so only the circle changes size with
    // the breath.
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (hovered) {
        // A small shirt.
        QPainterPath shirt;
        const QPointF c = badgeCentre;
        shirt.moveTo(c + QPointF(-2.5, -5));
        shirt.lineTo(c + QPointF(-6, -3));
        shirt.lineTo(c + QPointF(-5, 0));
        shirt.lineTo(c + QPointF(-3.5, -0.5));
        shirt.lineTo(c + QPointF(-3.5, 5));
        shirt.lineTo(c + QPointF(3.5, 5));
        shirt.lineTo(c + QPointF(3.5, -0.5));
        shirt.lineTo(c + QPointF(5, 0));
        shirt.lineTo(c + QPointF(6, -3));
        shirt.lineTo(c + QPointF(2.5, -5));
        shirt.closeSubpath();
        p.fillPath(shirt, Qt::white);
    } else {
        const QPointF c = badgeCentre + QPointF(0, mix(-1.8, 1.8, pulse));
        p.drawLine(c + QPointF(0, -5), c + QPointF(0, 4.5));
        p.drawLine(c + QPointF(-4, 1), c + QPointF(0, 5));
        p.drawLine(c + QPointF(4, 1), c + QPointF(0, 5));
    }

    // Title and subtitle, left-aligned after the badge, one line each.
    const QRectF textArea(badgeCentre.x() + 13 + 9, -16, kTextWidth, 32);
    // The font has to be set before the text is shortened, because the painter's metrics follow
    // its current font.
    p.setFont(titleFont());
    p.setPen(palette().color(QPalette::WindowText));
    // The title takes -16 to 1 and the subtitle 2 to 16, together the area's whole height of 32.
    const QRectF titleRect(textArea.left(), textArea.top(), textArea.width(), 17);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
               p.fontMetrics().elidedText(title(), Qt::ElideRight, int(titleRect.width())));
    p.setFont(subtitleFont());
    p.setPen(hovered ? kPurple : palette().color(QPalette::PlaceholderText));
    const QRectF subtitleRect(textArea.left(), titleRect.bottom() + 1, textArea.width(), 14);
    p.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               p.fontMetrics().elidedText(subtitle(), Qt::ElideRight, int(subtitleRect.width())));
}

} // namespace kelvane
