/*
 * Shows the view model's current feedback message as a painted strip with a checkmark. The
 * constructor and the view model's change signal both lead to sync(), which copies the message
 * into m_text, and paintEvent() draws from that copy alone.
 */
#include "ui/popover/FeedbackBanner.h"

#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/shell/AppViewModel.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvane {

FeedbackBanner::FeedbackBanner(AppViewModel& viewModel, QWidget* parent) : QWidget(parent), m_viewModel(viewModel) {
    setObjectName(QStringLiteral("feedbackBanner"));
    setFixedHeight(26);
    setFont(uiFont(font(), 11, QFont::DemiBold));
    connect(&viewModel, &AppViewModel::screenshotCleanupFeedbackChanged, this, &FeedbackBanner::sync);
    sync();
}

void FeedbackBanner::sync() {
    const auto feedback = m_viewModel.screenshotCleanupFeedback();
    m_text = feedback.value_or(QString());
    setAccessibleName(m_text);
    // Visibility follows whether a message exists, not whether it has any characters, so a message
    // that is set but blank still shows the strip.
    setVisible(feedback.has_value());
    update();
}

void FeedbackBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, QColor::fromRgbF(0.2f, 0.78f, 0.35f, 0.85f));
    constexpr int kIcon = 12;
    painter.drawPixmap(10, (height() - kIcon) / 2,
                       symbolPixmap(QStringLiteral("checkmark.circle.fill"), kIcon, Qt::white, devicePixelRatioF()));
    // The text starts at 10 + 12 + 6 = 28, after the icon and its gap. A width of 318 leaves 318 -
    // 20 - 12 - 6 = 280 for it, which ends at 308 and keeps 10 free on the right.
    const QRect textRect(10 + kIcon + 6, 0, width() - 20 - kIcon - 6, height());
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width()));
}

} // namespace kelvane
