#pragma once

#include "core/pdfeditor/PDFEditorViewModel.h"

class QWidget;

namespace kelvane {

// The editor's open and save panels as file dialogs over its window.
class PDFEditorFilePanels final : public PDFEditorPrompts {
public:
    explicit PDFEditorFilePanels(QWidget* window) : m_window(window) {}

    QStringList chooseFiles(const QString& title) override;
    QString chooseSaveFile(const QString& title, const QString& proposedPath) override;
    bool confirmReplace(const QString& path) override;

private:
    QWidget* m_window;
};

} // namespace kelvane
