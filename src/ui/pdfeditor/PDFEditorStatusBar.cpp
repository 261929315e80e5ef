/*
 * Shows a fixed hint on the left and, when the document has one, a feedback message on the right.
 * The document owns the message: its change signal leads to refresh, which reads text and kind
 * anew and restyles the label.
 */
#include "ui/pdfeditor/PDFEditorStatusBar.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "ui/controls/Typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kelvane {

PDFEditorStatusBar::PDFEditorStatusBar(PDFEditorViewModel& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("pdfEditorStatusBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(10);
    auto* hint = new QLabel(QStringLiteral("Click a page to remove or restore • Drag pages to reorder • Drop "
                                           "PDFs or images anywhere to add"),
                            this);
    hint->setObjectName(QStringLiteral("pdfEditorHint"));
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setFont(uiFont(hint->font(), 11));
    // Cut short, not wrapped, when the window is narrow.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With its size hint ignored, the label would otherwise be free to shrink to nothing.
    hint->setMinimumWidth(40);
    row->addWidget(hint, 1);

    m_feedback = new QLabel(this);
    m_feedback->setObjectName(QStringLiteral("pdfEditorFeedback"));
    m_feedback->setTextFormat(Qt::PlainText);
    m_feedback->setFont(uiFont(m_feedback->font(), 11, QFont::DemiBold));
    m_feedback->setAccessibleDescription(QStringLiteral("Status"));
    row->addWidget(m_feedback, 0);

    connect(&document, &PDFEditorViewModel::feedbackChanged, this, &PDFEditorStatusBar::refresh);
    // The signal reports later changes; this call picks up the state the document already has.
    refresh();
}

void PDFEditorStatusBar::refresh() {
    const auto& message = m_document.feedbackMessage();
    // Without a message the label is hidden and its old text stays, unseen, until the next one
    // replaces it.
    m_feedback->setVisible(message.has_value());
    if (!message)
        return;
    const bool error = m_document.feedbackIsError();
    m_feedback->setText((error ? QStringLiteral("⚠ ") : QStringLiteral("✓ ")) + *message);
    // Screen readers get the message without the leading symbol: "Saved" is shown as "✓ Saved" but
    // read as "Saved".
    m_feedback->setAccessibleName(*message);
    m_feedback->setStyleSheet(
        QStringLiteral("QLabel { color: white; border-radius: 10px; padding: 4px 10px; background: %1; }")
            .arg(error ? QStringLiteral("rgba(255, 59, 48, 217)")
                       : QStringLiteral("rgba(52, 199, 89, 217)")));
}

} // namespace kelvane
