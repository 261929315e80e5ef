/*
 * Answers whether the left button, X or Escape is held at this moment by asking the X server over
 * a connection of its own, so no input event has to reach the program first. The constructor turns
 * the two keysyms into keycodes once, and isKeyDown() later tests those codes against the server's
 * keymap. Without a connection the button and keys read as up, while position() still answers
 * through Qt.
 */
#include "platform/PointerState.h"

#include "platform/linux/XcbConnection.h"

#include <QCursor>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace kelvane {

namespace {

constexpr xcb_keysym_t kKeysymX = 0x0078;      // XK_x
constexpr xcb_keysym_t kKeysymEscape = 0xff1b; // XK_Escape

class X11PointerState final : public PointerState {
public:
    X11PointerState() {
        if (!m_x)
            return;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_x.connection);
        if (!symbols)
            return;
        m_keyX = firstKeycode(symbols, kKeysymX);
        m_keyEscape = firstKeycode(symbols, kKeysymEscape);
        xcb_key_symbols_free(symbols);
    }

    bool isAvailable() const override { return bool(m_x); }

    // The toolkit's own reading, in its device-independent coordinates.
    QPoint position() const override { return QCursor::pos(); }

    bool isLeftButtonDown() const override {
        const auto reply = queryPointer();
        return reply && (reply->mask & XCB_BUTTON_MASK_1);
    }

    bool isKeyDown(Key key) const override {
        // 0 stands for "no such key": X keycodes start at 8, so it cannot clash with a real one.
        const xcb_keycode_t code = key == Key::X ? m_keyX : m_keyEscape;
        if (!m_x || code == 0)
            return false;
        // The keymap holds one bit per keycode, eight to a byte: code 53 is bit 5 of byte 6 (53 /
        // 8 = 6, 53 % 8 = 5).
        std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
            xcb_query_keymap_reply(m_x.connection, xcb_query_keymap(m_x.connection), nullptr), &std::free);
        // Only the one key's bit is read; the keymap is dropped at once.
        return keymap && (keymap->keys[code / 8] & (1 << (code % 8)));
    }

private:
    // Several keycodes may carry one keysym; only the first counts here.
    static xcb_keycode_t firstKeycode(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols, keysym),
                                                                    &std::free);
        return codes ? codes.get()[0] : 0;
    }

    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> queryPointer() const {
        if (!m_x)
            return {nullptr, &std::free};
        return {xcb_query_pointer_reply(m_x.connection, xcb_query_pointer(m_x.connection, m_x.root), nullptr),
                &std::free};
    }

    XcbConnection m_x;
    xcb_keycode_t m_keyX = 0;
    xcb_keycode_t m_keyEscape = 0;
};

} // namespace

PointerState& PointerState::system() {
    static X11PointerState state;
    return state;
}

} // namespace kelvane
