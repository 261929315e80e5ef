#pragma once

#include <Qt>

namespace kelvane {

// A key press as the explorer's keyboard model reads it: a Qt key code and the three modifiers
// it cares about. Command is Ctrl and Option is Alt on Linux keyboards.
struct KeyPress {
    int key = 0; // a Qt::Key value
    bool command = false;
    bool option = false;
    bool shift = false;

    static KeyPress fromQt(int key, Qt::KeyboardModifiers modifiers) {
        return KeyPress{key, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                        modifiers.testFlag(Qt::ShiftModifier)};
    }
};

} // namespace kelvane
