/*
 * Claims Alt+Space for the whole X11 session and emits activated() when it is pressed.
 * registerHotKey() finds the keycodes, grabs the key on the root window, checks each grab and only
 * then installs the native event filter; unregisterHotKey() undoes this in turn. Both work on the
 * toolkit's own connection, because the key events have to arrive in the event stream Qt filters.
 * Failures leave nothing grabbed and set a problem text for the user.
 */
#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace kelvane {

namespace {

constexpr xcb_keysym_t kSpace = 0x0020;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr uint8_t kBadAccess = 10;

// An X11 passive grab of Alt+Space on the root window, taken once per combination of the lock
// modifiers (Caps Lock and Num Lock would otherwise make the key miss), and seen in a native
// event filter. Under Wayland or without a display there is nothing to grab.
class XcbGlobalHotKey final : public GlobalHotKey, public QAbstractNativeEventFilter {
public:
    XcbGlobalHotKey() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            m_connection = x11->connection();
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        }
    }

    ~XcbGlobalHotKey() override { unregisterHotKey(); }

    bool registerHotKey() override {
        if (m_registered)
            return true;
        if (!m_connection) {
            setProblem(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                           ? QStringLiteral("This Wayland session lets no program take Alt+Space for itself.")
                           : QStringLiteral("Global hot keys need an X11 display."));
            return false;
        }
        // Has to come before the grabs: it sets the keycode and the Num Lock mask that
        // lockVariants() builds on.
        if (!lookUpKeys()) {
            setProblem(QStringLiteral("The keyboard has no Space key to bind."));
            return false;
        }
        // All grabs are sent first and checked afterwards, so the requests need not each wait for
        // a reply.
        QList<xcb_void_cookie_t> cookies;
        for (uint16_t locks : lockVariants())
            cookies.append(xcb_grab_key_checked(m_connection, 1, m_root, uint16_t(XCB_MOD_MASK_1 | locks), m_keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        bool other = false;
        for (const xcb_void_cookie_t& cookie : cookies) {
            // Null means the grab succeeded. BadAccess means another client already holds the
            // combination; other errors are reported separately below.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                (error->error_code == kBadAccess ? refused : other) = true;
                free(error);
            }
        }
        if (refused || other) {
            ungrab(); // all or nothing: a half grab would act only with some lock keys
            setProblem(refused ? QStringLiteral("Alt+Space is already taken by another program.")
                               : QStringLiteral("The X server refused the Alt+Space grab."));
            return false;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_registered = true;
        setProblem(QString());
        emit registeredChanged();
        return true;
    }

    void unregisterHotKey() override {
        // Clears the message even when nothing is registered, so switching the key off also
        // removes the text of an earlier failed attempt.
        setProblem(QString());
        if (!m_registered)
            return;
        // The application object may already be gone when this runs from the destructor.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        ungrab();
        m_registered = false;
        emit registeredChanged();
    }

    bool isRegistered() const override { return m_registered; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client: 0x82 & 0x7f is 2, a key press.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Lock modifiers are left out so that they do not matter. Alt with Caps Lock is 0x0A,
        // masked to 0x08, and matches; Alt with Shift is 0x09, stays 0x09 and does not.
        constexpr uint16_t kRelevant =
            XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        if (press->detail != m_keycode || press->event != m_root || (press->state & kRelevant) != XCB_MOD_MASK_1)
            return false;
        // Queued, so receivers run from the event loop after this filter has returned, not in the
        // middle of native event handling.
        QMetaObject::invokeMethod(this, &GlobalHotKey::activated, Qt::QueuedConnection);
        return true;
    }

private:
    bool lookUpKeys() {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        if (!symbols)
            return false;
        xcb_keycode_t* space = xcb_key_symbols_get_keycode(symbols, kSpace);
        xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(symbols, kNumLock);
        // 0 marks a keyboard without a Space key and makes the function return false.
        m_keycode = space ? space[0] : 0;
        m_numLockMask = 0;
        if (numLock && numLock[0]) {
            // Which of the eight modifiers Num Lock is bound to.
            xcb_get_modifier_mapping_reply_t* mapping =
                xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
            if (mapping) {
                // The reply is a flat table with one row of perModifier codes per modifier. With 4
                // per row, a match at index 16 is modifier 4, giving the mask 1 << 4 = 16 (Mod2).
                const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
                const int perModifier = mapping->keycodes_per_modifier;
                for (int modifier = 0; modifier < 8; ++modifier)
                    for (int i = 0; i < perModifier; ++i)
                        if (codes[modifier * perModifier + i] == numLock[0])
                            m_numLockMask = uint16_t(1u << modifier);
                free(mapping);
            }
        }
        free(space);
        free(numLock);
        xcb_key_symbols_free(symbols);
        return m_keycode != 0;
    }

    // The lock combinations to grab beside Alt. With Num Lock on mask 16 they are 0, 2, 16 and 18;
    // without a Num Lock key only 0 and 2.
    QList<uint16_t> lockVariants() const {
        QList<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
        if (m_numLockMask)
            variants += {m_numLockMask, uint16_t(m_numLockMask | XCB_MOD_MASK_LOCK)};
        return variants;
    }

    // Must run with the same keycode and mask the grabs used. That holds because lookUpKeys() is
    // not reached while the key is registered. Combinations that were refused are included too,
    // since ungrabbing releases only this client's own grabs.
    void ungrab() {
        for (uint16_t locks : lockVariants())
            xcb_ungrab_key(m_connection, m_keycode, m_root, uint16_t(XCB_MOD_MASK_1 | locks));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
    uint16_t m_numLockMask = 0;
    bool m_registered = false;
};

} // namespace

GlobalHotKey& GlobalHotKey::system() {
    // Never deleted, so the destructor does not run at exit; the server drops the grabs when the
    // connection closes.
    static XcbGlobalHotKey* hotKey = new XcbGlobalHotKey;
    return *hotKey;
}

} // namespace kelvane
