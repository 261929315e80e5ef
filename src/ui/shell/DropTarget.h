#pragma once

#include <QDragEnterEvent>

#include <functional>
#include <optional>

class QMimeData;

namespace kelvane {

// Answers a drag or a drop as a copy whatever the source proposes (a Shift-drag proposes a move),
// so a source never deletes what the rack only references; a source that offers no copy is refused.
bool acceptAsCopy(QDropEvent* event);

// The drop handling of a widget that hands drags to the rack: it accepts what `canAccept` takes,
// reports hovering, and passes a drop to `take`. The widget forwards its drag events; entering
// and moving are checked alike.
class DropTarget {
public:
    using MimeCheck = std::function<bool(const QMimeData& data)>;

    MimeCheck canAccept;
    MimeCheck take;
    std::function<void(bool hovering)> hoverChanged;

    void enter(QDragMoveEvent* event);
    void leave();
    // Whether `take` used the drop; nothing when there is no `take`.
    std::optional<bool> drop(QDropEvent* event);

    bool isHovering() const { return m_hovering; }

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
};

} // namespace kelvane
