#pragma once

#include "ui/shell/DropTarget.h"

#include <QWidget>

#include <functional>

namespace kelvane {

class AppSettings;
class Compositor;
class RackDropSuggestionState;

// The hint's floating window: 200 x 50, never focused, a drop target for the rack. Its content
// is a RackDropSuggestionView.
class RackDropSuggestionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 50;

    RackDropSuggestionPanel(RackDropSuggestionState& state, AppSettings& settings, Compositor& compositor,
                            QWidget* parent = nullptr);

    DropTarget& drops() { return m_drops; }
    // Called with whether the rack took the drop.
    std::function<void(bool handled)> onDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { m_drops.enter(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_drops.enter(event); }
    void dragLeaveEvent(QDragLeaveEvent*) override { m_drops.leave(); }
    void dropEvent(QDropEvent* event) override;

private:
    DropTarget m_drops;
};

} // namespace kelvane
