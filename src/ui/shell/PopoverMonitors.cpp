#include "ui/shell/PopoverMonitors.h"

#include "core/rack/PhotoRackManager.h"
#include "platform/GlobalPointer.h"
#include "platform/PointerState.h"
#include "ui/controls/TextFields.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/PopoverKeyMonitor.h"
#include "ui/shell/StatusItemHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace kelvane {

namespace {
// Whether `key`, pressed while `focus` has the keyboard, goes to the popover's own handling first.
// An open menu or other popup keeps every key (Escape closes the menu, not the popover); a text
// field keeps what is typed there, which would otherwise be lost, and only Escape goes on from it.
bool keysApply(int key, const QWidget* focus, const QWidget* activePopup) {
    if (activePopup)
        return false;
    return key == Qt::Key_Escape || !isTextField(focus);
}
} // namespace

PopoverMonitors::PopoverMonitors(StatusItemHandler& handler, GlobalPointer& pointer, PointerState* keys,
                                 QObject* parent)
    : QObject(parent), m_handler(handler), m_pointer(pointer), m_keys(keys) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &PopoverMonitors::pollPointer);
}

void PopoverMonitors::install() {
    if (m_installed)
        return;
    m_installed = true;
    m_closingPress = false;
    qApp->installEventFilter(this);
    m_wasDown = m_pointer.isButtonDown(); // a press already held (the click that opened it) is not new
    // Likewise an Escape already held elsewhere.
    m_escapeWasDown = false;
    escapePressedElsewhere();
    m_poll.start();
    m_wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &PopoverMonitors::applicationStateChanged,
            Qt::UniqueConnection);
}

void PopoverMonitors::applicationStateChanged(Qt::ApplicationState state) {
    // Another program took the keyboard: the user clicked or switched there.
    const bool active = state == Qt::ApplicationActive;
    if (m_installed && m_wasActive && !active && !QApplication::activePopupWidget())
        closeFromOutside();
    m_wasActive = active;
}

void PopoverMonitors::remove() {
    if (!m_installed)
        return;
    m_installed = false;
    qApp->removeEventFilter(this);
    disconnect(qApp, &QGuiApplication::applicationStateChanged, this, &PopoverMonitors::applicationStateChanged);
    m_poll.stop();
}

bool PopoverMonitors::inside(const QPoint& globalPos) const {
    const CustomMenuPanel* panel = m_handler.panel();
    if (!panel)
        return false;
    if (m_handler.statusAnchorRect().contains(globalPos) || panel->cardRegion().contains(globalPos))
        return true;
    // While a rack item is hovered its cloth may swing into the margins.
    const PhotoRackManager* rack = m_handler.rack();
    return rack && !rack->hoveredItemID().isNull() && panel->geometry().contains(globalPos);
}

bool PopoverMonitors::pressCloses(const QPoint& globalPos, const QWidget* window) const {
    if (!m_handler.isPanelVisible())
        return false;
    const QWidget* preview = m_handler.companions.visiblePreview();
    if (preview && preview->frameGeometry().contains(globalPos))
        return false;
    if (window && window != m_handler.panel() && !m_handler.ownsStatusWindow(window)) {
        if (qobject_cast<const QMenu*>(window) || window->inherits("QMenu"))
            return false; // the program's menus, a rack item's context menu among them
        if (window == m_handler.companions.visiblePreview())
            return false;
    }
    return !inside(globalPos);
}

bool PopoverMonitors::outsidePressCloses(const QPoint& globalPos) const {
    if (!m_handler.isPanelVisible() || QApplication::activePopupWidget())
        return false;
    const QWidget* own = QApplication::topLevelAt(globalPos);
    if (own && own != m_handler.panel())
        return false; // this program's own window: its press reaches the event filter
    const QWidget* preview = m_handler.companions.visiblePreview();
    if (preview && preview->frameGeometry().contains(globalPos))
        return false;
    return !inside(globalPos);
}

void PopoverMonitors::closeFromOutside() {
    if (m_handler.companions.previewVisible())
        PopoverCompanions::call(m_handler.companions.hidePreview);
    m_handler.closePanel(true);
}

bool PopoverMonitors::takeClosingPress() {
    const bool closing = m_closingPress;
    m_closingPress = false;
    if (!m_installed)
        m_poll.stop();
    return closing;
}

void PopoverMonitors::pollPointer() {
    const bool down = m_pointer.isButtonDown();
    const bool pressed = down && !m_wasDown;
    const bool released = !down && m_wasDown;
    m_wasDown = down;
    if (!m_installed) {
        // Following the press that closed the panel.
        if (released)
            m_sinceRelease.start();
        if (pressed || (!down && m_sinceRelease.isValid() && m_sinceRelease.elapsed() > kActivationGraceMs))
            takeClosingPress();
        return;
    }
    if (pressed && outsidePressCloses(m_pointer.position())) {
        closeFromOutside();
        m_closingPress = true;
        m_sinceRelease.invalidate();
        m_poll.start();
        return;
    }
    // A global monitor cannot consume the key: the program that has it gets it all the same.
    if (escapePressedElsewhere())
        m_handler.keyMonitor().handle(Qt::Key_Escape, Qt::NoModifier);
}

bool PopoverMonitors::escapePressedElsewhere() {
    // The program's own keys reach the event filter; a tap shorter than the poll goes unseen.
    if (!m_keys || !m_keys->isAvailable() || QApplication::activeWindow())
        return false;
    const bool down = m_keys->isKeyDown(PointerState::Key::Escape);
    const bool pressed = down && !m_escapeWasDown;
    m_escapeWasDown = down;
    // An open menu of the program has the keyboard: the press closes the menu only.
    return pressed && !QApplication::activePopupWidget();
}

bool PopoverMonitors::filterKey(QObject* watched, QKeyEvent* key) {
    // An Escape the program receives is not taken for a new press by the keymap poll.
    if (key->key() == Qt::Key_Escape && !(key->type() == QEvent::KeyRelease && key->isAutoRepeat()))
        m_escapeWasDown = key->type() != QEvent::KeyRelease;
    if (key->type() == QEvent::KeyRelease)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (watched != focus && !(focus == nullptr && watched == QApplication::activeWindow()))
        return false; // judged where it arrives, not again on its way up
    if (!keysApply(key->key(), focus, QApplication::activePopupWidget()))
        return false;
    const PopoverKeyMonitor& monitor = m_handler.keyMonitor();
    if (key->type() == QEvent::KeyPress)
        return monitor.handle(key->key(), key->modifiers());
    // Asked before the shortcuts run: a key the popover takes keeps a window's own shortcut for it
    // (the explorer's Ctrl+Z) from running, and comes back as a press.
    if (!monitor.takes(key->key(), key->modifiers()))
        return false;
    key->accept();
    return true;
}

bool PopoverMonitors::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // A press reaches the widget and then its parents; it is judged once.
        const quint64 stamp = press->timestamp();
        if (stamp != 0 && stamp == m_lastPress)
            return false;
        m_lastPress = stamp;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (pressCloses(press->globalPosition().toPoint(), window))
            m_handler.closePanel(true);
        return false; // the press still reaches its target
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
        event->type() == QEvent::KeyRelease)
        return filterKey(watched, static_cast<QKeyEvent*>(event));
    return false;
}

} // namespace kelvane
