/*
 * Builds the rack's header row once in the constructor; afterwards the setters only change label
 * texts and the badge's visibility. The row runs icon, title, a stretch, pill, badge and counts,
 * so the stretch pushes the last three to the right edge. Title and counts take their minimum
 * width from their current text, which is why they should be changed through the setters.
 */
#include "ui/rackview/RackHeader.h"

#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/GrabAllPill.h"
#include "ui/rackview/RackIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kelvane {

namespace {

// The glyph serves as a stencil: it is painted first, then SourceIn replaces its pixels with the
// gradient while keeping their alpha. The black therefore never shows. The image has `size *
// ratio` pixels, but its device pixel ratio lets the painter work in logical units.
QPixmap gradientGlyph(RackIcons::Glyph glyph, int size, qreal ratio) {
    QImage mask(int(size * ratio), int(size * ratio), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    RackIcons::paint(painter, glyph, QRectF(0, 0, size, size), Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), purpleRedGradient());
    painter.end();
    return QPixmap::fromImage(mask);
}

QString rgba(const QColor& colour, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

} // namespace

RackHeader::RackHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rackHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 6);
    layout->setSpacing(6);
    // Read once here and written into the style sheets below as fixed numbers, so a later palette
    // change does not reach the badge or the counts.
    const QColor primary = palette().color(QPalette::WindowText);

    auto* icon = new QLabel(this);
    icon->setPixmap(gradientGlyph(RackIcons::Glyph::tshirt, 13, devicePixelRatioF()));
    layout->addWidget(icon);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("rackTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont title = uiFont(font(), 9, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_title->setFont(title);
    m_title->setForegroundRole(QPalette::PlaceholderText);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Comes after the font is set, because setTitle measures the text with the label's current
    // font.
    setTitle(L10n::t(QStringLiteral("SCREENSHOT CLOTHES RACK")));
    layout->addWidget(m_title);
    layout->addStretch(1);

    m_pill = new GrabAllPill(this);
    m_pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(m_pill);

    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("rackCountdown"));
    m_badge->setTextFormat(Qt::PlainText);
    QFont digits = uiFont(font(), 8.5, QFont::Bold);
    m_badge->setFont(digits);
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 7px; padding: 1px 5px; }")
                               .arg(rgba(primary, 0.82), rgba(primary, 0.09)));
    m_badge->hide();
    layout->addWidget(m_badge);

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("rackCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    m_counts->setFont(uiFont(font(), 9, QFont::Medium));
    m_counts->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(rgba(primary, 0.45)));
    m_counts->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_counts);
}

void RackHeader::setCounts(qsizetype items, qint64 maxHangers) {
    m_counts->setText(QStringLiteral("%1/%2 %3").arg(items).arg(maxHangers).arg(L10n::t(QStringLiteral("hung"))));
    // Measured anew for each text, so the row cannot squeeze a longer count such as 10/12 below
    // its full width.
    m_counts->setMinimumWidth(m_counts->sizeHint().width());
}

void RackHeader::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setMinimumWidth(m_title->sizeHint().width());
}

// No value hides the badge and leaves its old text in place; 12 shows it as "12s".
void RackHeader::setCountdown(std::optional<int> secondsLeft) {
    m_badge->setVisible(secondsLeft.has_value());
    if (secondsLeft)
        m_badge->setText(QStringLiteral("%1s").arg(*secondsLeft));
}

} // namespace kelvane
