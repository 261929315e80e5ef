/*
 * Gives top-level windows one replaceable content widget and lets a delegate decide what a close
 * request does. The derived window sorts key presses: ordinary widget handling, or the preview's
 * Escape callback and then the explorer's handler.
 */
#include "ui/shell/ShellWindows.h"

#include "ui/controls/TextFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace kelvane {

ShellWindow::ShellWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ShellWindow::setContent(QWidget* content) {
    if (m_content == content)
        return;
    // The window owns its content: the old widget is destroyed here, which also takes it out of
    // the layout, so no caller may go on using it.
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void ShellWindow::closeEvent(QCloseEvent* event) {
    if (!m_closeDelegate) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open; what happens next is up to the delegate.
    event->ignore();
    m_closeDelegate->windowShouldClose(this);
}

KelvaneWindow::KelvaneWindow(QWidget* parent) : ShellWindow(parent) {}

bool KelvaneWindow::routesToExplorer(const QKeyEvent* event) const {
    if (isTextField(QApplication::focusWidget()))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void KelvaneWindow::keyPressEvent(QKeyEvent* event) {
    if (!routesToExplorer(event)) {
        ShellWindow::keyPressEvent(event);
        return;
    }
    // The preview gets Escape first, and the explorer sees it only when that callback returns
    // false.
    if (event->key() == Qt::Key_Escape && m_previewEscape && m_previewEscape())
        return;
    if (m_explorerKeys)
        m_explorerKeys(event);
}

} // namespace kelvane
