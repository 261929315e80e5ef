#include "ui/controls/TransientMenu.h"

#include <QMenu>
#include <QTimer>

namespace kelvane {

namespace {

// Counts the entries of one menu (submenus included) that are running, and deletes the menu
// once it is closed and none runs. A menu announces an entry through its triggered signal before
// the entry's own slots run, and the keeper's connection to the entry comes after those slots,
// so the count covers exactly the time the entry runs.
class MenuKeeper : public QObject {
public:
    explicit MenuKeeper(QMenu* menu) : QObject(menu), m_menu(menu) {
        connect(menu, &QMenu::aboutToHide, this, &MenuKeeper::closing);
        watch(menu);
    }

private:
    void watch(QMenu* menu) {
        connect(menu, &QMenu::triggered, this, &MenuKeeper::started, Qt::UniqueConnection);
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            if (QMenu* submenu = action->menu())
                watch(submenu);
            else
                connect(action, &QAction::triggered, this, &MenuKeeper::returned, Qt::UniqueConnection);
        }
    }

    void started(QAction* action) {
        // The menus above the entry's own report it again; it runs once.
        if (auto* menu = qobject_cast<QMenu*>(sender()); menu && menu->actions().contains(action))
            ++m_running;
    }

    void returned() {
        if (m_running > 0)
            --m_running;
        finishIfDone();
    }

    void closing() {
        m_closed = true;
        watch(m_menu); // entries added while the menu was open
        // A chosen entry runs right after the menu hides; whether one does shows on the next turn.
        QTimer::singleShot(0, this, &MenuKeeper::finishIfDone);
    }

    void finishIfDone() {
        if (m_closed && m_running == 0)
            m_menu->deleteLater();
    }

    QMenu* m_menu;
    int m_running = 0;
    bool m_closed = false;
};

} // namespace

void popupTransient(QMenu* menu, const QPoint& globalPos) {
    new MenuKeeper(menu);
    menu->popup(globalPos);
}

} // namespace kelvane
