#pragma once

#include "ui/explorer/frame/DelayedStep.h"

#include <QObject>

#include <memory>

namespace kelvane {

// Hover state of the toolbar's folder title: `hovering` follows the pointer at once, `expanded`
// only after the pointer rested on the title for 0.3 s, and it falls back 0.2 s after the pointer
// left. Every enter or leave cancels whichever change is still pending.
class TitleHoverState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
public:
    static constexpr int kExpandDelayMs = 300;
    static constexpr int kCollapseDelayMs = 200;

    explicit TitleHoverState(StepScheduler scheduler = timerStepScheduler(), QObject* parent = nullptr);
    ~TitleHoverState() override;

    bool hovering() const { return m_hovering; }
    bool expanded() const { return m_expanded; }

    // The pointer entered (true) or left (false) the folder title.
    void setTitleHovering(bool hovering);

signals:
    void hoveringChanged(bool value);
    void expandedChanged(bool value);

private:
    void setExpanded(bool value);

    StepScheduler m_scheduler;
    bool m_hovering = false;
    bool m_expanded = false;
    std::unique_ptr<DelayedStep> m_expand;
    std::unique_ptr<DelayedStep> m_collapse;
};

} // namespace kelvane
