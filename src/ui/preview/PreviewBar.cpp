/*
 * Builds the hint, the picked-colour display and two buttons once, then keeps them in step with
 * the shared preview state. A click doesn't touch the labels: it changes the state or asks the
 * preview to enter markup mode, and the changed signal leads back to sync, which rewrites the bar
 * from the state. Anything new the bar should show therefore belongs in sync.
 */
#include "ui/preview/PreviewBar.h"

#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/preview/PreviewBarButton.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/rackview/RackIcons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace kelvane {

PreviewBar::PreviewBar(ScreenshotPreview& preview, QWidget* parent) : QWidget(parent), m_preview(preview) {
    setObjectName(QStringLiteral("previewBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("previewHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(uiFont(m_hint->font(), 10.5, QFont::Medium));
    m_hint->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75);"));
    row->addWidget(m_hint);

    m_swatch = new QLabel(this);
    m_swatch->setFixedSize(11, 11);
    row->addWidget(m_swatch);
    m_picked = new QLabel(this);
    m_picked->setObjectName(QStringLiteral("previewPicked"));
    m_picked->setTextFormat(Qt::PlainText);
    m_picked->setFont(uiFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 10.5, QFont::Bold));
    m_picked->setStyleSheet(QStringLiteral("color: rgb(52,199,89);"));
    row->addWidget(m_picked);

    m_eyedropper = new PreviewBarButton(QStringLiteral("Pick Color"), this);
    m_eyedropper->setObjectName(QStringLiteral("previewEyedropper"));
    m_eyedropper->setPointSize(11, QFont::DemiBold);
    m_eyedropper->setPadding(10, 5);
    m_eyedropper->setIconSize(QSize(11, 11));
    m_eyedropper->setIcon(RackIcons::icon(RackIcons::Glyph::eyedropper, Qt::white, 11));
    row->addWidget(m_eyedropper);

    m_markup = new PreviewBarButton(QStringLiteral("Markup / Crop (E)"), this);
    m_markup->setObjectName(QStringLiteral("previewMarkup"));
    m_markup->setPointSize(11, QFont::DemiBold);
    m_markup->setPadding(10, 5);
    m_markup->setIconSize(QSize(11, 11));
    m_markup->setIcon(RackIcons::icon(RackIcons::Glyph::pencil, Qt::white, 11));
    m_markup->setFill(purpleRedGradient());
    row->addWidget(m_markup);

    connect(m_eyedropper, &QAbstractButton::clicked, this, [this] {
        ScreenshotPreviewState& state = m_preview.state();
        state.isEyedropperActive = !state.isEyedropperActive;
        // Switching off also drops the last hover sample, so no old colour or loupe image is left
        // in the state.
        if (!state.isEyedropperActive)
            state.clearHover();
        state.publish();
    });
    connect(m_markup, &QAbstractButton::clicked, this, [this] { m_preview.enterMarkupMode(); });
    connect(&preview.state(), &ScreenshotPreviewState::changed, this, &PreviewBar::sync);
    // The signal reports later changes only, so this first call gives the bar its initial texts
    // and hides the empty picked-colour parts.
    sync();
    addBarShadow(this, 0.3, 8, 3);
}

void PreviewBar::sync() {
    const ScreenshotPreviewState& state = m_preview.state();
    m_hint->setText(state.isEyedropperActive ? QStringLiteral("Click pixel to copy HEX")
                                             : QStringLiteral("Space / Esc to close"));
    const bool picked = state.pickedHexColor.has_value();
    m_picked->setVisible(picked);
    // The label needs the hex text and the swatch the colour itself. They are separate optionals,
    // so the label can appear without the swatch.
    m_swatch->setVisible(picked && state.pickedColor.has_value());
    if (picked)
        m_picked->setText(QStringLiteral("Copied ") + *state.pickedHexColor);
    // For an opaque or translucent red alike, name() gives "#ff0000", a form style sheets accept.
    // The 5px radius on the 11 x 11 label makes it nearly a circle.
    if (state.pickedColor)
        m_swatch->setStyleSheet(QStringLiteral("background: %1; border: 0.75px solid rgba(255,255,255,0.6); border-radius: 5px;")
                                    .arg(state.pickedColor->name()));
    m_eyedropper->setText(state.isEyedropperActive ? QStringLiteral("Eyedropper On") : QStringLiteral("Pick Color"));
    // The highlight colour marks the active state; otherwise the button returns to a faint white.
    m_eyedropper->setFill(state.isEyedropperActive ? palette().color(QPalette::Highlight)
                                                   : QColor::fromRgbF(1, 1, 1, 0.14f));
    // The two captions differ in length and the button's size hint follows its text, so the layout
    // has to ask for it again.
    m_eyedropper->updateGeometry();
}

void PreviewBar::paintEvent(QPaintEvent*) {
    paintBarCapsule(this, 0.2f);
}

} // namespace kelvane
