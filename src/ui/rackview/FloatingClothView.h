#pragma once

#include "ui/rackview/ClothMeshRenderer.h"

#include <QWidget>

namespace kelvane {

class FloatingClothDragger;

// The drag-out's 600 x 600 overlay, centred on the pointer: the lead item hanging as a cloth from
// a small hanger, the sheets of a bundle behind it and its count. It floats over everything,
// never takes focus and lets the pointer and the drag through to the windows below.
class FloatingClothView : public QWidget {
    Q_OBJECT
public:
    explicit FloatingClothView(const FloatingClothDragger& dragger, QWidget* parent = nullptr);

    // Shows it without taking focus, on every workspace.
    void showOverlay();
    // Follows the cloth's new shape.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Without a compositor what is not painted shows black: the window is cut to what it draws.
    void updateShape();

    const FloatingClothDragger& m_dragger;
    ClothMeshCache m_cache;
};

} // namespace kelvane
