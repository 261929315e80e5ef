#pragma once

#include "core/rack/cloth/ClothSimulation.h"
#include "core/rack/cloth/FrameTicker.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <memory>

namespace kelvane {

class Clock;

// The simulated cloth of one rack item: a mesh hung from a fixed bar 14 points in from the
// canvas's left edge, swinging with a short gust when its item becomes active. It ticks only
// while it moves and falls asleep by itself, so an idle rack costs nothing.
class HangingCloth : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QPointF> points READ points NOTIFY pointsChanged)
public:
    static constexpr double kSideRoom = 14;
    static constexpr double kTickSeconds = 1.0 / 60.0;

    // `clock`'s monotonic time measures the gust, so a wall clock set back changes nothing.
    HangingCloth(const Clock& clock, std::unique_ptr<FrameTicker> ticker, QObject* parent = nullptr);
    // Over the real clock and a 60 Hz timer.
    explicit HangingCloth(QObject* parent = nullptr);
    ~HangingCloth() override;

    // The particles as last published, row after row; empty until configured.
    QList<QPointF> points() const { return m_points; }
    const ClothSimulation& simulation() const { return m_sim; }
    QSizeF size() const { return m_size; }
    bool isActive() const { return m_isActive; }
    bool isRunning() const { return m_ticker->isRunning(); }

    // Builds the mesh at rest for a new size; nothing for the same size or a side that is not
    // positive. Does not wake the cloth.
    void configure(double width, double height);
    // Whether the item is hovered or dragged; wakes the cloth.
    void setActive(bool active);

    // One frame; the ticker calls it.
    void tick();

signals:
    void pointsChanged();

private:
    void startTimerIfNeeded();
    void publish();
    double mediaTime() const;

    const Clock& m_clock;
    std::unique_ptr<FrameTicker> m_ticker;
    ClothSimulation m_sim;
    QList<ClothVec> m_pins;
    QSizeF m_size{0, 0};
    QList<QPointF> m_points;
    bool m_isActive = false;
    int m_quietTicks = 0;
    int m_restingTicks = 0;
    double m_activeSince = 0;
};

} // namespace kelvane
