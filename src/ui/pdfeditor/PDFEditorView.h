#pragma once

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace kelvane {

class AppSettings;
class PDFEditorEmptyView;
class PDFEditorFilePanels;
class PDFEditorLoadingView;
class PDFEditorViewModel;
class PDFPageGridView;
class VisualEffectView;

// The PDF page editor's content: toolbar, then the loading view, the empty view or the page
// grid, then the status bar, all on the window material. Files dropped anywhere no tile takes
// them are appended.
class PDFEditorView : public QWidget {
    Q_OBJECT
public:
    PDFEditorView(PDFEditorViewModel& document, AppSettings& settings, QWidget* parent = nullptr);
    ~PDFEditorView() override;

    PDFPageGridView* grid() const { return m_grid; }
    VisualEffectView* background() const { return m_background; }
    // Installs the window's file panels on the document.
    void installFilePanels();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showContent();

    PDFEditorViewModel& m_document;
    VisualEffectView* m_background;
    QStackedWidget* m_content;
    PDFEditorLoadingView* m_loading;
    PDFEditorEmptyView* m_empty;
    PDFPageGridView* m_grid;
    std::unique_ptr<PDFEditorFilePanels> m_panels;
};

} // namespace kelvane
