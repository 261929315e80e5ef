#pragma once

namespace kelvane {

// Stores a published value and announces it, only when it changed.
template <typename Owner, typename T>
void publish(Owner* owner, T& field, const T& value, void (Owner::*changed)()) {
    if (field == value)
        return;
    field = value;
    emit(owner->*changed)();
}

} // namespace kelvane
