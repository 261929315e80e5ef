#pragma once

#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

namespace kelvane::test {

// An HTTPS server on 127.0.0.1 with a certificate made for it by the openssl program; only a
// client given `trustOnlyThis()` accepts it. Answers GET requests from a table of paths.
class LocalHttpsServer : public QTcpServer {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        // When set, only this many bytes of the body are sent and the connection is then held open.
        qint64 stallAfter = -1;
    };

    // Makes the certificate in `folder` and listens; `isReady()` tells whether both worked.
    explicit LocalHttpsServer(const QString& folder, QObject* parent = nullptr);

    bool isReady() const { return m_ready; }
    QUrl url(const QString& path) const;
    // TLS settings that trust this server's certificate and nothing else.
    QSslConfiguration trustOnlyThis() const;

    QHash<QString, Route> routes;
    int connections = 0;
    QStringList requestedPaths;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool m_ready = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace kelvane::test
