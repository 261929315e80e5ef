/*
 * Fills the rack's place in the popover card with the view that a registered factory makes, or
 * with a one-line count when there is no factory or it returns null. The factory is read in the
 * host's constructor, so it has to be registered before a host is built; a later one does not
 * change existing hosts. Countdown seconds pass through the host to the view it holds. The count
 * view builds its whole text anew from the rack and the stored seconds on each change.
 */
#include "ui/popover/RackHost.h"

#include "core/rack/PhotoRackManager.h"
#include "ui/controls/Typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvane {

namespace {
// The function-local static is built on first use, so it exists whenever a factory is set or read.
RackHost::ViewFactory& registeredFactory() {
    static RackHost::ViewFactory factory;
    return factory;
}
} // namespace

void RackHost::setViewFactory(ViewFactory factory) {
    registeredFactory() = std::move(factory);
}

RackHost::RackHost(PhotoRackManager* rack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rackHost"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const ViewFactory& factory = registeredFactory();
    m_view = factory ? factory(this) : nullptr;
    // m_view must not stay null, since setAutoHideSecondsLeft calls through it without a check.
    if (!m_view)
        m_view = new RackCountView(rack, this);
    layout->addWidget(m_view);
}

void RackHost::setAutoHideSecondsLeft(std::optional<int> seconds) {
    m_view->setAutoHideSecondsLeft(seconds);
}

RackCountView::RackCountView(PhotoRackManager* rack, QWidget* parent)
    : HostedRackView(parent), m_rack(rack), m_label(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(uiFont(font(), 11, QFont::DemiBold));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumHeight(40);
    layout->addWidget(m_label);
    if (rack)
        connect(rack, &PhotoRackManager::itemsChanged, this, &RackCountView::sync);
    sync();
}

void RackCountView::setAutoHideSecondsLeft(std::optional<int> seconds) {
    m_seconds = seconds;
    sync();
}

QString RackCountView::text() const {
    return m_label->text();
}

void RackCountView::sync() {
    // A null rack counts as 0 items. One item with 5 seconds left gives "1 item on the rack  ·
    // 5s".
    const qsizetype count = m_rack ? m_rack->items().size() : 0;
    QString text = QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                   QStringLiteral(" on the rack");
    if (m_seconds)
        text += QStringLiteral("  ·  ") + QString::number(*m_seconds) + QLatin1Char('s');
    m_label->setText(text);
    m_label->setAccessibleName(text);
}

} // namespace kelvane
