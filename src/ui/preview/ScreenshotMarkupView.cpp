#include "ui/preview/ScreenshotMarkupView.h"

#include "ui/preview/MarkupBar.h"
#include "ui/preview/MarkupCanvas.h"
#include "ui/preview/PreviewBar.h"
#include "ui/preview/PreviewTextCard.h"
#include "ui/preview/ScreenshotPreview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvane {

ScreenshotMarkupView::ScreenshotMarkupView(ScreenshotPreview& preview, bool translucent, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_preview(preview),
      m_translucent(translucent) {
    setObjectName(QStringLiteral("rackPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    m_content = new QStackedWidget(this);
    m_canvas = new MarkupCanvas(preview, m_content);
    m_textCard = new PreviewTextCard(preview, m_content);
    m_content->addWidget(m_canvas);
    m_content->addWidget(m_textCard);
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
    const bool shown[] = {state.isMarkupMode(), !state.isMarkupMode() && !text};
    for (int i = 0; i < 2; ++i)
        if (!shown[i])
            bars[i]->setVisible(false);
    for (int i = 0; i < 2; ++i)
        if (shown[i])
            bars[i]->setVisible(true);
}

void ScreenshotMarkupView::paintEvent(QPaintEvent*) {
    // Without a compositor the window is painted dark; with one only the content shows.
    if (m_translucent)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(24, 24, 26));
}

} // namespace kelvane
