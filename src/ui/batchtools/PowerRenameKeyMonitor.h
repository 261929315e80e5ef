#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kelvane {

// While the dialog is shown: Escape closes it and Return or keypad Enter renames, before the
// focused control sees the key. Only keys for the dialog's own window count, and none while a
// popup (an open combo box or menu) has the keyboard.
class PowerRenameKeyMonitor : public QObject {
    Q_OBJECT
public:
    PowerRenameKeyMonitor(QWidget* dialog, std::function<void()> dismiss, std::function<void()> apply);
    ~PowerRenameKeyMonitor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_dialog;
    std::function<void()> m_dismiss;
    std::function<void()> m_apply;
};

} // namespace kelvane
