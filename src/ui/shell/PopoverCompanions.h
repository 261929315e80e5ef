#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>

namespace kelvane {

// What the popover's monitors and countdown ask of the rack item preview and of the rack's
// drag-out. Each part is set by its owner once it exists; an unset part answers "not visible",
// "not dragging" and does nothing.
struct PopoverCompanions {
    std::function<QWidget*()> previewWindow; // the preview's window while it is visible
    std::function<bool()> previewInMarkupMode;
    std::function<void()> hidePreview;
    std::function<void(const QUuid& item, bool startInMarkupMode)> showPreview;
    std::function<void()> enterMarkupMode;
    std::function<void()> undoAnnotation;
    std::function<void()> saveMarkup;
    // A markup put away by "Hide Kelvane", kept with its marks until the user ends it.
    std::function<bool()> previewPutAway;
    std::function<void()> bringBackPreview;

    std::function<bool()> isDragging;
    std::function<void()> cancelDrag;
    // Seconds since the last cancelled drag-out; large when there was none.
    std::function<double()> secondsSinceDragCancel;

    QWidget* visiblePreview() const {
        QWidget* window = previewWindow ? previewWindow() : nullptr;
        return window && window->isVisible() ? window : nullptr;
    }
    bool previewVisible() const { return visiblePreview() != nullptr; }
    bool inMarkup() const { return previewVisible() && previewInMarkupMode && previewInMarkupMode(); }
    bool markupPutAway() const { return previewPutAway && previewPutAway(); }
    bool dragging() const { return isDragging && isDragging(); }
    double sinceDragCancel() const { return secondsSinceDragCancel ? secondsSinceDragCancel() : 1e9; }
    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }
};

} // namespace kelvane
