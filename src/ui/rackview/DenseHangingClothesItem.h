#pragma once

#include "core/rack/RackPhotoItem.h"
#include "core/rack/cloth/HangingCloth.h"
#include "ui/rackview/HangerItemMotion.h"
#include "ui/rackview/HangingClothMesh.h"

#include <QObject>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace kelvane {

// One thing hanging on the rack: hook, coat hanger and the item's picture as a cloth. Idle items
// are turned sideways like clothes packed on a rail; the inspected one faces the user, grows,
// lifts and swings. Painted by the hanger row, which owns it for as long as its entry is shown.
class DenseHangingClothesItem : public QObject {
    Q_OBJECT
public:
    static constexpr double kWidth = 34;
    static constexpr double kHookAndHanger = 22;

    struct State {
        bool inspected = false;
        bool dragged = false;
        bool selected = false;
    };

    DenseHangingClothesItem(const RackPhotoItem& item, std::unique_ptr<HangingCloth> cloth,
                            QObject* parent = nullptr);

    const RackPhotoItem& item() const { return m_item; }
    int index() const { return m_index; }
    State state() const { return m_state; }
    HangerItemMotion& motion() { return m_motion; }
    HangingCloth& cloth() { return *m_cloth; }

    // A new record or place on the rack, or a new look; `animation` is how the change moves.
    void update(const RackPhotoItem& item, int index, State state, const std::optional<RackAnimation>& animation);
    // Where the item's layout frame sits in the row (its position plus any basket flight).
    void setOrigin(QPointF origin);
    QPointF origin() const { return m_origin; }

    // The layout frame in row coordinates: 34 wide, the idle height whatever the state.
    QRectF frame() const;
    // The whole item is its hit area.
    bool contains(QPointF rowPoint) const { return frame().contains(rowPoint); }
    // Everything the item may paint (inspected cloth, shadow, swing), in row coordinates.
    QRectF paintBounds() const;
    // The same once the current change of state has settled (animations at their targets).
    QRectF settledBounds() const;
    // Stacking among the hangers: dragged on top, then inspected, then idle ones left to right.
    int zIndex() const;
    // The cloth's current size (inspected or idle box).
    QSizeF clothSize() const;

    void paint(QPainter& painter);

    // The short feedback after a copy: green outline and a small swing for 0.3 s.
    void pulseCopied();
    // The swing after a drag-out ends.
    void swingAfterDrag();

signals:
    void changed();

private:
    QTransform itemTransform() const;
    QTransform itemTransform(double inspect, double drag, double swing) const;
    QRectF localBounds() const;
    void refreshMesh();
    void paintHook(QPainter& painter) const;
    void paintHanger(QPainter& painter) const;
    void paintBadge(QPainter& painter, double clothHeight) const;

    RackPhotoItem m_item;
    int m_index = 0;
    State m_state;
    QPointF m_origin;
    HangerItemMotion m_motion;
    std::unique_ptr<HangingCloth> m_cloth;
    HangingClothMesh m_mesh;
};

} // namespace kelvane
