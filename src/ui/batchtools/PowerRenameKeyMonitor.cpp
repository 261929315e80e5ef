/*
 * Watches key presses across the application and turns Escape into the dismiss callback and Return
 * or Enter into the apply callback. Installed on the application object, the filter runs before
 * the receiving widget gets the event, and returning true keeps the key from it.
 */
#include "ui/batchtools/PowerRenameKeyMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kelvane {

PowerRenameKeyMonitor::PowerRenameKeyMonitor(QWidget* dialog, std::function<void()> dismiss,
                                             std::function<void()> apply)
    : QObject(dialog), m_dialog(dialog), m_dismiss(std::move(dismiss)), m_apply(std::move(apply)) {
    qApp->installEventFilter(this);
}

PowerRenameKeyMonitor::~PowerRenameKeyMonitor() {
    qApp->removeEventFilter(this);
}

bool PowerRenameKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_dialog || !m_dialog->isVisible())
        return false;
    // Key events also reach window objects that are not widgets; these fail the cast and pass
    // through.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_dialog->window() || QApplication::activePopupWidget())
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        m_dismiss();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_apply();
        return true;
    default:
        return false;
    }
}

} // namespace kelvane
