/*
 * Shows the copied text from the preview state in a read-only field, with its length and a copy
 * button below. The state is the only source: sync reads it once at construction and again on each
 * changed signal, while the button just calls the preview's copyText.
 */
#include "ui/preview/PreviewTextCard.h"

#include "ui/controls/Typography.h"
#include "ui/preview/ScreenshotPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Characters as a reader counts them: grapheme clusters, not code units.
int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each step ends one cluster, so "e" with a combining accent counts as 1 although it is two
    // code units. Empty text gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

PreviewTextCard::PreviewTextCard(ScreenshotPreview& preview, QWidget* parent) : QWidget(parent), m_preview(preview) {
    setObjectName(QStringLiteral("previewTextCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("previewText"));
    m_text->setAccessibleName(QStringLiteral("Copied text"));
    m_text->setReadOnly(true);
    // Must follow setReadOnly, which sets the interaction flags itself and would drop selection by
    // keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(uiFont(m_text->font(), 14, QFont::Medium));
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: black; border: 1px solid "
                                         "rgba(255,255,255,0.16); border-radius: 14px; padding: 16px; }"));
    layout->addWidget(m_text, 1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("previewTextCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(uiFont(m_count->font(), 11, QFont::Medium));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_count);
    row->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("Copy Text"), this);
    m_copy->setObjectName(QStringLiteral("previewCopyText"));
    m_copy->setDefault(true);
    row->addWidget(m_copy);
    layout->addLayout(row);

    connect(m_copy, &QPushButton::clicked, this, [this] { m_preview.copyText(); });
    connect(&preview.state(), &ScreenshotPreviewState::changed, this, &PreviewTextCard::sync);
    sync();
}

void PreviewTextCard::sync() {
    const std::optional<QString>& text = m_preview.state().copiedText;
    const QString shown = text.value_or(QString());
    // The signal also fires for changes that leave the text alone, and setPlainText would then
    // lose the reader's selection and scroll position.
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    m_count->setText(QStringLiteral("%1 characters").arg(graphemes(shown)));
}

} // namespace kelvane
