#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>

class QKeyEvent;
class QWidget;

namespace kelvane {

class GlobalPointer;
class PointerState;
class StatusItemHandler;

// What watches clicks and keys while the popover is open: one application event filter for this
// program's own clicks and keys, and a poll of the desktop's pointer for clicks in other
// programs (nothing is grabbed). A click outside the card closes the panel, after hiding a
// visible preview; clicks in the program's menus, the preview and the status item do not.
// The popover's keys act first in whichever window of the program has the keyboard. While another
// program has it the same poll reads Escape's state, and only Escape's, so that Escape pressed
// there acts as it does in the popover.
class PopoverMonitors : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 50;
    // How long after the release of a press that closed the panel the tray's activation may
    // still arrive for the same click.
    static constexpr int kActivationGraceMs = 1000;

    // `keys`: where Escape's state is read while another program has the keyboard; none: Escape
    // there goes unseen.
    PopoverMonitors(StatusItemHandler& handler, GlobalPointer& pointer, PointerState* keys = nullptr,
                    QObject* parent = nullptr);

    void install();
    void remove();
    bool isInstalled() const { return m_installed; }

    // A press of this program at `globalPos` in the top-level widget `window` (none: no window of
    // this program) closes the panel.
    bool pressCloses(const QPoint& globalPos, const QWidget* window) const;
    // The pointer went down at `globalPos` outside this program's other windows.
    bool outsidePressCloses(const QPoint& globalPos) const;

    // True once, when the last press the poll saw closed the panel and was released no longer
    // than the grace ago (or is still held): a tray activation now is that press's own click.
    bool takeClosingPress();

    // One poll of the desktop's pointer and, while no window of this program is active, of
    // Escape (the timer calls it).
    void pollPointer();
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inside(const QPoint& globalPos) const;
    void closeFromOutside();
    // True once per press of Escape seen in the keymap while no window of this program is active
    // and none of its menus is open.
    bool escapePressedElsewhere();
    // A key event of this program; true when the popover took it.
    bool filterKey(QObject* watched, QKeyEvent* key);

    StatusItemHandler& m_handler;
    GlobalPointer& m_pointer;
    PointerState* m_keys;
    QTimer m_poll;
    bool m_installed = false;
    bool m_wasDown = false;
    bool m_escapeWasDown = false;
    bool m_wasActive = false;
    quint64 m_lastPress = 0;
    // After a press closed the panel the poll goes on until that press is over: a new press
    // means the next activation is a click of its own.
    bool m_closingPress = false;
    QElapsedTimer m_sinceRelease;
};

} // namespace kelvane
