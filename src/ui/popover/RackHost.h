#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kelvane {

class PhotoRackManager;

// What the card asks of the rack view it hosts.
class HostedRackView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The rack-only countdown's seconds left, shown as a small badge in the rack's header; none
    // outside rack-only mode (no badge).
    virtual void setAutoHideSecondsLeft(std::optional<int> seconds) = 0;
};

// The rack's place in the popover card. The rack view comes from the factory the program
// registers once at start-up; without one the host shows how many items hang on the rack.
class RackHost : public QWidget {
    Q_OBJECT
public:
    // Makes the rack view for a new card; `parent` is the host.
    using ViewFactory = std::function<HostedRackView*(QWidget* parent)>;
    static void setViewFactory(ViewFactory factory);

    explicit RackHost(PhotoRackManager* rack, QWidget* parent = nullptr);

    HostedRackView* view() const { return m_view; }
    void setAutoHideSecondsLeft(std::optional<int> seconds);

private:
    HostedRackView* m_view;
};

// Stands in for the rack view: the number of items on the rack and the countdown.
class RackCountView : public HostedRackView {
    Q_OBJECT
public:
    explicit RackCountView(PhotoRackManager* rack, QWidget* parent = nullptr);

    void setAutoHideSecondsLeft(std::optional<int> seconds) override;
    QString text() const;

private:
    void sync();

    PhotoRackManager* m_rack;
    std::optional<int> m_seconds;
    QLabel* m_label;
};

} // namespace kelvane
