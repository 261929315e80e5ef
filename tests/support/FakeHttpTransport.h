/*
 * Stands in for the network: get() records and queues a request, release() schedules the queued
 * callbacks on the event loop, and answer() builds each response when its callback runs. The table
 * is read that late, so an entry added after get() but before the loop turns still counts.
 */
#pragma once

#include "platform/HttpTransport.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace kelvane::test {

// Answers from a table by address, on a later turn of the event loop (or when released, while
// `hold` is on). Bodies of downloads are written to the request's file.
class FakeHttpTransport final : public HttpTransport {
public:
    struct Answer {
        QString error;
        int status = 200;
        QByteArray body;
    };

    void get(const HttpRequest& request, QObject* context, std::function<void(HttpResponse)> done) override {
        requests.append(request);
        m_pending.append({request, context, std::move(done)});
        if (!hold)
            release();
    }

    // Answers every request made so far.
    void release() {
        // The queue is emptied before anything is scheduled, so a second release() does not answer
        // the same request again.
        const QList<Pending> pending = std::exchange(m_pending, {});
        for (const Pending& p : pending) {
            // The context is the timer's receiver: if it is destroyed before the timer fires, Qt
            // drops the callback. The lambda also uses this object, which must therefore outlive
            // the scheduled answers.
            QTimer::singleShot(0, p.context, [this, p] { p.done(answer(p.request)); });
        }
    }

    int pendingCount() const { return int(m_pending.size()); }

    QHash<QUrl, Answer> answers;
    QList<HttpRequest> requests;
    bool hold = false;

private:
    struct Pending {
        HttpRequest request;
        QPointer<QObject> context;
        std::function<void(HttpResponse)> done;
    };

    HttpResponse answer(const HttpRequest& request) const {
        HttpResponse response;
        const auto found = answers.constFind(request.url);
        if (found == answers.constEnd()) {
            response.error = QStringLiteral("Host not found");
            return response;
        }
        response.error = found->error;
        // An entry with an error gets status 0, even though its own status defaults to 200.
        response.status = found->error.isEmpty() ? found->status : 0;
        // A body is delivered for status 200 alone: a 404 entry with a body arrives without it,
        // and no file is created.
        if (!response.failed() && response.status == 200) {
            if (request.saveTo.isEmpty()) {
                response.body = found->body;
            } else {
                QFile file(request.saveTo);
                // NewOnly makes open() fail when the file exists, so `saveTo` must name a free
                // path.
                if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(found->body) != found->body.size())
                    response.error = file.errorString();
            }
        }
        return response;
    }

    QList<Pending> m_pending;
};

} // namespace kelvane::test
