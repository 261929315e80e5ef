#pragma once

#include "core/rack/cloth/ClothSimulation.h"
#include "core/rack/dragout/FloatingClothPhysics.h"
#include "ui/rackview/FloatingClothView.h"
#include "ui/rackview/RackDragOut.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QDrag;
class QMimeData;

namespace kelvane {

class FormatWheelController;
class PhotoRackManager;
class PointerState;

// The one drag-out controller for rack items. The items leave through a system drag with an
// invisible drag image, while a click-through overlay shows the lead item as a cloth swinging
// from a hanger under the pointer. During the drag it polls Escape (cancel), X (the format wheel),
// the basket under the pointer and the popover's keep-open zone 60 times a second; no window of
// this program takes the drag.
class FloatingClothDragger : public QObject, public RackDragOut {
    Q_OBJECT
public:
    static constexpr int kViewSize = 600;

    struct Services {
        PointerState& pointer;
        PhotoRackManager& rack;
        FormatWheelController& wheel;
        // The popover panel, the drag's source; none when it does not exist.
        std::function<QWidget*()> panel;
        std::function<bool()> isPanelClosing;
        std::function<void()> closePanel;
        // Runs the system drag to its end and gives the action the receiver took.
        std::function<Qt::DropAction(QDrag& drag)> runDrag;
        std::function<Qt::KeyboardModifiers()> modifiers;
    };

    explicit FloatingClothDragger(Services services, QObject* parent = nullptr);
    ~FloatingClothDragger() override;

    static FloatingClothDragger& shared();

    bool isDragging() const override { return m_isDragging; }
    bool isOverActiveButtons() const override;
    void beginSystemDrag(const QList<RackPhotoItem>& items, const std::optional<RackPhotoItem>& leadItem,
                         Finish onFinish) override;
    // Cancels the running drag: the caller hears (false, 0) now and the release drops nothing.
    void cancelDrag();
    bool isOverBasket() const;
    // Seconds since the last cancel; large when there was none.
    double secondsSinceCancel() const;

    // What the overlay draws: the 77 particles in its coordinates (pointer at the centre, y down).
    const QList<QPointF>& meshPoints() const { return m_meshPoints; }
    const QImage& image() const { return m_image; }
    int bundleCount() const { return m_bundleCount; }
    QSizeF clothSize() const { return m_clothSize; }
    FloatingClothView* view() const { return m_view; }

    // The pasteboard of a drag of these items: text items as their text, other items as their
    // exported files, made on the rack's picture queue from now on (see RackDragData).
    QMimeData* mimeDataFor(const QList<RackPhotoItem>& items, bool asJPEG, bool stripEXIF) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(const RackPhotoItem& lead);
    void resetCloth(QPointF p);
    void tick();
    void stepPhysics();
    void ended(Qt::DropAction action);
    void end();
    void applyWheelChoice(const std::optional<QString>& choice, const QList<RackPhotoItem>& items);
    double now() const { return m_clock.elapsed() / 1000.0; }

    Services m_services;
    QElapsedTimer m_clock;
    QPointer<FloatingClothView> m_view;
    QTimer m_timer;
    // Runs from a cancel until the button is let go: that press starts no new drag.
    QTimer m_releaseWatch;
    FloatingClothPhysics m_physics;
    ClothSimulation m_cloth;
    QList<QPointF> m_meshPoints;
    QImage m_image;
    int m_bundleCount = 1;
    QSizeF m_clothSize{58, 150};
    double m_startMouseX = 0;
    QList<RackPhotoItem> m_draggedItems;
    Finish m_onFinish;
    const QMimeData* m_mime = nullptr;
    bool m_isDragging = false;
    bool m_isCancelled = false;
    double m_lastCancelTime = -1;
};

} // namespace kelvane
