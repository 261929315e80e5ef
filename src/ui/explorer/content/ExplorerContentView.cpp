/*
 * Keeps one widget per view mode in a stack, with a divider and a fixed-width drawer slot to its
 * right. The model's view mode and inspector signals drive showMode() and showDrawer(), which are
 * also called once at construction for the initial state. The stack starts with empty placeholders
 * that setModeView() replaces, and the drawer is made by its factory on first showing.
 */
#include "ui/explorer/content/ExplorerContentView.h"

#include "core/explorer/model/FinderExplorerViewModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace kelvane {

namespace {
// effectiveMode() accepts exactly these spellings, so "icons" falls back to "List", which must
// therefore stay in the list.
const QStringList kModes = {QStringLiteral("List"), QStringLiteral("Icons"), QStringLiteral("Columns"),
                            QStringLiteral("Gallery")};
} // namespace

ExplorerContentView::ExplorerContentView(FinderExplorerViewModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("explorerContent"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("explorerModeStack"));
    // With a placeholder for each mode, looking up an effective mode finds a widget even before
    // the real view is set.
    for (const QString& mode : kModes) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("emptyModeView"));
        m_views.insert(mode, empty);
        m_stack->addWidget(empty);
    }
    layout->addWidget(m_stack, 1);

    m_divider = new QFrame;
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setObjectName(QStringLiteral("inspectorDivider"));
    m_divider->hide();
    layout->addWidget(m_divider);

    m_drawerSlot = new QWidget;
    m_drawerSlot->setObjectName(QStringLiteral("inspectorDrawerSlot"));
    m_drawerSlot->setFixedWidth(kDrawerWidth);
    auto* slotLayout = new QHBoxLayout(m_drawerSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_drawerSlot->hide();
    layout->addWidget(m_drawerSlot);

    connect(&m_model, &FinderExplorerViewModel::viewModeChanged, this, &ExplorerContentView::showMode);
    connect(&m_model, &FinderExplorerViewModel::showEXIFInspectorChanged, this, &ExplorerContentView::showDrawer);
    showMode();
    showDrawer(m_model.showEXIFInspector());
}

QString ExplorerContentView::effectiveMode(const QString& viewMode) {
    return kModes.contains(viewMode) ? viewMode : QStringLiteral("List");
}

// An unknown mode replaces the list view, since the key goes through effectiveMode(). The previous
// widget is deleted at once, so pointers obtained earlier from modeView() for this mode no longer
// hold.
void ExplorerContentView::setModeView(const QString& mode, QWidget* view) {
    const QString key = effectiveMode(mode);
    QWidget* old = m_views.value(key);
    if (old == view)
        return;
    const int index = m_stack->indexOf(old);
    // The new view goes in at the old one's index before the old one leaves, which keeps the page
    // order. The stack does not delete what it removes, hence the explicit delete.
    m_stack->insertWidget(index, view);
    m_stack->removeWidget(old);
    delete old;
    m_views.insert(key, view);
    // Removing the visible page makes the stack choose another one, so the page for the model's
    // mode is selected again.
    showMode();
}

QWidget* ExplorerContentView::modeView(const QString& mode) const {
    return m_views.value(effectiveMode(mode));
}

QWidget* ExplorerContentView::currentModeView() const {
    return m_stack->currentWidget();
}

void ExplorerContentView::showMode() {
    m_stack->setCurrentWidget(m_views.value(effectiveMode(m_model.viewMode())));
}

void ExplorerContentView::setDrawerFactory(DrawerFactory factory) {
    m_drawerFactory = std::move(factory);
}

void ExplorerContentView::showDrawer(bool show) {
    // Hiding keeps the drawer and its state. m_drawer is a guarded pointer, so a drawer deleted
    // elsewhere is made anew at the next showing.
    if (show && !m_drawer && m_drawerFactory) {
        m_drawer = m_drawerFactory(m_drawerSlot);
        if (m_drawer)
            m_drawerSlot->layout()->addWidget(m_drawer);
    }
    m_divider->setVisible(show);
    m_drawerSlot->setVisible(show);
}

} // namespace kelvane
