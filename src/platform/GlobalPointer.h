#pragma once

#include <QPoint>

namespace kelvane {

// The pointer as the whole desktop sees it, also over other programs' windows: where it is and
// whether a button is held. Read by polling; nothing is grabbed. Main thread only.
class GlobalPointer {
public:
    virtual ~GlobalPointer() = default;

    // Global coordinates (y down).
    virtual QPoint position() const = 0;
    virtual bool isButtonDown() const = 0;

    static GlobalPointer& system();
};

} // namespace kelvane
