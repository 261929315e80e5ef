#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;

namespace kelvane {

// A key held down since before the focused window got the focus does not act in it: its
// repeats are dropped there, shortcuts included. Without this a held Ctrl+W closes the window
// that comes up next as well. The X server sends a repeat as a release and a press of the same
// key at the same time, which Qt does not always mark as a repeat.
class HeldKeyGuard : public QObject {
public:
    // Watches every key of the application from now on.
    HeldKeyGuard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool heldOver(const QKeyEvent* event) const;

    struct Release {
        quint64 key = 0;
        quint64 timestamp = 0;
        bool pressedHere = false;
    };
    QSet<quint64> m_pressed; // pressed while the focused window had the focus
    Release m_lastRelease;
};

} // namespace kelvane
