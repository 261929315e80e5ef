#pragma once

#include <QWidget>

class QLabel;

namespace kelvane {

class PDFEditorViewModel;

// The bottom line: a hint, and the document's feedback text in a green or red capsule.
class PDFEditorStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit PDFEditorStatusBar(PDFEditorViewModel& document, QWidget* parent = nullptr);

private:
    void refresh();

    PDFEditorViewModel& m_document;
    QLabel* m_feedback;
};

} // namespace kelvane
