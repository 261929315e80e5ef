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

    enum class Handover {
        Reopened,    // the running instance answered: it shows itself
        Claimed,     // it was ending and has ended: this process is now the one instance
        NoAnswer,    // it listens but did not answer within `answerTimeoutMs`
        StillEnding, // it was ending and had not ended within `endingWaitMs`
    };
    // From a later launch, once claim() failed: asks the running instance to reopen. An instance
    // that no longer listens because it is ending is waited for, and then followed.
    Handover reopenRunningOrFollow(int answerTimeoutMs = 3000, int endingWaitMs = 300000);

    // At quit, once the event loop has ended and before the last work is waited for: later
    // launches then wait for this process to end instead of asking it to reopen. The instance is
    // held until this object goes.
    void stopListening();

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
