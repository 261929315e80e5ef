/*
 * Draws a pill-shaped button whose checked state mirrors one value of a setting. A click writes
 * the chip's format to the settings through the callback given to bindChoice(), and the setting's
 * change signal then brings each chip to sync(). Choosing one chip therefore unchecks the others
 * without a button group.
 */
#include "ui/popover/NamingChip.h"
#include "ui/controls/FocusRing.h"

#include "core/settings/AppSettings.h"
#include "core/settings/Theme.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/SettingBinding.h"
#include "ui/controls/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvane {

NamingChip::NamingChip(const QString& englishTitle, PhotoNamingFormat format, AppSettings& settings,
                       QWidget* parent)
    : QAbstractButton(parent), m_format(format), m_settings(settings) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(uiFont(font(), 10, QFont::DemiBold));
    auto* texts = new LiveTexts(settings, this);
    // The text is set in a callback because a new title also changes the width, and
    // updateGeometry() makes the layout ask sizeHint() again.
    texts->add([this, texts, englishTitle] {
        setText(texts->text(englishTitle));
        updateGeometry();
    });
    bindChoice(
        this, [this] { return m_settings.photoNamingFormat() == m_format; },
        [this] { m_settings.setPhotoNamingFormat(m_format); });
    connect(&settings, &AppSettings::photoNamingFormatChanged, this, &NamingChip::sync);
}

void NamingChip::sync() {
    setChecked(m_settings.photoNamingFormat() == m_format);
}

// A title 50 wide in a font 12 high gives 68 by 22, that is 9 pixels of room on the left and right
// and 5 above and below.
QSize NamingChip::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 18, fontMetrics().height() + 10};
}

void NamingChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    QColor text = palette().color(QPalette::WindowText);
    if (isChecked()) {
        painter.fillPath(shape, QBrush(purpleRedGradient()));
        text = Qt::white;
    } else {
        // The unselected fill is the text colour at 8 percent, so it follows the palette.
        QColor fill = text;
        fill.setAlphaF(0.08f);
        painter.fillPath(shape, fill);
    }
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, this->text());
    // The ring is moved in by 0.75 on each side, because painting is clipped at the widget's edge.
    paintFocusRing(painter, *this, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10);
}

} // namespace kelvane
