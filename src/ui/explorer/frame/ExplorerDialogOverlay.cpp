/*
 * Dims its whole area and keeps one owned dialog centred in it, placing it again on resizes and
 * layout requests. A left press outside the dialog only emits backdropClicked(); closing is left
 * to the receiver.
 */
#include "ui/explorer/frame/ExplorerDialogOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kelvane {

ExplorerDialogOverlay::ExplorerDialogOverlay(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Dialog backdrop"));
    setAttribute(Qt::WA_NoSystemBackground);
}

void ExplorerDialogOverlay::setDialog(QWidget* dialog) {
    if (m_dialog == dialog)
        return;
    // The old dialog is deleted immediately, so this must not be called from one of its own
    // handlers.
    delete m_dialog;
    m_dialog = dialog;
    if (dialog) {
        dialog->setParent(this);
        // Changing the parent hides a widget, so it has to be shown explicitly.
        dialog->show();
        placeDialog();
    }
}

void ExplorerDialogOverlay::placeDialog() {
    if (!m_dialog)
        return;
    QSize size = m_dialog->sizeHint().expandedTo(m_dialog->minimumSizeHint());
    // The overlay's size wins over the dialog's wishes: a 400 by 900 hint in an 800 by 600 overlay
    // becomes 400 by 600 at x 200, y 0.
    size = size.boundedTo(this->size());
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(rect().center());
    m_dialog->setGeometry(frame);
}

bool ExplorerDialogOverlay::event(QEvent* event) {
    // A dialog whose content changes size is centred again.
    if (event->type() == QEvent::LayoutRequest)
        placeDialog();
    return QWidget::event(event);
}

void ExplorerDialogOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.45 * 255)));
}

void ExplorerDialogOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press the dialog's own widgets left unhandled bubbles up here: it is not on the backdrop.
    const bool onDialog = m_dialog && m_dialog->geometry().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !onDialog)
        emit backdropClicked();
}

void ExplorerDialogOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDialog();
}

} // namespace kelvane
