#pragma once

#include <QString>

#include <functional>

namespace kelvane {

// The folder watcher's callback: every arriving item is offered to the screenshot copy service
// first; what it declines, and what it hands back when done, is filed unless watching is paused.
// Runs on the watcher's queue and, for handed-back items, on the copy service's queue.
class ArrivalRouter {
public:
    struct Steps {
        // True when the service took the item; it then calls `completion` once when done.
        std::function<bool(const QString& path, bool isNewFile, std::function<void()> completion)>
            offerToCopyService;
        std::function<bool()> isPaused;
        // Files the item; true when a filing was recorded.
        std::function<bool(const QString& path)> triage;
        std::function<void()> postNewAction;
    };

    explicit ArrivalRouter(Steps steps) : m_steps(std::move(steps)) {}

    void operator()(const QString& path, quint32 flags) const;
    void triageStep(const QString& path) const;

private:
    Steps m_steps;
};

} // namespace kelvane
