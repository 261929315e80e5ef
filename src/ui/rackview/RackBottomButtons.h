#pragma once

#include <QAbstractButton>

namespace kelvane {

// The bottom row's undo button: restores the last removal.
class RackUndoButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RackUndoButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The basket: a click moves every item into it; while a drag-out hovers it, it grows and turns
// red. Publishes its frame for the drag-out.
class RackBasketButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RackBasketButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // Records the frame in the window's coordinates (also after an ancestor moved).
    void publishFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_hovered = false;
};

} // namespace kelvane
