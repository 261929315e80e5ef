/*
 * Lays out the screenshot preview window: the marked picture or a text card on top, and below it a
 * row with the preview bar or the markup bar. It takes its cue from the preview's shared state,
 * whose changed signal runs sync to choose the page and the bar. Of the state it remembers only
 * the last mode, so that a bar springs in on a change of mode and not on other changes.
 */
#include "ui/preview/ScreenshotMarkupView.h"

#include "ui/controls/Motion.h"
#include "ui/preview/MarkupBar.h"
#include "ui/preview/MarkupCanvas.h"
#include "ui/preview/PreviewBar.h"
#include "ui/preview/PreviewTextCard.h"
#include "ui/preview/ScreenshotPreview.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace kelvane {

namespace {
// The spring the markup mode is entered with.
constexpr double kBarSwapResponse = 0.22;
constexpr double kBarSwapDamping = 0.8;
} // namespace

ScreenshotMarkupView::ScreenshotMarkupView(ScreenshotPreview& preview, bool translucent, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_preview(preview),
      m_translucent(translucent) {
    setObjectName(QStringLiteral("rackPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    // Mouse moves are wanted even with no button pressed.
    setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    m_content = new QStackedWidget(this);
    m_canvas = new MarkupCanvas(preview, m_content);
    m_textCard = new PreviewTextCard(preview, m_content);
    m_content->addWidget(m_canvas);
    m_content->addWidget(m_textCard);
    // The stretch gives the content all spare height; the bars keep the height they ask for.
    layout->addWidget(m_content, 1);

    auto* bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->addStretch(1);
    m_markupBar = new MarkupBar(preview, this);
    m_previewBar = new PreviewBar(preview, this);
    bars->addWidget(m_markupBar);
    bars->addWidget(m_previewBar);
    bars->addStretch(1);
    layout->addLayout(bars);

    m_barSwap = new QVariantAnimation(this);
    m_barSwap->setStartValue(0.0);
    m_barSwap->setEndValue(1.0);
    m_barSwap->setEasingCurve(motion::springCurve(kBarSwapDamping));
    // Taken over before the first sync, so a window created in markup mode opens with its bar in
    // place instead of springing it in.
    m_markupShown = preview.state().isMarkupMode();
    connect(&preview.state(), &ScreenshotPreviewState::changed, this, &ScreenshotMarkupView::sync);
    sync();
}

void ScreenshotMarkupView::sync() {
    const ScreenshotPreviewState& state = m_preview.state();
    const bool text = state.copiedText.has_value();
    m_content->setCurrentWidget(text ? static_cast<QWidget*>(m_textCard) : m_canvas);
    // Hide before showing: for a moment both bars side by side would set a minimum width that
    // grows the window past its frame.
    QWidget* bars[] = {m_markupBar, m_previewBar};
    // At most one bar shows: the markup bar in markup mode, the preview bar for a picture outside
    // it, and neither for a text clip.
    const bool shown[] = {state.isMarkupMode(), !state.isMarkupMode() && !text};
    for (int i = 0; i < 2; ++i)
        if (!shown[i])
            bars[i]->setVisible(false);
    for (int i = 0; i < 2; ++i)
        if (shown[i])
            bars[i]->setVisible(true);
    // The signal also comes for changes such as a new mark or hover colour; without this check
    // each of them would restart the spring.
    if (state.isMarkupMode() != m_markupShown) {
        m_markupShown = state.isMarkupMode();
        springIn(m_markupShown ? static_cast<QWidget*>(m_markupBar) : m_previewBar);
    }
}

void ScreenshotMarkupView::springIn(QWidget* bar) {
    // Stopping early doesn't emit finished, so the old run's connections and effect are removed by
    // hand. Disconnecting comes first: clearing the effect deletes it, and the old valueChanged
    // lambda still points to it.
    m_barSwap->stop();
    m_barSwap->disconnect(this);
    for (QWidget* other : {static_cast<QWidget*>(m_markupBar), static_cast<QWidget*>(m_previewBar)})
        other->setGraphicsEffect(nullptr);
    m_barSwap->setDuration(motion::springMs(kBarSwapResponse));
    // With no duration, or a bar that isn't on screen, the bar is left plain and fully visible.
    if (m_barSwap->duration() <= 0 || !bar->isVisible())
        return;
    auto* fade = new QGraphicsOpacityEffect(bar);
    fade->setOpacity(0);
    bar->setGraphicsEffect(fade);
    // A spring may overshoot its end, while opacity has to stay between 0 and 1: a value of 1.04
    // is taken as 1.
    connect(m_barSwap, &QVariantAnimation::valueChanged, this,
            [fade](const QVariant& value) { fade->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    // Drawing through an effect costs every frame: the bar is plain again once it has come.
    connect(m_barSwap, &QVariantAnimation::finished, this, [bar] { bar->setGraphicsEffect(nullptr); });
    m_barSwap->start();
}

void ScreenshotMarkupView::paintEvent(QPaintEvent*) {
    // Without a compositor the window is painted dark; with one only the content shows.
    if (m_translucent)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(24, 24, 26));
}

} // namespace kelvane
