#pragma once

#include <QString>

#include <functional>

namespace kelvane {

// The temporary name a write in flight gives its content (a file or a folder) until one rename
// puts it in place. Registered for as long as the write runs, so that a program that has to end
// before the write does can remove it: the user's folders then hold the old content or the new,
// and nothing half-written beside it. Files made with O_TMPFILE have no name and need none.
class InFlightTemporary {
public:
    explicit InFlightTemporary(QString path);
    // One that needs more care than removing its path: `remove` takes it away, on any thread.
    explicit InFlightTemporary(std::function<void()> remove);
    ~InFlightTemporary();
    InFlightTemporary(const InFlightTemporary&) = delete;
    InFlightTemporary& operator=(const InFlightTemporary&) = delete;

    // Removes the temporaries of every write still in flight. A folder is first renamed aside, so
    // its write can no longer put it in place half-removed. For a program that ends at once.
    static void removeAll();

private:
    quint64 m_id;
};

} // namespace kelvane
