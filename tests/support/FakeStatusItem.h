#pragma once

#include "platform/StatusItem.h"

namespace kelvane::test {

// A status item at a rectangle of the test's choosing, or, like a StatusNotifier tray, one that
// reports no place and is known only by where it was last activated; clicks are emitted by the
// test.
class FakeStatusItem final : public StatusItem {
public:
    void setIcon(const QIcon& value) override { icon = value; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setTitle(const QString& text) override { title = text; }
    void show() override { shown = true; }
    bool isShown() const override { return shown; }
    QRect anchorRect() const override { return trayAnchor(reportsPlace ? anchor : QRect(), lastActivation); }
    bool ownsWindow(const QWindow* window) const override { return window && window == ownWindow; }
    void setDropHandlers(MimeCheck accept, MimeCheck take) override {
        canAccept = std::move(accept);
        drop = std::move(take);
    }

    void click(bool right = false) { emit clicked(right); }
    // The tray's activation of the item for a click at `at`.
    void activate(const QPoint& at, bool right = false) {
        lastActivation = at;
        emit clicked(right);
    }

    QIcon icon;
    QString toolTip;
    QString title;
    bool shown = false;
    QRect anchor{1800, 0, 24, 24};
    bool reportsPlace = true;
    std::optional<QPoint> lastActivation;
    const QWindow* ownWindow = nullptr;
    MimeCheck canAccept;
    MimeCheck drop;
};

} // namespace kelvane::test
