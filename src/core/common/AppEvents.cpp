#include "core/common/AppEvents.h"

#include <QCoreApplication>

namespace kelvane {

AppEvents::AppEvents() {
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

AppEvents& AppEvents::shared() {
    static AppEvents* events = new AppEvents;
    return *events;
}

void AppEvents::postNewAction() {
    QMetaObject::invokeMethod(
        this, [this] { emit newAction(); }, Qt::QueuedConnection);
}

void AppEvents::postAutoPopRack() {
    QMetaObject::invokeMethod(
        this, [this] { emit autoPopRack(); }, Qt::QueuedConnection);
}

} // namespace kelvane
