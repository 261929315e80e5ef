#pragma once

#include "platform/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

#include <optional>

namespace kelvane {

// HttpTransport over QNetworkAccessManager. `tls` replaces the default TLS settings (tests trust
// only their own certificate through it).
class QtHttpTransport final : public HttpTransport {
public:
    explicit QtHttpTransport(std::optional<QSslConfiguration> tls = std::nullopt);

    void get(const HttpRequest& request, QObject* context, std::function<void(HttpResponse)> done) override;

private:
    QNetworkAccessManager m_manager;
    std::optional<QSslConfiguration> m_tls;
};

} // namespace kelvane
