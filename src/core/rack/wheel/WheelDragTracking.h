#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvane {

// The wheel as a file-drag tracking drives it.
struct WheelControls {
    std::function<bool()> isShown;
    // Shows the wheel centred on the pointer with the tracking's targets, nothing highlighted.
    std::function<void(QPoint pointer)> show;
    std::function<void(QPoint pointer)> updateCursor;
    std::function<std::optional<QString>()> selectedFormat;
    // Hides the wheel and clears its highlight.
    std::function<void()> hide;
};

// One drag of files watched for the format wheel, tick by tick (60 times a second while the
// drag lasts): holding X shows the wheel under the pointer, letting go of X or of the mouse
// takes the highlighted target. Letting go of X off the ring hides the wheel and the drag goes on.
class WheelDragTracking {
public:
    struct Tick {
        bool finished = false;
        // The target to apply ("copy" or an extension) when the tracking finished with one.
        std::optional<QString> choice;
    };

    explicit WheelDragTracking(WheelControls wheel) : m_wheel(std::move(wheel)) {}

    Tick tick(bool leftButtonDown, bool xDown, QPoint pointer);

private:
    WheelControls m_wheel;
};

} // namespace kelvane
