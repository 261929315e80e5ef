#pragma once

#include "ui/rackview/RackViewServices.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kelvane {

class RackBox;
class RackHeader;

// The rack section of the popover: the header with its counts, pill and countdown, and the rack
// box with its hangers. The box is drawn by a widget placed over this one in the window, so an
// inspected cloth can hang out over what lies below the rack.
class ClothesHangerRackView : public QWidget {
    Q_OBJECT
public:
    explicit ClothesHangerRackView(std::optional<int> autoHideSecondsLeft = std::nullopt,
                                   QWidget* parent = nullptr);
    ClothesHangerRackView(const RackViewServices& services, std::optional<int> autoHideSecondsLeft,
                          QWidget* parent = nullptr);
    ~ClothesHangerRackView() override;

    void setAutoHideSecondsLeft(std::optional<int> secondsLeft);

    RackHeader* header() const { return m_header; }
    RackBox* box() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void syncHeader();
    void startDragOfPill();
    void attachBox();
    void placeBox();

    RackViewServices m_services;
    RackHeader* m_header;
    QWidget* m_slot;
    QPointer<RackBox> m_box;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace kelvane
