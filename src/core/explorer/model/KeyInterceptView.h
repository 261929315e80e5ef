#pragma once

#include "platform/KeyPress.h"

namespace kelvane {

// The explorer window's invisible view that takes the explorer's keys, as the model sees it:
// the model gives it the keyboard back after inline editing. The window implements it on a
// QObject and registers it with FinderExplorerViewModel::setKeyInterceptView, which holds it
// weakly through that object.
class KeyInterceptView {
public:
    virtual ~KeyInterceptView() = default;

    virtual bool isInWindow() const = 0;
    virtual void makeFirstResponder() = 0;

    // The keys the view hands to FinderExplorerViewModel::handleKeyDown: F, Return, Space,
    // Backspace and the arrows, and I only with Command. Escape closes a visible preview in the
    // view itself; every other key takes the view's default handling.
    static bool forwardsToModel(const KeyPress& press) {
        switch (press.key) {
        case Qt::Key_F:
        case Qt::Key_Return:
        case Qt::Key_Space:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        case Qt::Key_I:
            return press.command;
        default:
            return false;
        }
    }
};

} // namespace kelvane
