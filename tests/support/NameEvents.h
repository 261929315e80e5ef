#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <optional>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kelvane::test {

// The names that appear in a folder, through inotify: made there (created) or put there by a
// rename (movedIn), in the order they came.
class NameEvents {
public:
    struct Event {
        QString name;
        bool created = false; // else moved in
    };

    explicit NameEvents(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~NameEvents() { ::close(m_fd); }
    NameEvents(const NameEvents&) = delete;
    NameEvents& operator=(const NameEvents&) = delete;

    // How many events came so far; a mark for waitForCreated.
    qsizetype count() {
        readPending();
        return m_events.size();
    }

    // Waits at most `timeoutMs` for the first name made in the folder after the first `from` events.
    std::optional<QString> waitForCreated(int timeoutMs, qsizetype from = 0) {
        for (;;) {
            for (qsizetype i = from; i < m_events.size(); ++i) {
                if (m_events[i].created)
                    return m_events[i].name;
            }
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, timeoutMs) <= 0)
                return std::nullopt;
            readPending();
        }
    }

    QList<Event> events() {
        readPending();
        return m_events;
    }

    // Whether `name` was made in place (true), put there by a rename (false), or never showed.
    std::optional<bool> howAppeared(const QString& name) {
        for (const Event& event : events()) {
            if (event.name == name)
                return event.created;
        }
        return std::nullopt;
    }

private:
    void readPending() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    m_events.append({QFile::decodeName(event->name), (event->mask & IN_CREATE) != 0});
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

    int m_fd;
    QList<Event> m_events;
};

} // namespace kelvane::test
