/*
 * Passes each notification through postTo to the object's own thread, where the signal is emitted.
 */
#include "core/common/AppEvents.h"

#include "core/common/ProcessPools.h"

#include <QCoreApplication>

namespace kelvane {

// The first shared() call may come from a worker thread, which would otherwise own the object.
AppEvents::AppEvents() {
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

AppEvents& AppEvents::shared() {
    static AppEvents* events = new AppEvents;
    return *events;
}

void AppEvents::postNewAction() {
    postTo(this, [this] { emit newAction(); });
}

void AppEvents::postAutoPopRack() {
    postTo(this, [this] { emit autoPopRack(); });
}

} // namespace kelvane
