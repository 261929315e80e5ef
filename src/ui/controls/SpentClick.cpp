/*
 * Filters the application's mouse events to swallow the second press of a double-click and its
 * release in one window. spend finds or makes the window's watcher and arms it; the filter is
 * installed only while it watches, and goes when a fresh press comes or the release has been
 * swallowed.
 */
#include "ui/controls/SpentClick.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kelvane {

void SpentClick::spend(QWidget* where) {
    if (!where)
        return;
    QWidget* window = where->window();
    // The watcher is a direct child of its window, which thus owns it and lets later calls find
    // it.
    auto* watch = window->findChild<SpentClick*>(QString(), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new SpentClick(window);
    watch->arm();
}

SpentClick::SpentClick(QWidget* window) : QObject(window), m_window(window) {}

void SpentClick::arm() {
    m_armed = true;
    m_swallowRelease = false;
    // Application-wide: the press lands on whichever widget replaced the clicked one.
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
}

void SpentClick::stopWatching() {
    m_armed = false;
    m_swallowRelease = false;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
}

bool SpentClick::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    // Widgets only: the window itself sees the double-click's press, which its widgets never get.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        stopWatching(); // a click of its own
        return false;
    case QEvent::MouseButtonDblClick:
        if (!m_armed)
            return false;
        m_armed = false;
        m_swallowRelease = true;
        return true;
    default:
        // The first click's own release gets through, as no second press has been swallowed yet.
        if (!m_swallowRelease)
            return false;
        stopWatching();
        return true;
    }
}

} // namespace kelvane
