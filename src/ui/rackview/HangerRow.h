#pragma once

#include "core/rack/RackPhotoItem.h"
#include "ui/rackview/RackViewServices.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QMenu;

namespace kelvane {

class ActiveItemButtonBar;
class DenseHangingClothesItem;
class RackSpring;

// The hangers of the rack box, one per rack entry, and the active item's button bar. Hovering an
// item inspects it, a click copies it (Ctrl or Shift: selects it), a drag of 3 points hands it to
// the drag-out, the context menu offers the item's commands. From the keyboard: Left and Right
// choose an item, Return copies it (with Ctrl: selects it), the menu key opens its menu.
class HangerRow : public QWidget {
    Q_OBJECT
public:
    // Where the first hanger's frame starts in this widget.
    QPointF origin() const { return m_origin; }
    void setOrigin(QPointF origin);

    HangerRow(const RackViewServices& services, QWidget* parent = nullptr);
    ~HangerRow() override;

    // Items in rack order.
    QList<DenseHangingClothesItem*> hangers() const;
    DenseHangingClothesItem* hanger(const QUuid& id) const { return m_items.value(id); }
    ActiveItemButtonBar* buttonBar() const { return m_bar; }
    // Topmost item under a point of this widget.
    DenseHangingClothesItem* itemAt(QPointF point) const;

    // Where the inspected item may paint beyond the box, in this widget's coordinates; empty when
    // nothing is inspected.
    QRectF overflowBounds() const;

    // What the pointer and the keyboard do, callable directly.
    void tap(const QUuid& id, Qt::KeyboardModifiers modifiers);
    void beginDrag(const QUuid& id);
    QMenu* buildContextMenu(const QUuid& id);

    // Whether the drop prompt shows (the box is highlighted and no drag-out runs).
    void setDropPromptShown(bool shown);

signals:
    void overflowChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void sync();
    void relayout();
    void syncButtonBar();
    void publishButtonsFrame();
    void pointerEntered(const QUuid& id);
    void pointerLeft(const QUuid& id);
    void moveKeyboardCurrent(int delta);
    std::optional<RackPhotoItem> rackItem(const QUuid& id) const;
    int rackIndex(const QUuid& id) const;
    void paintDropPrompt(QPainter& painter) const;

    RackViewServices m_services;
    PhotoRackManager& m_rack;
    QHash<QUuid, DenseHangingClothesItem*> m_items;
    QHash<QUuid, RackSpring*> m_flightProgress;
    ActiveItemButtonBar* m_bar = nullptr;
    QUuid m_pointerItem;
    // The hovered item was chosen from the keyboard, not by the pointer.
    bool m_keyboardChoice = false;
    QUuid m_pressedItem;
    QPointF m_pressPos;
    bool m_dragStarted = false;
    bool m_dropPromptShown = false;
    QRectF m_overflow;
    QPointF m_origin{16, 0};
};

} // namespace kelvane
