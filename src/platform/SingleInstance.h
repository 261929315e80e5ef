#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace kelvane {

// One running program per user session. The first launch holds a lock and listens on a local
// socket beside it; a later launch finds the lock taken and asks the holder to reopen instead.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` holds the lock and the socket: the session's runtime folder by default.
    explicit SingleInstance(const QString& folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance and listens for later launches.
    bool claim();

    // From a later launch: asks the running instance to reopen. False when none answered.
    bool askRunningInstanceToReopen(int timeoutMs = 3000);

    static QString defaultFolder();

signals:
    // A later launch asked this instance to reopen.
    void reopenRequested();

private:
    void readRequest();

    const QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace kelvane
