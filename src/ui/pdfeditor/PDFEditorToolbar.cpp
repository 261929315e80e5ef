/*
 * Lays out the editor's header and keeps it in step with the document. Clicks go straight to the
 * document's commands, and nothing here changes a label or button in response. Instead the
 * document's signals all lead to refresh, which reads the whole state again and sets texts,
 * visibility and enabled states. Since refresh depends on no earlier call, the order in which
 * signals arrive does not matter.
 */
#include "ui/pdfeditor/PDFEditorToolbar.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/pdfeditor/PDFEditorGlyphs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvane {

using namespace pdfeditor;

// A current file wins even when there are no pages. Without a file, pages must have come from
// elsewhere, so they are called a combined document; with neither, nothing is open.
QString PDFEditorToolbar::documentName(const PDFEditorViewModel& document) {
    if (document.currentFile())
        return QFileInfo(*document.currentFile()).fileName();
    return document.pages().isEmpty() ? QStringLiteral("No document open")
                                      : QStringLiteral("Combined Document");
}

PDFEditorToolbar::PDFEditorToolbar(PDFEditorViewModel& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("pdfEditorToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 12);
    row->setSpacing(10);
    row->addSpacing(72);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    auto* title = plainLabel(QStringLiteral("PDF Page Editor"), uiFont(font(), 14, QFont::Bold), {}, this);
    title->setObjectName(QStringLiteral("pdfEditorTitle"));
    titleBlock->addWidget(title);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    m_name = plainLabel({}, uiFont(font(), 11), {}, this);
    m_name->setObjectName(QStringLiteral("pdfEditorDocumentName"));
    m_count = plainLabel({}, uiFont(font(), 11, QFont::Medium), {}, this);
    m_count->setObjectName(QStringLiteral("pdfEditorPageCount"));
    m_removed = plainLabel({}, uiFont(font(), 10, QFont::DemiBold), {}, this);
    m_removed->setObjectName(QStringLiteral("pdfEditorRemovedBadge"));
    // The badge is left out of this loop because its style sheet sets its own white text.
    for (QLabel* label : {m_name, m_count})
        label->setForegroundRole(QPalette::PlaceholderText);
    m_removed->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(255, 59, 48, 217); "
                                            "border-radius: 7px; padding: 1px 6px; }"));
    facts->addWidget(m_name);
    facts->addWidget(m_count);
    facts->addWidget(m_removed);
    // Takes up the spare width, so the labels stay together on the left when one of them is
    // hidden.
    facts->addStretch();
    titleBlock->addLayout(facts);
    // The stretch factor gives all spare width to the title block, which pushes the buttons to the
    // right edge.
    row->addLayout(titleBlock, 1);

    // Read once here and painted into the icons, so the glyphs keep this colour for the life of
    // the toolbar.
    const QColor ink = palette().color(QPalette::ButtonText);
    m_open = new QPushButton(glyphIcon(Glyph::folder, ink), QStringLiteral("Open…"), this);
    m_open->setObjectName(QStringLiteral("pdfEditorOpen"));
    connect(m_open, &QPushButton::clicked, &document, &PDFEditorViewModel::openPDFDialog);
    row->addWidget(m_open);

    auto* addPage = m_addPage = new QToolButton(this);
    addPage->setObjectName(QStringLiteral("pdfEditorAddPage"));
    addPage->setText(QStringLiteral("Add Page"));
    addPage->setIcon(glyphIcon(Glyph::plus, ink));
    addPage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    addPage->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent because setMenu does not take ownership.
    auto* menu = new QMenu(addPage);
    menu->setObjectName(QStringLiteral("pdfEditorAddPageMenu"));
    menu->addAction(glyphIcon(Glyph::document, ink), QStringLiteral("Add from PDF or Images…"), &document,
                    &PDFEditorViewModel::addPagesDialog)
        ->setObjectName(QStringLiteral("pdfEditorAddFromFiles"));
    // The lambda is needed to pass the argument: std::nullopt names no position for the new page.
    // Naming the document as context drops the connection when the document is destroyed, so the
    // captured reference is not used after that.
    menu->addAction(glyphIcon(Glyph::document, ink), QStringLiteral("Add Blank Page"), &document,
                    [&document] { document.addBlankPage(std::nullopt); })
        ->setObjectName(QStringLiteral("pdfEditorAddBlank"));
    addPage->setMenu(menu);
    row->addWidget(addPage);

    m_restoreAll = new QPushButton(QStringLiteral("Restore All"), this);
    m_restoreAll->setObjectName(QStringLiteral("pdfEditorRestoreAll"));
    connect(m_restoreAll, &QPushButton::clicked, &document, &PDFEditorViewModel::restoreAllPages);
    row->addWidget(m_restoreAll);

    auto* history = new QHBoxLayout;
    history->setSpacing(4);
    m_undo = new QToolButton(this);
    m_undo->setObjectName(QStringLiteral("pdfEditorUndo"));
    m_undo->setIcon(glyphIcon(Glyph::undo, ink));
    m_undo->setToolTip(QStringLiteral("Undo"));
    m_undo->setAccessibleName(QStringLiteral("Undo"));
    m_undo->setShortcut(QKeySequence::Undo);
    connect(m_undo, &QToolButton::clicked, &document, &PDFEditorViewModel::undo);
    m_redo = new QToolButton(this);
    m_redo->setObjectName(QStringLiteral("pdfEditorRedo"));
    m_redo->setIcon(glyphIcon(Glyph::redo, ink));
    m_redo->setToolTip(QStringLiteral("Redo"));
    m_redo->setAccessibleName(QStringLiteral("Redo"));
    // Spelled out instead of QKeySequence::Redo, whose keys differ between platforms. Qt maps CTRL
    // to the Command key on macOS.
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_redo, &QToolButton::clicked, &document, &PDFEditorViewModel::redo);
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    row->addLayout(history);

    // A shortcut belongs to its button: it acts only while the button is shown and enabled.
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("pdfEditorSave"));
    m_save->setShortcut(QKeySequence::Save);
    connect(m_save, &QPushButton::clicked, &document, &PDFEditorViewModel::save);
    row->addWidget(m_save);

    m_saveAs = new QPushButton(glyphIcon(Glyph::save, Qt::white), QStringLiteral("Save As…"), this);
    m_saveAs->setObjectName(QStringLiteral("pdfEditorSaveAs"));
    m_saveAs->setFont(uiFont(font(), 11.5, QFont::DemiBold));
    // The rule for the disabled state replaces the gradient with grey, so the button does not look
    // clickable. Removing the border also removes the usual focus mark, hence the separate rule
    // for focus.
    m_saveAs->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 7px; padding: 5px 12px;"
                       " background: ") + purpleRedGradientStyle() + QStringLiteral("; }"
                       "QPushButton:disabled { background: rgba(128, 128, 128, 89); }"
                       "QPushButton:focus { border: 2px solid palette(highlight); }"));
    connect(m_saveAs, &QPushButton::clicked, &document, &PDFEditorViewModel::saveAs);
    row->addWidget(m_saveAs);

    // The braces can hold these signals because their member pointers have one common type; a
    // signal with other parameters would need its own connect.
    for (auto signal : {&PDFEditorViewModel::pagesChanged, &PDFEditorViewModel::currentFileURLChanged,
                        &PDFEditorViewModel::historyChanged, &PDFEditorViewModel::isLoadingChanged,
                        &PDFEditorViewModel::isInsertingChanged, &PDFEditorViewModel::isSavingChanged})
        connect(&document, signal, this, &PDFEditorToolbar::refresh);
    // Must come after the widgets are created, as refresh uses nearly all of them. It also sets
    // the texts that were left empty above.
    refresh();
}

