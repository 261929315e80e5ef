/*
 * Draws a capsule-shaped button and tells a click from a drag. setState chooses the caption and
 * its spoken and hover texts, and paintEvent picks fill, icon and colours from the same selection
 * flag. mousePressEvent notes where the press began; once the pointer is far enough away,
 * mouseMoveEvent lifts the button and emits dragRequested, so the release no longer counts as a
 * click.
 */
#include "ui/rackview/GrabAllPill.h"
#include "ui/controls/FocusRing.h"

#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/RackIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {
constexpr double kIcon = 10;
}

GrabAllPill::GrabAllPill(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("rackGrabAll"));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QFont GrabAllPill::captionFont() const {
    return uiFont(font(), 8.5, QFont::DemiBold);
}

void GrabAllPill::setState(int count, bool hasSelection) {
    m_count = count;
    m_hasSelection = hasSelection;
    setText(hasSelection ? QStringLiteral("%1 %2").arg(count).arg(L10n::t(QStringLiteral("selected")))
                         : L10n::t(QStringLiteral("Grab All")));
    setAccessibleName(text());
    setToolTip(hasSelection ? QStringLiteral("Drag pill to move %1 items, or click to clear selection").arg(count)
                            : QStringLiteral("Drag to grab all %1 screenshots, or click to select all").arg(count));
    // The new caption can have another width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize GrabAllPill::sizeHint() const {
    const QFontMetricsF metrics(captionFont());
    // The 12 is 6 points of padding at both ends and the 4 is the gap after the icon. paintEvent
    // takes the same 26 points off the width, so at this size the whole caption fits.
    return QSize(int(std::ceil(kIcon + 4 + metrics.horizontalAdvance(text()) + 12)), int(std::ceil(metrics.height() + 4)));
}

QSize GrabAllPill::minimumSizeHint() const {
    // When the header is short of room the caption gives way first; the icon always shows.
    return QSize(int(std::ceil(kIcon + 12)), sizeHint().height());
}

void GrabAllPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor primary = palette().color(QPalette::WindowText);
    if (m_hasSelection) {
        painter.fillPath(capsule, purpleRedGradient());
    } else {
        QColor fill = primary;
        fill.setAlphaF(0.08f);
        painter.fillPath(capsule, fill);
    }
    if (showsFocusRing(*this))
        painter.strokePath(capsule, QPen(palette().color(QPalette::Highlight), 1));
    QColor content = m_hasSelection ? QColor(Qt::white) : primary;
    if (!m_hasSelection)
        content.setAlphaF(0.88f);
    const QRectF caption = r.adjusted(6 + kIcon + 4, 0, -6, 0);
    const QString shown = QFontMetricsF(captionFont()).elidedText(text(), Qt::ElideRight, caption.width());
    // An ellipsis alone says nothing: short of room, the icon stands alone in the middle.
    const bool captioned = shown.size() > 1;
    // At the minimum width of 22 the centred icon starts at (22 - 10) / 2 = 6, the same place it
    // has beside a caption.
    const QRectF icon(captioned ? 6 : (r.width() - kIcon) / 2, (r.height() - kIcon) / 2, kIcon, kIcon);
    RackIcons::paint(painter, m_hasSelection ? RackIcons::Glyph::checkmarkCircle : RackIcons::Glyph::stack, icon,
                     content);
    if (captioned) {
        painter.setFont(captionFont());
        painter.setPen(content);
        painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
}

void GrabAllPill::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->position();
    m_dragging = false;
    QAbstractButton::mousePressEvent(event);
}

void GrabAllPill::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && !m_dragging &&
        QLineF(event->position(), m_pressPos).length() >= 3) {
        // The flag stays set until the next press, so one press asks for at most one drag.
        m_dragging = true;
        setDown(false); // a drag is no click
        emit dragRequested();
        return;
    }
    // After a drag has begun the base class gets no more moves: it would press the button again as
    // soon as the held pointer was inside it, and the release would then click.
    if (!m_dragging)
        QAbstractButton::mouseMoveEvent(event);
}

} // namespace kelvane
