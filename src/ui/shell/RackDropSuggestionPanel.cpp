/*
 * Builds a small frameless window that stays on top without taking focus, with one child view laid
 * out over its whole area. Drags go to the drop target member, whose hover reports are written
 * into the shared state that the view also reads.
 */
#include "ui/shell/RackDropSuggestionPanel.h"

#include "ui/shell/RackDropSuggestionController.h"
#include "ui/shell/RackDropSuggestionView.h"

#include <QDropEvent>
#include <QVBoxLayout>

namespace kelvane {

RackDropSuggestionPanel::RackDropSuggestionPanel(RackDropSuggestionState& state, AppSettings& settings,
                                                 Compositor& compositor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("rackDropSuggestionPanel"));
    setAccessibleName(QStringLiteral("Drop here for rack"));
    setWindowTitle(QStringLiteral("Kelvane Drop Hint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RackDropSuggestionView(state, settings, compositor, this));
    m_drops.hoverChanged = [&state](bool hovering) { state.setHovered(hovering); };
}

void RackDropSuggestionPanel::dropEvent(QDropEvent* event) {
    // The drop target may give no answer; the callback then hears false, so once set it runs for
    // every drop.
    const std::optional<bool> used = m_drops.drop(event);
    if (onDropped)
        onDropped(used.value_or(false));
}

} // namespace kelvane
