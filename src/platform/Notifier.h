#pragma once

#include <QString>

#include <functional>

namespace kelvane {

// Desktop notifications. Callbacks receive an empty text on success, else the error's message.
// Call from the main thread.
class Notifier {
public:
    using Completion = std::function<void(const QString& error)>;

    virtual ~Notifier() = default;

    // Asks the notification service whether it is reachable (there is no permission prompt on
    // the desktop); the completion reports an error when it is not.
    virtual void requestAuthorization(Completion done) = 0;

    // Posts one notification that never replaces an earlier one. The body is plain text.
    virtual void post(const QString& title, const QString& body, Completion done) = 0;

    static Notifier& system();
};

} // namespace kelvane
