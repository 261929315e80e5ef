/*
 * Filters the viewport's events and turns a mouse context-menu event over an item with a path into
 * the requested signal.
 */
#include "ui/explorer/rowmenu/RowMenuRequests.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>

namespace kelvane {

RowMenuRequests::RowMenuRequests(QAbstractItemView* view, int pathRole)
    : QObject(view), m_view(view), m_pathRole(pathRole) {}

RowMenuRequests* RowMenuRequests::watch(QAbstractItemView* view, int pathRole) {
    auto* requests = new RowMenuRequests(view, pathRole);
    view->viewport()->installEventFilter(requests);
    return requests;
}

bool RowMenuRequests::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // A menu opened from the keyboard is passed on, since its position need not lie on the item
    // meant.
    if (menuEvent->reason() != QContextMenuEvent::Mouse)
        return false;
    // Between items the index is invalid and its data empty, so the path is empty too.
    const QString path = m_view->indexAt(menuEvent->pos()).data(m_pathRole).toString();
    if (path.isEmpty())
        return false;
    emit requested(path, menuEvent->globalPos());
    return true;
}

} // namespace kelvane
