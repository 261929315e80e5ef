#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/KeyPress.h"

#include <QKeyEvent>

namespace kelvane {

ExplorerKeyboardHandlerView::ExplorerKeyboardHandlerView(FinderExplorerViewModel* model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("explorerKeyInterceptor"));
    setAccessibleName(QStringLiteral("Explorer keys"));
    // In the Tab chain too, so that a keyboard user who tabbed to the sidebar or the toolbar
    // comes back to the files.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(0, 0);
    setModel(model);
}

void ExplorerKeyboardHandlerView::setModel(FinderExplorerViewModel* model) {
    m_model = model;
    if (model)
        model->setKeyInterceptView(this, this);
}

bool ExplorerKeyboardHandlerView::isInWindow() const {
    return isVisible();
}

void ExplorerKeyboardHandlerView::makeFirstResponder() {
    setFocus(Qt::OtherFocusReason);
}

void ExplorerKeyboardHandlerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_tookInitialFocus)
        return;
    m_tookInitialFocus = true;
    // Once the window is up: the first responder request of a view being placed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isInWindow())
                makeFirstResponder();
        },
        Qt::QueuedConnection);
}

void ExplorerKeyboardHandlerView::keyPressEvent(QKeyEvent* event) {
    if (!m_model) {
        event->ignore();
        return;
    }
    const KeyPress press = KeyPress::fromQt(event->key(), event->modifiers());
    if (press.key == Qt::Key_Escape) {
        QuickLookPreviewService* preview = m_model->previewService();
        if (preview && preview->isShowing()) {
            preview->hide();
            event->accept();
            return;
        }
        event->ignore(); // the window hands it to the model, which ends inline renames
        return;
    }
    if (!KeyInterceptView::forwardsToModel(press)) {
        event->ignore();
        return;
    }
    m_model->handleKeyDown(press);
    event->accept();
}

} // namespace kelvane
