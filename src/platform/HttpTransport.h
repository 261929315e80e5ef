#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace kelvane {

// The outcome of one GET. `error` is set when no complete answer arrived (no network, refused,
// timed out, too large); otherwise `status` is the HTTP status (0 for a non-HTTP answer).
struct HttpResponse {
    QString error;
    int status = 0;
    QByteArray body; // only when the request kept the body in memory

    bool failed() const { return !error.isEmpty(); }
};

struct HttpRequest {
    QUrl url;
    // The answer is cut off and counts as failed beyond this many bytes.
    qint64 maxBytes = 64 * 1024;
    // The whole transfer must end within this time (0: only the stall timeout applies).
    int overallTimeoutMs = 0;
    // When set, the body is written to this new file (created exclusively) instead of memory; on
    // any failure the file is removed again.
    QString saveTo;
};

// HTTPS requests for the updater: never from a cache, never to a plain-http address, never
// redirected to a less safe one. Main thread only.
class HttpTransport {
public:
    static constexpr int kStallTimeoutMs = 10000;

    virtual ~HttpTransport() = default;

    // Starts the request and returns; `done` is called once, on the main thread, unless
    // `context` was destroyed first.
    virtual void get(const HttpRequest& request, QObject* context, std::function<void(HttpResponse)> done) = 0;

    static HttpTransport& system();
};

} // namespace kelvane
