#pragma once

#include "ui/shell/DropTarget.h"

#include <QRect>
#include <QWidget>

class QVBoxLayout;

namespace kelvane {

// Where the popover goes for a status item at `anchor` on a screen whose usable area is
// `screen` (global coordinates, y down).
struct PanelPlacement {
    QRect frame; // the whole panel, margins included
    bool opensUpward = false;
    int arrowCentreX = 0; // in the panel's coordinates

    friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};

// The popover's root: an arrow and the card, inset by transparent margins (96 left and right, 120
// on the side away from the status item) that take no clicks.
class PopoverWindowContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 350;
    static constexpr int kSideMargin = 96;
    static constexpr int kFarMargin = 120;
    static constexpr int kArrowWidth = 18;
    static constexpr int kArrowHeight = 7;
    static constexpr int kCardRadius = 26;

    explicit PopoverWindowContainer(QWidget* parent = nullptr);

    // The card's content; replaces the previous one.
    void setCard(QWidget* card);
    QWidget* card() const { return m_card; }

    // Upward: the arrow sits under the card and points down, the far margin above it.
    void setOpensUpward(bool upward);
    void setArrowCentreX(int x);

    // The height the content asks for.
    int fittingHeight() const;
    // The card (and arrow) in this widget's coordinates.
    QRect cardRect() const;
    QRegion visibleRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    QVBoxLayout* m_layout;
    QWidget* m_card = nullptr;
    bool m_opensUpward = false;
    int m_arrowCentreX = 0;
};

// The popover window: frameless, above other windows, 542 wide.
class CustomMenuPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 542;
    static constexpr int kMinHeight = 270;
    static constexpr int kGap = 2;

    explicit CustomMenuPanel(QWidget* parent = nullptr);

    PopoverWindowContainer* container() const { return m_container; }

    static PanelPlacement placement(const QRect& anchor, const QRect& screen, int fittingHeight);
    // Where the status item is taken to be while nobody can tell (a tray that reports no place,
    // before its first click): a panel icon just outside the available area at the right end of
    // the panel's edge (the top-left end of a left panel), the top when no edge is taken.
    static QRect unknownItemAnchor(const QRect& screen, const QRect& available);

    // The card's area on screen: where the pointer counts as over the popover.
    QRect cardRegion() const;

    // Applies a placement's orientation and arrow; the frame is set by the caller.
    void applyPlacement(const PanelPlacement& placement);

    // Drags dropped onto the popover; the owner sets what it takes.
    DropTarget& drops() { return m_drops; }

signals:
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override { m_drops.enter(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_drops.enter(event); }
    void dragLeaveEvent(QDragLeaveEvent*) override { m_drops.leave(); }
    void dropEvent(QDropEvent* event) override { m_drops.drop(event); }

private:
    PopoverWindowContainer* m_container;
    DropTarget m_drops;
};

} // namespace kelvane
