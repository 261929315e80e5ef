#pragma once

#include <functional>
#include <optional>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;

namespace kelvane {

// The drop handling of a widget that hands drags to the rack: it accepts what `canAccept` takes,
// reports hovering, and passes a drop to `take`. The widget forwards its drag events.
class DropTarget {
public:
    using MimeCheck = std::function<bool(const QMimeData& data)>;

    MimeCheck canAccept;
    MimeCheck take;
    std::function<void(bool hovering)> hoverChanged;

    void enter(QDragEnterEvent* event);
    void leave();
    // Whether `take` used the drop; nothing when there is no `take`.
    std::optional<bool> drop(QDropEvent* event);

    bool isHovering() const { return m_hovering; }

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
};

} // namespace kelvane
