/*
 * Asks before metadata is stripped and starts the strip on the model only after a yes. The
 * question goes through one replaceable prompt shared by the whole process, with a message box as
 * its default.
 */
#include "ui/batchtools/StripConfirmation.h"

#include "core/explorer/model/FinderExplorerViewModel.h"

#include <QMessageBox>
#include <QPushButton>

namespace kelvane::StripConfirmation {

namespace {
bool askWithMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("stripConfirmation"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Strip GPS & Privacy EXIF"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(QStringLiteral("Location, owner name and camera serial number are removed from the files. "
                                          "Pictures, camera settings and dates stay."));
    QPushButton* strip = box.addButton(QStringLiteral("Strip"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Return straight away strips nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Compared by button, as exec's result is no use for custom buttons; Escape counts as Cancel
    // and gives false.
    return box.clickedButton() == strip;
}

// Created on first use and then kept, so a prompt set earlier stays in force for later questions.
Prompt& prompt() {
    static Prompt instance = askWithMessageBox;
    return instance;
}
} // namespace

void setPrompt(Prompt value) {
    // An empty function restores the message box, so the stored prompt can always be called.
    prompt() = value ? std::move(value) : Prompt(askWithMessageBox);
}

QString question(int count) {
    return count == 1 ? QStringLiteral("Strip GPS and privacy metadata from 1 file?")
                      : QStringLiteral("Strip GPS and privacy metadata from %1 files?").arg(count);
}

bool ask(QWidget* parent, int count) {
    // A count of zero gives false without calling the prompt.
    return count > 0 && prompt()(parent, question(count));
}

bool confirmAndStrip(QWidget* parent, FinderExplorerViewModel& model, const QStringList& targets) {
    if (!ask(parent, static_cast<int>(targets.size())))
        return false;
    model.stripGPSAndPrivacyEXIF(targets);
    return true;
}

} // namespace kelvane::StripConfirmation
