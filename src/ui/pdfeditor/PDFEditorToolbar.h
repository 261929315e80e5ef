#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace kelvane {

class PDFEditorViewModel;

// The editor's header: title, document name, page counts and the document's commands.
class PDFEditorToolbar : public QWidget {
    Q_OBJECT
public:
    explicit PDFEditorToolbar(PDFEditorViewModel& document, QWidget* parent = nullptr);

    // "Report.pdf", "Combined Document" or "No document open".
    static QString documentName(const PDFEditorViewModel& document);

private:
    void refresh();

    PDFEditorViewModel& m_document;
    QLabel* m_name;
    QLabel* m_count;
    QLabel* m_removed;
    QPushButton* m_open;
    QToolButton* m_addPage;
    QPushButton* m_restoreAll;
    QToolButton* m_undo;
    QToolButton* m_redo;
    QPushButton* m_save;
    QPushButton* m_saveAs;
};

} // namespace kelvane
