#pragma once

#include "ui/shell/RackDropSuggestionPanel.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMimeData;

namespace kelvane {

class AppSettings;
class Compositor;
class DragOffers;
class PointerState;

// The two flags the hint shows.
class RackDropSuggestionState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY changed)
    Q_PROPERTY(bool pulse READ pulse WRITE setPulse NOTIFY changed)
public:
    bool isHovered() const { return m_isHovered; }
    bool pulse() const { return m_pulse; }
    void setHovered(bool hovered);
    void setPulse(bool pulse);

signals:
    void changed();

private:
    bool m_isHovered = false;
    bool m_pulse = false;
};

// While something is dragged anywhere on the screen and the popover is closed, offers the rack as
// a drop target in a small panel under the status item, and hands dragged files to the format
// wheel's file tracking. A drag of another program is seen when it takes the drag selection;
// from then on the pointer is polled until the button goes up, and not at all otherwise.
class RackDropSuggestionController : public QObject {
    Q_OBJECT
public:
    struct Services {
        DragOffers& offers;
        PointerState& pointer;
        AppSettings& settings;
        std::function<bool()> isPopoverVisible;
        // The drag began inside the open popover's card or on a hovered rack item: the program's
        // own, which never leads to a hint, even once the popover has closed.
        std::function<bool()> startedInsidePopover;
        std::function<bool()> isDragOutRunning;
        std::function<bool()> isFileTracking;
        std::function<void(const QStringList& files)> beginFileTracking;
        // The status item's rectangle (global, y down); empty when it has none.
        std::function<QRect()> statusItemRect;
        std::function<bool(const QMimeData& data)> canAccept;
        std::function<bool(const QMimeData& data)> take;
        std::function<void()> openRackOnly;
        Compositor* compositor = nullptr; // none: the desktop's
    };

    explicit RackDropSuggestionController(Services services, QObject* parent = nullptr);
    ~RackDropSuggestionController() override;

    void install();
    void show();
    void hide(bool immediate);
    void setHovered(bool hovered);

    bool isShown() const { return m_isShown; }
    bool isPolling() const { return m_pollTimer.isActive(); }
    RackDropSuggestionState& state() { return m_state; }
    RackDropSuggestionPanel* panel() const { return m_panel; }
    // Where the hint goes: 2 points under the status item (above it when the item is in the
    // screen's lower half), centred on it and 8 points inside the screen's available area; the
    // top-right corner of that area while the item's place is not known.
    QRect targetFrame() const;

private:
    void onDragOffered();
    void evaluateDragState();
    void stopPolling();
    void dropped(bool handled);

    Services m_services;
    RackDropSuggestionState m_state;
    QPointer<RackDropSuggestionPanel> m_panel;
    QTimer m_pollTimer;
    QTimer m_pulseTimer;
    bool m_isInstalled = false;
    bool m_isShown = false;
    // The files of the drag being watched, once its owner has named them.
    std::optional<QStringList> m_dragFiles;
    // Polls since the button went up over the hovered hint, waiting for its drop.
    int m_pollsSinceRelease = 0;
};

} // namespace kelvane