// Derives the page figures from two counts. With 5 pages of which 3 are included, it shows "• 3 of
// 5 pages", a badge with "2 removed" and the Restore All button. With 5 of 5, the badge and the
// button are hidden; with no pages, the count is hidden too.
void PDFEditorToolbar::refresh() {
    const int total = int(m_document.pages().size());
    const int included = m_document.includedCount();
    m_name->setText(documentName(m_document));
    m_count->setVisible(total > 0);
    m_count->setText(QStringLiteral("• %1 of %2 pages").arg(included).arg(total));
    m_removed->setVisible(total > included);
    m_removed->setText(QStringLiteral("%1 removed").arg(total - included));
    m_restoreAll->setVisible(included < total);
    // While a save writes, the document stays as it is being written.
    const bool editable = m_document.canEdit();
    m_open->setEnabled(editable);
    m_addPage->setEnabled(editable);
    m_restoreAll->setEnabled(editable);
    // Both conditions are needed: a filled history alone must not allow a step while editing is
    // barred.
    m_undo->setEnabled(editable && m_document.canUndo());
    m_redo->setEnabled(editable && m_document.canRedo());
    // Without a current file there is nothing to write back to, so Save disappears and its
    // shortcut stops working with it. Save As stays visible and is merely disabled when saving is
    // not possible.
    m_save->setVisible(m_document.currentFile().has_value());
    // No save while pages are still arriving or a save writes: the reload after a save would be
    // saved twice.
    m_save->setEnabled(m_document.canSave());
    m_saveAs->setEnabled(m_document.canSave());
}

} // namespace kelvane
