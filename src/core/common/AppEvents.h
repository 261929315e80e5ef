#pragma once

#include <QObject>

namespace kelvane {

// In-process notifications between subsystems. The post functions may be called from any thread;
// the signals are always delivered on the main thread.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& shared();

    // "PindleNewAction": a filing was recorded.
    void postNewAction();
    // "PindleAutoPopRack": something new was hung on the rack.
    void postAutoPopRack();

signals:
    void newAction();
    void autoPopRack();

private:
    AppEvents();
};

} // namespace kelvane
