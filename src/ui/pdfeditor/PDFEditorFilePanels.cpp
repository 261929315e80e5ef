/*
 * Puts the editor's questions to the user in modal dialogs over one window, and each call blocks
 * until its dialog closes. Cancelling comes back as an empty list, an empty string or false, so
 * the caller needs no separate status. Saving is split in two: chooseSaveFile returns a path
 * without asking about an existing file, and confirmReplace asks that question for the path it is
 * given.
 */
#include "ui/pdfeditor/PDFEditorFilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kelvane {

QStringList PDFEditorFilePanels::chooseFiles(const QString& title) {
    // The panels offer PDF, PNG, JPEG, TIFF, HEIC and BMP; dropped WebP files are taken all the same.
    QFileDialog dialog(m_window, title);
    dialog.setObjectName(QStringLiteral("pdfEditorOpenPanel"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(
        QStringLiteral("PDF and images (*.pdf *.png *.jpg *.jpeg *.tiff *.tif *.heic *.bmp)"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString PDFEditorFilePanels::chooseSaveFile(const QString& title, const QString& proposedPath) {
    QFileDialog dialog(m_window, title, proposedPath);
    dialog.setObjectName(QStringLiteral("pdfEditorSavePanel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The editor completes the name and asks about the file it will really write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool PDFEditorFilePanels::confirmReplace(const QString& path) {
    const QFileInfo file(path);
    QMessageBox box(m_window);
    box.setObjectName(QStringLiteral("pdfEditorReplaceQuestion"));
    box.setWindowTitle(QStringLiteral("Save Edited PDF"));
    box.setIcon(QMessageBox::Warning);
    // A file name may hold characters that look like HTML; as plain text the question shows them
    // literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(
        QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(file.fileName()));
    box.setInformativeText(
        QStringLiteral(
            "A file with the same name already exists in \u201C%1\u201D. Replacing it will overwrite its "
            "current contents.")
            .arg(QDir::toNativeSeparators(file.absolutePath())));
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Enter and Escape both lead to Cancel, so replacing a file takes a deliberate choice.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Compared by pointer because exec() returns no meaningful code for a custom button. Closing
    // the box counts as Cancel and gives false.
    return box.clickedButton() == replace;
}

} // namespace kelvane
