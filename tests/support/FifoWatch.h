#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::test {

// A FIFO that tells whether anything opened it for reading while the watch lived. A reader that
// did is let go at once (the FIFO is opened for writing and closed: it reads the end), so code
// that wrongly opens it fails its test instead of hanging it.
class FifoWatch {
public:
    explicit FifoWatch(QString path) : m_path(std::move(path)) {
        const QByteArray name = QFile::encodeName(m_path);
        m_made = ::mkfifo(name.constData(), 0600) == 0;
        m_thread = std::thread([this, name] {
            while (!m_stop) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                ::usleep(2000);
            }
        });
    }
    ~FifoWatch() {
        m_stop = true;
        m_thread.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_path; }
    bool opened() const { return m_opened; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_opened = false;
    std::thread m_thread;
};

} // namespace kelvane::test
