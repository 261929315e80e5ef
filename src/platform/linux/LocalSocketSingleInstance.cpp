#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace kelvane {

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");

QString socketPath(const QString& folder) {
    return folder + QStringLiteral("/kelvane.socket");
}
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder), m_lock(folder + QStringLiteral("/kelvane.lock")) {
    // A lock left by a process that died is taken over; a live holder never goes stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder() {
    // Per user and per session; Qt makes a private fallback when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool SingleInstance::claim() {
    if (m_server)
        return true;
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!m_lock.tryLock(0))
        return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means any socket left behind belongs to a dead instance.
    QLocalServer::removeServer(socketPath(m_folder));
    if (!server->listen(socketPath(m_folder))) {
        m_lock.unlock();
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    m_server = std::move(server);
    return true;
}

void SingleInstance::readRequest() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            if (line == kReopen) {
                socket->write(kDone);
                socket->flush();
                emit reopenRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::stopListening() {
    // Closing removes the socket, and connections not yet taken are dropped, so their launches
    // turn to waiting for the lock.
    m_server.reset();
}

namespace {

enum class Answer { Reopened, Silent, Closed };

Answer askToReopen(QLocalSocket& socket, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    socket.write(kReopen);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return socket.state() == QLocalSocket::UnconnectedState ? Answer::Closed : Answer::Silent;
    while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (socket.canReadLine())
        return socket.readLine(64) == kDone ? Answer::Reopened : Answer::Silent;
    return socket.state() == QLocalSocket::UnconnectedState ? Answer::Closed : Answer::Silent;
}

} // namespace

SingleInstance::Handover SingleInstance::reopenRunningOrFollow(int answerTimeoutMs, int endingWaitMs) {
    // The running instance may hold the lock a moment before it listens, and holds it after it
    // stopped listening until its last work has ended: ask while it listens, claim once it is gone.
    const QDeadlineTimer ending(endingWaitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath(m_folder));
        if (socket.waitForConnected(200)) {
            switch (askToReopen(socket, answerTimeoutMs)) {
            case Answer::Reopened:
                return Handover::Reopened;
            case Answer::Silent:
                return Handover::NoAnswer;
            case Answer::Closed:
                break; // it stopped listening meanwhile
            }
        } else if (claim()) {
            return Handover::Claimed;
        }
        if (ending.hasExpired())
            return Handover::StillEnding;
        QThread::msleep(50);
    }
}

} // namespace kelvane
