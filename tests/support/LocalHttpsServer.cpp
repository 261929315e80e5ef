/*
 * Runs a loopback HTTPS server on a throwaway self-signed certificate and answers requests from a
 * table of paths. The constructor has openssl write key and certificate, loads both and only then
 * listens. Each accepted connection gets its own TLS socket, whose read handler gathers the
 * request, notes its path and writes the answer. Serving happens on the event loop, so a test has
 * to keep that turning while a client waits.
 */
#include "support/LocalHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

namespace kelvane::test {

LocalHttpsServer::LocalHttpsServer(const QString& folder, QObject* parent) : QTcpServer(parent) {
    const QString certPath = folder + QStringLiteral("/cert.pem");
    const QString keyPath = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    // `-nodes` leaves the key without a passphrase, so it can be loaded below without asking for
    // one. The address is also given as subjectAltName because clients check an IP host against
    // that entry.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return;
    QFile cert(certPath);
    QFile key(keyPath);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return;
    m_certificate = QSslCertificate(&cert, QSsl::Pem);
    m_key = QSslKey(&key, QSsl::Ec, QSsl::Pem);
    // `listen` comes last in the chain, so no port opens unless certificate and key were read. No
    // port is named: the system picks a free one, which `url()` reads back.
    m_ready = !m_certificate.isNull() && !m_key.isNull() && QSslSocket::supportsSsl() &&
              listen(QHostAddress::LocalHost);
}

QUrl LocalHttpsServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

QSslConfiguration LocalHttpsServer::trustOnlyThis() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({m_certificate});
    return tls;
}

void LocalHttpsServer::incomingConnection(qintptr descriptor) {
    // Counted before the TLS handshake, so a client that then refuses the certificate is counted
    // too.
    ++connections;
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // A request may arrive in several pieces; the handler's calls share this buffer until the
    // blank line that ends the headers is in.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n"))
            return;
        // "GET /a HTTP/1.1" splits into three parts, of which the second is the path, query
        // included.
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
        requestedPaths.append(path);
        const auto found = routes.constFind(path);
        const Route route = found != routes.constEnd() ? *found : Route{404, "not here", -1};
        const QByteArray reason = route.status == 200 ? "OK" : "Error";
        // Content-Length names the full body even when `stallAfter` cuts it short, which is what
        // keeps the client waiting for the rest.
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reason +
                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n");
        if (route.stallAfter >= 0) {
            socket->write(route.body.left(route.stallAfter));
            return; // held open: the client has to give up
        }
        socket->write(route.body);
        socket->disconnectFromHost();
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Certificate and key have to be set before this, since the server side of the handshake
    // presents them.
    socket->startServerEncryption();
}

} // namespace kelvane::test
