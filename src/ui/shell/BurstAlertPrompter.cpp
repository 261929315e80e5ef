#include "ui/shell/BurstAlertPrompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace kelvane {

bool BurstAlertPrompter::askMoveAndRenameAll() {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(messageText());
    box.setInformativeText(informativeText());
    // One role for both, so the buttons keep this order on every desktop.
    QPushButton* leave = box.addButton(leaveButtonTitle(), QMessageBox::ActionRole);
    QPushButton* move = box.addButton(moveButtonTitle(), QMessageBox::ActionRole);
    box.setDefaultButton(leave);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return box.clickedButton() == move;
}

} // namespace kelvane
