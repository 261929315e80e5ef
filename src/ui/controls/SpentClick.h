#pragma once

#include <QObject>

class QWidget;

namespace kelvane {

// One input acts once. A click that changed what lies under the pointer (entered a folder,
// replaced a list) has done its work: the second press of its double-click, wherever it lands in
// the same window, does nothing, nor does its release. A fresh press ends the watch. No clock is
// kept: the toolkit tells a double-click's second press by the presses' own times, and a window
// slow to handle the first must not let the second through.
class SpentClick : public QObject {
    Q_OBJECT
public:
    // Called while the click that changed the view is being handled; `where` is any widget of
    // its window.
    static void spend(QWidget* where);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SpentClick(QWidget* window);
    void arm();
    void stopWatching();

    QWidget* m_window;
    bool m_armed = false;
    bool m_swallowRelease = false;
    bool m_watching = false;
};

} // namespace kelvane
