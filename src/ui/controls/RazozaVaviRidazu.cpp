/*
 * Draws a two-state switch whose look follows one number, the knob's position. A change of the
 * checked state reaches slideTo, which either sets that number at once or animates it; the
 * animation's values land in m_knob and ask for a repaint, which reads it back.
 */
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/FocusRing.h"

#include "core/settings/Theme.h"
#include "ui/controls/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace kelvane {

RazozaVaviRidazu::RazozaVaviRidazu(QWidget* parent) : QAbstractButton(parent), m_slide(new QVariantAnimation(this)) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_knob = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &RazozaVaviRidazu::slideTo);
}

void RazozaVaviRidazu::slideTo(bool on) {
    const double target = on ? 1.0 : 0.0;
    m_slide->stop();
    // About 330 ms, or 0 while animations are off.
    const int ms = motion::springMs(0.22);
    if (ms <= 0 || !isVisible()) { // a switch not yet on screen starts where its value is
        m_knob = target;
        update();
        return;
    }
    // From where the knob is now, so a flip in mid-slide turns back without a jump.
    m_slide->setStartValue(m_knob);
    m_slide->setEndValue(target);
    m_slide->setDuration(ms);
    m_slide->setEasingCurve(motion::springCurve(0.72));
    m_slide->start();
}

void RazozaVaviRidazu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0.5, 0.5, kWidth - 1.0, kHeight - 1.0);
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);

    // The fill fades between the two looks as the knob travels.
    const double t = std::clamp(m_knob, 0.0, 1.0);
    // The off look is laid down first and the gradient goes over it at opacity t, so at 0.5 both
    // show.
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.18f);
    painter.fillPath(capsule, off);
    painter.setOpacity(t);
    painter.fillPath(capsule, QBrush(purpleRedGradient()));
    painter.setOpacity(1.0);

    // 38 - 4 - 18 leaves 16 of travel: the knob's left edge goes from 2 to 18. m_knob is not
    // clamped here, so the curve's overshoot carries the knob a little past the end.
    const double travel = kWidth - 4.0 - kKnob;
    const QRectF knob(2.0 + travel * m_knob, (kHeight - kKnob) / 2.0, kKnob, kKnob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawEllipse(knob.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    paintFocusRing(painter, *this, track.adjusted(0.25, 0.25, -0.25, -0.25), track.height() / 2, 0.8);
}

} // namespace kelvane
