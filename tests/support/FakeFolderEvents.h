#pragma once

#include "platform/FolderEvents.h"

#include <QMutex>

namespace kelvane::test {

// Folder events that the test raises itself with deliver(); records what start() was given.
class FakeFolderEvents final : public FolderEvents {
public:
    bool start(const QStringList& folders, Sink sink) override {
        QMutexLocker lock(&m_mutex);
        ++startCount;
        startedFolders = folders;
        m_sink = std::move(sink);
        return startSucceeds;
    }
    void stop() override {
        QMutexLocker lock(&m_mutex);
        ++stopCount;
        m_sink = nullptr;
    }

    // Hands a batch to the sink as the reader thread would; false when not started.
    bool deliver(QList<FolderEvent> batch) {
        QMutexLocker lock(&m_mutex);
        if (!m_sink)
            return false;
        m_sink(std::move(batch));
        return true;
    }

    bool startSucceeds = true;
    int startCount = 0;
    int stopCount = 0;
    QStringList startedFolders;

private:
    QMutex m_mutex;
    Sink m_sink;
};

} // namespace kelvane::test
