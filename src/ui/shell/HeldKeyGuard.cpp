#include "ui/shell/HeldKeyGuard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace kelvane {

namespace {
// The physical key where the platform names it, so that a modifier pressed meanwhile does not
// turn its release into another key.
quint64 keyOf(const QKeyEvent* event) {
    return event->nativeScanCode() ? (quint64(1) << 32) | event->nativeScanCode() : quint64(event->key());
}
} // namespace

HeldKeyGuard::HeldKeyGuard() {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        m_pressed.clear();
        m_lastRelease = {};
    });
}

bool HeldKeyGuard::heldOver(const QKeyEvent* event) const {
    const quint64 key = keyOf(event);
    if (m_pressed.contains(key))
        return false;
    // A press made up by the program itself has no time and pairs with nothing.
    const bool repeatPair = event->timestamp() != 0 && m_lastRelease.key == key &&
                            m_lastRelease.timestamp == event->timestamp() && !m_lastRelease.pressedHere;
    return event->isAutoRepeat() || repeatPair;
}

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const quint64 key = keyOf(keyEvent);
    if (type == QEvent::KeyRelease) {
        // A key event reaches the window first, then its widgets: a release is counted there.
        if (watched->isWindowType() && event->spontaneous()) {
            m_lastRelease = {key, keyEvent->timestamp(), m_pressed.contains(key)};
            if (!keyEvent->isAutoRepeat())
                m_pressed.remove(key);
        }
        return false;
    }
    // A press is first offered to the shortcuts and reaches the window only when none took it;
    // counting it again on the way is harmless.
    if (heldOver(keyEvent)) {
        // Taking the shortcut check keeps every shortcut from running; the press is dropped.
        event->accept();
        return true;
    }
    m_pressed.insert(key);
    return false;
}

} // namespace kelvane
