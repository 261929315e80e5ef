#pragma once

#include "ui/rackview/RackViewServices.h"

#include <QWidget>

namespace kelvane {

class HangerRow;
class RackBasketButton;
class RackDropState;
class RackUndoButton;

// The rounded box of the rack: posts, rail, the hangers or the empty state, the floor with the
// undo button and the basket, and the drop target with its prompt. The box is 162 points tall;
// the widget may be taller so an inspected cloth can hang out below it.
class RackBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 162;
    // Room left and right of the box (and the space below it) where an inspected cloth may hang.
    static constexpr int kSide = 100;

    RackBox(const RackViewServices& services, QWidget* parent = nullptr);

    HangerRow* row() const { return m_row; }
    RackUndoButton* undoButton() const { return m_undo; }
    RackBasketButton* basketButton() const { return m_basket; }
    RackDropState* dropState() const { return m_dropState; }
    bool isHighlighted() const;
    // The box itself in this widget.
    QRectF boxRect() const { return QRectF(kSide, 0, width() - 2 * kSide, kHeight); }

    // Re-records the frames others read (rail, basket) after this widget moved in its window.
    void publishFrames();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layoutBottomRow();
    void syncState();
    void updateMask();

    RackViewServices m_services;
    RackDropState* m_dropState;
    HangerRow* m_row;
    RackUndoButton* m_undo;
    RackBasketButton* m_basket;
};

} // namespace kelvane
