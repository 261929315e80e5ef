/*
 * Fetches one https address per call and hands the outcome to a callback. What a call gathers
 * lives in a shared Transfer, kept alive by the handlers on the reply: chunks go into its body or
 * its file, and an abort from this side leaves its reason there. Once the reply finishes,
 * responseOf turns reply and Transfer into an HttpResponse, which Transfer::finish delivers.
 * Requests refused before the network is used reach finish through a timer instead.
 */
#include "platform/linux/QtHttpTransport.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace kelvane {

namespace {

constexpr int kMaxRedirects = 5;

// What one transfer has gathered so far; shared by the reply's handlers.
struct Transfer {
    HttpRequest request;
    // Becomes null when the receiver is destroyed, which drops the callback.
    QPointer<QObject> context;
    std::function<void(HttpResponse)> done;
    std::unique_ptr<QFile> file;
    QByteArray body;
    // Counts bytes written to the file too, so the size limit holds for both destinations.
    qint64 received = 0;
    QString ownFailure; // set when this side ended the transfer
    bool finished = false;

    // Delivers at most once. The file is closed before the callback runs, so the receiver can open
    // it straight away.
    void finish(HttpResponse response) {
        if (finished)
            return;
        finished = true;
        if (file) {
            file->close();
            // Neither a partial download nor the page sent with an error status stays on disk.
            if (response.failed() || response.status != 200)
                file->remove();
        }
        if (context && done)
            done(std::move(response));
    }
};

bool isSecureAddress(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QNetworkRequest buildRequest(const QUrl& url, const std::optional<QSslConfiguration>& tls) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(HttpTransport::kStallTimeoutMs);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (tls)
        request.setSslConfiguration(*tls);
    return request;
}

// The order of the checks decides what is reported: our own reason first, as the abort it caused
// would otherwise show up as a cancelled operation. A 404 also sets reply->error(), yet returns
// status 404 with no error text.
HttpResponse responseOf(QNetworkReply* reply, const Transfer& transfer) {
    HttpResponse response;
    if (!transfer.ownFailure.isEmpty()) {
        response.error = transfer.ownFailure;
        return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    // An HTTP answer other than 200 is reported as such; a 200 that broke off is a failed transfer.
    if (code != 0 && code != 200) {
        response.status = code;
        return response;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // Our own aborts have returned above, so a cancelled operation here comes from the stall
        // timeout.
        response.error = reply->error() == QNetworkReply::OperationCanceledError
                             ? QStringLiteral("The server stopped answering.")
                             : reply->errorString();
        return response;
    }
    response.status = code;
    response.body = transfer.body;
    return response;
}

} // namespace

QtHttpTransport::QtHttpTransport(std::optional<QSslConfiguration> tls) : m_tls(std::move(tls)) {
    m_manager.setAutoDeleteReplies(false);
}

void QtHttpTransport::get(const HttpRequest& request, QObject* context, std::function<void(HttpResponse)> done) {
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    transfer->context = context;
    transfer->done = std::move(done);

    // Reports through the event loop, so the callback never runs inside get().
    auto failSoon = [transfer](const QString& error) {
        QTimer::singleShot(0, transfer->context, [transfer, error] {
            HttpResponse response;
            response.error = error;
            transfer->finish(response);
        });
    };
    if (!isSecureAddress(request.url)) {
        failSoon(QStringLiteral("Only https addresses are used."));
        return;
    }
    if (!request.saveTo.isEmpty()) {
        transfer->file = std::make_unique<QFile>(request.saveTo);
        // NewOnly refuses an existing file, so nothing already there is overwritten.
        if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QString error = transfer->file->errorString();
            transfer->file.reset(); // not ours: never removed
            failSoon(error);
            return;
        }
        transfer->file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QNetworkReply* reply = m_manager.get(buildRequest(request.url, m_tls));
    // The first reason is kept. It must be set before abort(), which emits finished, whose handler
    // reads it.
    auto abortWith = [transfer, reply](const QString& reason) {
        if (transfer->ownFailure.isEmpty())
            transfer->ownFailure = reason;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, reply, abortWith] {
        const QByteArray chunk = reply->readAll();
        transfer->received += chunk.size();
        // Checked before the chunk is stored: with a limit of 1000 and 900 received, a chunk of
        // 200 ends the transfer and none of it is kept.
        if (transfer->received > transfer->request.maxBytes) {
            abortWith(QStringLiteral("The answer is larger than expected."));
            return;
        }
        if (!transfer->file) {
            transfer->body += chunk;
        } else if (transfer->file->write(chunk) != chunk.size()) {
            abortWith(transfer->file->errorString());
        }
    });
    if (request.overallTimeoutMs > 0) {
        // With the reply as context, the timer lapses once the reply is deleted.
        QTimer::singleShot(request.overallTimeoutMs, reply,
                           [abortWith] { abortWith(QStringLiteral("The transfer timed out.")); });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply] {
        // Buffered writes may fail only now, on a full disk for instance. Recorded before
        // responseOf runs, this turns a 200 into a failure and the file is removed.
        if (transfer->file && transfer->ownFailure.isEmpty() && !transfer->file->flush())
            transfer->ownFailure = transfer->file->errorString();
        transfer->finish(responseOf(reply, *transfer));
        reply->deleteLater();
    });
}

HttpTransport& HttpTransport::system() {
    static QtHttpTransport transport;
    return transport;
}

} // namespace kelvane
