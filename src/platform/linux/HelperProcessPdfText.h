#pragma once

#include "platform/PdfText.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace kelvane {

// Page text through kelvane-pdftext helper processes, each reading one PDF after another. A call
// takes an idle helper or starts one, so calls on several threads read in parallel without paying
// a process start per file; a helper that runs past the timeout or dies is killed and replaced.
// Helpers left idle for a while end, so an idle program keeps none.
class HelperProcessPdfText final : public PdfText {
public:
    HelperProcessPdfText(QString program, int timeoutMs, std::chrono::milliseconds idleLifetime);
    ~HelperProcessPdfText() override;

    std::optional<QStringList> firstPages(const QString& path, int maxPages) override;

private:
    struct Helper {
        pid_t pid = -1;
        int socket = -1;
        std::chrono::steady_clock::time_point idleSince;
    };
    // gone: the helper ended before it answered.
    enum class Exchange { pages, unreadable, gone, failed };

    std::optional<Helper> takeIdleHelper();
    std::optional<Helper> startHelper() const;
    void giveBack(Helper helper);
    static void end(const Helper& helper);
    Exchange exchange(const Helper& helper, const QByteArray& request, int maxPages,
                      QStringList& pages) const;
    void endIdleHelpers();

    const QString m_program;
    const int m_timeoutMs;
    const std::chrono::milliseconds m_idleLifetime;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Helper> m_idle; // oldest first
    bool m_stopping = false;
    bool m_reaping = false;
    std::thread m_reaper;
};

} // namespace kelvane
