#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kelvane {

// Flag bits of a folder event; callers test them by these values.
namespace FolderEventFlag {
inline constexpr quint32 ItemCreated = 0x100;
inline constexpr quint32 ItemRemoved = 0x200;
inline constexpr quint32 ItemRenamed = 0x800;
inline constexpr quint32 ItemModified = 0x1000;
inline constexpr quint32 ItemIsFile = 0x10000;
inline constexpr quint32 ItemIsDir = 0x20000;
} // namespace FolderEventFlag

struct FolderEvent {
    QString path;
    quint32 flags = 0;

    friend bool operator==(const FolderEvent&, const FolderEvent&) = default;
};

// Changes of the items directly inside some folders (one non-recursive watch per folder). An item
// is reported once it is complete: a new or rewritten file when its writer closes it; a moved,
// removed or linked item and a new folder at once. Events of one path that become ready within
// the merge window are merged into one event carrying all their flags.
class FolderEvents {
public:
    // Receives ready events in order, on the facility's own reader thread. It must hand them on
    // and return: the reader drains the kernel queue between calls.
    using Sink = std::function<void(QList<FolderEvent> batch)>;

    virtual ~FolderEvents() = default;

    // Starts watching. An event's path is its folder, as given with dot components and trailing
    // slashes removed, joined with the item's name. A folder that is missing is watched from the
    // moment it appears, and one that is removed, moved away or unmounted from the moment it is
    // back. Returns false when watching cannot begin at all.
    virtual bool start(const QStringList& folders, Sink sink) = 0;

    // Stops watching; once it returns the sink is never called again. Harmless when not started.
    virtual void stop() = 0;

    static std::unique_ptr<FolderEvents> create(int mergeMilliseconds = 50);
};

} // namespace kelvane
