#include "ui/pdfeditor/PDFEditorFilePanels.h"

#include <QFileDialog>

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
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace kelvane
