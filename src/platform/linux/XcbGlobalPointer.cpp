/*
 * Tells where the pointer is and whether a mouse button is held down. The constructor takes Qt's
 * X11 connection and root window when the program runs on X11. With them isButtonDown asks the X
 * server; without a connection it falls back to Qt's own button state.
 */
#include "platform/GlobalPointer.h"

#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kelvane {

namespace {

// XQueryPointer reports the button state wherever the pointer is; elsewhere only this program's
// own view of the buttons is known.
class XcbGlobalPointer final : public GlobalPointer {
public:
    XcbGlobalPointer() {
        // The QGuiApplication must exist before the first system() call: the connection is looked
        // up once, and a null application leaves the fallback in use for good.
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            m_connection = x11->connection();
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        }
    }

    QPoint position() const override { return QCursor::pos(); }

    bool isButtonDown() const override {
        if (!m_connection)
            return QGuiApplication::mouseButtons() != Qt::NoButton;
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
        if (!reply)
            return false;
        constexpr uint16_t kButtons =
            XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
        const bool down = reply->mask & kButtons;
        // The caller owns an xcb reply, so the mask is read first.
        free(reply);
        return down;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace

GlobalPointer& GlobalPointer::system() {
    static XcbGlobalPointer* pointer = new XcbGlobalPointer;
    return *pointer;
}

} // namespace kelvane
