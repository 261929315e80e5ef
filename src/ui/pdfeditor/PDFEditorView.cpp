/*
 * Assembles the editor's window content and switches its middle part between loading, empty and
 * grid views as the document changes. It also handles drags that reach it rather than a child:
 * files are appended, while a page drag that ends here is simply closed. The document is shared by
 * reference with the child views and must outlive this one, whose destructor may still call it.
 */
#include "ui/pdfeditor/PDFEditorView.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "platform/Compositor.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/pdfeditor/PDFEditorEmptyView.h"
#include "ui/pdfeditor/PDFEditorFilePanels.h"
#include "ui/pdfeditor/PDFEditorLoadingView.h"
#include "ui/pdfeditor/PDFEditorStatusBar.h"
#include "ui/pdfeditor/PDFEditorToolbar.h"
#include "ui/pdfeditor/PDFPageGridView.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QMimeData>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvane {

namespace {
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { border: none; background: rgba(128, 128, 128, 64); }"));
    return line;
}
} // namespace

PDFEditorView::PDFEditorView(PDFEditorViewModel& document, AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_document(document),
      m_background(VisualEffectView::under(this, VisualEffectView::Material::windowBackground, settings,
                                           Compositor::system())) {
    setObjectName(QStringLiteral("pdfEditorView"));
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PDFEditorToolbar(document, this));
    column->addWidget(divider(this));
    m_content = new QStackedWidget(this);
    m_loading = new PDFEditorLoadingView(m_content);
    m_empty = new PDFEditorEmptyView(document, m_content);
    m_grid = new PDFPageGridView(document, m_content);
    m_content->addWidget(m_loading);
    m_content->addWidget(m_empty);
    m_content->addWidget(m_grid);
    column->addWidget(m_content, 1);
    column->addWidget(divider(this));
    column->addWidget(new PDFEditorStatusBar(document, this));

    connect(&document, &PDFEditorViewModel::isLoadingChanged, this, &PDFEditorView::showContent);
    connect(&document, &PDFEditorViewModel::pagesChanged, this, &PDFEditorView::showContent);
    showContent();
}

// The document holds a plain pointer to the panels, which are destroyed with this view, so it has
// to be cleared first. A view that installed no panels leaves the document's prompts alone.
PDFEditorView::~PDFEditorView() {
    if (m_panels)
        m_document.setPrompts(nullptr);
}

// Takes window() at the time of the call, so the view should already sit in its final window, or
// the dialogs get the wrong parent.
void PDFEditorView::installFilePanels() {
    m_panels = std::make_unique<PDFEditorFilePanels>(window());
    m_document.setPrompts(m_panels.get());
}

void PDFEditorView::showContent() {
    // A load in flight hides the grid even when pages are there.
    QWidget* shown = m_document.isLoading()         ? static_cast<QWidget*>(m_loading)
                     : m_document.pages().isEmpty() ? static_cast<QWidget*>(m_empty)
                                                    : static_cast<QWidget*>(m_grid);
    // Has to be read before the switch, because hiding the old page takes the focus away from it.
    const bool hadFocus = m_content->currentWidget() && m_content->currentWidget()->hasFocus();
    m_content->setCurrentWidget(shown);
    // Focus follows the content if the old page had it. The grid also takes it when no child of
    // this view has claimed it, so that keys work at once.
    if (hadFocus || (shown == m_grid && !focusWidget()))
        shown->setFocus();
}

void PDFEditorView::dragEnterEvent(QDragEnterEvent* event) {
    PDFPageGridView::enterDrag(m_document, event);
}

void PDFEditorView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_document.setExternalDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void PDFEditorView::dropEvent(QDropEvent* event) {
    m_document.setExternalDropTargeted(false);
    // A page dragged from the grid and dropped outside the tiles has no target. The drag is ended
    // without inserting anything, and the event is accepted as handled.
    if (m_document.draggingPageID()) {
        m_document.endDrag();
        event->accept();
        return;
    }
    const QStringList urls = PDFEditorViewModel::extractDroppedURLs(event->mimeData());
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    // The page count serves as the insertion index, which means the end: with 4 pages the files go
    // in at 4.
    m_document.insertFiles(urls, int(m_document.pages().size()));
    // Reports a copy even if a move was proposed, so the source does not delete its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace kelvane
