#pragma once

#include <QWidget>

namespace kelvane {

class PDFEditorViewModel;

// The card shown while the document has no page: open a PDF, start with a blank page, or drop.
class PDFEditorEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit PDFEditorEmptyView(PDFEditorViewModel& document, QWidget* parent = nullptr);
};

// The empty view's card, with its dashed drop border.
class PDFEditorEmptyCard : public QWidget {
    Q_OBJECT
public:
    explicit PDFEditorEmptyCard(PDFEditorViewModel& document, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PDFEditorViewModel& m_document;
};

} // namespace kelvane
